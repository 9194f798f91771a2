#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class XlsWorkbookWriterPrivate;

// How a cell looks: its font, fill, frame lines and alignment.
struct XlsCellFormat
{
    enum Border { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    enum class Align { General, Left, Centre, Right };
    enum class VAlign { Top, Centre, Bottom };
    // Colours as 0xRRGGBB
    static constexpr quint32 noColour = 0xFFFFFFFF;

    QString fontName = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    quint32 color = noColour;       // automatic (black)
    quint32 fill = noColour;        // none
    int borders = 0;                // Border bits, thin lines
    quint32 borderColor = noColour; // automatic (black)
    Align align = Align::General;
    VAlign valign = VAlign::Bottom;
    bool wrap = false;

    bool operator==(const XlsCellFormat &) const = default;
};

// Writes a list as an Excel 97-2003 workbook (.xls): a caption row of column titles, then one
// row per call to addRow(). A sheet holds at most 65,536 rows; longer lists continue on
// further sheets, each starting again with the caption row.
//
// Cell values by QVariant type:
//   QString (and anything else convertible to text) -> text; empty text -> empty cell
//   integer and floating-point types                 -> number
//   QDate                                            -> date, shown "dd.mm.yyyy"
//   QTime                                            -> time, shown "hh:mm"
//   QDateTime                                        -> date and time, shown "dd.mm.yyyy hh:mm"
//   bool                                             -> logical value
//   null or invalid                                  -> empty cell
// Dates before 1900 or after 9999, which Excel cannot hold as dates, are written as text.
//
// Nothing appears under the target name until commit() succeeds; a failed or abandoned
// export leaves an existing file of that name untouched.
//
//   XlsWorkbookWriter writer;
//   if (!writer.open(fileName, captions)) ... writer.errorString()
//   for (...) writer.addRow(cells);
//   if (!writer.commit()) ... writer.errorString()
class XlsWorkbookWriter
{
public:
    static constexpr int maxRowsPerSheet = 65536;
    static constexpr int maxColumns = 256;
    static constexpr int maxTextLength = 32767;

    XlsWorkbookWriter();
    ~XlsWorkbookWriter();
    XlsWorkbookWriter(const XlsWorkbookWriter &) = delete;
    XlsWorkbookWriter &operator=(const XlsWorkbookWriter &) = delete;

    // Sheets are named base followed by their number: "Sayfa1", "Sayfa2", ... Characters
    // that Excel forbids in sheet names are dropped. Takes effect before open().
    void setSheetBaseName(const QString &baseName);
    QString sheetBaseName() const;

    // Starts a workbook for fileName. Fails when the file cannot be created there. Without
    // captions the sheets start with the first added row.
    bool open(const QString &fileName, const QStringList &columnCaptions);

    // A laid-out sheet rather than a list: formats, fixed column widths, merged cells and page
    // breaks. Formats are numbered by formatIndex() and passed to addRow() cell by cell.
    int formatIndex(const XlsCellFormat &format);
    bool addRow(const QVariantList &cells, const QList<int> &formats);
    // Widths in pixels of a 96-dpi screen, for every sheet; unset columns fit their texts
    void setColumnWidths(const QList<double> &pixels);
    // Joins the last added row's cells from firstColumn to lastColumn into one
    void mergeInLastRow(int firstColumn, int lastColumn);
    // A printed page ends after the last added row
    void addPageBreak();
    // Appends one row. Fails (and so will commit()) when the row has more than maxColumns
    // cells or a text longer than maxTextLength, or the scratch file cannot be written.
    bool addRow(const QVariantList &cells);
    // Writes the workbook and puts it under the target name.
    bool commit();
    // Drops the export; no file is left behind.
    void cancel();

    bool isOpen() const;
    // Data rows added so far, caption rows not counted.
    qint64 rowCount() const;
    int sheetCount() const;
    // The reason for the last failure, in the system's words where the system failed.
    QString errorString() const;

    // The whole job in one call.
    static bool write(const QString &fileName, const QStringList &columnCaptions,
                      const QList<QVariantList> &rows, QString *errorString = nullptr,
                      const QString &sheetBaseName = QString());

private:
    std::unique_ptr<XlsWorkbookWriterPrivate> d;
};
