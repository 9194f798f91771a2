#pragma once

#include "ReportFont.h"
#include "ReportFrame.h"

#include <QImage>
#include <QLineF>
#include <QPolygonF>
#include <QRectF>

// One drawable item of a prepared page, in layout units from the paper's top-left corner.
// Renderers and exporters read only these.
struct PagePrimitive
{
    enum class Kind { Text, Line, Rect, Ellipse, Polygon, Picture, Warning, RichText };

    Kind kind = Kind::Text;
    QRectF rect;
    QLineF line;
    QPolygonF polygon;

    // Text: `rect` is the area inside the object's gaps; alignment is Qt::Alignment.
    // Rich text holds HTML in `text`.
    QString text;
    // Text whose object allows tags: `text` holds the words alone, `markup` the tagged form
    // for the renderers that draw bold, colours and the like
    QString markup;
    ReportFont font;
    int alignment = 0;
    bool wordWrap = false;

    // Lines and outlines; an invalid pen colour draws no outline
    QColor penColor;
    double penWidth = 1.0;
    ReportFrame::Style penStyle = ReportFrame::Style::Solid;
    QColor fillColor;
    double cornerRadius = 0;

    QImage image;
    bool keepAspectRatio = true;
    bool stretched = true;
    bool center = false;
};

// Every member moves by memcpy, so long pages grow without element-wise moves
Q_DECLARE_TYPEINFO(PagePrimitive, Q_RELOCATABLE_TYPE);
