/*
 * Builds the fixed list of display-format presets the inspector offers, and turns a format into a
 * printed sample. presets fills a function-static list once, on its first call. sample formats a
 * value of the format's kind, taken from sampleValue, through DisplayFormatter. indexOf finds
 * which preset, if any, a format equals.
 */
#include "DisplayFormats.h"

#include "DisplayFormatter.h"

#include <QDateTime>

namespace {
// The separators default to empty; only the numeric presets supply them.
DisplayFormat make(DisplayFormat::Kind kind, const QString &format, const QString &decimal = {},
                   const QString &thousands = {})
{
    DisplayFormat f;
    f.kind = kind;
    f.formatString = format;
    f.decimalSeparator = decimal;
    f.thousandSeparator = thousands;
    return f;
}
} // namespace

const QList<DisplayFormats::Preset> &DisplayFormats::presets()
{
    using K = DisplayFormat::Kind;
    // Numeric presets use the comma as decimal separator and the dot for thousands.
    const QString comma = QStringLiteral(","), dot = QStringLiteral(".");
    // The date strings here write months as mm and minutes as nn, as in dd.mm.yyyy hh:nn.
    static const QList<Preset> list{
        {QStringLiteral("Kısa tarih"), make(K::DateTime, QStringLiteral("dd.mm.yyyy"))},
        {QStringLiteral("Uzun tarih"), make(K::DateTime, QStringLiteral("d mmmm yyyy"))},
        {QStringLiteral("Uzun tarih ve gün"),
         make(K::DateTime, QStringLiteral("d mmmm yyyy dddd"))},
        {QStringLiteral("Tarih ve saat"), make(K::DateTime, QStringLiteral("dd.mm.yyyy hh:nn"))},
        {QStringLiteral("Saat"), make(K::DateTime, QStringLiteral("hh:nn"))},
        {QStringLiteral("Saat ve saniye"), make(K::DateTime, QStringLiteral("hh:nn:ss"))},
        {QStringLiteral("Sayı"), make(K::Numeric, QStringLiteral("%2.2n"), comma, dot)},
        {QStringLiteral("Tam sayı"), make(K::Numeric, QStringLiteral("%2.0n"), comma, dot)},
        {QStringLiteral("Para (TL)"), make(K::Numeric, QStringLiteral("%2.2n TL"), comma, dot)},
        {QStringLiteral("Para (₺)"), make(K::Numeric, QStringLiteral("%2.2n ₺"), comma, dot)},
        {QStringLiteral("Ayraçsız sayı"), make(K::Numeric, QStringLiteral("%2.2f"), comma, dot)},
        {QStringLiteral("Evet/Hayır"), make(K::Boolean, QStringLiteral("Hayır,Evet"))},
        {QStringLiteral("Var/Yok"), make(K::Boolean, QStringLiteral("Yok,Var"))},
    };
    return list;
}

QVariant DisplayFormats::sampleValue(DisplayFormat::Kind kind)
{
    switch (kind) {
    case DisplayFormat::Kind::DateTime:
        return QDateTime(QDate(2008, 10, 29), QTime(14, 5, 0));
    case DisplayFormat::Kind::Numeric:
        return 1234567.891;
    case DisplayFormat::Kind::Boolean:
        return true;
    case DisplayFormat::Kind::Text:
        break;
    }
    // Text, and any kind outside the switch, samples as a fixed word.
    return QStringLiteral("Metin");
}

QString DisplayFormats::sample(const DisplayFormat &format)
{
    return DisplayFormatter::format(sampleValue(format.kind), format);
}

int DisplayFormats::indexOf(const DisplayFormat &format)
{
    // Linear search using DisplayFormat's equality; the first matching preset wins, and a custom
    // format gives -1.
    for (int i = 0; i < presets().size(); ++i) {
        if (presets()[i].format == format)
            return i;
    }
    return -1;
}
