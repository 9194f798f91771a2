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

Duzeltme ocrDuzelt(const QStringList &input, Format format, const QDate &today)
{
    static const QHash<QChar, QChar> kRakam = {{u'O', u'0'}, {u'D', u'0'}, {u'Q', u'0'},
                                               {u'I', u'1'}, {u'S', u'5'}, {u'B', u'8'},
                                               {u'Z', u'2'}, {u'G', u'6'}};
    static const QHash<QChar, QChar> kHarf = {{u'0', u'O'}, {u'1', u'I'}, {u'5', u'S'},
                                              {u'8', u'B'}, {u'2', u'Z'}, {u'6', u'G'}};
    // OCR also takes a thin filler for a K, and a K for a filler.
    static const QHash<QChar, QChar> kIkili = {
        {u'0', u'O'}, {u'O', u'0'}, {u'1', u'I'}, {u'I', u'1'}, {u'5', u'S'}, {u'S', u'5'},
        {u'8', u'B'}, {u'B', u'8'}, {u'2', u'Z'}, {u'Z', u'2'}, {u'K', u'<'}, {u'<', u'K'}};
    const int len = satirUzunlugu(format);
    Duzeltme d;
    // A line OCR missed is a line of fillers: every field has its place to be checked in.
    const int satirSayisi = format == Format::TD1 ? 3 : 2;
    for (int i = 0; i < satirSayisi; ++i) {
        QString l = input.value(i).left(len).leftJustified(len, QLatin1Char('<'));
        const QList<Sinif> sinif = siniflar(format, i);
        for (int c = 0; c < len; ++c) {
            const auto &map = sinif[c] == Sinif::Rakam  ? kRakam
                              : sinif[c] == Sinif::Harf ? kHarf
                                                        : QHash<QChar, QChar>();
            if (const auto it = map.constFind(l[c]); it != map.cend())
                l[c] = *it;
        }
        d.lines << l;
    }
    // Names never hold three fillers in a row: past them, a speck OCR saw is a filler.
    const int isimSatiri = format == Format::TD1 ? 2 : 0;
    const int isimBasi = format == Format::TD1 ? 0 : 5;
    if (isimSatiri < d.lines.size()) {
        QString &l = d.lines[isimSatiri];
        const qsizetype son = l.indexOf(QLatin1String("<<<"), isimBasi);
        if (son >= 0)
            l = l.left(son).leftJustified(len, QLatin1Char('<'));
    }

    // Where letters and digits may both stand, the check digit decides between look-alikes.
    struct Alan
    {
        QString check;
        int satir, bas, uzunluk;
    };
    QList<Alan> alanlar;
    switch (format) {
    case Format::TD1:
        alanlar = {{kDocumentNumber, 0, 5, 9}, {kComposite, 0, 15, 15}, {kComposite, 1, 18, 11}};
        break;
    case Format::TD2:
        alanlar = {{kDocumentNumber, 1, 0, 9}, {kComposite, 1, 28, 7}};
        break;
    case Format::TD3:
        alanlar = {{kDocumentNumber, 1, 0, 9}, {kPersonalNumber, 1, 28, 14}};
        break;
    }
    auto failed = [&d, &today](const QString &check) {
        const auto z = parse(d.lines.join(QLatin1Char('\n')), today);
        return !z || z->failedChecks.contains(check);
    };
    for (const Alan &a : std::as_const(alanlar)) {
        if (!failed(a.check))
            continue;
        // A swap that only fits the field's own digit is one chance in ten; the composite
        // must agree too, unless another field spoils it as well.
        bool digerleri = false;
        for (const Alan &b : std::as_const(alanlar))
            digerleri = digerleri || (b.check != a.check && failed(b.check));
        auto uyar = [&] { return !failed(a.check) && (digerleri || !failed(kComposite)); };
        QString &l = d.lines[a.satir];
        QList<int> yerler;
        for (int c = a.bas; c < a.bas + a.uzunluk; ++c) {
            if (kIkili.contains(l[c]))
                yerler << c;
        }
        const QString once = l;
        bool bulundu = false;
        // Fewest swaps first: one misread character is far likelier than three.
        QList<int> maskeler;
        for (int mask = 1; mask < (1 << yerler.size()); ++mask) {
            if (qPopulationCount(uint(mask)) <= 3)
                maskeler << mask;
        }
        std::stable_sort(maskeler.begin(), maskeler.end(), [](int x, int y) {
            return qPopulationCount(uint(x)) < qPopulationCount(uint(y));
        });
        for (int mask : std::as_const(maskeler)) {
            if (bulundu)
                break;
            l = once;
            for (int k = 0; k < yerler.size(); ++k) {
                if (mask & (1 << k))
                    l[yerler[k]] = kIkili.value(l[yerler[k]]);
            }
            bulundu = uyar();
        }
        if (!bulundu) {
            l = once;
            continue;
        }
        for (int c : std::as_const(yerler)) {
            if (l[c] != once[c])
                d.supheli.append({a.satir, c});
        }
    }
    // A field whose check digit still fails is doubtful as a whole.
    const auto z = parse(d.lines.join(QLatin1Char('\n')), today);
    if (z) {
        for (const Alan &a : std::as_const(alanlar)) {
            if (z->failedChecks.contains(a.check)) {
                for (int c = a.bas; c < a.bas + a.uzunluk; ++c)
                    d.supheli.append({a.satir, c});
            }
        }
    }
    return d;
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
