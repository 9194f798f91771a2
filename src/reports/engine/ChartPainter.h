#pragma once

#include "ReportObject.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>
#include <functional>

// A chart's values as the engine sums them from its data set. The picture itself is drawn by
// the painter the program installs: Qt Charts needs the widget scene graph, which the engine
// (also used by ardemo-admin) does not link.
struct ChartData
{
    ReportObject::ChartKind kind = ReportObject::ChartKind::Bar;
    QString title;
    ReportFont titleFont;
    QString valueName;
    QStringList keys;
    QList<double> values;
    QSize pixels;
};

// Returns a null image when it cannot draw here.
using ChartPainter = std::function<QImage(const ChartData &)>;

namespace ChartPainting {
void install(ChartPainter painter);
const ChartPainter &painter();
} // namespace ChartPainting
