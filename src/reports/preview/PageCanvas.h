#pragma once

#include "PreparedReport.h"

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
    // Every text containing `term` (letter case ignored) is marked more lightly; an empty term
    // marks none. Each page's are found as it is drawn, so a search costs nothing for the pages
    // out of sight.
    void setHitTerm(const QString &term);
    static bool isHit(const PagePrimitive &item, const QString &term);
    QList<QRectF> hits(int page) const;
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
    QString m_hitTerm;
    QPair<int, int> m_lastPainted{-1, -1};
};
