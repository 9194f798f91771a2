#pragma once

#include "DesignDocument.h"

#include <QWidget>
#include <memory>

class QRubberBand;

// The page being designed: bands stacked with their captions, objects drawn as they print
// (field names instead of values). Select by click (Shift or Ctrl adds) or by drawing a frame
// on the empty paper, move by dragging
// or with the arrow keys, resize by the corner handle or Shift+arrows, band height by its
// lower edge.
class DesignCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit DesignCanvas(DesignDocument *doc, QWidget *parent = nullptr);
    ~DesignCanvas() override;

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    QSize sizeHint() const override;

    // Layout coordinates (printable area) to widget pixels, and back
    QPointF toWidget(const QPointF &layout) const;
    QPointF toLayout(const QPointF &widget) const;
    QRectF objectRect(const ObjectRef &ref) const;

signals:
    void dataFieldDropped(const QString &dataSet, const QString &field, int band,
                          const QPointF &layoutPos);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void dragEnterEvent(QDragEnterEvent *) override;
    void dropEvent(QDropEvent *) override;

private:
    enum class Drag { None, Move, Resize, BandHeight, Rubber };

    QRectF pageRect() const;
    QRectF printableRect() const;
    std::optional<ObjectRef> objectAt(const QPointF &widgetPos) const;
    int bandEdgeAt(const QPointF &widgetPos) const;
    QRectF handleRect() const;
    void paintObject(QPainter &painter, const ReportObject &o, const QRectF &layoutRect);
    void finishRubberBand();

    DesignDocument *m_doc;
    struct Engine;
    std::unique_ptr<Engine> m_engine;
    double m_zoom = 1.0;
    Drag m_drag = Drag::None;
    QPointF m_pressLayout;
    QPointF m_applied;
    int m_dragBand = -1;
    double m_bandStartHeight = 0;
    QRubberBand *m_rubber = nullptr;
    QPoint m_pressWidget;
    bool m_rubberAdds = false;
};
