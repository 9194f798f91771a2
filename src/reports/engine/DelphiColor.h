#pragma once

#include <QColor>

// Colours in the layout are Delphi TColor numbers: 0x00BBGGRR, system colours with the
// high byte set, and "none" as 0x1FFFFFFF.
class DelphiColor
{
public:
    static QColor toQColor(qint64 value);
    static qint64 fromQColor(const QColor &color);
    static constexpr qint64 none = 0x1FFFFFFF;
};
