#include "ReportExport.h"

#include "Cp1254.h"
#include "PageGrid.h"
#include "PdfExporter.h"
#include "ReportPainter.h"
#include "ReportUnits.h"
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

bool writeFile(const QString &path, const QByteArray &data, QString *error)
{
    return writeFileSafely(path, data, error);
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

// Text that reads as a number becomes one; codes with leading zeros stay text
std::optional<double> numberIn(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral(R"(^-?(0|[1-9]\d{0,14})([.,]\d+)?$)"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// Columns shared by all pages, so a column of one page is the same column on the next
QList<double> commonColumns(const QList<PageGrid> &grids)
{
    QList<double> lefts;
    for (const PageGrid &g : grids)
        lefts += g.columnLefts;
    std::sort(lefts.begin(), lefts.end());
    QList<double> out;
    for (double v : lefts) {
        if (out.isEmpty() || v - out.last() > 2.0)
            out.append(v);
    }
    return out;
}

int columnIndex(const QList<double> &columns, double left)
{
    int best = 0;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i] <= left + 2.0)
            best = i;
    }
    return best;
}

// Every page's rows over the shared columns
QList<QStringList> allRows(const PreparedReport &report, QList<int> *pageStarts = nullptr)
{
    QList<PageGrid> grids;
    for (const PreparedPage &p : report.pages)
        grids.append(PageGrid::build(p));
    const QList<double> columns = commonColumns(grids);
    QList<QStringList> rows;
    for (const PageGrid &g : grids) {
        if (pageStarts)
            pageStarts->append(int(rows.size()));
        QList<QStringList> page(g.rowTops.size(), QStringList(columns.size()));
        for (const PageGrid::Cell &c : g.cells)
            page[c.row][columnIndex(columns, g.columnLefts[c.column])] =
                withoutControlCharacters(c.text);
        rows += page;
    }
    return rows;
}

bool writeHtml(const PreparedReport &report, const QString &path, QString *error,
               const Progress &progress, const QString &title)
{
    const QFileInfo info(path);
    const QString pictureFolder = info.completeBaseName() + QStringLiteral("_dosyalar");
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeDTD(QStringLiteral("<!DOCTYPE html>"));
    xml.writeStartElement(QStringLiteral("html"));
    xml.writeStartElement(QStringLiteral("head"));
    xml.writeEmptyElement(QStringLiteral("meta"));
    xml.writeAttribute(QStringLiteral("charset"), QStringLiteral("utf-8"));
    xml.writeTextElement(QStringLiteral("title"), title);
    xml.writeTextElement(
        QStringLiteral("style"),
        QStringLiteral("body{margin:0;background:#fff}"
                       ".page{position:relative;margin:0 0 12px 0}"
                       "table{border-collapse:collapse;table-layout:fixed;position:absolute}"
                       "td{padding:0;overflow:hidden;white-space:pre-wrap;vertical-align:top}"
                       "img{position:absolute}"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("body"));
    int pictureCount = 0;
    for (int i = 0; i < report.pages.size(); ++i) {
        const PreparedPage &page = report.pages[i];
        const PageGrid grid = PageGrid::build(page);
        xml.writeStartElement(QStringLiteral("div"));
        xml.writeAttribute(QStringLiteral("class"), QStringLiteral("page"));
        xml.writeAttribute(QStringLiteral("style"), QStringLiteral("width:%1px;height:%2px")
                                                        .arg(qRound(page.width))
                                                        .arg(qRound(page.height)));
        for (const PagePrimitive &item : page.items) {
            if (item.kind != PagePrimitive::Kind::Picture || item.image.isNull())
                continue;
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
            xml.writeAttribute(QStringLiteral("style"),
                               QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px")
                                   .arg(qRound(item.rect.left()))
                                   .arg(qRound(item.rect.top()))
                                   .arg(qRound(item.rect.width()))
                                   .arg(qRound(item.rect.height())));
        }
        if (!grid.cells.isEmpty()) {
            double width = 0;
            for (double w : grid.columnWidths)
                width += w;
            xml.writeStartElement(QStringLiteral("table"));
            xml.writeAttribute(QStringLiteral("style"),
                               QStringLiteral("left:%1px;top:%2px;width:%3px")
                                   .arg(qRound(grid.columnLefts.first()))
                                   .arg(qRound(grid.rowTops.first()))
                                   .arg(qRound(width)));
            xml.writeStartElement(QStringLiteral("colgroup"));
            for (double w : grid.columnWidths) {
                xml.writeEmptyElement(QStringLiteral("col"));
                xml.writeAttribute(QStringLiteral("style"),
                                   QStringLiteral("width:%1px").arg(qRound(w)));
            }
            xml.writeEndElement();
            int c = 0;
            for (int r = 0; r < grid.rowTops.size(); ++r) {
                xml.writeStartElement(QStringLiteral("tr"));
                xml.writeAttribute(QStringLiteral("style"),
                                   QStringLiteral("height:%1px").arg(qRound(grid.rowHeights[r])));
                int column = 0;
                while (c < grid.cells.size() && grid.cells[c].row == r) {
                    const PageGrid::Cell &cell = grid.cells[c++];
                    for (; column < cell.column; ++column)
                        xml.writeEmptyElement(QStringLiteral("td"));
                    xml.writeStartElement(QStringLiteral("td"));
                    QString style = QStringLiteral("font-family:'%1';font-size:%2px;color:%3")
                                        .arg(cell.font.family)
                                        .arg(cell.font.pixelSize, 0, 'f', 1)
                                        .arg(cssColor(cell.font.color));
                    if (cell.font.bold)
                        style += QStringLiteral(";font-weight:bold");
                    if (cell.font.italic)
                        style += QStringLiteral(";font-style:italic");
                    if (cell.alignment & Qt::AlignRight)
                        style += QStringLiteral(";text-align:right");
                    else if (cell.alignment & Qt::AlignHCenter)
                        style += QStringLiteral(";text-align:center");
                    xml.writeAttribute(QStringLiteral("style"), style);
                    xml.writeCharacters(withoutControlCharacters(cell.text));
                    xml.writeEndElement();
                    ++column;
                }
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
        if (!step(progress, i + 1, int(report.pages.size())))
            return cancelled(error);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return writeFile(path, out, error);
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
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

bool writeRtf(const PreparedReport &report, const QString &path, QString *error,
              const Progress &progress)
{
    auto twips = [](double units) { return QByteArray::number(qRound(units * 15)); };
    QStringList fonts{QStringLiteral("Arial")};
    QList<QColor> colors{Qt::black};
    for (const PreparedPage &page : report.pages) {
        for (const PagePrimitive &p : page.items) {
            if (p.kind == PagePrimitive::Kind::Text && !fonts.contains(p.font.family))
                fonts.append(p.font.family);
            if (p.kind == PagePrimitive::Kind::Text && !colors.contains(p.font.color))
                colors.append(p.font.color);
        }
    }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + ' ' + rtfText(fonts[i]) + ";}";
    out += "}{\\colortbl;";
    for (const QColor &c : colors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
               "\\blue" + QByteArray::number(c.blue()) + ';';
    out += "}\n";
    if (!report.pages.isEmpty())
        out += "\\paperw" + twips(report.pages[0].width) + "\\paperh" +
               twips(report.pages[0].height) + "\\margl0\\margr0\\margt0\\margb0\n";
    for (int i = 0; i < report.pages.size(); ++i) {
        const PreparedPage &page = report.pages[i];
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
                out += "{" + frame + align + "\\f" +
                       QByteArray::number(fonts.indexOf(p.font.family)) + "\\fs" +
                       QByteArray::number(qRound(p.font.pixelSize * 72 / 96 * 2)) + "\\cf" +
                       QByteArray::number(colors.indexOf(p.font.color) + 1) +
                       (p.font.bold ? "\\b" : "") + (p.font.italic ? "\\i" : "") + ' ' +
                       rtfText(text) + "\\par}\n";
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
        if (!step(progress, i + 1, int(report.pages.size())))
            return cancelled(error);
    }
    out += "}\n";
    return writeFile(path, out, error);
}

bool writeXls(const PreparedReport &report, const QString &path, QString *error,
              const Progress &progress)
{
    const QList<QStringList> rows = allRows(report);
    XlsWorkbookWriter writer;
    auto cells = [](const QStringList &row) {
        QVariantList out;
        for (const QString &t : row) {
            if (const auto n = numberIn(t))
                out.append(*n);
            else
                out.append(t);
        }
        return out;
    };
    if (!writer.open(path, rows.isEmpty() ? QStringList{QString()} : rows.first())) {
        if (error)
            *error = writer.errorString();
        return false;
    }
    for (int i = 1; i < rows.size(); ++i) {
        if (!writer.addRow(cells(rows[i]))) {
            if (error)
                *error = writer.errorString();
            writer.cancel();
            return false;
        }
        if (i % 200 == 0 && !step(progress, i, int(rows.size()))) {
            writer.cancel();
            return cancelled(error);
        }
    }
    if (!writer.commit()) {
        if (error)
            *error = writer.errorString();
        return false;
    }
    step(progress, int(report.pages.size()), int(report.pages.size()));
    return true;
}

bool writeXmlSpreadsheet(const PreparedReport &report, const QString &path, QString *error,
                         const Progress &progress)
{
    const QList<QStringList> rows = allRows(report);
    const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeProcessingInstruction(QStringLiteral("mso-application"),
                                   QStringLiteral("progid=\"Excel.Sheet\""));
    xml.writeNamespace(ss, QStringLiteral("ss"));
    xml.writeDefaultNamespace(ss);
    xml.writeStartElement(ss, QStringLiteral("Workbook"));
    xml.writeStartElement(ss, QStringLiteral("Worksheet"));
    xml.writeAttribute(ss, QStringLiteral("Name"), QStringLiteral("Sayfa1"));
    xml.writeStartElement(ss, QStringLiteral("Table"));
    for (int r = 0; r < rows.size(); ++r) {
        xml.writeStartElement(ss, QStringLiteral("Row"));
        for (int c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c].isEmpty())
                continue;
            xml.writeStartElement(ss, QStringLiteral("Cell"));
            xml.writeAttribute(ss, QStringLiteral("Index"), QString::number(c + 1));
            xml.writeStartElement(ss, QStringLiteral("Data"));
            const auto n = numberIn(rows[r][c]);
            xml.writeAttribute(ss, QStringLiteral("Type"),
                               n ? QStringLiteral("Number") : QStringLiteral("String"));
            xml.writeCharacters(n ? QString::number(*n, 'g', 15) : rows[r][c]);
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    step(progress, int(report.pages.size()), int(report.pages.size()));
    return writeFile(path, out, error);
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
    QString text;
    for (const QStringList &row : allRows(report)) {
        QStringList fields;
        for (const QString &f : row)
            fields << csvField(f);
        text += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    step(progress, int(report.pages.size()), int(report.pages.size()));
    return writeFile(path, Cp1254::encode(text), error);
}

bool writePictures(const PreparedReport &report, const QString &path, const char *format,
                   QString *error, const Progress &progress)
{
    // Every page is written and synced before any earlier file is replaced, so a full disk
    // on page 5 leaves pages 1 to 4 of the earlier export as they were too.
    const QStringList paths = picturePaths(path, int(report.pages.size()));
    std::vector<std::unique_ptr<SafeFile>> files;
    for (int i = 0; i < report.pages.size(); ++i) {
        const PreparedPage &page = report.pages[i];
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
    for (const auto &file : files) {
        if (!file->commit()) {
            if (error)
                *error = file->errorString();
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<Format> formatForPath(const QString &path)
{
    const QString s = QFileInfo(path).suffix().toLower();
    if (s == QLatin1String("pdf"))
        return Format::Pdf;
    if (s == QLatin1String("html") || s == QLatin1String("htm"))
        return Format::Html;
    if (s == QLatin1String("rtf"))
        return Format::Rtf;
    if (s == QLatin1String("xls"))
        return Format::Xls;
    if (s == QLatin1String("xml"))
        return Format::XmlSpreadsheet;
    if (s == QLatin1String("csv"))
        return Format::Csv;
    if (s == QLatin1String("txt"))
        return Format::Text;
    if (s == QLatin1String("bmp"))
        return Format::Bmp;
    if (s == QLatin1String("jpg") || s == QLatin1String("jpeg"))
        return Format::Jpeg;
    if (s == QLatin1String("tif") || s == QLatin1String("tiff"))
        return Format::Tiff;
    return std::nullopt;
}

QList<Format> allFormats()
{
    return {Format::Pdf, Format::Html, Format::Rtf, Format::Xls,  Format::XmlSpreadsheet,
            Format::Csv, Format::Text, Format::Bmp, Format::Jpeg, Format::Tiff};
}

QString displayName(Format f)
{
    switch (f) {
    case Format::Pdf:
        return QStringLiteral("PDF dosyası");
    case Format::Html:
        return QStringLiteral("HTML dosyası");
    case Format::Rtf:
        return QStringLiteral("RTF belgesi");
    case Format::Xls:
        return QStringLiteral("Excel dosyası");
    case Format::XmlSpreadsheet:
        return QStringLiteral("Excel XML tablosu");
    case Format::Csv:
        return QStringLiteral("CSV dosyası");
    case Format::Text:
        return QStringLiteral("Düz metin");
    case Format::Bmp:
        return QStringLiteral("BMP resmi");
    case Format::Jpeg:
        return QStringLiteral("JPEG resmi");
    case Format::Tiff:
        return QStringLiteral("TIFF resmi");
    }
    return {};
}

QString extension(Format f)
{
    static const char *const ext[] = {"pdf", "html", "rtf", "xls", "xml",
                                      "csv", "txt",  "bmp", "jpg", "tiff"};
    return QString::fromLatin1(ext[int(f)]);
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
    QString text;
    for (int i = 0; i < report.pages.size(); ++i) {
        const PageGrid grid = PageGrid::build(report.pages[i]);
        const QList<QStringList> rows = grid.table();
        QList<int> widths(grid.columnLefts.size(), 0);
        for (const QStringList &row : rows)
            for (int c = 0; c < row.size(); ++c)
                widths[c] = qMax(widths[c], int(withoutControlCharacters(row[c]).size()));
        if (i > 0 && formFeeds)
            text += QLatin1Char('\f');
        for (int r = 0; r < rows.size(); ++r) {
            QString line;
            for (int c = 0; c < rows[r].size(); ++c) {
                if (widths[c] == 0)
                    continue;
                const QString cell = withoutControlCharacters(rows[r][c]);
                const bool right = [&] {
                    for (const PageGrid::Cell &g : grid.cells)
                        if (g.row == r && g.column == c)
                            return bool(g.alignment & Qt::AlignRight);
                    return false;
                }();
                line += right ? cell.rightJustified(widths[c]) : cell.leftJustified(widths[c]);
                line += QLatin1Char(' ');
            }
            line = line.trimmed().isEmpty()
                       ? QString()
                       : line.remove(QRegularExpression(QStringLiteral("\\s+$")));
            if (!line.isEmpty())
                text += line + QStringLiteral("\r\n");
        }
    }
    return Cp1254::encode(text);
}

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
    case Format::Text: {
        step(progress, int(report.pages.size()), int(report.pages.size()));
        return writeFile(path, plainText(report, false), error);
    }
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
