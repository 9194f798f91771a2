#include "TemplateWriter.h"

#include "DelphiColor.h"
#include "ReportUnits.h"

#include <QXmlStreamWriter>

namespace {

QString number(double v)
{
    return QString::number(v, 'g', 12);
}

QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

void add(XmlNode &node, const QString &name, const QString &value)
{
    node.attributes.append({name, value});
}

void addGeometry(XmlNode &node, double left, double top, double width, double height)
{
    add(node, QStringLiteral("Left"), number(left));
    add(node, QStringLiteral("Top"), number(top));
    add(node, QStringLiteral("Width"), number(width));
    add(node, QStringLiteral("Height"), number(height));
}

QString crlf(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void serialise(QXmlStreamWriter &xml, const XmlNode &node)
{
    xml.writeStartElement(node.name);
    for (const XmlAttribute &a : node.attributes)
        xml.writeAttribute(a.name, a.value);
    if (!node.text.isEmpty())
        xml.writeCharacters(node.text);
    for (const XmlNode &child : node.children)
        serialise(xml, child);
    xml.writeEndElement();
}

} // namespace

TemplateWriter::TemplateWriter()
{
    registerObject(ReportObject::Kind::Memo, &TemplateWriter::writeMemo);
    registerObject(ReportObject::Kind::SysMemo, &TemplateWriter::writeMemo);
    registerObject(ReportObject::Kind::Line, &TemplateWriter::writeLine);
    registerObject(ReportObject::Kind::Shape, &TemplateWriter::writeShape);
    registerObject(ReportObject::Kind::Picture, &TemplateWriter::writePicture);
    registerObject(ReportObject::Kind::CheckBox, &TemplateWriter::writeCheckBox);
    registerObject(ReportObject::Kind::Barcode, &TemplateWriter::writeBarcode);
    registerObject(ReportObject::Kind::RichText, &TemplateWriter::writeRichText);
    registerObject(ReportObject::Kind::Gradient, &TemplateWriter::writeGradient);
    registerObject(ReportObject::Kind::Chart, &TemplateWriter::writeChart);
    registerObject(ReportObject::Kind::CrossTab, &TemplateWriter::writeCrossTab);
    registerObject(ReportObject::Kind::Unsupported, &TemplateWriter::writeUnsupported);
}

void TemplateWriter::registerObject(ReportObject::Kind kind, ObjectWriter writer)
{
    m_writers.insert(int(kind), writer);
}

QByteArray TemplateWriter::write(const ReportTemplate &report) const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    serialise(xml, writeRoot(report));
    xml.writeEndDocument();
    return out;
}

XmlNode TemplateWriter::writeRoot(const ReportTemplate &report) const
{
    XmlNode root;
    root.name = QStringLiteral("TfrxReport");
    root.attributes = report.rootAttributes;
    if (!report.scriptText.isEmpty())
        add(root, QStringLiteral("ScriptText.Text"), crlf(report.scriptText));
    // Data pages and other sections come first, as the layout's own tools write them
    for (const XmlNode &section : report.sections)
        root.children.append(section);
    for (const ReportPage &page : report.pages)
        root.children.append(writePage(page));
    return root;
}

XmlNode TemplateWriter::writePage(const ReportPage &page) const
{
    XmlNode node;
    node.name = QStringLiteral("TfrxReportPage");
    add(node, QStringLiteral("Name"), page.name);
    add(node, QStringLiteral("PaperWidth"), number(page.paperWidth));
    add(node, QStringLiteral("PaperHeight"), number(page.paperHeight));
    if (page.landscape)
        add(node, QStringLiteral("Orientation"), QStringLiteral("poLandscape"));
    add(node, QStringLiteral("LeftMargin"), number(page.leftMargin));
    add(node, QStringLiteral("RightMargin"), number(page.rightMargin));
    add(node, QStringLiteral("TopMargin"), number(page.topMargin));
    add(node, QStringLiteral("BottomMargin"), number(page.bottomMargin));
    if (!page.titleBeforeHeader)
        add(node, QStringLiteral("TitleBeforeHeader"), boolText(false));
    node.attributes += page.extraAttributes;
    for (const ReportBand &band : page.bands)
        node.children.append(writeBand(band));
    for (const ReportObject &object : page.objects)
        node.children.append(writeObject(object));
    node.children += page.extraChildren;
    return node;
}

XmlNode TemplateWriter::writeBand(const ReportBand &band) const
{
    XmlNode node;
    node.name = band.className;
    add(node, QStringLiteral("Name"), band.name);
    addGeometry(node, band.left, band.top, band.width, band.height);
    if (!band.visible)
        add(node, QStringLiteral("Visible"), boolText(false));
    if (!band.dataSetName.isEmpty()) {
        add(node, QStringLiteral("DataSet"), band.dataSetName);
        add(node, QStringLiteral("DataSetName"), band.dataSetName);
    }
    if (band.rowCount != 0)
        add(node, QStringLiteral("RowCount"), QString::number(band.rowCount));
    if (!band.condition.isEmpty())
        add(node, QStringLiteral("Condition"), band.condition);
    if (band.stretched)
        add(node, QStringLiteral("Stretched"), boolText(true));
    if (band.startNewPage)
        add(node, QStringLiteral("StartNewPage"), boolText(true));
    if (!band.printOnFirstPage)
        add(node, QStringLiteral("PrintOnFirstPage"), boolText(false));
    if (!band.printOnLastPage)
        add(node, QStringLiteral("PrintOnLastPage"), boolText(false));
    if (band.reprintOnNewPage)
        add(node, QStringLiteral("ReprintOnNewPage"), boolText(true));
    if (band.printIfDetailEmpty)
        add(node, QStringLiteral("PrintIfDetailEmpty"), boolText(true));
    node.attributes += band.extraAttributes;
    for (const ReportObject &object : band.objects)
        node.children.append(writeObject(object));
    node.children += band.extraChildren;
    return node;
}

XmlNode TemplateWriter::writeObject(const ReportObject &object) const
{
    XmlNode node;
    node.name = object.className;
    add(node, QStringLiteral("Name"), object.name);
    addGeometry(node, object.left, object.top, object.width, object.height);
    if (!object.visible)
        add(node, QStringLiteral("Visible"), boolText(false));
    (this->*m_writers.value(int(object.kind), &TemplateWriter::writeUnsupported))(object, node);
    node.attributes += object.extraAttributes;
    node.children += object.extraChildren;
    return node;
}

void TemplateWriter::writeFont(const ReportFont &font, XmlNode &node)
{
    add(node, QStringLiteral("Font.Color"), QString::number(DelphiColor::fromQColor(font.color)));
    add(node, QStringLiteral("Font.Height"), number(-font.pixelSize));
    add(node, QStringLiteral("Font.Name"), font.family);
    const int style = (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0) |
                      (font.strikeOut ? 8 : 0);
    add(node, QStringLiteral("Font.Style"), QString::number(style));
    add(node, QStringLiteral("ParentFont"), boolText(false));
}

void TemplateWriter::writeFrame(const ReportFrame &frame, XmlNode &node)
{
    if (frame.sides != 0)
        add(node, QStringLiteral("Frame.Typ"), QString::number(frame.sides));
    if (frame.color != QColor(Qt::black))
        add(node, QStringLiteral("Frame.Color"),
            QString::number(DelphiColor::fromQColor(frame.color)));
    if (frame.width != 1.0)
        add(node, QStringLiteral("Frame.Width"), number(frame.width));
    static const char *const styles[] = {"fsSolid",   "fsDash",       "fsDot",
                                         "fsDashDot", "fsDashDotDot", "fsDouble"};
    if (frame.style != ReportFrame::Style::Solid)
        add(node, QStringLiteral("Frame.Style"), QString::fromLatin1(styles[int(frame.style)]));
}

void TemplateWriter::writeFill(const QColor &fill, XmlNode &node)
{
    if (fill.isValid())
        add(node, QStringLiteral("Color"), QString::number(DelphiColor::fromQColor(fill)));
}

void TemplateWriter::writeMemo(const ReportObject &object, XmlNode &node) const
{
    writeFont(object.font, node);
    writeFrame(object.frame, node);
    writeFill(object.fillColor, node);
    static const char *const hAligns[] = {"haLeft", "haRight", "haCenter", "haBlock"};
    static const char *const vAligns[] = {"vaTop", "vaBottom", "vaCenter"};
    static const char *const stretch[] = {"smDontStretch", "smActualHeight", "smMaxHeight"};
    static const char *const kinds[] = {"fkText", "fkNumeric", "fkDateTime", "fkBoolean"};
    if (object.hAlign != ReportObject::HAlign::Left)
        add(node, QStringLiteral("HAlign"), QString::fromLatin1(hAligns[int(object.hAlign)]));
    if (object.vAlign != ReportObject::VAlign::Top)
        add(node, QStringLiteral("VAlign"), QString::fromLatin1(vAligns[int(object.vAlign)]));
    if (!object.wordWrap)
        add(node, QStringLiteral("WordWrap"), boolText(false));
    if (object.stretchMode != ReportObject::StretchMode::DontStretch)
        add(node, QStringLiteral("StretchMode"),
            QString::fromLatin1(stretch[int(object.stretchMode)]));
    if (object.displayFormat.kind != DisplayFormat::Kind::Text)
        add(node, QStringLiteral("DisplayFormat.Kind"),
            QString::fromLatin1(kinds[int(object.displayFormat.kind)]));
    if (!object.displayFormat.formatString.isEmpty())
        add(node, QStringLiteral("DisplayFormat.FormatStr"), object.displayFormat.formatString);
    if (!object.displayFormat.decimalSeparator.isEmpty())
        add(node, QStringLiteral("DisplayFormat.DecimalSeparator"),
            object.displayFormat.decimalSeparator);
    if (!object.displayFormat.thousandSeparator.isEmpty())
        add(node, QStringLiteral("DisplayFormat.ThousandSeparator"),
            object.displayFormat.thousandSeparator);
    if (object.expressionDelimiters != QLatin1String("[,]"))
        add(node, QStringLiteral("ExpressionDelimiters"), object.expressionDelimiters);
    if (!object.allowExpressions)
        add(node, QStringLiteral("AllowExpressions"), boolText(false));
    if (object.allowHtmlTags)
        add(node, QStringLiteral("AllowHTMLTags"), boolText(true));
    if (object.gapX != 2)
        add(node, QStringLiteral("GapX"), number(object.gapX));
    if (object.gapY != 1)
        add(node, QStringLiteral("GapY"), number(object.gapY));
    add(node, QStringLiteral("Text"), crlf(object.text));
}

void TemplateWriter::writeLine(const ReportObject &object, XmlNode &node) const
{
    writeFrame(object.frame, node);
    writeFill(object.fillColor, node);
    if (object.diagonal)
        add(node, QStringLiteral("Diagonal"), boolText(true));
}

void TemplateWriter::writeShape(const ReportObject &object, XmlNode &node) const
{
    writeFrame(object.frame, node);
    writeFill(object.fillColor, node);
    static const char *const shapes[] = {"skRectangle", "skRoundRectangle", "skEllipse",
                                         "skTriangle",  "skDiamond",        "skDiagonal1",
                                         "skDiagonal2"};
    if (object.shape != ReportObject::ShapeKind::Rectangle)
        add(node, QStringLiteral("Shape"), QString::fromLatin1(shapes[int(object.shape)]));
}

void TemplateWriter::writePicture(const ReportObject &object, XmlNode &node) const
{
    writeFrame(object.frame, node);
    writeFill(object.fillColor, node);
    if (!object.keepAspectRatio)
        add(node, QStringLiteral("KeepAspectRatio"), boolText(false));
    if (!object.stretched)
        add(node, QStringLiteral("Stretched"), boolText(false));
    if (object.center)
        add(node, QStringLiteral("Center"), boolText(true));
    if (!object.pictureData.isEmpty())
        add(node, QStringLiteral("Picture.PropData"),
            QString::fromLatin1(object.pictureData.toHex().toUpper()));
}

void TemplateWriter::writeCheckBox(const ReportObject &object, XmlNode &node) const
{
    writeFont(object.font, node);
    writeFrame(object.frame, node);
    writeFill(object.fillColor, node);
    if (!object.checked)
        add(node, QStringLiteral("Checked"), boolText(false));
    if (object.checkStyle == ReportObject::CheckStyle::Check)
        add(node, QStringLiteral("CheckStyle"), QStringLiteral("csCheck"));
    if (object.checkColor != QColor(Qt::black))
        add(node, QStringLiteral("CheckColor"),
            QString::number(DelphiColor::fromQColor(object.checkColor)));
    if (!object.expression.isEmpty())
        add(node, QStringLiteral("Expression"), object.expression);
}

void TemplateWriter::writeBarcode(const ReportObject &object, XmlNode &node) const
{
    writeFont(object.font, node);
    writeFrame(object.frame, node);
    writeFill(object.fillColor, node);
    add(node, QStringLiteral("BarType"), object.barType);
    if (!object.expression.isEmpty())
        add(node, QStringLiteral("Expression"), object.expression);
    if (!object.showText)
        add(node, QStringLiteral("ShowText"), boolText(false));
    add(node, QStringLiteral("Text"), crlf(object.text));
}

void TemplateWriter::writeRichText(const ReportObject &object, XmlNode &node) const
{
    writeFont(object.font, node);
    writeFrame(object.frame, node);
    writeFill(object.fillColor, node);
    if (object.gapX != 2)
        add(node, QStringLiteral("GapX"), number(object.gapX));
    if (object.gapY != 1)
        add(node, QStringLiteral("GapY"), number(object.gapY));
    if (!object.text.isEmpty())
        add(node, QStringLiteral("Text"), object.text);
}

void TemplateWriter::writeGradient(const ReportObject &object, XmlNode &node) const
{
    writeFont(object.font, node);
    writeFrame(object.frame, node);
    static const char *const styles[] = {"gsHorizontal", "gsVertical",   "gsElliptic",
                                         "gsRectangle",  "gsVertCenter", "gsHorizCenter"};
    add(node, QStringLiteral("BeginColor"),
        QString::number(DelphiColor::fromQColor(object.gradientBegin)));
    add(node, QStringLiteral("EndColor"),
        QString::number(DelphiColor::fromQColor(object.gradientEnd)));
    add(node, QStringLiteral("Style"), QString::fromLatin1(styles[int(object.gradientStyle)]));
}

void TemplateWriter::writeChart(const ReportObject &object, XmlNode &node) const
{
    writeFont(object.font, node);
    writeFrame(object.frame, node);
    writeFill(object.fillColor, node);
    static const char *const kinds[] = {"ctBar", "ctLine", "ctPie"};
    add(node, QStringLiteral("ChartType"), QString::fromLatin1(kinds[int(object.chartKind)]));
    if (!object.dataSetName.isEmpty()) {
        add(node, QStringLiteral("DataSet"), object.dataSetName);
        add(node, QStringLiteral("DataSetName"), object.dataSetName);
    }
    add(node, QStringLiteral("CategoryField"), object.categoryField);
    add(node, QStringLiteral("ValueField"), object.valueField);
    if (!object.text.isEmpty())
        add(node, QStringLiteral("Title"), object.text);
}

void TemplateWriter::writeCrossTab(const ReportObject &object, XmlNode &node) const
{
    writeFont(object.font, node);
    writeFrame(object.frame, node);
    writeFill(object.fillColor, node);
    if (!object.dataSetName.isEmpty()) {
        add(node, QStringLiteral("DataSet"), object.dataSetName);
        add(node, QStringLiteral("DataSetName"), object.dataSetName);
    }
    add(node, QStringLiteral("RowFields.Text"), object.rowField);
    add(node, QStringLiteral("ColumnFields.Text"), object.columnField);
    add(node, QStringLiteral("CellFields.Text"), object.cellField);
}

void TemplateWriter::writeUnsupported(const ReportObject &, XmlNode &) const
{
    // Everything of an unknown object lives in its kept attributes and children
}
