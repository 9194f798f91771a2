#include "ReportExport.h"

#include "Cp1254.h"
#include "MemoMarkup.h"
#include "PageGrid.h"
#include "PdfExporter.h"
#include "ReportPainter.h"
#include "ReportUnits.h"
#include "SheetLayout.h"
#include "safefile.h"
#include "xlsworkbookwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <memory>
#include <vector>

namespace ReportExport {

namespace {

bool step(const Progress &progress, int done, int total)
{
    return !progress || progress(done, total);
}

// For an export written as its pages are read
bool openForWriting(SafeFile &file, QString *error)
{
    if (file.open(QIODevice::WriteOnly))
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

// Puts an export written as its pages were read in place of the earlier file. A page the store
// could not read back would leave a hole in it, so that is checked once every page has been read.
bool commitWhole(const PreparedReport &report, SafeFile &file, QString *error)
{
    if (!report.pages.allPagesKept(error))
        return false;
    if (file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

// A picture through the safe path: the earlier file stays whole when the disk is full.
bool writeImage(SafeFile &file, const QImage &image, const char *format, QString *error)
{
    QImageWriter writer(&file, format);
    if (!file.open(QIODevice::WriteOnly) || !writer.write(image) || !file.finish()) {
        // The system's reason where the disk refused; the picture writer's own otherwise.
        if (error)
            *error = file.systemError() != 0 ? file.errorString()
                                             : QStringLiteral("Resim yazılamadı: %1\n%2")
                                                   .arg(QDir::toNativeSeparators(file.fileName()),
                                                        writer.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

bool cancelled(QString *error)
{
    if (error)
        *error = QStringLiteral("Dışa aktarma iptal edildi.");
    return false;
}

QString cssColor(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

// The runs of tagged text as spans styled by this writer; nothing of the tags is copied
void writeMarkupHtml(QXmlStreamWriter &xml, const QString &markup, const ReportFont &base)
{
    for (const MemoMarkup::Run &run : MemoMarkup::parse(markup, base)) {
        if (run.text == QLatin1String("\n")) {
            xml.writeEmptyElement(QStringLiteral("br"));
            continue;
        }
        QStringList style;
        if (run.bold != base.bold)
            style << QStringLiteral("font-weight:bold");
        if (run.italic != base.italic)
            style << QStringLiteral("font-style:italic");
        QStringList decoration;
        if (run.underline)
            decoration << QStringLiteral("underline");
        if (run.strikeOut)
            decoration << QStringLiteral("line-through");
        if (!decoration.isEmpty())
            style << QStringLiteral("text-decoration:") + decoration.join(QLatin1Char(' '));
        if (run.script != MemoMarkup::Script::Normal)
            style << (run.script == MemoMarkup::Script::Sub
                          ? QStringLiteral("vertical-align:sub")
                          : QStringLiteral("vertical-align:super"))
                  << QStringLiteral("font-size:smaller");
        if (run.color.isValid())
            style << QStringLiteral("color:") + run.color.name(QColor::HexRgb);
        if (run.pixelSize > 0)
            style << QStringLiteral("font-size:%1px").arg(run.pixelSize, 0, 'f', 1);
        if (!run.family.isEmpty()) {
            QString family = run.family;
            family.remove(QRegularExpression(QStringLiteral("['\";{}<>\\]")));
            style << QStringLiteral("font-family:'%1'").arg(family);
        }
        if (style.isEmpty()) {
            xml.writeCharacters(run.text);
            continue;
        }
        xml.writeStartElement(QStringLiteral("span"));
        xml.writeAttribute(QStringLiteral("style"), style.join(QLatin1Char(';')));
        xml.writeCharacters(run.text);
        xml.writeEndElement();
    }
}

QString px(double v)
{
    return QString::number(v, 'f', 1) + QStringLiteral("px");
}

QString boxStyle(const QRectF &r)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4")
        .arg(px(r.left()), px(r.top()), px(r.width()), px(r.height()));
}

QString borderStyle(const PagePrimitive &p)
{
    if (!p.penColor.isValid() || p.penWidth <= 0)
        return QStringLiteral("none");
    const char *style = p.penStyle == ReportFrame::Style::Dash ||
                                p.penStyle == ReportFrame::Style::DashDot ||
                                p.penStyle == ReportFrame::Style::DashDotDot
                            ? "dashed"
                        : p.penStyle == ReportFrame::Style::Dot    ? "dotted"
                        : p.penStyle == ReportFrame::Style::Double ? "double"
                                                                   : "solid";
    return QStringLiteral("%1 %2 %3")
        .arg(px(qMax(0.5, p.penWidth)), QString::fromLatin1(style), cssColor(p.penColor));
}

QString textStyle(const PagePrimitive &p)
{
    QString style =
        boxStyle(p.rect) +
        QStringLiteral(";font-family:'%1';font-size:%2;color:%3")
            .arg(
                QString(p.font.family).remove(QRegularExpression(QStringLiteral("['\";{}<>\\\\]"))),
                px(p.font.pixelSize), cssColor(p.font.color));
    if (p.font.bold)
        style += QStringLiteral(";font-weight:bold");
    if (p.font.italic)
        style += QStringLiteral(";font-style:italic");
    if (p.font.underline || p.font.strikeOut)
        style += QStringLiteral(";text-decoration:%1%2")
                     .arg(p.font.underline ? QStringLiteral("underline ") : QString(),
                          p.font.strikeOut ? QStringLiteral("line-through") : QString());
    if (p.alignment & Qt::AlignRight)
        style += QStringLiteral(";text-align:right");
    else if (p.alignment & Qt::AlignHCenter)
        style += QStringLiteral(";text-align:center");
    else if (p.alignment & Qt::AlignJustify)
        style += QStringLiteral(";text-align:justify");
    if (p.alignment & Qt::AlignBottom)
        style += QStringLiteral(";justify-content:flex-end");
    else if (p.alignment & Qt::AlignVCenter)
        style += QStringLiteral(";justify-content:center");
    if (!p.wordWrap)
        style += QStringLiteral(";white-space:pre");
    return style;
}

// A diagonal line or a polygon: an SVG drawing over the primitive's bounds
void writeSvg(QXmlStreamWriter &xml, const PagePrimitive &p)
{
    const QRectF bounds =
        (p.kind == PagePrimitive::Kind::Line ? QRectF(p.line.p1(), p.line.p2()).normalized()
                                             : p.polygon.boundingRect())
            .adjusted(-p.penWidth, -p.penWidth, p.penWidth, p.penWidth);
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("style"), boxStyle(bounds));
    xml.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("%1 %2 %3 %4")
                                                      .arg(bounds.left())
                                                      .arg(bounds.top())
                                                      .arg(bounds.width())
                                                      .arg(bounds.height()));
    const QString stroke = p.penColor.isValid() ? cssColor(p.penColor) : QStringLiteral("none");
    if (p.kind == PagePrimitive::Kind::Line) {
        xml.writeEmptyElement(QStringLiteral("line"));
        xml.writeAttribute(QStringLiteral("x1"), QString::number(p.line.x1()));
        xml.writeAttribute(QStringLiteral("y1"), QString::number(p.line.y1()));
        xml.writeAttribute(QStringLiteral("x2"), QString::number(p.line.x2()));
        xml.writeAttribute(QStringLiteral("y2"), QString::number(p.line.y2()));
    } else {
        QStringList points;
        for (const QPointF &pt : p.polygon)
            points << QStringLiteral("%1,%2").arg(pt.x()).arg(pt.y());
        xml.writeEmptyElement(QStringLiteral("polygon"));
        xml.writeAttribute(QStringLiteral("points"), points.join(QLatin1Char(' ')));
        xml.writeAttribute(QStringLiteral("fill"),
                           p.fillColor.isValid() ? cssColor(p.fillColor) : QStringLiteral("none"));
    }
    xml.writeAttribute(QStringLiteral("stroke"), stroke);
    xml.writeAttribute(QStringLiteral("stroke-width"), QString::number(p.penWidth));
    xml.writeEndElement();
}

// Every object at its place on the page, so nothing is cut to a column; each page is a
// block of its own that prints on a sheet of its own
bool writeHtml(const PreparedReport &report, const QString &path, QString *error,
               const Progress &progress, const QString &title)
{
    const QFileInfo info(path);
    const QString pictureFolder = info.completeBaseName() + QStringLiteral("_dosyalar");
    // Written as the pages are read: a year's list is hundreds of megabytes of markup.
    SafeFile file(path);
    if (!openForWriting(file, error))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeDTD(QStringLiteral("<!DOCTYPE html>"));
    xml.writeStartElement(QStringLiteral("html"));
    xml.writeStartElement(QStringLiteral("head"));
    xml.writeEmptyElement(QStringLiteral("meta"));
    xml.writeAttribute(QStringLiteral("charset"), QStringLiteral("utf-8"));
    xml.writeTextElement(QStringLiteral("title"), title);
    xml.writeTextElement(
        QStringLiteral("style"),
        QStringLiteral("body{margin:0;background:#e8e8e8}"
                       ".page{position:relative;margin:0 0 12px 0;background:#fff;"
                       "overflow:hidden;break-after:page;page-break-after:always}"
                       ".page>*{position:absolute;box-sizing:border-box;margin:0}"
                       ".t{display:flex;flex-direction:column;white-space:pre-wrap;"
                       "overflow:visible;line-height:1.15}"
                       "@media print{body{background:#fff}.page{margin:0}}"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("body"));
    int pictureCount = 0;
    for (int i = 0; i < report.pages.size(); ++i) {
        const PreparedPage page = report.pages.at(i);
        xml.writeStartElement(QStringLiteral("div"));
        xml.writeAttribute(QStringLiteral("class"), QStringLiteral("page"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("sayfa%1").arg(i + 1));
        xml.writeAttribute(
            QStringLiteral("style"),
            QStringLiteral("width:%1;height:%2").arg(px(page.width), px(page.height)));
        for (const PagePrimitive &item : page.items) {
            switch (item.kind) {
            case PagePrimitive::Kind::Text:
            case PagePrimitive::Kind::RichText: {
                const QString text = plainTextOf(item);
                if (text.isEmpty())
                    break;
                xml.writeStartElement(QStringLiteral("div"));
                xml.writeAttribute(QStringLiteral("class"), QStringLiteral("t"));
                xml.writeAttribute(QStringLiteral("style"), textStyle(item));
                if (!item.markup.isEmpty())
                    writeMarkupHtml(xml, item.markup, item.font);
                else
                    xml.writeCharacters(text);
                xml.writeEndElement();
                break;
            }
            case PagePrimitive::Kind::Line: {
                const QLineF &l = item.line;
                if (qAbs(l.dx()) > 0.5 && qAbs(l.dy()) > 0.5) {
                    writeSvg(xml, item);
                    break;
                }
                // Level and upright lines as the edge of an empty box
                const bool level = qAbs(l.dy()) <= 0.5;
                const QRectF r = QRectF(l.p1(), l.p2()).normalized();
                xml.writeEmptyElement(QStringLiteral("div"));
                xml.writeAttribute(
                    QStringLiteral("style"),
                    QStringLiteral("left:%1;top:%2;width:%3;height:0;%4:%5")
                            .arg(px(r.left() - (level ? 0 : item.penWidth / 2)),
                                 px(r.top() - (level ? item.penWidth / 2 : 0)),
                                 level ? px(r.width()) : QStringLiteral("0"),
                                 level ? QStringLiteral("border-top")
                                       : QStringLiteral("border-left"),
                                 borderStyle(item)) +
                        (level ? QString() : QStringLiteral(";height:") + px(r.height())));
                break;
            }
            case PagePrimitive::Kind::Rect:
            case PagePrimitive::Kind::Ellipse: {
                QString style =
                    boxStyle(item.rect) + QStringLiteral(";border:") + borderStyle(item);
                if (item.fillColor.isValid())
                    style += QStringLiteral(";background:") + cssColor(item.fillColor);
                if (item.kind == PagePrimitive::Kind::Ellipse)
                    style += QStringLiteral(";border-radius:50%");
                else if (item.cornerRadius > 0)
                    style += QStringLiteral(";border-radius:") + px(item.cornerRadius);
                xml.writeEmptyElement(QStringLiteral("div"));
                xml.writeAttribute(QStringLiteral("style"), style);
                break;
            }
            case PagePrimitive::Kind::Polygon:
                writeSvg(xml, item);
                break;
            case PagePrimitive::Kind::Picture: {
                if (item.image.isNull())
                    break;
                const QString name = QStringLiteral("resim%1.png").arg(++pictureCount);
                if (!QDir(info.absolutePath()).mkpath(pictureFolder)) {
                    if (error)
                        *error = QStringLiteral("Klasör oluşturulamadı: %1")
                                     .arg(QDir::toNativeSeparators(
                                         QDir(info.absolutePath()).filePath(pictureFolder)));
                    return false;
                }
                SafeFile picture(
                    QDir(info.absolutePath()).filePath(pictureFolder + QLatin1Char('/') + name));
                if (!writeImage(picture, item.image, "PNG", error))
                    return false;
                if (!picture.commit()) {
                    if (error)
                        *error = picture.errorString();
                    return false;
                }
                xml.writeEmptyElement(QStringLiteral("img"));
                xml.writeAttribute(QStringLiteral("src"), pictureFolder + QLatin1Char('/') + name);
                xml.writeAttribute(QStringLiteral("alt"), QString());
                xml.writeAttribute(QStringLiteral("style"), boxStyle(item.rect));
                break;
            }
            case PagePrimitive::Kind::Warning:
                break;
            }
        }
        xml.writeEndElement();
        if (!step(progress, i + 1, int(report.pages.size())))
            return cancelled(error);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return commitWhole(report, file, error);
}

QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u < 0x80 && u >= 0x20) {
            out += char(u);
        } else if (u >= 0x80) {
            // The document's own code page as the fallback, so a reader without Unicode
            // still shows the Turkish letter, and readers that skip a '?' badly keep the word
            const QByteArray fallback = Cp1254::encode(QString(c));
            out += "\\u" + QByteArray::number(qint16(u));
            if (fallback.size() == 1 && fallback[0] != '?')
                out += "\\'" + QByteArray::number(uchar(fallback[0]), 16).rightJustified(2, '0');
            else
                out += '?';
        }
    }
    return out;
}

// Tagged text as RTF character formatting; colours index `colors` (1-based in the table),
// which holds every colour of the text
QByteArray markupRtf(const QString &markup, const ReportFont &base, const QList<QColor> &colors)
{
    QByteArray out;
    for (const MemoMarkup::Run &run : MemoMarkup::parse(markup, base)) {
        if (run.text == QLatin1String("\n")) {
            out += "\\line ";
            continue;
        }
        QByteArray group = "{";
        if (run.bold)
            group += "\\b";
        if (run.italic)
            group += "\\i";
        if (run.underline)
            group += "\\ul";
        if (run.strikeOut)
            group += "\\strike";
        if (run.script == MemoMarkup::Script::Sub)
            group += "\\sub";
        else if (run.script == MemoMarkup::Script::Super)
            group += "\\super";
        if (run.color.isValid())
            group += "\\cf" + QByteArray::number(colors.indexOf(run.color) + 1);
        if (run.pixelSize > 0)
            group += "\\fs" + QByteArray::number(qRound(run.pixelSize * 72 / 96 * 2));
        out += group + ' ' + rtfText(run.text) + '}';
    }
    return out;
}

// A line or an outlined/filled rectangle as a drawing object placed on the page
QByteArray rtfDrawing(const PagePrimitive &p, const std::function<QByteArray(double)> &twips)
{
    auto colour = [](const char *prefix, const QColor &c) {
        const QByteArray word = "\\" + QByteArray(prefix);
        return word + "r" + QByteArray::number(c.red()) + word + "g" +
               QByteArray::number(c.green()) + word + "b" + QByteArray::number(c.blue());
    };
    const bool pen = p.penColor.isValid() && p.penWidth > 0;
    QByteArray out = "{\\*\\do\\dobxpage\\dobypage";
    if (p.kind == PagePrimitive::Kind::Line) {
        if (!pen)
            return {};
        const QRectF box = QRectF(p.line.p1(), p.line.p2()).normalized();
        out += "\\dpline\\dpptx" + twips(p.line.x1() - box.left()) + "\\dppty" +
               twips(p.line.y1() - box.top()) + "\\dpptx" + twips(p.line.x2() - box.left()) +
               "\\dppty" + twips(p.line.y2() - box.top()) + "\\dpx" + twips(box.left()) + "\\dpy" +
               twips(box.top()) + "\\dpxsize" + twips(box.width()) + "\\dpysize" +
               twips(box.height());
    } else {
        if (!pen && !p.fillColor.isValid())
            return {};
        out += "\\dprect\\dpx" + twips(p.rect.left()) + "\\dpy" + twips(p.rect.top()) +
               "\\dpxsize" + twips(p.rect.width()) + "\\dpysize" + twips(p.rect.height());
        if (p.fillColor.isValid())
            out += "\\dpfillpat1" + colour("dpfillbgc", p.fillColor) +
                   colour("dpfillfgc", p.fillColor);
    }
    if (pen)
        out += "\\dplinew" + twips(p.penWidth) + colour("dplineco", p.penColor);
    else
        out += "\\dplinehollow";
    return out + "}\n";
}

bool writeRtf(const PreparedReport &report, const QString &path, QString *error,
              const Progress &progress)
{
    const std::function<QByteArray(double)> twips = [](double units) {
        return QByteArray::number(qRound(units * 15));
    };
    // The font and colour tables head the file, so a first pass over the pages gathers them;
    // the pages are then written as they are read a second time.
    QStringList fonts{QStringLiteral("Arial")};
    QList<QColor> colors{Qt::black};
    const auto addColor = [&colors](const QColor &c) {
        if (!colors.contains(c))
            colors.append(c);
    };
    for (int i = 0; i < report.pages.size(); ++i) {
        const PreparedPage page = report.pages.at(i);
        for (const PagePrimitive &p : page.items) {
            if (p.kind != PagePrimitive::Kind::Text && p.kind != PagePrimitive::Kind::RichText)
                continue;
            if (!fonts.contains(p.font.family))
                fonts.append(p.font.family);
            addColor(p.font.color);
            if (!p.markup.isEmpty()) {
                for (const MemoMarkup::Run &run : MemoMarkup::parse(p.markup, p.font)) {
                    if (run.color.isValid())
                        addColor(run.color);
                }
            }
        }
    }
    SafeFile file(path);
    if (!openForWriting(file, error))
        return false;
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + ' ' + rtfText(fonts[i]) + ";}";
    out += "}{\\colortbl;";
    for (const QColor &c : colors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
               "\\blue" + QByteArray::number(c.blue()) + ';';
    out += "}\n";
    if (!report.pages.isEmpty()) {
        const PreparedPage first = report.pages.at(0);
        out += "\\paperw" + twips(first.width) + "\\paperh" + twips(first.height) +
               "\\margl0\\margr0\\margt0\\margb0\n";
    }
    for (int i = 0; i < report.pages.size(); ++i) {
        const PreparedPage page = report.pages.at(i);
        // Each text and picture is a frame at its place on the page, as laid out
        for (const PagePrimitive &p : page.items) {
            const QByteArray frame = "\\pard\\pvpg\\phpg\\posx" + twips(p.rect.left()) + "\\posy" +
                                     twips(p.rect.top()) + "\\absw" + twips(p.rect.width()) +
                                     "\\absh-" + twips(qMax(1.0, p.rect.height()));
            if (p.kind == PagePrimitive::Kind::Text || p.kind == PagePrimitive::Kind::RichText) {
                const QString text = plainTextOf(p);
                if (text.isEmpty())
                    continue;
                QByteArray align = (p.alignment & Qt::AlignRight)     ? "\\qr"
                                   : (p.alignment & Qt::AlignHCenter) ? "\\qc"
                                                                      : "\\ql";
                const QByteArray content =
                    p.markup.isEmpty() ? rtfText(text) : markupRtf(p.markup, p.font, colors);
                out += "{" + frame + align + "\\f" +
                       QByteArray::number(fonts.indexOf(p.font.family)) + "\\fs" +
                       QByteArray::number(qRound(p.font.pixelSize * 72 / 96 * 2)) + "\\cf" +
                       QByteArray::number(colors.indexOf(p.font.color) + 1) +
                       (p.font.bold ? "\\b" : "") + (p.font.italic ? "\\i" : "") + ' ' + content +
                       "\\par}\n";
            } else if (p.kind == PagePrimitive::Kind::Line || p.kind == PagePrimitive::Kind::Rect) {
                out += rtfDrawing(p, twips);
            } else if (p.kind == PagePrimitive::Kind::Picture && !p.image.isNull()) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                p.image.save(&buffer, "PNG");
                out += "{" + frame + "{\\pict\\pngblip\\picw" +
                       QByteArray::number(p.image.width()) + "\\pich" +
                       QByteArray::number(p.image.height()) + "\\picwgoal" + twips(p.rect.width()) +
                       "\\pichgoal" + twips(p.rect.height()) + '\n' + png.toHex() + "}\\par}\n";
            }
        }
        if (i + 1 < report.pages.size())
            out += "\\page\n";
        file.write(out);
        out.clear();
        if (!step(progress, i + 1, int(report.pages.size())))
            return cancelled(error);
    }
    file.write(out + "}\n");
    return commitWhole(report, file, error);
}

XlsCellFormat xlsFormat(const SheetLayout::Cell &c)
{
    XlsCellFormat f;
    f.fontName = c.font.family;
    f.pointSize = c.font.pixelSize * 72.0 / 96.0;
    f.bold = c.font.bold;
    f.italic = c.font.italic;
    f.underline = c.font.underline;
    f.strikeOut = c.font.strikeOut;
    auto rgb = [](const QColor &colour) {
        return colour.isValid() && colour.alpha() > 0 ? quint32(colour.rgb() & 0xFFFFFF)
                                                      : XlsCellFormat::noColour;
    };
    f.color = rgb(c.font.color);
    f.fill = rgb(c.fill);
    const std::pair<int, int> sides[] = {{ReportFrame::Left, XlsCellFormat::Left},
                                         {ReportFrame::Right, XlsCellFormat::Right},
                                         {ReportFrame::Top, XlsCellFormat::Top},
                                         {ReportFrame::Bottom, XlsCellFormat::Bottom}};
    for (const auto &[frame, cell] : sides) {
        if (c.borders & frame)
            f.borders |= cell;
    }
    f.borderColor = rgb(c.borderColor);
    f.align = (c.alignment & Qt::AlignRight)     ? XlsCellFormat::Align::Right
              : (c.alignment & Qt::AlignHCenter) ? XlsCellFormat::Align::Centre
                                                 : XlsCellFormat::Align::Left;
    f.valign = (c.alignment & Qt::AlignBottom)    ? XlsCellFormat::VAlign::Bottom
               : (c.alignment & Qt::AlignVCenter) ? XlsCellFormat::VAlign::Centre
                                                  : XlsCellFormat::VAlign::Top;
    f.wrap = c.text.contains(QLatin1Char('\n'));
    return f;
}

bool writeXls(const PreparedReport &report, const QString &path, QString *error,
              const Progress &progress)
{
    const SheetLayout sheet(report);
    XlsWorkbookWriter writer;
    auto failed = [&] {
        if (error)
            *error = writer.errorString();
        writer.cancel();
        return false;
    };
    if (!writer.open(path, {}))
        return failed();
    writer.setColumnWidths(sheet.columnWidths());
    const int columns = qMin(int(sheet.columnWidths().size()), XlsWorkbookWriter::maxColumns);
    for (int p = 0; p < sheet.pageCount(); ++p) {
        const SheetLayout::Page page = sheet.page(p);
        int next = 0;
        for (int i = 0; i < page.rowHeights.size(); ++i) {
            const int r = page.firstRow + i;
            // Each prepared page starts a printed page
            if (r > 0 && i == 0)
                writer.addPageBreak();
            QVariantList cells(columns);
            QList<int> formats(columns, -1);
            QList<std::pair<int, int>> merges;
            for (; next < page.cells.size() && page.cells[next].row == r; ++next) {
                const SheetLayout::Cell &c = page.cells[next];
                if (c.column >= columns)
                    continue;
                if (const auto n = spreadsheetNumber(c.text))
                    cells[c.column] = *n;
                else
                    cells[c.column] = c.text;
                const int format = writer.formatIndex(xlsFormat(c));
                const int last = qMin(columns - 1, c.column + c.columnSpan - 1);
                // The merged cells carry the same frame and fill, so the whole box shows them
                for (int k = c.column; k <= last; ++k)
                    formats[k] = format;
                if (last > c.column)
                    merges.append({c.column, last});
            }
            if (!writer.addRow(cells, formats))
                return failed();
            for (const auto &[first, last] : merges)
                writer.mergeInLastRow(first, last);
        }
        if (!step(progress, p + 1, sheet.pageCount())) {
            writer.cancel();
            return cancelled(error);
        }
    }
    if (!report.pages.allPagesKept(error)) {
        writer.cancel();
        return false;
    }
    if (!writer.commit())
        return failed();
    return true;
}

// Style of a spreadsheet cell: what the page shows of the object around the text
QString cellStyleKey(const SheetLayout::Cell &c)
{
    return QStringLiteral("%1|%2|%3%4%5%6|%7|%8|%9|%10")
        .arg(c.font.family)
        .arg(c.font.pixelSize, 0, 'f', 1)
        .arg(int(c.font.bold))
        .arg(int(c.font.italic))
        .arg(int(c.font.underline))
        .arg(int(c.font.strikeOut))
        .arg(c.font.color.name(), c.fill.isValid() ? c.fill.name() : QString())
        .arg(c.borders)
        .arg(c.alignment);
}

void writeXmlStyle(QXmlStreamWriter &xml, const QString &ss, const QString &id,
                   const SheetLayout::Cell &c)
{
    xml.writeStartElement(ss, QStringLiteral("Style"));
    xml.writeAttribute(ss, QStringLiteral("ID"), id);
    xml.writeEmptyElement(ss, QStringLiteral("Alignment"));
    xml.writeAttribute(ss, QStringLiteral("Horizontal"),
                       (c.alignment & Qt::AlignRight)     ? QStringLiteral("Right")
                       : (c.alignment & Qt::AlignHCenter) ? QStringLiteral("Center")
                                                          : QStringLiteral("Left"));
    xml.writeAttribute(ss, QStringLiteral("Vertical"),
                       (c.alignment & Qt::AlignBottom)    ? QStringLiteral("Bottom")
                       : (c.alignment & Qt::AlignVCenter) ? QStringLiteral("Center")
                                                          : QStringLiteral("Top"));
    if (c.borders) {
        xml.writeStartElement(ss, QStringLiteral("Borders"));
        const std::pair<int, const char *> sides[] = {{ReportFrame::Left, "Left"},
                                                      {ReportFrame::Right, "Right"},
                                                      {ReportFrame::Top, "Top"},
                                                      {ReportFrame::Bottom, "Bottom"}};
        for (const auto &[side, name] : sides) {
            if (!(c.borders & side))
                continue;
            xml.writeEmptyElement(ss, QStringLiteral("Border"));
            xml.writeAttribute(ss, QStringLiteral("Position"), QString::fromLatin1(name));
            xml.writeAttribute(ss, QStringLiteral("LineStyle"), QStringLiteral("Continuous"));
            xml.writeAttribute(ss, QStringLiteral("Weight"), QStringLiteral("1"));
            xml.writeAttribute(ss, QStringLiteral("Color"), cssColor(c.borderColor));
        }
        xml.writeEndElement();
    }
    xml.writeEmptyElement(ss, QStringLiteral("Font"));
    xml.writeAttribute(ss, QStringLiteral("FontName"), c.font.family);
    xml.writeAttribute(ss, QStringLiteral("Size"),
                       QString::number(c.font.pixelSize * 72.0 / 96.0, 'g', 4));
    xml.writeAttribute(ss, QStringLiteral("Color"), cssColor(c.font.color));
    if (c.font.bold)
        xml.writeAttribute(ss, QStringLiteral("Bold"), QStringLiteral("1"));
    if (c.font.italic)
        xml.writeAttribute(ss, QStringLiteral("Italic"), QStringLiteral("1"));
    if (c.font.underline)
        xml.writeAttribute(ss, QStringLiteral("Underline"), QStringLiteral("Single"));
    if (c.font.strikeOut)
        xml.writeAttribute(ss, QStringLiteral("StrikeThrough"), QStringLiteral("1"));
    if (c.fill.isValid()) {
        xml.writeEmptyElement(ss, QStringLiteral("Interior"));
        xml.writeAttribute(ss, QStringLiteral("Color"), cssColor(c.fill));
        xml.writeAttribute(ss, QStringLiteral("Pattern"), QStringLiteral("Solid"));
    }
    xml.writeEndElement();
}

bool writeXmlSpreadsheet(const PreparedReport &report, const QString &path, QString *error,
                         const Progress &progress)
{
    // The styles head the file, so the first pass over the pages gathers them.
    QHash<QString, QString> styleIds;
    QList<std::pair<QString, SheetLayout::Cell>> styles;
    const SheetLayout sheet(report, [&](const SheetLayout::Cell &c) {
        const QString key = cellStyleKey(c);
        if (styleIds.contains(key))
            return;
        styleIds.insert(key, QStringLiteral("s%1").arg(styleIds.size() + 1));
        styles.append({styleIds.value(key), c});
    });
    const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    const QString x = QStringLiteral("urn:schemas-microsoft-com:office:excel");
    auto points = [](double units) { return QString::number(units * 0.75, 'f', 2); };
    // Written as the pages are read: a year's list is hundreds of megabytes of markup.
    SafeFile file(path);
    if (!openForWriting(file, error))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeProcessingInstruction(QStringLiteral("mso-application"),
                                   QStringLiteral("progid=\"Excel.Sheet\""));
    xml.writeNamespace(ss, QStringLiteral("ss"));
    xml.writeNamespace(x, QStringLiteral("x"));
    xml.writeDefaultNamespace(ss);
    xml.writeStartElement(ss, QStringLiteral("Workbook"));

    xml.writeStartElement(ss, QStringLiteral("Styles"));
    for (const auto &[id, c] : std::as_const(styles))
        writeXmlStyle(xml, ss, id, c);
    xml.writeEndElement();

    xml.writeStartElement(ss, QStringLiteral("Worksheet"));
    xml.writeAttribute(ss, QStringLiteral("Name"), QStringLiteral("Sayfa1"));
    xml.writeStartElement(ss, QStringLiteral("Table"));
    for (double w : sheet.columnWidths()) {
        xml.writeEmptyElement(ss, QStringLiteral("Column"));
        xml.writeAttribute(ss, QStringLiteral("Width"), points(w));
    }
    for (int p = 0; p < sheet.pageCount(); ++p) {
        const SheetLayout::Page page = sheet.page(p);
        int next = 0;
        for (int i = 0; i < page.rowHeights.size(); ++i) {
            const int r = page.firstRow + i;
            xml.writeStartElement(ss, QStringLiteral("Row"));
            xml.writeAttribute(ss, QStringLiteral("Index"), QString::number(r + 1));
            xml.writeAttribute(ss, QStringLiteral("Height"), points(page.rowHeights[i]));
            for (; next < page.cells.size() && page.cells[next].row == r; ++next) {
                const SheetLayout::Cell &c = page.cells[next];
                xml.writeStartElement(ss, QStringLiteral("Cell"));
                xml.writeAttribute(ss, QStringLiteral("Index"), QString::number(c.column + 1));
                xml.writeAttribute(ss, QStringLiteral("StyleID"), styleIds.value(cellStyleKey(c)));
                if (c.columnSpan > 1)
                    xml.writeAttribute(ss, QStringLiteral("MergeAcross"),
                                       QString::number(c.columnSpan - 1));
                xml.writeStartElement(ss, QStringLiteral("Data"));
                const auto n = spreadsheetNumber(c.text);
                xml.writeAttribute(ss, QStringLiteral("Type"),
                                   n ? QStringLiteral("Number") : QStringLiteral("String"));
                xml.writeCharacters(n ? QString::number(*n, 'g', 15) : c.text);
                xml.writeEndElement();
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        if (!step(progress, p + 1, sheet.pageCount()))
            return cancelled(error);
    }
    xml.writeEndElement();
    // Each prepared page starts a printed page
    const QList<int> pageStarts = sheet.pageStarts();
    xml.writeStartElement(x, QStringLiteral("WorksheetOptions"));
    if (pageStarts.size() > 1) {
        xml.writeStartElement(x, QStringLiteral("PageBreaks"));
        xml.writeStartElement(x, QStringLiteral("RowBreaks"));
        for (int i = 1; i < pageStarts.size(); ++i) {
            if (pageStarts[i] <= 0)
                continue;
            xml.writeStartElement(x, QStringLiteral("RowBreak"));
            // Zero-based: the break falls above this row
            xml.writeTextElement(x, QStringLiteral("Row"), QString::number(pageStarts[i]));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return commitWhole(report, file, error);
}

QString csvField(const QString &text)
{
    // Quoted only where the separator or a quote would break the line
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"'))) {
        QString t = text;
        t.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + t + QLatin1Char('"');
    }
    return text;
}

bool writeCsv(const PreparedReport &report, const QString &path, QString *error,
              const Progress &progress)
{
    const SheetLayout sheet(report);
    const qsizetype columns = sheet.columnWidths().size();
    SafeFile file(path);
    if (!openForWriting(file, error))
        return false;
    for (int p = 0; p < sheet.pageCount(); ++p) {
        const SheetLayout::Page page = sheet.page(p);
        QList<QStringList> rows(page.rowHeights.size(), QStringList(columns));
        for (const SheetLayout::Cell &c : page.cells)
            rows[c.row - page.firstRow][c.column] = csvField(c.text);
        QString text;
        for (const QStringList &row : std::as_const(rows))
            text += row.join(QLatin1Char(';')) + QStringLiteral("\r\n");
        file.write(Cp1254::encode(text));
        if (!step(progress, p + 1, sheet.pageCount()))
            return cancelled(error);
    }
    return commitWhole(report, file, error);
}

bool writePictures(const PreparedReport &report, const QString &path, const char *format,
                   QString *error, const Progress &progress)
{
    // Every page is written and synced before any earlier file is replaced, so a full disk
    // on page 5 leaves pages 1 to 4 of the earlier export as they were too.
    const QStringList paths = picturePaths(path, int(report.pages.size()));
    std::vector<std::unique_ptr<SafeFile>> files;
    for (int i = 0; i < report.pages.size(); ++i) {
        const PreparedPage page = report.pages.at(i);
        QImage image(qMax(1, qRound(page.width)), qMax(1, qRound(page.height)),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ReportPainter::paintPage(painter, page, QRectF(QPointF(0, 0), QSizeF(image.size())),
                                 ReportPainter::Options());
        painter.end();
        files.push_back(std::make_unique<SafeFile>(paths[i]));
        if (!writeImage(*files.back(), image, format, error))
            return false;
        if (!step(progress, i + 1, int(report.pages.size())))
            return cancelled(error);
    }
    if (!report.pages.allPagesKept(error))
        return false;
    for (const auto &file : files) {
        if (!file->commit()) {
            if (error)
                *error = file->errorString();
            return false;
        }
    }
    return true;
}

// Each format once: its name for the clerk and its file name extensions, the first being the
// one a new file gets.
struct FormatInfo
{
    Format format;
    const char16_t *name;
    const char *extensions[2]; // the second may be null
};

const FormatInfo formats[] = {
    {Format::Pdf, u"PDF dosyası", {"pdf"}},
    {Format::Html, u"HTML dosyası", {"html", "htm"}},
    {Format::Rtf, u"RTF belgesi", {"rtf"}},
    {Format::Xls, u"Excel dosyası", {"xls"}},
    {Format::XmlSpreadsheet, u"Excel XML tablosu", {"xml"}},
    {Format::Csv, u"CSV dosyası", {"csv"}},
    {Format::Text, u"Düz metin", {"txt"}},
    {Format::Bmp, u"BMP resmi", {"bmp"}},
    {Format::Jpeg, u"JPEG resmi", {"jpg", "jpeg"}},
    {Format::Tiff, u"TIFF resmi", {"tiff", "tif"}},
};

const FormatInfo *infoOf(Format f)
{
    for (const FormatInfo &info : formats) {
        if (info.format == f)
            return &info;
    }
    return nullptr;
}

} // namespace

std::optional<Format> formatForPath(const QString &path)
{
    const QString s = QFileInfo(path).suffix().toLower();
    for (const FormatInfo &info : formats) {
        for (const char *ext : info.extensions) {
            if (ext && s == QLatin1String(ext))
                return info.format;
        }
    }
    return std::nullopt;
}

QList<Format> allFormats()
{
    QList<Format> out;
    for (const FormatInfo &info : formats)
        out.append(info.format);
    return out;
}

QString displayName(Format f)
{
    const FormatInfo *info = infoOf(f);
    return info ? QString::fromUtf16(info->name) : QString();
}

QString extension(Format f)
{
    const FormatInfo *info = infoOf(f);
    return info ? QString::fromLatin1(info->extensions[0]) : QString();
}

QString fileFilter(Format f)
{
    return QStringLiteral("%1 (*.%2)").arg(displayName(f), extension(f));
}

QStringList picturePaths(const QString &path, int pages)
{
    const QFileInfo info(path);
    QStringList out{path};
    for (int i = 2; i <= pages; ++i)
        out << info.dir().filePath(
            QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(i).arg(info.suffix()));
    return out;
}

QByteArray plainText(const PreparedReport &report, bool formFeeds)
{
    TextLayout layout;
    layout.formFeeds = formFeeds;
    return plainText(report, layout);
}

namespace {

// One page's texts on a grid of `width` characters, a line per row of texts
QStringList pageLines(const PreparedPage &page, int width, double charWidth, double origin)
{
    const PageGrid grid = PageGrid::build(page);
    QStringList lines;
    int next = 0;
    for (int r = 0; r < grid.rowTops.size(); ++r) {
        QString line(width, QLatin1Char(' '));
        QList<const PageGrid::Cell *> row;
        for (; next < grid.cells.size() && grid.cells[next].row == r; ++next)
            row.append(&grid.cells[next]);
        auto column = [&](double x) { return qRound((x - origin) / charWidth); };
        int lowest = 0; // first free character after the text before
        for (int i = 0; i < row.size(); ++i) {
            const PageGrid::Cell &c = *row[i];
            const QString text = withoutControlCharacters(c.text).trimmed();
            const int length = int(text.size());
            const int objectStart = column(c.rect.left());
            const int objectEnd = column(c.rect.right());
            // One blank at least before the next text of the row
            const int limit =
                qMin(width, i + 1 < row.size() ? column(row[i + 1]->rect.left()) - 1 : width);
            int at = (c.alignment & Qt::AlignRight) ? objectEnd - length
                     : (c.alignment & Qt::AlignHCenter)
                         ? objectStart + (objectEnd - objectStart - length) / 2
                         : objectStart;
            // Text wider than its object moves into the blank beside it, then is cut
            if (at + length > limit)
                at = limit - length;
            at = qBound(0, qMax(at, lowest), width - 1);
            const QString shown = text.left(qMax(1, limit - at));
            line.replace(at, qMin(shown.size(), width - at), shown.left(width - at));
            lowest = at + int(shown.size()) + 1;
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace

namespace {

// The report's text for `layout`, handed to `write` a page at a time; stops when it returns false
bool writeText(const PreparedReport &report, const TextLayout &layout,
               const std::function<bool(const QByteArray &, int page)> &write)
{
    const int width = layout.lineWidth > 0 ? layout.lineWidth : TextLayout::widestLine;
    // The span of the texts fills the line, so a list laid out for A4 fits the printer;
    // by default no wider than condensed print (17 characters an inch) shows it
    double left = 1e9, right = 0;
    for (const PreparedPage &page : report.pages)
        for (const PagePrimitive &p : page.items)
            if ((p.kind == PagePrimitive::Kind::Text || p.kind == PagePrimitive::Kind::RichText) &&
                !p.text.isEmpty()) {
                left = qMin(left, p.rect.left());
                right = qMax(right, p.rect.right());
            }
    const double span = qMax(1.0, right - left);
    const double charWidth =
        layout.lineWidth > 0 ? span / width : qMax(span / width, ReportUnits::unitsPerInch / 17.0);

    QByteArray out;
    // ESC @ resets the printer; SI selects condensed print, DC2 ends it
    if (layout.condensed)
        out += "\x1b@\x0f";
    for (int i = 0; i < report.pages.size(); ++i) {
        QStringList lines = pageLines(report.pages[i], width, charWidth, qMin(left, right));
        if (layout.linesPerPage > 0) {
            while (lines.size() % layout.linesPerPage != 0)
                lines.append(QString());
        }
        QString text;
        for (const QString &line : lines)
            text += line + QStringLiteral("\r\n");
        out += Cp1254::encode(text);
        if (layout.formFeeds && i + 1 < report.pages.size())
            out += '\f';
        if (layout.condensed && i + 1 == report.pages.size())
            out += "\x12";
        if (!write(out, i))
            return false;
        out.clear();
    }
    if (layout.condensed && report.pages.isEmpty())
        out += "\x12";
    return out.isEmpty() || write(out, -1);
}

} // namespace

QByteArray plainText(const PreparedReport &report, const TextLayout &layout)
{
    QByteArray out;
    writeText(report, layout, [&out](const QByteArray &part, int) {
        out += part;
        return true;
    });
    return out;
}

namespace {

// Written as the pages are read: a year's list is tens of megabytes of text.
bool writePlainText(const PreparedReport &report, const QString &path, QString *error,
                    const Progress &progress)
{
    SafeFile file(path);
    if (!openForWriting(file, error))
        return false;
    const int pages = int(report.pages.size());
    const bool whole = writeText(report, TextLayout(), [&](const QByteArray &part, int page) {
        file.write(part);
        return page < 0 || step(progress, page + 1, pages);
    });
    if (!whole)
        return cancelled(error);
    return commitWhole(report, file, error);
}

} // namespace

bool exportReport(const PreparedReport &report, const QString &path, Format format, QString *error,
                  const Progress &progress, const QString &title)
{
    switch (format) {
    case Format::Pdf: {
        const bool ok = PdfExporter::exportToFile(report, path, error, title);
        step(progress, int(report.pages.size()), int(report.pages.size()));
        return ok;
    }
    case Format::Html:
        return writeHtml(report, path, error, progress, title);
    case Format::Rtf:
        return writeRtf(report, path, error, progress);
    case Format::Xls:
        return writeXls(report, path, error, progress);
    case Format::XmlSpreadsheet:
        return writeXmlSpreadsheet(report, path, error, progress);
    case Format::Csv:
        return writeCsv(report, path, error, progress);
    case Format::Text:
        return writePlainText(report, path, error, progress);
    case Format::Bmp:
        return writePictures(report, path, "BMP", error, progress);
    case Format::Jpeg:
        return writePictures(report, path, "JPEG", error, progress);
    case Format::Tiff:
        return writePictures(report, path, "TIFF", error, progress);
    }
    return false;
}

} // namespace ReportExport
