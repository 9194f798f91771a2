#pragma once

#include "PreparedReport.h"

#include <QString>
#include <functional>
#include <optional>

// Export filters for prepared reports. Every filter writes its file without asking when
// one exists, and reports progress page by page (returning false from it cancels).
namespace ReportExport {

enum class Format { Pdf, Html, Rtf, Xls, XmlSpreadsheet, Csv, Text, Bmp, Jpeg, Tiff };

using Progress = std::function<bool(int donePages, int totalPages)>;

// By the output file's extension: .pdf .html .htm .rtf .xls .xml .csv .txt .bmp .jpg .jpeg
// .tif .tiff
std::optional<Format> formatForPath(const QString &path);
QList<Format> allFormats();
QString displayName(Format format);
QString extension(Format format);
QString fileFilter(Format format);

bool exportReport(const PreparedReport &report, const QString &path, Format format, QString *error,
                  const Progress &progress = {}, const QString &title = {});

// How texts are set on a character grid for a text file or a dot-matrix printer
struct TextLayout
{
    static constexpr int widestLine = 136;
    // Characters per line (80 or 136 on the usual printers); 0 fits the page into 136
    int lineWidth = 0;
    // Lines of one form; each page is padded to whole forms. 0: no padding
    int linesPerPage = 0;
    // A form feed after each page
    bool formFeeds = false;
    // The printer's condensed-print codes (ESC/P) around the text, for 136 characters on
    // a narrow carriage
    bool condensed = false;
};

// The plain text form (code page 1254): no frames, empty lines dropped, each text at its
// place on the character grid.
QByteArray plainText(const PreparedReport &report, const TextLayout &layout);
// The same with the default grid; pages separated by a form feed when `formFeeds`
QByteArray plainText(const PreparedReport &report, bool formFeeds);
// Files an export of pictures writes: the path itself for the first page, then name_2 ...
QStringList picturePaths(const QString &path, int pages);

} // namespace ReportExport
