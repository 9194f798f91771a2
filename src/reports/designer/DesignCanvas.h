#pragma once

#include "DesignDocument.h"

#include <QWidget>
#include <memory>

class QPlainTextEdit;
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

    DesignDocument *document() const { return m_doc; }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    QSize sizeHint() const override;

    // Layout coordinates (printable area) to widget pixels, and back
    QPointF toWidget(const QPointF &layout) const;
    QPointF toLayout(const QPointF &widget) const;
    QRectF objectRect(const ObjectRef &ref) const;

    // Editing a text object's text where it sits: Enter keeps the text (Shift+Enter starts a
    // new line), Escape drops it, leaving the editor keeps it
    bool editInPlace(const ObjectRef &ref);
    QPlainTextEdit *inPlaceEditor() const { return m_inPlace; }
    void finishInPlace(bool keep);

signals:
    // The canvas moved under the scroll area, changed size or zoom: rulers follow
    void viewChanged();
    void dataFieldDropped(const QString &dataSet, const QString &field, int band,
                          const QPointF &layoutPos);

protected:
    void paintEvent(QPaintEvent *) override;
    void moveEvent(QMoveEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void dragEnterEvent(QDragEnterEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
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
    QPlainTextEdit *m_inPlace = nullptr;
    ObjectRef m_inPlaceRef;
};
