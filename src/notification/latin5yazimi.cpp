#include "latin5yazimi.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace {

bool atilacak(char32_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7f && c <= 0x9f) ||
           c == 0xfffe || c == 0xffff;
}

bool yazilabilir(char32_t c)
{
    return !atilacak(c) && latin5Karakteri(c);
}

// ICU's transliterators keep state while they work, so each thread has its own. Null when ICU's
// data cannot be loaded: the letters are then dropped like any other leftover.
icu::Transliterator *cevirici()
{
    thread_local const std::unique_ptr<icu::Transliterator> t = [] {
        UErrorCode durum = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> sonuc(icu::Transliterator::createInstance(
            icu::UnicodeString(u"Any-Latin; Latin-ASCII"), UTRANS_FORWARD, durum));
        return U_SUCCESS(durum) ? std::move(sonuc) : nullptr;
    }();
    return t.get();
}

void ekle(QString &sonuc, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        sonuc += QChar(QChar::highSurrogate(c));
        sonuc += QChar(QChar::lowSurrogate(c));
    } else {
        sonuc += QChar(char16_t(c));
    }
}

} // namespace

bool latin5Karakteri(char32_t c)
{
    // Latin-1 with its six Icelandic letters swapped for Turkish ones.
    if (c < 0x100)
        return c != 0xd0 && c != 0xdd && c != 0xde && c != 0xf0 && c != 0xfd && c != 0xfe;
    return c == 0x11e || c == 0x11f || c == 0x130 || c == 0x131 || c == 0x15e || c == 0x15f;
}

QString latin5Yazimi(const QString &deger)
{
    // Nearly every value is already plain Latin-5.
    if (std::all_of(deger.cbegin(), deger.cend(),
                    [](QChar ch) { return yazilabilir(ch.unicode()); }))
        return deger;

    const QString metin = deger.normalized(QString::NormalizationForm_C);
    QString sonuc;
    sonuc.reserve(metin.size());
    icu::UnicodeString parca;
    const auto parcayiCevir = [&] {
        if (parca.isEmpty())
            return;
        if (icu::Transliterator *t = cevirici())
            t->transliterate(parca);
        for (int32_t i = 0; i < parca.length();) {
            const UChar32 c = parca.char32At(i);
            if (yazilabilir(char32_t(c)))
                ekle(sonuc, char32_t(c));
            i += U16_LENGTH(c);
        }
        parca.remove();
    };

    for (qsizetype i = 0; i < metin.size(); ++i) {
        char32_t c = metin.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < metin.size() && metin.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), metin.at(++i).unicode());
        else if (QChar::isSurrogate(c))
            continue; // half a pair stands for nothing
        if (atilacak(c)) {
            continue;
        } else if (latin5Karakteri(c)) {
            parcayiCevir();
            ekle(sonuc, c);
        } else {
            parca.append(UChar32(c));
        }
    }
    parcayiCevir();
    return sonuc;
}
