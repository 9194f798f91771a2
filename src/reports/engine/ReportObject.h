#pragma once

#include "DisplayFormat.h"
#include "ReportFont.h"
#include "ReportFrame.h"
#include "XmlNode.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

// One object of a template: text, line, shape, picture, check box, barcode, rich text,
// gradient, chart or cross table. Positions are layout units (96 per inch) relative to the
// band, or to the printable area for objects on the page.
struct ReportObject
{
    enum class Kind {
        Memo,
        SysMemo,
        Line,
        Shape,
        Picture,
        CheckBox,
        Barcode,
        RichText,
        Gradient,
        Chart,
        CrossTab,
        Unsupported
    };
    enum class HAlign { Left, Right, Center, Block };
    enum class VAlign { Top, Bottom, Center };
    enum class StretchMode { DontStretch, ActualHeight, MaxHeight };
    enum class ShapeKind {
        Rectangle,
        RoundRectangle,
        Ellipse,
        Triangle,
        Diamond,
        Diagonal1,
        Diagonal2
    };

    Kind kind = Kind::Memo;
    QString className;
    QString name;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool visible = true;

    ReportFrame frame;
    QColor fillColor; // invalid: transparent

    // Memo and system memo
    QString text;
    ReportFont font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    StretchMode stretchMode = StretchMode::DontStretch;
    DisplayFormat displayFormat;
    QString expressionDelimiters = QStringLiteral("[,]");
    bool allowExpressions = true;
    // Bold, italic, font... tags in the text are drawn rather than printed
    bool allowHtmlTags = false;
    double gapX = 2;
    double gapY = 1;

    // Line
    bool diagonal = false;

    // Shape
    ShapeKind shape = ShapeKind::Rectangle;

    // Picture: the stored property data as read (a class name prefix followed by the image)
    QByteArray pictureData;
    bool keepAspectRatio = true;
    bool stretched = true;
    bool center = false;

    // Check box: ticked when `expression` (if any) is true, otherwise by `checked`
    enum class CheckStyle { Cross, Check };
    bool checked = true;
    CheckStyle checkStyle = CheckStyle::Cross;
    QColor checkColor = Qt::black;
    // Check box and barcode: an expression giving the value; empty uses `text`/`checked`
    QString expression;

    // Barcode: the layout's bar type name (bcCode128, bcCodeEAN13, bcCodeQR)
    QString barType = QStringLiteral("bcCode128");
    bool showText = true;

    // Gradient: from `gradientBegin` to `gradientEnd`
    enum class GradientStyle { Horizontal, Vertical, Elliptic, Rectangle, VertCenter, HorizCenter };
    QColor gradientBegin = Qt::white;
    QColor gradientEnd = Qt::black;
    GradientStyle gradientStyle = GradientStyle::Vertical;

    // Chart and cross table read the rows of one data set
    enum class ChartKind { Bar, Line, Pie };
    QString dataSetName;
    ChartKind chartKind = ChartKind::Bar;
    QString categoryField;
    QString valueField;
    QString rowField;
    QString columnField;
    QString cellField;

    // Attributes and children this engine does not interpret, written back on save
    QList<XmlAttribute> extraAttributes;
    QList<XmlNode> extraChildren;

    bool operator==(const ReportObject &) const = default;
};
