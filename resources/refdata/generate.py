#!/usr/bin/env python3
"""Regenerates ulke.tsv, il.tsv and ilce.tsv from the extracted source files.

Standard library only; the build never runs this. See SOURCES.md for where the
inputs come from.

usage: generate.py ISO_3166_1_JSON ISO_3166_1_TR_MO CITY_NAMES_JSON DISTRICTS_JSON OUT_DIR
"""

import gettext
import json
import sys
import unicodedata
from pathlib import Path

# The register keys Turkish citizens on this code, not on the ISO one.
TURKEY_ALPHA3 = "TUR"
TURKEY_CODE = "TC"

# Turkish alphabet order; letters outside it sort by their unaccented base
# letter, after the Turkish letters of that base.
TR_ALPHABET = "ABCÇDEFGĞHIİJKLMNOÖPQRSŞTUÜVWXYZ"


def turkish_upper(text):
    # str.upper() maps i to I; Turkish needs the dotted capital.
    text = text.replace("i", "İ").replace("ı", "I").upper()
    return unicodedata.normalize("NFC", text)


def turkish_sort_key(text):
    key = []
    for ch in text:
        if ch in TR_ALPHABET:
            key.append((1, TR_ALPHABET.index(ch) * 2, 0))
            continue
        base = unicodedata.normalize("NFD", ch)[0]
        if base in TR_ALPHABET:
            key.append((1, TR_ALPHABET.index(base) * 2 + 1, ord(ch)))
        else:
            key.append((0, ord(ch), 0))
    return key


def check_field(value):
    if not value or any(c in value for c in "\t\r\n\"") or value != value.strip():
        raise SystemExit(f"unusable field value: {value!r}")
    return value


def write_tsv(path, header, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\t".join(header) + "\n")
        for row in rows:
            out.write("\t".join(check_field(str(v)) for v in row) + "\n")


def countries(iso_json, tr_mo):
    with open(iso_json, encoding="utf-8") as f:
        entries = json.load(f)["3166-1"]
    with open(tr_mo, "rb") as f:
        catalog = gettext.GNUTranslations(f)._catalog
    rows, untranslated = [], []
    for e in entries:
        # The short common name ("İran", "Güney Kore") is what a clerk looks
        # for in a nationality list, not the formal one.
        name = e.get("common_name")
        if name is None or name not in catalog:
            name = e["name"]
        if name in catalog:
            local = catalog[name]
        else:
            local = name
            untranslated.append(e["alpha_3"])
        code = TURKEY_CODE if e["alpha_3"] == TURKEY_ALPHA3 else e["alpha_3"]
        rows.append((code, turkish_upper(local)))
    codes = [r[0] for r in rows]
    if len(set(codes)) != len(codes) or TURKEY_CODE not in codes:
        raise SystemExit("country codes are not unique or Turkey is missing")
    rows.sort(key=lambda r: turkish_sort_key(r[1]))
    return rows, untranslated


def provinces_and_districts(city_json, district_json):
    with open(city_json, encoding="utf-8") as f:
        cities = json.load(f)
    with open(district_json, encoding="utf-8") as f:
        districts = json.load(f)
    plates = sorted(int(k) for k in cities)
    if plates != list(range(1, 82)) or sorted(cities) != sorted(districts):
        raise SystemExit("expected plate numbers 1..81 with districts for each")
    il = [(int(k), turkish_upper(v)) for k, v in cities.items()]
    il.sort()
    ilce = []
    for k, names in districts.items():
        upper = {turkish_upper(n) for n in names}
        if len(upper) != len(names):
            raise SystemExit(f"duplicate district in province {k}")
        ilce.extend((int(k), n) for n in upper)
    ilce.sort(key=lambda r: (r[0], turkish_sort_key(r[1])))
    return il, ilce


def main(argv):
    if len(argv) != 6:
        raise SystemExit(__doc__)
    iso_json, tr_mo, city_json, district_json, out_dir = argv[1:]
    out = Path(out_dir)
    ulke, untranslated = countries(iso_json, tr_mo)
    il, ilce = provinces_and_districts(city_json, district_json)
    write_tsv(out / "ulke.tsv", ("KODU", "ULKE"), ulke)
    write_tsv(out / "il.tsv", ("KODU", "IL"), il)
    write_tsv(out / "ilce.tsv", ("IL_KODU", "ILCE"), ilce)
    print(f"ulke.tsv: {len(ulke)} countries; without Turkish name: "
          f"{', '.join(untranslated) or 'none'}")
    print(f"il.tsv: {len(il)} provinces")
    print(f"ilce.tsv: {len(ilce)} districts")


if __name__ == "__main__":
    main(sys.argv)
