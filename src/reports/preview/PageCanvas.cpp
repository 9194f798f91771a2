#include "PageCanvas.h"

#include "ReportPainter.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int paperMargin = 12;
// The largest size a widget may take
constexpr qint64 kMaxCanvas = 16777215;
} // namespace

PageCanvas::PageCanvas(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageCanvas::setPages(const PreparedPageStore *pages)
{
    m_pages = pages;
    m_markedPage = -1;
    m_highlight = QRectF();
    m_hitTerm.clear();
    relayout();
}

void PageCanvas::setZoom(double zoom)
{
    m_zoom = qBound(0.1, zoom, 8.0);
    relayout();
}

void PageCanvas::relayout()
{
    m_tops.clear();
    const int count = m_pages ? int(m_pages->size()) : 0;
    if (count == 0) {
        m_size = QSize(200, 200);
    } else {
        double widest = 0, tallest = 0;
        qint64 unitsDown = 0;
        for (int i = 0; i < count; ++i) {
            const QSizeF paper = m_pages->sizeAt(i);
            widest = qMax(widest, paper.width());
            tallest = qMax(tallest, paper.height());
            unitsDown += qint64(paper.height()) + 1;
        }
        // A very long report at a high zoom would outgrow what a widget can be: the zoom
        // stops where all the pages still fit
        const double room = double(kMaxCanvas - qint64(count + 1) * paperMargin);
        const double atFull = logicalDpiX() / 96.0;
        if (unitsDown * atFull * m_zoom > room)
            m_zoom = qMax(0.01, room / (unitsDown * atFull));
        const double s = pixelsPerUnit();
        int y = paperMargin;
        m_tops.reserve(count);
        for (int i = 0; i < count; ++i) {
            m_tops.append(y);
            y += int(m_pages->sizeAt(i).height() * s) + paperMargin;
        }
        m_size = QSize(int(widest * s) + 2 * paperMargin, y);
    }
    updateGeometry();
    resize(m_size);
    update();
}

void PageCanvas::setHitTerm(const QString &term)
{
    m_hitTerm = term;
    update();
}

bool PageCanvas::isHit(const PagePrimitive &item, const QString &term)
{
    return item.kind == PagePrimitive::Kind::Text && !term.isEmpty() &&
           item.text.contains(term, Qt::CaseInsensitive);
}

namespace {

QList<QRectF> hitsOn(const PreparedPage &page, const QString &term)
{
    QList<QRectF> hits;
    if (term.isEmpty())
        return hits;
    for (const PagePrimitive &item : page.items) {
        if (PageCanvas::isHit(item, term))
            hits.append(item.rect);
    }
    return hits;
}

} // namespace

QList<QRectF> PageCanvas::hits(int page) const
{
    if (!m_pages || page < 0 || page >= m_pages->size())
        return {};
    return hitsOn(m_pages->at(page), m_hitTerm);
}

void PageCanvas::setHighlight(int page, const QRectF &rect)
{
    m_markedPage = page;
    m_highlight = rect;
    update();
}

QRect PageCanvas::pageRect(int index) const
{
    if (index < 0 || index >= pageCount())
        return {};
    const QSizeF page = m_pages->sizeAt(index);
    const double s = pixelsPerUnit();
    const int w = int(page.width() * s);
    // Narrower pages of a mixed report sit in the middle
    const int left = qMax(paperMargin, (m_size.width() - w) / 2);
    return QRect(left, m_tops[index], w, int(page.height() * s));
}

int PageCanvas::pageAt(int y) const
{
    if (m_tops.isEmpty())
        return -1;
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return qMax(0, int(after - m_tops.cbegin()) - 1);
}

QPoint PageCanvas::toWidget(int page, const QPointF &pagePoint) const
{
    const QRect paper = pageRect(page);
    const double s = pixelsPerUnit();
    return QPoint(paper.left() + int(pagePoint.x() * s), paper.top() + int(pagePoint.y() * s));
}

double PageCanvas::fitZoom(int index, const QSize &room, bool wholePage) const
{
    if (index < 0 || index >= pageCount())
        return m_zoom;
    const QSizeF page = m_pages->sizeAt(index);
    if (page.width() <= 0 || page.height() <= 0)
        return m_zoom;
    const double atFull = logicalDpiX() / 96.0;
    const double across = (room.width() - 2 * paperMargin) / (page.width() * atFull);
    const double down = (room.height() - 2 * paperMargin) / (page.height() * atFull);
    return qBound(0.1, wholePage ? qMin(across, down) : across, 8.0);
}

double PageCanvas::pixelsPerUnit() const
{
    // 100 % shows the paper at its real size on this screen
    return m_zoom * logicalDpiX() / 96.0;
}

QSize PageCanvas::sizeHint() const
{
    return m_size;
}

void PageCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Dark));
    m_lastPainted = {-1, -1};
    if (pageCount() == 0)
        return;
    const double s = pixelsPerUnit();
    ReportPainter::Options options;
    options.showWarnings = true;
    for (int i = pageAt(area.top()); i < pageCount(); ++i) {
        const QRect paperRect = pageRect(i);
        if (paperRect.top() > area.bottom())
            break;
        if (paperRect.bottom() + 3 < area.top())
            continue;
        if (m_lastPainted.first < 0)
            m_lastPainted.first = i;
        m_lastPainted.second = i;
        const PreparedPage page = m_pages->at(i);
        const QRectF paper(paperRect.topLeft(), QSizeF(page.width * s, page.height * s));
        painter.save();
        painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
        painter.fillRect(paper, Qt::white);
        ReportPainter::paintPage(painter, page, paper, options);
        painter.restore();
        auto onScreen = [&](const QRectF &r) {
            return QRectF(paper.left() + r.left() * s, paper.top() + r.top() * s, r.width() * s,
                          r.height() * s);
        };
        for (const QRectF &hit : hitsOn(page, m_hitTerm))
            painter.fillRect(onScreen(hit), QColor(255, 220, 0, 60));
        if (i == m_markedPage && !m_highlight.isNull()) {
            const QRectF marked = onScreen(m_highlight);
            painter.fillRect(marked, QColor(255, 200, 0, 90));
            painter.setPen(QPen(QColor(200, 120, 0), 1.5));
            painter.drawRect(marked);
        }
    }
}
