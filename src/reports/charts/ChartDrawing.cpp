#include "ChartDrawing.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QValueAxis>

namespace ChartDrawing {

QImage draw(const ChartData &data)
{
    // Qt Charts draws through the widget scene graph; a program without widgets gets none
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || data.pixels.isEmpty())
        return {};
    auto *chart = new QChart;
    chart->setTitle(data.title);
    chart->setTitleFont(data.titleFont.toQFont());
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(data.kind == ReportObject::ChartKind::Pie);
    if (data.kind == ReportObject::ChartKind::Pie) {
        auto *series = new QPieSeries;
        for (qsizetype i = 0; i < data.keys.size(); ++i)
            series->append(data.keys[i], data.values.value(i));
        chart->addSeries(series);
    } else {
        auto *axisX = new QBarCategoryAxis;
        axisX->append(data.keys);
        auto *axisY = new QValueAxis;
        double top = 0;
        for (double v : data.values)
            top = qMax(top, v);
        axisY->setRange(0, top > 0 ? top * 1.1 : 1);
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        if (data.kind == ReportObject::ChartKind::Bar) {
            auto *set = new QBarSet(data.valueName);
            for (double v : data.values)
                *set << v;
            auto *series = new QBarSeries;
            series->append(set);
            chart->addSeries(series);
            series->attachAxis(axisX);
            series->attachAxis(axisY);
        } else {
            auto *series = new QLineSeries;
            for (qsizetype i = 0; i < data.values.size(); ++i)
                series->append(double(i), data.values[i]);
            chart->addSeries(series);
            series->attachAxis(axisX);
            series->attachAxis(axisY);
        }
    }
    QGraphicsScene scene;
    scene.addItem(chart);
    const QSizeF px(data.pixels);
    chart->resize(px / 2);
    QImage image(data.pixels, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), px), QRectF(QPointF(0, 0), px / 2));
    return image;
}

void install()
{
    ChartPainting::install(&draw);
}

} // namespace ChartDrawing
