#include "PageCanvas.h"

#include "ReportPainter.h"

#include <QPainter>

namespace {
constexpr int paperMargin = 12;
}

PageCanvas::PageCanvas(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageCanvas::setPage(const PreparedPage *page)
{
    m_page = page;
    m_highlight = QRectF();
    m_hits.clear();
    updateGeometry();
    resize(sizeHint());
    update();
}

void PageCanvas::setZoom(double zoom)
{
    m_zoom = qBound(0.1, zoom, 8.0);
    updateGeometry();
    resize(sizeHint());
    update();
}

void PageCanvas::setHits(const QList<QRectF> &rects)
{
    m_hits = rects;
    update();
}

void PageCanvas::setHighlight(const QRectF &rect)
{
    m_highlight = rect;
    update();
}

QPoint PageCanvas::toWidget(const QPointF &pagePoint) const
{
    const double s = pixelsPerUnit();
    return QPoint(paperMargin + int(pagePoint.x() * s), paperMargin + int(pagePoint.y() * s));
}

double PageCanvas::fitZoom(const QSize &room, bool wholePage) const
{
    if (!m_page || m_page->width <= 0 || m_page->height <= 0)
        return m_zoom;
    const double atFull = logicalDpiX() / 96.0;
    const double across = (room.width() - 2 * paperMargin) / (m_page->width * atFull);
    const double down = (room.height() - 2 * paperMargin) / (m_page->height * atFull);
    return qBound(0.1, wholePage ? qMin(across, down) : across, 8.0);
}

double PageCanvas::pixelsPerUnit() const
{
    // 100 % shows the paper at its real size on this screen
    return m_zoom * logicalDpiX() / 96.0;
}

QSize PageCanvas::sizeHint() const
{
    if (!m_page)
        return {200, 200};
    const double s = pixelsPerUnit();
    return QSize(int(m_page->width * s) + 2 * paperMargin,
                 int(m_page->height * s) + 2 * paperMargin);
}

void PageCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (!m_page)
        return;
    const double s = pixelsPerUnit();
    const QRectF paper(paperMargin, paperMargin, m_page->width * s, m_page->height * s);
    painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
    painter.fillRect(paper, Qt::white);
    ReportPainter::Options options;
    options.showWarnings = true;
    ReportPainter::paintPage(painter, *m_page, paper, options);
    for (const QRectF &hit : m_hits) {
        painter.fillRect(QRectF(paper.left() + hit.left() * s, paper.top() + hit.top() * s,
                                hit.width() * s, hit.height() * s),
                         QColor(255, 220, 0, 60));
    }
    if (!m_highlight.isNull()) {
        const QRectF marked(paper.left() + m_highlight.left() * s,
                            paper.top() + m_highlight.top() * s, m_highlight.width() * s,
                            m_highlight.height() * s);
        painter.fillRect(marked, QColor(255, 200, 0, 90));
        painter.setPen(QPen(QColor(200, 120, 0), 1.5));
        painter.drawRect(marked);
    }
}
