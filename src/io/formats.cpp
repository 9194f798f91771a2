#include "formats.h"

namespace Formats {

namespace {
bool g_applied = false;

QLocale turkish()
{
    return QLocale(QLocale::Turkish, QLocale::Turkey);
}
} // namespace

QLocale numberLocale()
{
    // The C locale already separates with "," and "."; only its grouping is off by default.
    QLocale l = QLocale::c();
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    return l;
}

void applyProgramWide()
{
    QLocale::setDefault(numberLocale());
    g_applied = true;
}

bool isApplied()
{
    return g_applied;
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(kDateText) : QString();
}

QString timeText(const QTime &time)
{
    return time.isValid() ? time.toString(kTimeText) : QString();
}

QString dateTimeText(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateText(dateTime.date()) + u' ' + timeText(dateTime.time())
                              : QString();
}

QString listDate(const QDate &date)
{
    return date.isValid() ? date.toString(kListDate) : QString();
}

QString listTime(const QTime &time)
{
    return time.isValid() ? time.toString(kListTime) : QString();
}

QString thousands(qint64 value)
{
    return numberLocale().toString(value);
}

QString number(double value, int decimals)
{
    return numberLocale().toString(value, 'f', decimals);
}

QCollator collator()
{
    QCollator c(turkish());
    // Room numbers are text: "9" sorts after "10".
    c.setNumericMode(false);
    return c;
}

QString upper(const QString &text)
{
    return turkish().toUpper(text);
}

QString lower(const QString &text)
{
    return turkish().toLower(text);
}

} // namespace Formats
