#pragma once

#include "PreparedReport.h"

#include <QHash>
#include <QWidget>

// Draws the prepared pages one under the other as paper on the screen at a zoom factor
// (1.0 = 100 %). Only the pages inside the painted area are drawn, so a long report scrolls
// as lightly as a short one.
class PageCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit PageCanvas(QWidget *parent = nullptr);

    // The pages stay owned by the caller and must outlive their showing here
    void setPages(const PreparedPageStore *pages);
    // The pages laid out so far; pages added to the store since show after pagesAdded()
    int pageCount() const { return int(m_tops.size()); }
    void pagesAdded() { relayout(); }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // The zoom at which a page's width (or the whole page) fills `room`, paper edge included
    double fitZoom(int page, const QSize &room, bool wholePage) const;
    // Where page `index` lies on the canvas, paper only
    QRect pageRect(int index) const;
    // The page under the canvas row `y` (the nearest one in the gap between two)
    int pageAt(int y) const;
    // A rectangle of a page (layout units) drawn marked, for a found text
    void setHighlight(int page, const QRectF &rect);
    QRectF highlight() const { return m_highlight; }
    // Every hit of the same search, by page, marked more lightly
    void setHits(const QHash<int, QList<QRectF>> &hits);
    QList<QRectF> hits(int page) const { return m_hits.value(page); }
    QPoint toWidget(int page, const QPointF &pagePoint) const;
    QSize sizeHint() const override;
    // Pages drawn by the last paint, first and last; for checking that only those in sight are
    QPair<int, int> lastPainted() const { return m_lastPainted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double pixelsPerUnit() const;
    void relayout();

    const PreparedPageStore *m_pages = nullptr;
    double m_zoom = 1.0;
    // Top of each page's paper on the canvas, and the canvas's size
    QList<int> m_tops;
    QSize m_size{200, 200};
    int m_markedPage = -1;
    QRectF m_highlight;
    QHash<int, QList<QRectF>> m_hits;
    QPair<int, int> m_lastPainted{-1, -1};
};
