#pragma once

#include "PreparedReport.h"

#include <QWidget>

// Draws one prepared page as paper on the screen at a zoom factor (1.0 = 100 %).
class PageCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit PageCanvas(QWidget *parent = nullptr);

    void setPage(const PreparedPage *page);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // The zoom at which the page's width (or the whole page) fills `room`, paper edge included
    double fitZoom(const QSize &room, bool wholePage) const;
    // A rectangle of the page (layout units) drawn marked, for a found text
    void setHighlight(const QRectF &rect);
    QRectF highlight() const { return m_highlight; }
    // The other hits of the same search on this page, marked more lightly
    void setHits(const QList<QRectF> &rects);
    const QList<QRectF> &hits() const { return m_hits; }
    QPoint toWidget(const QPointF &pagePoint) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double pixelsPerUnit() const;

    const PreparedPage *m_page = nullptr;
    double m_zoom = 1.0;
    QRectF m_highlight;
    QList<QRectF> m_hits;
};
