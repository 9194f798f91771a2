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

// The plain text form (code page 1254): no frames, empty lines and columns dropped. Pages
// are separated by a form feed when `formFeeds` (the dot-matrix printer's form).
QByteArray plainText(const PreparedReport &report, bool formFeeds);
// Files an export of pictures writes: the path itself for the first page, then name_2 ...
QStringList picturePaths(const QString &path, int pages);

} // namespace ReportExport
