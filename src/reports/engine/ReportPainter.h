#pragma once

#include "PreparedReport.h"

#include <QRectF>

class QPainter;

// Draws prepared pages with QPainter: the one drawing path for screen, printer and PDF.
class ReportPainter
{
public:
    struct Options
    {
        // Markers for skipped objects belong on screen, not on paper
        bool showWarnings = false;
    };

    // Maps the page (in layout units) onto `target` (in the painter's coordinates)
    static void paintPage(QPainter &painter, const PreparedPage &page, const QRectF &target,
                          const Options &options);

    // One primitive in the painter's current coordinates (layout units)
    static void paintItem(QPainter &painter, const PagePrimitive &item, const Options &options);

private:
    static void paintMarkup(QPainter &painter, const PagePrimitive &item);
    static void paintPicture(QPainter &painter, const PagePrimitive &item);
};
