#pragma once

#include <QList>
#include <QWidget>
#include <optional>
#include <utility>

class DesignCanvas;

// A ruler along the top or the left of the page being designed, counting from the corner of
// the printable area (where object positions count from) in millimetres, centimetres or
// inches. It follows the canvas as it scrolls and zooms.
class DesignRuler : public QWidget
{
    Q_OBJECT
public:
    enum class Unit { Millimetre, Centimetre, Inch };
    static constexpr int kThickness = 22;

    DesignRuler(Qt::Orientation orientation, DesignCanvas *canvas, QWidget *parent = nullptr);

    Unit unit() const { return m_unit; }
    void setUnit(Unit unit);
    static QString unitName(Unit unit);

    struct Tick
    {
        double position = 0; // pixels along the ruler
        int level = 0;       // 0 labelled, 1 half step, 2 small step
        QString label;
    };
    // The marks inside the ruler's length as it is now
    QList<Tick> ticks() const;
    // Pixels along the ruler of a layout position
    double toRuler(double layout) const;
    // Where the selected objects lie along the ruler, in its pixels; empty with none
    std::optional<std::pair<double, double>> selectionSpan() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Qt::Orientation m_orientation;
    DesignCanvas *m_canvas;
    Unit m_unit = Unit::Centimetre;
};
