#pragma once

#include <QColor>

// Border of an object; `sides` holds the layout's bit set (left 1, right 2, top 4, bottom 8).
struct ReportFrame
{
    enum Side { Left = 1, Right = 2, Top = 4, Bottom = 8, All = 15 };
    enum class Style { Solid, Dash, Dot, DashDot, DashDotDot, Double };

    int sides = 0;
    QColor color = Qt::black;
    double width = 1.0;
    Style style = Style::Solid;

    bool operator==(const ReportFrame &) const = default;
};
