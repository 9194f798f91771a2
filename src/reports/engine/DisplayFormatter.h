#pragma once

#include "DisplayFormat.h"

#include <QVariant>

// Turns values into text as the layout's display formats describe. Without a format,
// dates print as dd.MM.yyyy, times as HH:mm:ss, and decimals with ".".
class DisplayFormatter
{
public:
    static QString format(const QVariant &value, const DisplayFormat &format);
    static QString defaultText(const QVariant &value);
    // Delphi-style date pattern (dd.mm.yyyy hh:nn:ss, mmmm, dddd, '/' as date separator)
    static QString formatDateTime(const QDateTime &value, const QString &pattern);
    // Delphi Format ("%2.2n") or FormatFloat ("#,##0.00") pattern
    static QString formatNumber(double value, const QString &pattern,
                                const QString &decimalSeparator, const QString &thousandSeparator);

private:
    static QString groupThousands(const QString &integerDigits, const QString &separator);
};
