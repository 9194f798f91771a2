/*
 * Draws the ruler beside the design canvas and works out its marks. toRuler maps a layout position
 * through the canvas's toWidget and then from the canvas's place in the window to the ruler's own,
 * so layout 0, the printable corner, becomes the origin. ticks spaces marks out from that origin
 * by the unit's step times the canvas zoom. paintEvent draws them over the white printable part
 * and a tint covering selectionSpan. The ruler repaints whenever the document signals a selection
 * or template change.
 */
#include "DesignRuler.h"

#include "DesignCanvas.h"
#include "ReportUnits.h"

#include <QPainter>
#include <cmath>

namespace {
// Spacing for one unit; the small step in layout units is major divided by steps.
struct Scale
{
    double major;    // layout units between labelled marks
    int steps;       // small steps between them
    double perLabel; // what a labelled mark counts up by
};

// Millimetres and centimetres share one spacing, 10 mm between labelled marks in 1 mm steps, and
// differ only in the labels: 10, 20, 30 against 1, 2, 3. Inches get eight steps each. Any other
// value falls back to the centimetre scale.
Scale scaleOf(DesignRuler::Unit unit)
{
    switch (unit) {
    case DesignRuler::Unit::Millimetre:
        return {ReportUnits::fromMm(10), 10, 10};
    case DesignRuler::Unit::Centimetre:
        return {ReportUnits::fromMm(10), 10, 1};
    case DesignRuler::Unit::Inch:
        return {ReportUnits::unitsPerInch, 8, 1};
    }
    return {ReportUnits::fromMm(10), 10, 1};
}
} // namespace

DesignRuler::DesignRuler(Qt::Orientation orientation, DesignCanvas *canvas, QWidget *parent)
    : QWidget(parent), m_orientation(orientation), m_canvas(canvas)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
    DesignDocument *doc = canvas->document();
    connect(doc, &DesignDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(doc, &DesignDocument::changed, this, qOverload<>(&QWidget::update));
}

std::optional<std::pair<double, double>> DesignRuler::selectionSpan() const
{
    // Starts null, and uniting a null rectangle yields the other one, so bounds grows from the
    // first selected object's rectangle; with nothing selected it stays null and no span is
    // returned.
    QRectF bounds;
    for (const ObjectRef &r : m_canvas->document()->selection())
        bounds = bounds.united(m_canvas->objectRect(r));
    if (bounds.isNull())
        return std::nullopt;
    const QPoint canvasOrigin = m_canvas->mapTo(window(), QPoint(0, 0));
    const QPoint ownOrigin = mapTo(window(), QPoint(0, 0));
    if (m_orientation == Qt::Horizontal) {
        const double shift = canvasOrigin.x() - ownOrigin.x();
        return std::make_pair(bounds.left() + shift, bounds.right() + shift);
    }
    const double shift = canvasOrigin.y() - ownOrigin.y();
    return std::make_pair(bounds.top() + shift, bounds.bottom() + shift);
}

QSize DesignRuler::sizeHint() const
{
    return QSize(kThickness, kThickness);
}

QString DesignRuler::unitName(Unit unit)
{
    switch (unit) {
    case Unit::Millimetre:
        return QStringLiteral("mm");
    case Unit::Centimetre:
        return QStringLiteral("cm");
    case Unit::Inch:
        return QStringLiteral("inç");
    }
    return QString();
}

void DesignRuler::setUnit(Unit unit)
{
    m_unit = unit;
    update();
}

double DesignRuler::toRuler(double layout) const
{
    const QPointF onCanvas = m_canvas->toWidget(QPointF(layout, layout));
    // Through the window, so that scrolling (which moves the canvas) is followed
    const QPoint canvasOrigin = m_canvas->mapTo(window(), QPoint(0, 0));
    const QPoint ownOrigin = mapTo(window(), QPoint(0, 0));
    return m_orientation == Qt::Horizontal ? onCanvas.x() + canvasOrigin.x() - ownOrigin.x()
                                           : onCanvas.y() + canvasOrigin.y() - ownOrigin.y();
}

QList<DesignRuler::Tick> DesignRuler::ticks() const
{
    const Scale s = scaleOf(m_unit);
    const double zoom = m_canvas->zoom();
    const double length = m_orientation == Qt::Horizontal ? width() : height();
    const double origin = toRuler(0);
    const double step = s.major / s.steps;
    // Small marks only while they stay apart on the screen
    const bool small = step * zoom >= 4;
    // Mark indexes run from the last one at or before pixel 0 to the first one at or past the
    // ruler's end. Index 0 sits on the origin, and negative indexes fall in the margin before it.
    const int first = int(std::floor(-origin / (step * zoom)));
    const int last = int(std::ceil((length - origin) / (step * zoom)));
    QList<Tick> result;
    for (int i = first; i <= last; ++i) {
        Tick t;
        t.position = origin + i * step * zoom;
        // With 10 steps, index 10 is a labelled mark reading 1 (cm) or 10 (mm), index 5 is a half
        // mark and index 3 is a small one. With 8 steps per inch, indexes 4 and 12 are half marks.
        // abs makes marks before the origin count up again.
        if (i % s.steps == 0) {
            t.level = 0;
            t.label = QString::number(std::abs(i / s.steps) * s.perLabel);
        } else if (s.steps % 2 == 0 && i % (s.steps / 2) == 0) {
            t.level = 1;
        } else if (small) {
            t.level = 2;
        } else {
            continue;
        }
        result.append(t);
    }
    return result;
}

void DesignRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xF2, 0xF4, 0xF7));
    const bool across = m_orientation == Qt::Horizontal;
    // The printable area stands out from the margins around it
    const double start = toRuler(0);
    const QRectF printable = across ? QRectF(start, 0, width() - start, height())
                                    : QRectF(0, start, width(), height() - start);
    painter.fillRect(printable, Qt::white);
    // The selected objects' extent, to line things up by eye
    if (const auto span = selectionSpan()) {
        const QRectF mark = across ? QRectF(span->first, 0, span->second - span->first, height())
                                   : QRectF(0, span->first, width(), span->second - span->first);
        painter.fillRect(mark, QColor(0xCF, 0xE2, 0xFA));
    }
    QFont f = font();
    f.setPixelSize(9);
    painter.setFont(f);
    painter.setPen(QColor(0x50, 0x58, 0x63));
    const double depth = across ? height() : width();
    for (const Tick &t : ticks()) {
        // Labelled marks reach 60% of the ruler's depth, half marks 40% and small marks 20%, all
        // drawn from the bottom or right edge.
        const double len = t.level == 0 ? depth * 0.6 : t.level == 1 ? depth * 0.4 : depth * 0.2;
        if (across) {
            painter.drawLine(QPointF(t.position, depth), QPointF(t.position, depth - len));
            if (!t.label.isEmpty())
                painter.drawText(QPointF(t.position + 2, 9), t.label);
        } else {
            painter.drawLine(QPointF(depth, t.position), QPointF(depth - len, t.position));
            if (!t.label.isEmpty())
                painter.drawText(QPointF(1, t.position + 10), t.label);
        }
    }
    painter.setPen(QColor(0xB0, 0xB8, 0xC0));
    if (across)
        painter.drawLine(0, height() - 1, width(), height() - 1);
    else
        painter.drawLine(width() - 1, 0, width() - 1, height());
}
