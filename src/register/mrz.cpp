#include "mrz.h"

#include <QRegularExpression>
#include <QSet>
#include <QtAlgorithms>

#include <algorithm>
#include <array>

namespace Mrz {

namespace {

constexpr int kTd1 = 30;
constexpr int kTd2 = 36;
constexpr int kTd3 = 44;

int charValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    if (u == '<')
        return 0;
    return -1;
}

// A check digit as printed: a digit, or '<' where the field is all fillers.
int printedDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    return u == '<' ? 0 : -1;
}

bool checks(QStringView text, QChar printed)
{
    const int d = checkDigit(text);
    return d >= 0 && d == printedDigit(printed);
}

QString withoutFillers(QStringView s)
{
    QString out = s.toString();
    out.remove(QLatin1Char('<'));
    return out;
}

// Trailing fillers dropped, inner ones read as blanks.
QString fillersAsBlanks(QStringView s)
{
    QString out = s.toString();
    while (out.endsWith(QLatin1Char('<')))
        out.chop(1);
    out.replace(QLatin1Char('<'), QLatin1Char(' '));
    return out.simplified();
}

void splitName(QStringView field, Zone &z)
{
    QString name = field.toString();
    while (name.endsWith(QLatin1Char('<')))
        name.chop(1);
    const qsizetype sep = name.indexOf(QLatin1String("<<"));
    const QString surname = sep < 0 ? name : name.left(sep);
    const QString given = sep < 0 ? QString() : name.mid(sep + 2);
    z.surname = fillersAsBlanks(surname);
    z.givenNames = fillersAsBlanks(given);
}

QDate yymmdd(QStringView s, int year)
{
    bool okM = false, okD = false;
    const int m = s.mid(2, 2).toInt(&okM);
    const int d = s.mid(4, 2).toInt(&okD);
    if (!okM || !okD)
        return QDate();
    return QDate(year, m, d);
}

bool sixDigits(QStringView s)
{
    return s.size() == 6 && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

// The latest date with these digits that is not after today.
QDate birthDate(QStringView s, const QDate &today)
{
    if (!sixDigits(s))
        return QDate();
    const int yy = s.left(2).toInt();
    int year = today.year() / 100 * 100 + yy;
    if (year > today.year())
        year -= 100;
    QDate d = yymmdd(s, year);
    if (d.isValid() && d > today)
        d = yymmdd(s, year - 100);
    if (!d.isValid()) // 29 February of a year that was no leap year
        d = yymmdd(s, year - 100);
    return d;
}

// The year with these last digits from 50 years before today to 49 after.
QDate expiryDate(QStringView s, const QDate &today)
{
    if (!sixDigits(s))
        return QDate();
    const int yy = s.left(2).toInt();
    const int low = today.year() - 50;
    int year = low / 100 * 100 + yy;
    if (year < low)
        year += 100;
    return yymmdd(s, year);
}

QString sexOf(QChar c)
{
    if (c == QLatin1Char('<'))
        return QStringLiteral("X");
    return QString(c);
}

// A document number longer than nine characters: the check digit place holds a filler and
// the number goes on in the optional data, followed by its check digit and a filler.
// Returns false when the number is not long.
bool longNumber(QStringView principal, QChar checkPlace, QStringView optional, QString *number,
                QChar *check, qsizetype *rest)
{
    if (checkPlace != QLatin1Char('<') || principal.endsWith(QLatin1Char('<')))
        return false;
    const qsizetype end = optional.indexOf(QLatin1Char('<'));
    const qsizetype n = end < 0 ? optional.size() : end;
    if (n < 1)
        return false;
    *number = principal.toString() + optional.left(n - 1).toString();
    *check = optional[n - 1];
    *rest = std::min(n + 1, optional.size());
    return true;
}

struct Composite
{
    QString text;
    QChar check;
};

void checkDocumentNumber(QStringView principal, QChar checkPlace, QStringView optional, Zone &z,
                         QString *optionalRest)
{
    QString number;
    QChar check;
    qsizetype rest = 0;
    if (longNumber(principal, checkPlace, optional, &number, &check, &rest)) {
        z.documentNumber = withoutFillers(number);
        if (!checks(number, check))
            z.failedChecks << kDocumentNumber;
        *optionalRest = optional.mid(rest).toString();
    } else {
        z.documentNumber = withoutFillers(principal);
        if (!checks(principal, checkPlace))
            z.failedChecks << kDocumentNumber;
        *optionalRest = optional.toString();
    }
}

void checkDates(QStringView birth, QChar birthCheck, QStringView expiry, QChar expiryCheck,
                const QDate &today, Zone &z)
{
    z.birthDate = birthDate(birth, today);
    z.expiryDate = expiryDate(expiry, today);
    if (!checks(birth, birthCheck))
        z.failedChecks << kBirthDate;
    if (!checks(expiry, expiryCheck))
        z.failedChecks << kExpiryDate;
}

void td1(Zone &z)
{
    const QString &a = z.lines[0], &b = z.lines[1];
    z.documentCode = withoutFillers(QStringView(a).left(2));
    z.issuingState = withoutFillers(QStringView(a).mid(2, 3));
    QString rest;
    checkDocumentNumber(QStringView(a).mid(5, 9), a[14], QStringView(a).mid(15, 15), z, &rest);
    z.personalNumber = fillersAsBlanks(rest);
    z.sex = sexOf(b[7]);
    z.nationality = withoutFillers(QStringView(b).mid(15, 3));
    if (!checks(a.mid(5, 25) + b.left(7) + b.mid(8, 7) + b.mid(18, 11), b[29]))
        z.failedChecks << kComposite;
    splitName(z.lines[2], z);
}

void td2or3(Zone &z)
{
    const QString &a = z.lines[0], &b = z.lines[1];
    const bool td3 = z.format == Format::TD3;
    const int len = td3 ? kTd3 : kTd2;
    z.documentCode = withoutFillers(QStringView(a).left(2));
    z.issuingState = withoutFillers(QStringView(a).mid(2, 3));
    splitName(QStringView(a).mid(5), z);
    const int optLen = td3 ? 14 : 7;
    QStringView optional = QStringView(b).mid(28, optLen);
    if (td3) {
        z.documentNumber = withoutFillers(QStringView(b).left(9));
        if (!checks(QStringView(b).left(9), b[9]))
            z.failedChecks << kDocumentNumber;
        z.personalNumber = fillersAsBlanks(optional);
        if (!checks(optional, b[42]))
            z.failedChecks << kPersonalNumber;
    } else {
        QString rest;
        checkDocumentNumber(QStringView(b).left(9), b[9], optional, z, &rest);
        z.personalNumber = fillersAsBlanks(rest);
    }
    z.nationality = withoutFillers(QStringView(b).mid(10, 3));
    z.sex = sexOf(b[20]);
    if (!checks(b.left(10) + b.mid(13, 7) + b.mid(21, len - 22), b[len - 1]))
        z.failedChecks << kComposite;
}

} // namespace

QString Zone::formatName() const
{
    switch (format) {
    case Format::TD1:
        return QStringLiteral("TD1");
    case Format::TD2:
        return QStringLiteral("TD2");
    case Format::TD3:
        break;
    }
    return QStringLiteral("TD3");
}

int checkDigit(QStringView text)
{
    static constexpr std::array<int, 3> kWeights = {7, 3, 1};
    int sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int v = charValue(text[i]);
        if (v < 0)
            return -1;
        sum += v * kWeights[size_t(i % 3)];
    }
    return sum % 10;
}

int satirUzunlugu(Format format)
{
    switch (format) {
    case Format::TD1:
        return kTd1;
    case Format::TD2:
        return kTd2;
    case Format::TD3:
        break;
    }
    return kTd3;
}

QStringList normalize(const QString &text, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QStringList();
    };
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        // A Turkish keyboard layout: a reader's shifted comma arrives as Ö, and Caps Lock
        // with the i key gives the dotless or the dotted i.
        case u'Ö':
        case u'ö':
            t += QLatin1Char('<');
            break;
        case u'İ':
        case u'ı':
            t += QLatin1Char('I');
            break;
        case '\n':
        case '\r':
            t += c;
            break;
        default:
            if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
                t += QLatin1Char(' '); // readers wrap the zone in STX/ETX and the like
            else
                t += c.toUpper();
        }
    }
    QStringList lines;
    static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString &l : t.split(kLineBreak)) {
        const QString s = l.trimmed();
        if (!s.isEmpty())
            lines << s;
    }
    // Some readers send the whole zone as one line.
    if (lines.size() == 1) {
        const QString one = lines.first();
        const int n = one.size() == 3 * kTd1   ? kTd1
                      : one.size() == 2 * kTd2 ? kTd2
                      : one.size() == 2 * kTd3 ? kTd3
                                               : 0;
        if (n > 0) {
            lines.clear();
            for (int i = 0; i < one.size(); i += n)
                lines << one.mid(i, n);
        }
    }
    if (lines.isEmpty())
        return fail(QStringLiteral("Okunacak bir satır yok."));
    if (lines.size() < 2 || lines.size() > 3)
        return fail(QStringLiteral("Makine okunur alan iki ya da üç satırdır; gelen metin %1 "
                                   "satır.")
                        .arg(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        for (QChar c : std::as_const(lines[i])) {
            if (charValue(c) < 0)
                return fail(QStringLiteral("%1. satırda makine okunur alanda bulunmayan bir "
                                           "karakter var: \"%2\".")
                                .arg(i + 1)
                                .arg(c));
        }
    }
    return lines;
}

std::optional<Format> formatOf(const QStringList &lines)
{
    if (lines.size() == 3)
        return Format::TD1;
    if (lines.size() != 2)
        return std::nullopt;
    // The second line ends in the composite check digit, so it is never cut short.
    if (lines[1].size() == kTd2)
        return Format::TD2;
    if (lines[1].size() == kTd3)
        return Format::TD3;
    return std::nullopt;
}

std::optional<Zone> parse(const QString &text, const QDate &today, QString *error)
{
    QStringList lines = normalize(text, error);
    if (lines.isEmpty())
        return std::nullopt;
    const std::optional<Format> format = formatOf(lines);
    auto fail = [error](const QString &why) -> std::optional<Zone> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!format)
        return fail(QStringLiteral("İkinci satır %1 karakter; makine okunur alanın ikinci "
                                   "satırı 36 (TD2) ya da 44 (TD3) karakterdir.")
                        .arg(lines[1].size()));
    const int len = satirUzunlugu(*format);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > len)
            return fail(QStringLiteral("%1. satır %2 karakter; bu biçimde en çok %3 olur.")
                            .arg(i + 1)
                            .arg(lines[i].size())
                            .arg(len));
    }
    // TD1's second line ends in the composite check digit as well.
    if (*format == Format::TD1 && lines[1].size() != kTd1)
        return fail(QStringLiteral("2. satır %1 karakter; üç satırlı alanın her satırı 30 "
                                   "karakterdir.")
                        .arg(lines[1].size()));
    if (!lines[0][0].isLetter())
        return fail(QStringLiteral("Makine okunur alan belge türünü gösteren bir harfle "
                                   "başlar."));
    for (QString &l : lines)
        l = l.leftJustified(len, QLatin1Char('<'));

    Zone z;
    z.format = *format;
    z.lines = lines;
    const QString &b = lines[1];
    if (z.format == Format::TD1) {
        td1(z);
        checkDates(QStringView(b).left(6), b[6], QStringView(b).mid(8, 6), b[14], today, z);
    } else {
        td2or3(z);
        checkDates(QStringView(b).mid(13, 6), b[19], QStringView(b).mid(21, 6), b[27], today, z);
    }
    z.failedChecks.sort();
    return z;
}

QList<Sinif> siniflar(Format format, int satir)
{
    const int len = satirUzunlugu(format);
    QList<Sinif> s(len, Sinif::Harf);
    auto set = [&s](int from, int n, Sinif c) {
        for (int i = from; i < from + n; ++i)
            s[i] = c;
    };
    if (format == Format::TD1) {
        if (satir == 0) {
            set(5, 9, Sinif::Karisik);
            set(14, 1, Sinif::Rakam);
            set(15, 15, Sinif::Karisik);
        } else if (satir == 1) {
            set(0, 7, Sinif::Rakam);
            set(7, 1, Sinif::Cinsiyet);
            set(8, 7, Sinif::Rakam);
            set(18, 11, Sinif::Karisik);
            set(29, 1, Sinif::Rakam);
        }
        return s;
    }
    if (satir == 1) {
        set(0, 9, Sinif::Karisik);
        set(9, 1, Sinif::Rakam);
        set(13, 7, Sinif::Rakam);
        set(20, 1, Sinif::Cinsiyet);
        set(21, 7, Sinif::Rakam);
        set(28, len - 28, Sinif::Karisik);
        set(len - 1, 1, Sinif::Rakam);
        if (format == Format::TD3)
            set(42, 1, Sinif::Rakam);
    }
    return s;
}

namespace {

// How far the best symbol must lead the next before a cell is sure of it, and the least
// confidence a sure symbol other than a filler has. A filler nothing else was offered for is
// faint where a line ends or the light falls off, not in doubt.
constexpr float kAcik = 40;
constexpr float kEnAz = 50;
constexpr float kHic = 10; // a next best below this was no rival

bool harf(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

bool rakam(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A filler may stand nearly anywhere: at the end of every field, in place of an unknown day
// or month, as the check digit of an empty field. Not as the document code's first letter
// and not as the composite check digit.
bool dolguOlabilir(Format format, int satir, int sutun)
{
    if (satir == 0 && sutun == 0)
        return false;
    return !(satir == 1 && sutun == satirUzunlugu(format) - 1);
}

bool izinli(Sinif sinif, QChar c, bool dolgu)
{
    if (c == u'<')
        return dolgu;
    switch (sinif) {
    case Sinif::Harf:
        return harf(c);
    case Sinif::Rakam:
        return rakam(c);
    case Sinif::Karisik:
        return harf(c) || rakam(c);
    case Sinif::Cinsiyet:
        return c == u'M' || c == u'F' || c == u'X';
    }
    return false;
}

// Why a cell is in doubt. A check digit and the composite that both agree vouch for a close
// call between two symbols, never for the rest: they cannot tell a filler from a K or a 0
// (both count the same) and names carry no check digit.
enum class Kusku { Yok, Yakin, Kesin };

struct Secim
{
    QChar simge;
    float guven = 0;
    Kusku kusku = Kusku::Yok;
    QList<Aday> digerleri; // what else may stand there, likeliest first
};

struct Alan
{
    QString check;
    QList<std::pair<int, int>> hucreler; // every cell its check digit covers, itself included
};

// A document number longer than nine characters goes on in the optional data, which its
// check digit then covers too.
QList<Alan> alanlar(Format format, const QStringList &lines)
{
    auto aralik = [](int satir, int bas, int n) {
        QList<std::pair<int, int>> out;
        for (int c = bas; c < bas + n; ++c)
            out.append({satir, c});
        return out;
    };
    QList<Alan> out;
    switch (format) {
    case Format::TD1:
        out = {{kDocumentNumber, aralik(0, 5, lines[0][14] == u'<' ? 25 : 10)},
               {kBirthDate, aralik(1, 0, 7)},
               {kExpiryDate, aralik(1, 8, 7)}};
        out.append(
            {kComposite, aralik(0, 5, 25) + aralik(1, 0, 7) + aralik(1, 8, 7) + aralik(1, 18, 12)});
        break;
    case Format::TD2:
    case Format::TD3: {
        const int len = satirUzunlugu(format);
        const bool td3 = format == Format::TD3;
        const bool uzun = !td3 && lines[1][9] == u'<';
        out = {{kDocumentNumber, aralik(1, 0, 10) + aralik(1, 28, uzun ? len - 29 : 0)},
               {kBirthDate, aralik(1, 13, 7)},
               {kExpiryDate, aralik(1, 21, 7)}};
        if (td3)
            out.append({kPersonalNumber, aralik(1, 28, 15)});
        out.append({kComposite, aralik(1, 0, 10) + aralik(1, 13, 7) + aralik(1, 21, len - 21)});
        break;
    }
    }
    return out;
}

} // namespace

Duzeltme ocrDuzelt(const QList<QList<Hucre>> &hucreler, Format format, const QDate &today)
{
    // Only where the recogniser offered nothing that may stand: the likeliest look-alike.
    static const QHash<QChar, QChar> kRakam = {{u'O', u'0'}, {u'D', u'0'}, {u'Q', u'0'},
                                               {u'I', u'1'}, {u'S', u'5'}, {u'B', u'8'},
                                               {u'Z', u'2'}, {u'G', u'6'}, {u'K', u'<'}};
    static const QHash<QChar, QChar> kHarf = {{u'0', u'O'}, {u'1', u'I'}, {u'5', u'S'},
                                              {u'8', u'B'}, {u'2', u'Z'}, {u'6', u'G'}};
    const int len = satirUzunlugu(format);
    const int satirSayisi = format == Format::TD1 ? 3 : 2;
    const int isimSatiri = format == Format::TD1 ? 2 : 0;
    const int isimBasi = format == Format::TD1 ? 0 : 5;
    QList<QList<Secim>> secim(satirSayisi);
    for (int i = 0; i < satirSayisi; ++i) {
        const QList<Hucre> satir = hucreler.value(i);
        const QList<Sinif> sinif = siniflar(format, i);
        // Past the last symbol seen, a line lost only fillers.
        int sonDolu = -1;
        for (int c = 0; c < len; ++c) {
            const Hucre h = satir.value(c);
            if (!h.isEmpty() && h.first().simge != u'<')
                sonDolu = c;
        }
        for (int c = 0; c < len; ++c) {
            const Hucre h = satir.value(c);
            const bool dolgu = dolguOlabilir(format, i, c);
            Secim s;
            for (const Aday &a : h) {
                if (izinli(sinif[c], a.simge, dolgu))
                    s.digerleri.append(a);
            }
            if (h.isEmpty()) {
                s.simge = u'<';
                s.kusku = c > sonDolu ? Kusku::Yok : Kusku::Kesin;
            } else if (s.digerleri.isEmpty()) {
                // As if the recogniser had offered the look-alike last of all.
                const auto &map = sinif[c] == Sinif::Rakam ? kRakam : kHarf;
                s.simge = map.value(h.first().simge, u'<');
                const bool benzer = izinli(sinif[c], s.simge, dolgu) && s.simge != u'<';
                if (!izinli(sinif[c], s.simge, dolgu))
                    s.simge = u'<';
                const bool isim = i == isimSatiri && c >= isimBasi;
                s.kusku = !benzer || isim           ? Kusku::Kesin
                          : sinif[c] == Sinif::Harf ? Kusku::Yok
                                                    : Kusku::Yakin;
            } else {
                const Aday en = s.digerleri.takeFirst();
                s.simge = en.simge;
                s.guven = en.guven;
                const float ikinci = s.digerleri.isEmpty() ? 0 : s.digerleri.first().guven;
                const QChar ilk = h.first().simge;
                const auto &benzer = sinif[c] == Sinif::Rakam ? kRakam : kHarf;
                // A digit where only a letter may stand is its look-alike: a state's code is
                // then checked against the list of countries, a date by its check digit.
                if (en.simge != ilk)
                    s.kusku = benzer.value(ilk) == en.simge && en.simge != u'<'
                                  ? (sinif[c] == Sinif::Harf ? Kusku::Yok : Kusku::Yakin)
                                  : Kusku::Kesin;
                else if ((ikinci >= kHic && en.guven - ikinci < kAcik) ||
                         (en.guven < kEnAz && en.simge != u'<'))
                    s.kusku = Kusku::Yakin;
                // A thin filler read as K or 0 leaves every check digit as it was.
                const bool dolguSecenek = std::any_of(
                    h.cbegin(), h.cend(), [](const Aday &a) { return a.simge == u'<'; });
                if ((en.simge == u'K' || en.simge == u'0') && dolgu && dolguSecenek)
                    s.kusku = Kusku::Kesin;
                // A lone K among fillers is likelier a filler than a one-letter field.
                const auto dolguMu = [&satir](int k) {
                    return k >= satir.size() ||
                           (!satir[k].isEmpty() && satir[k].first().simge == u'<');
                };
                if (en.simge == u'K' && dolgu && c > 0 && dolguMu(c - 1) && dolguMu(c + 1))
                    s.kusku = Kusku::Kesin;
                // So does a look-alike whose value differs by ten, G for 6 or S for 8, where
                // letters and digits both stand, when the recogniser gave it a chance at all.
                static const QHash<QChar, QChar> kGorunmez = {
                    {u'G', u'6'}, {u'6', u'G'}, {u'S', u'8'}, {u'8', u'S'},
                    {u'Q', u'6'}, {u'L', u'1'}, {u'1', u'L'}};
                const QChar ikiz = kGorunmez.value(en.simge);
                if (sinif[c] == Sinif::Karisik && !ikiz.isNull() &&
                    std::any_of(h.cbegin(), h.cend(),
                                [ikiz](const Aday &a) { return a.simge == ikiz && a.guven >= 5; }))
                    s.kusku = Kusku::Kesin;
                // A name carries no check digit: nothing vouches for a letter but the letter.
                if (i == isimSatiri && c >= isimBasi &&
                    (s.kusku == Kusku::Yakin || en.simge != ilk))
                    s.kusku = Kusku::Kesin;
            }
            secim[i].append(s);
        }
    }
    // Names never hold three fillers in a row: past them, whatever was seen is a speck.
    {
        QList<Secim> &l = secim[isimSatiri];
        for (int c = isimBasi; c + 2 < len; ++c) {
            if (l[c].simge == u'<' && l[c + 1].simge == u'<' && l[c + 2].simge == u'<') {
                for (int k = c + 3; k < len; ++k) {
                    const bool harfGibi = l[k].simge != u'<' && l[k].kusku == Kusku::Yok;
                    l[k] = Secim{u'<', 100, harfGibi ? Kusku::Kesin : Kusku::Yok, {}};
                }
                break;
            }
        }
    }

    auto satirlar = [&secim] {
        QStringList out;
        for (const QList<Secim> &l : std::as_const(secim)) {
            QString t;
            for (const Secim &s : l)
                t += s.simge;
            out << t;
        }
        return out;
    };
    auto yanlislar = [&] {
        const auto z = parse(satirlar().join(u'\n'), today);
        return z ? z->failedChecks : QStringList{kComposite};
    };

    QStringList yanlis = yanlislar();
    for (const Alan &a : alanlar(format, satirlar())) {
        if (!yanlis.contains(a.check))
            continue;
        const bool bilesik = a.check == kComposite;
        // The composite must agree too, unless another field spoils it as well.
        bool digerleri = false;
        for (const QString &y : std::as_const(yanlis))
            digerleri = digerleri || (y != a.check && y != kComposite);
        // Mending the composite alone while a field is wrong would only hide the field.
        if (bilesik && digerleri)
            continue;
        struct Degisim
        {
            int satir, sutun;
            Aday aday;
            float bedel;
        };
        QList<Degisim> degisimler;
        for (const auto &[i, c] : a.hucreler) {
            const Secim &s = secim[i][c];
            for (const Aday &d : s.digerleri)
                degisimler.append({i, c, d, s.guven - d.guven});
        }
        std::stable_sort(degisimler.begin(), degisimler.end(),
                         [](const Degisim &x, const Degisim &y) { return x.bedel < y.bedel; });
        // One misread symbol is far likelier than two; only the cheapest are paired.
        QList<QList<int>> denemeler;
        for (int k = 0; k < std::min<qsizetype>(degisimler.size(), 12); ++k)
            denemeler.append(QList<int>{k});
        for (int x = 0; x < std::min<qsizetype>(degisimler.size(), 6); ++x) {
            for (int y = x + 1; y < std::min<qsizetype>(degisimler.size(), 6); ++y) {
                if (degisimler[x].satir != degisimler[y].satir ||
                    degisimler[x].sutun != degisimler[y].sutun)
                    denemeler.append(QList<int>{x, y});
            }
        }
        const QList<QList<Secim>> once = secim;
        bool bulundu = false;
        for (qsizetype n = 0; n < denemeler.size() && !bulundu; ++n) {
            secim = once;
            for (int k : std::as_const(denemeler[n])) {
                const Degisim &d = degisimler[k];
                Secim &s = secim[d.satir][d.sutun];
                s.simge = d.aday.simge;
                s.guven = d.aday.guven;
                // A symbol put in because the digits then agree may be one of two misreads
                // that happen to agree: the clerk looks at it.
                s.kusku = Kusku::Kesin;
            }
            const QStringList y = yanlislar();
            bulundu = !y.contains(a.check) && (bilesik || digerleri || !y.contains(kComposite));
        }
        if (!bulundu)
            secim = once;
        yanlis = yanlislar();
    }

    Duzeltme d;
    d.lines = satirlar();
    const QList<Alan> tum = alanlar(format, d.lines);
    // A close call stands where a field's own digit and the composite both pass.
    QSet<std::pair<int, int>> teminatli;
    if (!yanlis.contains(kComposite)) {
        // The composite's own digit goes into no field of the guest's: that it agrees is all
        // it has to do.
        teminatli.insert({1, len - 1});
        for (const Alan &a : tum) {
            if (a.check == kComposite || yanlis.contains(a.check))
                continue;
            // Two close calls in one field may be two misreads the digits cannot see, as a 9
            // read as O twice, three places apart.
            const auto yakin = std::count_if(
                a.hucreler.cbegin(), a.hucreler.cend(), [&secim](const std::pair<int, int> &h) {
                    return secim[h.first][h.second].kusku == Kusku::Yakin;
                });
            if (yakin <= 1) {
                for (const auto &h : a.hucreler)
                    teminatli.insert(h);
            }
        }
    }
    QSet<std::pair<int, int>> yanlisAlan;
    for (const Alan &a : tum) {
        if (yanlis.contains(a.check) && a.check != kComposite) {
            for (const auto &h : a.hucreler)
                yanlisAlan.insert(h);
        }
    }
    for (int i = 0; i < satirSayisi; ++i) {
        for (int c = 0; c < len; ++c) {
            const Kusku k = secim[i][c].kusku;
            if (yanlisAlan.contains({i, c}) || k == Kusku::Kesin ||
                (k == Kusku::Yakin && !teminatli.contains({i, c})))
                d.supheli.append({i, c});
        }
    }
    return d;
}

Duzeltme ocrDuzelt(const QStringList &input, Format format, const QDate &today)
{
    const int len = satirUzunlugu(format);
    QList<QList<Hucre>> hucreler;
    for (const QString &l : input) {
        QList<Hucre> satir;
        for (int c = 0; c < len; ++c)
            satir.append(c < l.size() ? Hucre{{l[c], 100}} : Hucre{});
        hucreler.append(satir);
    }
    return ocrDuzelt(hucreler, format, today);
}

QString belgeTuru(const Zone &zone)
{
    static const QSet<QString> kAb = {
        QStringLiteral("AUT"), QStringLiteral("BEL"), QStringLiteral("BGR"), QStringLiteral("HRV"),
        QStringLiteral("CYP"), QStringLiteral("CZE"), QStringLiteral("DNK"), QStringLiteral("EST"),
        QStringLiteral("FIN"), QStringLiteral("FRA"), QStringLiteral("D"),   QStringLiteral("GRC"),
        QStringLiteral("HUN"), QStringLiteral("IRL"), QStringLiteral("ITA"), QStringLiteral("LVA"),
        QStringLiteral("LTU"), QStringLiteral("LUX"), QStringLiteral("MLT"), QStringLiteral("NLD"),
        QStringLiteral("POL"), QStringLiteral("PRT"), QStringLiteral("ROU"), QStringLiteral("SVK"),
        QStringLiteral("SVN"), QStringLiteral("ESP"), QStringLiteral("SWE")};
    if (zone.documentCode.startsWith(QLatin1Char('P')))
        return QStringLiteral("P");
    if (zone.issuingState == QLatin1String("TUR"))
        return QStringLiteral("N");
    if (kAb.contains(zone.issuingState))
        return QStringLiteral("A");
    return QStringLiteral("D");
}

QString uyrukKodu(const QString &nationality)
{
    if (nationality == QLatin1String("TUR"))
        return QStringLiteral("TC");
    if (nationality == QLatin1String("D"))
        return QStringLiteral("DEU");
    return nationality;
}

QString cinsiyet(const QString &sex)
{
    if (sex == QLatin1String("M"))
        return QStringLiteral("E");
    if (sex == QLatin1String("F"))
        return QStringLiteral("K");
    return QString();
}

} // namespace Mrz
