#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// Font of a text object. The size is in layout units (96 per inch), as the layout's
// negative Font.Height stores it.
struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double pixelSize = 13.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;

    QFont toQFont() const;
    bool operator==(const ReportFont &) const = default;
};
