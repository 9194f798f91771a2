#pragma once

#include <QString>

// How a memo shows the values of its expressions (the layout's DisplayFormat.*).
struct DisplayFormat
{
    enum class Kind { Text, Numeric, DateTime, Boolean };

    Kind kind = Kind::Text;
    QString formatString;
    QString decimalSeparator;
    QString thousandSeparator;

    bool operator==(const DisplayFormat &) const = default;
};
