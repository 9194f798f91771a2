#pragma once

#include <QJsonObject>
#include <QString>

// An Excel 97-2003 file as xlrd, a reader independent of ours, sees its first sheet with the
// formatting: rows, merged (each [first row, last row + 1, first column, last column + 1]),
// breaks (the rows a page break comes before), widths (of the columns, in 1/256 of a
// character) and cells: one array per row, each cell with its value and whether it is a
// number, and when it has a format: bold, italic, points, colour and fill (RGB, fill null
// when none), align ([horizontal, vertical]) and frame ([left, top, right, bottom]).
namespace XlsReadBack {

// Debian's python3-xlrd is there to read with.
bool available();
// An empty object, with the reader's complaint in `error`, when the file could not be read.
QJsonObject read(const QString &path, QString *error);

} // namespace XlsReadBack
