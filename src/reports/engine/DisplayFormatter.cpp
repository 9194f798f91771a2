#include "DisplayFormatter.h"

#include "ExpressionEvaluator.h"
#include "formats.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {
const QString defaultDecimal = QStringLiteral(".");
const QString defaultThousands = QStringLiteral(",");

QDateTime toDateTime(const QVariant &v, bool *ok)
{
    *ok = true;
    // UTC: formatting needs no time zone, and local time costs a zone lookup per value
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
    case QMetaType::QTime:
        return QDateTime(QDate(1899, 12, 30), v.toTime(), Qt::UTC);
    case QMetaType::QDateTime:
        return v.toDateTime();
    default:
        *ok = false;
        return {};
    }
}
} // namespace

QString DisplayFormatter::defaultText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Formats::kDateText);
    case QMetaType::QTime:
        return value.toTime().toString(Formats::kTimeText);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.toString(Formats::kDateText);
        return dt.toString(Formats::kDateTimeText);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QString DisplayFormatter::format(const QVariant &value, const DisplayFormat &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (format.kind) {
    case DisplayFormat::Kind::Text:
        return defaultText(value);
    case DisplayFormat::Kind::Numeric: {
        if (!ExpressionEvaluator::isNumeric(value) && value.typeId() != QMetaType::QString)
            return defaultText(value);
        if (value.typeId() == QMetaType::QString) {
            QString t = value.toString().trimmed();
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            t.toDouble(&ok);
            if (!ok)
                return value.toString();
        }
        return formatNumber(ExpressionEvaluator::toNumber(value), format.formatString,
                            format.decimalSeparator, format.thousandSeparator);
    }
    case DisplayFormat::Kind::DateTime: {
        bool ok = false;
        const QDateTime dt = toDateTime(value, &ok);
        if (!ok || format.formatString.isEmpty())
            return defaultText(value);
        return formatDateTime(dt, format.formatString);
    }
    case DisplayFormat::Kind::Boolean: {
        // FormatStr holds "false text,true text"
        const QStringList parts = format.formatString.split(QLatin1Char(','));
        const bool b =
            ExpressionEvaluator::isNumeric(value) ? value.toDouble() != 0 : value.toBool();
        if (parts.size() == 2)
            return b ? parts[1] : parts[0];
        return defaultText(value);
    }
    }
    return defaultText(value);
}

QString DisplayFormatter::formatDateTime(const QDateTime &value, const QString &pattern)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool lastWasHour = false;
    int i = 0;
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = int(pattern.indexOf(c, i + 1));
            out += pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? int(pattern.size()) : end + 1;
            continue;
        }
        if (lc == QLatin1Char('y')) {
            const int n = run(lc);
            out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0'))
                          : QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
            i += n;
        } else if (lc == QLatin1Char('m')) {
            const int n = run(lc);
            if (lastWasHour && n <= 2) {
                out += n == 2 ? QString::number(t.minute()).rightJustified(2, QLatin1Char('0'))
                              : QString::number(t.minute());
            } else if (n >= 4) {
                out += turkish.monthName(d.month(), QLocale::LongFormat);
            } else if (n == 3) {
                out += turkish.monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += n == 2 ? QString::number(d.month()).rightJustified(2, QLatin1Char('0'))
                              : QString::number(d.month());
            }
            lastWasHour = false;
            i += n;
        } else if (lc == QLatin1Char('d')) {
            const int n = run(lc);
            if (n >= 4)
                out += turkish.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (n == 3)
                out += turkish.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += n == 2 ? QString::number(d.day()).rightJustified(2, QLatin1Char('0'))
                              : QString::number(d.day());
            lastWasHour = false;
            i += n;
        } else if (lc == QLatin1Char('h')) {
            const int n = run(lc);
            out += n >= 2 ? QString::number(t.hour()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(t.hour());
            lastWasHour = true;
            i += n;
        } else if (lc == QLatin1Char('n')) {
            const int n = run(lc);
            out += n >= 2 ? QString::number(t.minute()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(t.minute());
            i += n;
        } else if (lc == QLatin1Char('s')) {
            const int n = run(lc);
            out += n >= 2 ? QString::number(t.second()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(t.second());
            lastWasHour = false;
            i += n;
        } else if (lc == QLatin1Char('z')) {
            const int n = run(lc);
            out += QString::number(t.msec()).rightJustified(n >= 3 ? 3 : 1, QLatin1Char('0'));
            i += n;
        } else if (c == QLatin1Char('/')) {
            out += QLatin1Char('.'); // the Turkish date separator
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString DisplayFormatter::groupThousands(const QString &integerDigits, const QString &separator)
{
    if (separator.isEmpty())
        return integerDigits;
    QString out;
    const int n = int(integerDigits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += integerDigits[i];
    }
    return out;
}

QString DisplayFormatter::formatNumber(double value, const QString &pattern,
                                       const QString &decimalSeparator,
                                       const QString &thousandSeparator)
{
    const QString dec = decimalSeparator.isEmpty() ? defaultDecimal : decimalSeparator;
    const QString thou = thousandSeparator.isEmpty() ? defaultThousands : thousandSeparator;
    if (!std::isfinite(value))
        return {};

    int decimals = -1;
    bool grouped = false;
    QString prefix, suffix;
    if (pattern.contains(QLatin1Char('%'))) {
        static const QRegularExpression printfFormat(
            QStringLiteral("%-?(\\d*)(?:\\.(\\d+))?([dDfFnNgGeEmMsS])"));
        const auto m = printfFormat.match(pattern);
        if (!m.hasMatch())
            return QString::number(value, 'g', 15);
        prefix = pattern.left(m.capturedStart());
        suffix = pattern.mid(m.capturedEnd());
        const QChar type = m.captured(3).at(0).toLower();
        const int precision = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
        if (type == QLatin1Char('d')) {
            decimals = 0;
        } else if (type == QLatin1Char('g') || type == QLatin1Char('s')) {
            QString g = QString::number(value, 'g', precision > 0 ? qMin(precision, 17) : 15);
            g.replace(QLatin1Char('.'), dec);
            return prefix + g + suffix;
        } else if (type == QLatin1Char('e')) {
            return prefix + QString::number(value, 'e', precision < 0 ? 6 : qMin(precision, 17)) +
                   suffix;
        } else {
            decimals = precision < 0 ? 2 : qMin(precision, 17);
            grouped = type == QLatin1Char('n') || type == QLatin1Char('m');
        }
    } else if (pattern.isEmpty()) {
        QString g = QString::number(value, 'g', 15);
        g.replace(QLatin1Char('.'), dec);
        return g;
    } else {
        // FormatFloat: digits after '.' give the decimals, a ',' asks for thousands groups
        const int dot = int(pattern.indexOf(QLatin1Char('.')));
        const QString intPart = dot < 0 ? pattern : pattern.left(dot);
        grouped = intPart.contains(QLatin1Char(','));
        decimals = 0;
        if (dot >= 0) {
            for (int i = dot + 1; i < pattern.size() && (pattern[i] == QLatin1Char('0') ||
                                                         pattern[i] == QLatin1Char('#'));
                 ++i)
                ++decimals;
        }
        int first = 0;
        while (first < pattern.size() && !QStringLiteral("#0,.").contains(pattern[first]))
            ++first;
        int last = int(pattern.size());
        while (last > first && !QStringLiteral("#0,.").contains(pattern[last - 1]))
            --last;
        prefix = pattern.left(first);
        suffix = pattern.mid(last);
    }

    const QString fixed = QString::number(std::fabs(value), 'f', decimals);
    const int dot = int(fixed.indexOf(QLatin1Char('.')));
    QString intDigits = dot < 0 ? fixed : fixed.left(dot);
    const QString fraction = dot < 0 ? QString() : fixed.mid(dot + 1);
    if (grouped)
        intDigits = groupThousands(intDigits, thou);
    QString out = intDigits;
    if (!fraction.isEmpty())
        out += dec + fraction;
    const bool negative = value < 0 && fixed.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return prefix + (negative ? QStringLiteral("-") : QString()) + out + suffix;
}
