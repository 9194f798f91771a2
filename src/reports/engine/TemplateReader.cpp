#include "TemplateReader.h"

#include "AttributeCursor.h"
#include "ReportUnits.h"
#include "XmlTreeReader.h"

#include <QStringDecoder>

namespace {

QString lowered(const QString &s)
{
    return s.toLower();
}

// Older files store text as UTF-8 bytes in an attribute meant for single-byte text
QString decodeUtf8Attribute(const QString &value)
{
    for (QChar c : value) {
        if (c.unicode() > 0xFF)
            return value;
    }
    const QByteArray bytes = value.toLatin1();
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString decoded = decoder(bytes);
    return decoder.hasError() ? value : decoded;
}

QString normaliseNewlines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

TemplateReader::TemplateReader()
{
    registerObject(QStringLiteral("TfrxMemoView"), ReportObject::Kind::Memo,
                   &TemplateReader::readMemo);
    registerObject(QStringLiteral("TfrxSysMemoView"), ReportObject::Kind::SysMemo,
                   &TemplateReader::readMemo);
    registerObject(QStringLiteral("TfrxLineView"), ReportObject::Kind::Line,
                   &TemplateReader::readLine);
    registerObject(QStringLiteral("TfrxShapeView"), ReportObject::Kind::Shape,
                   &TemplateReader::readShape);
    registerObject(QStringLiteral("TfrxPictureView"), ReportObject::Kind::Picture,
                   &TemplateReader::readPicture);
    registerObject(QStringLiteral("TfrxCheckBoxView"), ReportObject::Kind::CheckBox,
                   &TemplateReader::readCheckBox);
    registerObject(QStringLiteral("TfrxBarCodeView"), ReportObject::Kind::Barcode,
                   &TemplateReader::readBarcode);
    registerObject(QStringLiteral("TfrxBarcode2DView"), ReportObject::Kind::Barcode,
                   &TemplateReader::readBarcode);
    registerObject(QStringLiteral("TfrxRichView"), ReportObject::Kind::RichText,
                   &TemplateReader::readRichText);
    registerObject(QStringLiteral("TfrxGradientView"), ReportObject::Kind::Gradient,
                   &TemplateReader::readGradient);
    registerObject(QStringLiteral("TfrxChartView"), ReportObject::Kind::Chart,
                   &TemplateReader::readChart);
    registerObject(QStringLiteral("TfrxDBCrossView"), ReportObject::Kind::CrossTab,
                   &TemplateReader::readCrossTab);
    registerObject(QStringLiteral("TfrxCrossView"), ReportObject::Kind::CrossTab,
                   &TemplateReader::readCrossTab);

    registerBand(QStringLiteral("TfrxReportTitle"), ReportBand::Kind::ReportTitle);
    registerBand(QStringLiteral("TfrxReportSummary"), ReportBand::Kind::ReportSummary);
    registerBand(QStringLiteral("TfrxPageHeader"), ReportBand::Kind::PageHeader);
    registerBand(QStringLiteral("TfrxPageFooter"), ReportBand::Kind::PageFooter);
    registerBand(QStringLiteral("TfrxColumnHeader"), ReportBand::Kind::ColumnHeader);
    registerBand(QStringLiteral("TfrxColumnFooter"), ReportBand::Kind::ColumnFooter);
    registerBand(QStringLiteral("TfrxHeader"), ReportBand::Kind::Header);
    registerBand(QStringLiteral("TfrxFooter"), ReportBand::Kind::Footer);
    registerBand(QStringLiteral("TfrxMasterData"), ReportBand::Kind::MasterData);
    registerBand(QStringLiteral("TfrxGroupHeader"), ReportBand::Kind::GroupHeader);
    registerBand(QStringLiteral("TfrxGroupFooter"), ReportBand::Kind::GroupFooter);
    // Bands of the layout that this engine keeps but does not print
    for (const char *name :
         {"TfrxDetailData", "TfrxSubdetailData", "TfrxDataBand4", "TfrxDataBand5", "TfrxDataBand6",
          "TfrxChild", "TfrxOverlay", "TfrxNullBand"})
        registerBand(QString::fromLatin1(name), ReportBand::Kind::Unsupported);
}

void TemplateReader::registerObject(const QString &className, ReportObject::Kind kind,
                                    ObjectReader reader)
{
    m_objects.insert(lowered(className), {kind, reader});
}

void TemplateReader::registerBand(const QString &className, ReportBand::Kind kind)
{
    m_bands.insert(lowered(className), kind);
}

bool TemplateReader::read(const QByteArray &xmlData, ReportTemplate &report, QString *error)
{
    m_warnings.clear();
    report = ReportTemplate();
    XmlNode root;
    if (!XmlTreeReader::read(xmlData, root, error))
        return false;
    if (root.name.compare(QLatin1String("TfrxReport"), Qt::CaseInsensitive) != 0) {
        if (error)
            *error = QStringLiteral("Dosya bir rapor şablonu değil (kök öğe: %1).").arg(root.name);
        return false;
    }
    readRoot(root, report);
    return true;
}

void TemplateReader::readRoot(const XmlNode &node, ReportTemplate &report)
{
    AttributeCursor a(node);
    report.scriptText = normaliseNewlines(a.takeString(QStringLiteral("ScriptText.Text")));
    report.rootAttributes = a.remaining();
    for (const XmlNode &child : node.children) {
        if (child.name.compare(QLatin1String("TfrxReportPage"), Qt::CaseInsensitive) == 0) {
            ReportPage page;
            readPage(child, page);
            report.pages.append(std::move(page));
        } else {
            if (child.name.compare(QLatin1String("TfrxDialogPage"), Qt::CaseInsensitive) == 0)
                m_warnings.append(QStringLiteral("Diyalog formu desteklenmiyor, atlandı."));
            report.sections.append(child);
        }
    }
}

void TemplateReader::readPage(const XmlNode &node, ReportPage &page)
{
    AttributeCursor a(node);
    page.name = a.takeString(QStringLiteral("Name"));
    page.paperWidth = a.takeNumber(QStringLiteral("PaperWidth"), 210);
    page.paperHeight = a.takeNumber(QStringLiteral("PaperHeight"), 297);
    page.landscape = a.takeString(QStringLiteral("Orientation"))
                         .compare(QLatin1String("poLandscape"), Qt::CaseInsensitive) == 0;
    if (page.paperWidth <= 0 || page.paperWidth > 5000)
        page.paperWidth = 210;
    if (page.paperHeight <= 0 || page.paperHeight > 5000)
        page.paperHeight = 297;
    page.leftMargin = a.takeNumber(QStringLiteral("LeftMargin"), 10);
    page.topMargin = a.takeNumber(QStringLiteral("TopMargin"), 10);
    page.rightMargin = a.takeNumber(QStringLiteral("RightMargin"), 10);
    page.bottomMargin = a.takeNumber(QStringLiteral("BottomMargin"), 10);
    page.titleBeforeHeader = a.takeBool(QStringLiteral("TitleBeforeHeader"), true);
    page.extraAttributes = a.remaining();

    const ReportFont pageFont = peekFont(node, ReportFont(), nullptr);
    for (const XmlNode &child : node.children) {
        const auto band = m_bands.constFind(lowered(child.name));
        if (band != m_bands.constEnd()) {
            ReportBand b;
            readBand(child, *band, pageFont, b);
            page.bands.append(std::move(b));
        } else {
            ReportObject o;
            readObject(child, pageFont, o);
            page.objects.append(std::move(o));
        }
    }
}

void TemplateReader::readBand(const XmlNode &node, ReportBand::Kind kind,
                              const ReportFont &parentFont, ReportBand &band)
{
    AttributeCursor a(node);
    band.kind = kind;
    band.className = node.name;
    band.name = a.takeString(QStringLiteral("Name"));
    band.left = a.takeNumber(QStringLiteral("Left"), 0);
    band.top = a.takeNumber(QStringLiteral("Top"), 0);
    band.width = a.takeNumber(QStringLiteral("Width"), 0);
    band.height = qMax(0.0, a.takeNumber(QStringLiteral("Height"), 0));
    band.visible = a.takeBool(QStringLiteral("Visible"), true);
    const QString dataSet = a.takeString(QStringLiteral("DataSet"));
    const QString dataSetName = a.takeString(QStringLiteral("DataSetName"));
    band.dataSetName = !dataSetName.isEmpty() ? dataSetName : dataSet.section(QLatin1Char('.'), -1);
    band.rowCount = qBound(0, a.takeInt(QStringLiteral("RowCount"), 0), 100000);
    band.condition = a.takeString(QStringLiteral("Condition"));
    band.stretched = a.takeBool(QStringLiteral("Stretched"), false);
    band.startNewPage = a.takeBool(QStringLiteral("StartNewPage"), false);
    band.printOnFirstPage = a.takeBool(QStringLiteral("PrintOnFirstPage"), true);
    band.printOnLastPage = a.takeBool(QStringLiteral("PrintOnLastPage"), true);
    band.reprintOnNewPage = a.takeBool(QStringLiteral("ReprintOnNewPage"), false);
    band.printIfDetailEmpty = a.takeBool(QStringLiteral("PrintIfDetailEmpty"), false);
    band.extraAttributes = a.remaining();

    if (kind == ReportBand::Kind::Unsupported) {
        // Preparation reports it when the band would have printed
        band.extraChildren = node.children;
        return;
    }
    const ReportFont bandFont = peekFont(node, parentFont, nullptr);
    for (const XmlNode &child : node.children) {
        if (m_bands.contains(lowered(child.name))) {
            // A band inside a band is not part of the layout; keep it untouched
            band.extraChildren.append(child);
            continue;
        }
        ReportObject o;
        readObject(child, bandFont, o);
        band.objects.append(std::move(o));
    }
}

void TemplateReader::readObject(const XmlNode &node, const ReportFont &parentFont,
                                ReportObject &object)
{
    AttributeCursor a(node);
    object.className = node.name;
    object.name = a.takeString(QStringLiteral("Name"));
    readGeometry(a, object);
    object.visible = a.takeBool(QStringLiteral("Visible"), true);
    const auto entry = m_objects.constFind(lowered(node.name));
    if (entry == m_objects.constEnd()) {
        object.kind = ReportObject::Kind::Unsupported;
        readUnsupported(a, node, object);
    } else {
        object.kind = entry->kind;
        bool explicitFont = false;
        object.font = peekFont(node, parentFont, &explicitFont);
        (this->*(entry->reader))(a, node, object);
        object.extraChildren = node.children;
    }
    object.extraAttributes = a.remaining();
}

void TemplateReader::readGeometry(AttributeCursor &a, ReportObject &object)
{
    object.left = a.takeNumber(QStringLiteral("Left"), 0);
    object.top = a.takeNumber(QStringLiteral("Top"), 0);
    object.width = qMax(0.0, a.takeNumber(QStringLiteral("Width"), 0));
    object.height = qMax(0.0, a.takeNumber(QStringLiteral("Height"), 0));
}

ReportFont TemplateReader::peekFont(const XmlNode &node, const ReportFont &parentFont,
                                    bool *explicitFont)
{
    ReportFont f = parentFont;
    bool any = false;
    if (node.hasAttribute(QStringLiteral("Font.Name"))) {
        f.family = node.attribute(QStringLiteral("Font.Name"));
        any = true;
    }
    if (node.hasAttribute(QStringLiteral("Font.Height"))) {
        const double h =
            AttributeCursor::parseNumber(node.attribute(QStringLiteral("Font.Height")), -13);
        f.pixelSize = qBound(1.0, qAbs(h), 500.0);
        any = true;
    } else if (node.hasAttribute(QStringLiteral("Font.Size"))) {
        const double pt =
            AttributeCursor::parseNumber(node.attribute(QStringLiteral("Font.Size")), 10);
        f.pixelSize = qBound(1.0, qAbs(pt) * ReportUnits::unitsPerInch / 72.0, 500.0);
        any = true;
    }
    if (node.hasAttribute(QStringLiteral("Font.Style"))) {
        const QString s = node.attribute(QStringLiteral("Font.Style"));
        bool ok = false;
        const int bits = s.trimmed().toInt(&ok);
        if (ok) {
            f.bold = bits & 1;
            f.italic = bits & 2;
            f.underline = bits & 4;
            f.strikeOut = bits & 8;
        } else {
            f.bold = s.contains(QLatin1String("fsBold"), Qt::CaseInsensitive);
            f.italic = s.contains(QLatin1String("fsItalic"), Qt::CaseInsensitive);
            f.underline = s.contains(QLatin1String("fsUnderline"), Qt::CaseInsensitive);
            f.strikeOut = s.contains(QLatin1String("fsStrikeOut"), Qt::CaseInsensitive);
        }
        any = true;
    }
    if (node.hasAttribute(QStringLiteral("Font.Color"))) {
        XmlNode probe;
        probe.attributes.append(
            {QStringLiteral("c"), node.attribute(QStringLiteral("Font.Color"))});
        AttributeCursor c(probe);
        f.color = c.takeColor(QStringLiteral("c"), Qt::black);
        if (!f.color.isValid())
            f.color = Qt::black;
        any = true;
    }
    if (explicitFont)
        *explicitFont = any;
    return f;
}

void TemplateReader::consumeFont(AttributeCursor &a)
{
    for (const char *n :
         {"Font.Name", "Font.Height", "Font.Size", "Font.Style", "Font.Color", "ParentFont"})
        a.take(QString::fromLatin1(n));
}

void TemplateReader::readFrame(AttributeCursor &a, ReportFrame &frame)
{
    const QString typ = a.takeString(QStringLiteral("Frame.Typ"));
    bool ok = false;
    const int bits = typ.trimmed().toInt(&ok);
    if (ok) {
        frame.sides = bits & ReportFrame::All;
    } else {
        frame.sides = 0;
        if (typ.contains(QLatin1String("ftLeft"), Qt::CaseInsensitive))
            frame.sides |= ReportFrame::Left;
        if (typ.contains(QLatin1String("ftRight"), Qt::CaseInsensitive))
            frame.sides |= ReportFrame::Right;
        if (typ.contains(QLatin1String("ftTop"), Qt::CaseInsensitive))
            frame.sides |= ReportFrame::Top;
        if (typ.contains(QLatin1String("ftBottom"), Qt::CaseInsensitive))
            frame.sides |= ReportFrame::Bottom;
    }
    frame.color = a.takeColor(QStringLiteral("Frame.Color"), Qt::black);
    if (!frame.color.isValid())
        frame.color = Qt::black;
    frame.width = qBound(0.0, a.takeNumber(QStringLiteral("Frame.Width"), 1), 100.0);
    const QString style = a.takeString(QStringLiteral("Frame.Style")).toLower();
    if (style == QLatin1String("fsdash"))
        frame.style = ReportFrame::Style::Dash;
    else if (style == QLatin1String("fsdot"))
        frame.style = ReportFrame::Style::Dot;
    else if (style == QLatin1String("fsdashdot"))
        frame.style = ReportFrame::Style::DashDot;
    else if (style == QLatin1String("fsdashdotdot"))
        frame.style = ReportFrame::Style::DashDotDot;
    else if (style == QLatin1String("fsdouble"))
        frame.style = ReportFrame::Style::Double;
    else
        frame.style = ReportFrame::Style::Solid;
}

void TemplateReader::readFill(AttributeCursor &a, QColor &fill)
{
    const QColor fromColor = a.takeColor(QStringLiteral("Color"), QColor());
    fill = a.takeColor(QStringLiteral("Fill.BackColor"), fromColor);
}

void TemplateReader::readMemo(AttributeCursor &a, const XmlNode &, ReportObject &object)
{
    consumeFont(a);
    readFrame(a, object.frame);
    readFill(a, object.fillColor);
    QString text = a.takeString(QStringLiteral("Text"));
    if (const auto w = a.take(QStringLiteral("Memo.UTF8W")))
        text = *w;
    if (const auto u = a.take(QStringLiteral("Memo.UTF8")))
        text = decodeUtf8Attribute(*u);
    if (const auto m = a.take(QStringLiteral("Memo.Text")))
        text = *m;
    object.text = normaliseNewlines(text);

    const QString h = a.takeString(QStringLiteral("HAlign")).toLower();
    object.hAlign = h == QLatin1String("haright")    ? ReportObject::HAlign::Right
                    : h == QLatin1String("hacenter") ? ReportObject::HAlign::Center
                    : h == QLatin1String("hablock")  ? ReportObject::HAlign::Block
                                                     : ReportObject::HAlign::Left;
    const QString v = a.takeString(QStringLiteral("VAlign")).toLower();
    object.vAlign = v == QLatin1String("vabottom")   ? ReportObject::VAlign::Bottom
                    : v == QLatin1String("vacenter") ? ReportObject::VAlign::Center
                                                     : ReportObject::VAlign::Top;
    object.wordWrap = a.takeBool(QStringLiteral("WordWrap"), true);
    const QString s = a.takeString(QStringLiteral("StretchMode")).toLower();
    object.stretchMode = s == QLatin1String("smmaxheight") ? ReportObject::StretchMode::MaxHeight
                         : s.startsWith(QLatin1String("smactualheight"))
                             ? ReportObject::StretchMode::ActualHeight
                             : ReportObject::StretchMode::DontStretch;
    const QString kind = a.takeString(QStringLiteral("DisplayFormat.Kind")).toLower();
    object.displayFormat.kind = kind == QLatin1String("fknumeric") ? DisplayFormat::Kind::Numeric
                                : kind == QLatin1String("fkdatetime")
                                    ? DisplayFormat::Kind::DateTime
                                : kind == QLatin1String("fkboolean") ? DisplayFormat::Kind::Boolean
                                                                     : DisplayFormat::Kind::Text;
    object.displayFormat.formatString = a.takeString(QStringLiteral("DisplayFormat.FormatStr"));
    object.displayFormat.decimalSeparator =
        a.takeString(QStringLiteral("DisplayFormat.DecimalSeparator"));
    object.displayFormat.thousandSeparator =
        a.takeString(QStringLiteral("DisplayFormat.ThousandSeparator"));
    const QString delimiters = a.takeString(QStringLiteral("ExpressionDelimiters"));
    if (delimiters.contains(QLatin1Char(',')) && delimiters.size() >= 3)
        object.expressionDelimiters = delimiters;
    object.allowExpressions = a.takeBool(QStringLiteral("AllowExpressions"), true);
    object.allowHtmlTags = a.takeBool(QStringLiteral("AllowHTMLTags"), false);
    object.gapX = qBound(0.0, a.takeNumber(QStringLiteral("GapX"), 2), 1000.0);
    object.gapY = qBound(0.0, a.takeNumber(QStringLiteral("GapY"), 1), 1000.0);
}

void TemplateReader::readLine(AttributeCursor &a, const XmlNode &, ReportObject &object)
{
    consumeFont(a);
    readFrame(a, object.frame);
    readFill(a, object.fillColor);
    object.diagonal = a.takeBool(QStringLiteral("Diagonal"), false);
}

void TemplateReader::readShape(AttributeCursor &a, const XmlNode &, ReportObject &object)
{
    consumeFont(a);
    readFrame(a, object.frame);
    readFill(a, object.fillColor);
    const QString s = a.takeString(QStringLiteral("Shape")).toLower();
    object.shape = s == QLatin1String("skroundrectangle") ? ReportObject::ShapeKind::RoundRectangle
                   : s == QLatin1String("skellipse")      ? ReportObject::ShapeKind::Ellipse
                   : s == QLatin1String("sktriangle")     ? ReportObject::ShapeKind::Triangle
                   : s == QLatin1String("skdiamond")      ? ReportObject::ShapeKind::Diamond
                   : s == QLatin1String("skdiagonal1")    ? ReportObject::ShapeKind::Diagonal1
                   : s == QLatin1String("skdiagonal2")    ? ReportObject::ShapeKind::Diagonal2
                                                          : ReportObject::ShapeKind::Rectangle;
}

void TemplateReader::readPicture(AttributeCursor &a, const XmlNode &, ReportObject &object)
{
    consumeFont(a);
    readFrame(a, object.frame);
    readFill(a, object.fillColor);
    const QString data = a.takeString(QStringLiteral("Picture.PropData")).trimmed();
    QByteArray bytes = QByteArray::fromHex(data.toLatin1());
    if (bytes.isEmpty() && !data.isEmpty())
        bytes = QByteArray::fromBase64(data.toLatin1());
    object.pictureData = bytes;
    object.keepAspectRatio = a.takeBool(QStringLiteral("KeepAspectRatio"), true);
    object.stretched = a.takeBool(QStringLiteral("Stretched"), true);
    object.center = a.takeBool(QStringLiteral("Center"), false);
}

void TemplateReader::readUnsupported(AttributeCursor &, const XmlNode &node, ReportObject &object)
{
    if (node.name.compare(QLatin1String("TfrxOLEView"), Qt::CaseInsensitive) == 0)
        m_warnings.append(
            QStringLiteral("OLE nesnesi desteklenmiyor, atlandı: %1").arg(object.name));
    // Kept whole so that saving writes it back; preparation shows it as skipped
    object.extraChildren = node.children;
}

void TemplateReader::readCheckBox(AttributeCursor &a, const XmlNode &, ReportObject &object)
{
    consumeFont(a);
    readFrame(a, object.frame);
    readFill(a, object.fillColor);
    object.checked = a.takeBool(QStringLiteral("Checked"), true);
    object.checkStyle = a.takeString(QStringLiteral("CheckStyle"))
                                    .compare(QLatin1String("csCheck"), Qt::CaseInsensitive) == 0
                            ? ReportObject::CheckStyle::Check
                            : ReportObject::CheckStyle::Cross;
    object.checkColor = a.takeColor(QStringLiteral("CheckColor"), Qt::black);
    if (!object.checkColor.isValid())
        object.checkColor = Qt::black;
    object.expression = a.takeString(QStringLiteral("Expression"));
}

void TemplateReader::readBarcode(AttributeCursor &a, const XmlNode &, ReportObject &object)
{
    readFrame(a, object.frame);
    readFill(a, object.fillColor);
    consumeFont(a);
    const QString type = a.takeString(QStringLiteral("BarType"));
    if (!type.isEmpty())
        object.barType = type;
    object.expression = a.takeString(QStringLiteral("Expression"));
    object.text = normaliseNewlines(a.takeString(QStringLiteral("Text")));
    object.showText = a.takeBool(QStringLiteral("ShowText"), true);
}

void TemplateReader::readRichText(AttributeCursor &a, const XmlNode &, ReportObject &object)
{
    consumeFont(a);
    readFrame(a, object.frame);
    readFill(a, object.fillColor);
    object.text = a.takeString(QStringLiteral("Text"));
    object.gapX = qBound(0.0, a.takeNumber(QStringLiteral("GapX"), 2), 1000.0);
    object.gapY = qBound(0.0, a.takeNumber(QStringLiteral("GapY"), 1), 1000.0);
    if (object.text.isEmpty() && a.has(QStringLiteral("RichEdit.PropData")))
        m_warnings.append(
            QStringLiteral("RTF biçimindeki zengin metin desteklenmiyor: %1").arg(object.name));
}

void TemplateReader::readGradient(AttributeCursor &a, const XmlNode &, ReportObject &object)
{
    consumeFont(a);
    readFrame(a, object.frame);
    object.gradientBegin = a.takeColor(QStringLiteral("BeginColor"), Qt::white);
    object.gradientEnd = a.takeColor(QStringLiteral("EndColor"), Qt::black);
    if (!object.gradientBegin.isValid())
        object.gradientBegin = Qt::white;
    if (!object.gradientEnd.isValid())
        object.gradientEnd = Qt::black;
    const QString s = a.takeString(QStringLiteral("Style")).toLower();
    using G = ReportObject::GradientStyle;
    object.gradientStyle = s == QLatin1String("gshorizontal")    ? G::Horizontal
                           : s == QLatin1String("gselliptic")    ? G::Elliptic
                           : s == QLatin1String("gsrectangle")   ? G::Rectangle
                           : s == QLatin1String("gsvertcenter")  ? G::VertCenter
                           : s == QLatin1String("gshorizcenter") ? G::HorizCenter
                                                                 : G::Vertical;
}

void TemplateReader::readChart(AttributeCursor &a, const XmlNode &, ReportObject &object)
{
    consumeFont(a);
    readFrame(a, object.frame);
    readFill(a, object.fillColor);
    const QString kind = a.takeString(QStringLiteral("ChartType")).toLower();
    object.chartKind = kind == QLatin1String("ctline")  ? ReportObject::ChartKind::Line
                       : kind == QLatin1String("ctpie") ? ReportObject::ChartKind::Pie
                                                        : ReportObject::ChartKind::Bar;
    const QString dataSet = a.takeString(QStringLiteral("DataSet"));
    const QString dataSetName = a.takeString(QStringLiteral("DataSetName"));
    object.dataSetName = !dataSetName.isEmpty() ? dataSetName : dataSet;
    object.categoryField = a.takeString(QStringLiteral("CategoryField"));
    object.valueField = a.takeString(QStringLiteral("ValueField"));
    object.text = a.takeString(QStringLiteral("Title"));
}

void TemplateReader::readCrossTab(AttributeCursor &a, const XmlNode &, ReportObject &object)
{
    consumeFont(a);
    readFrame(a, object.frame);
    readFill(a, object.fillColor);
    const QString dataSet = a.takeString(QStringLiteral("DataSet"));
    const QString dataSetName = a.takeString(QStringLiteral("DataSetName"));
    object.dataSetName = !dataSetName.isEmpty() ? dataSetName : dataSet;
    object.rowField = a.takeString(QStringLiteral("RowFields.Text")).trimmed();
    object.columnField = a.takeString(QStringLiteral("ColumnFields.Text")).trimmed();
    object.cellField = a.takeString(QStringLiteral("CellFields.Text")).trimmed();
}
