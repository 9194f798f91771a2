#include "xlsreadback.h"

#include <QJsonDocument>
#include <QProcess>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

const char *const kScript = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
def cell(r, c):
    found = {"value": sheet.cell_value(r, c), "number": sheet.cell_type(r, c) == xlrd.XL_CELL_NUMBER}
    index = sheet.cell_xf_index(r, c)
    if index < 0:
        return found
    xf = book.xf_list[index]
    font = book.font_list[xf.font_index]
    b = xf.border
    fill = book.colour_map.get(xf.background.pattern_colour_index) if xf.background.fill_pattern else None
    found.update({"bold": bool(font.bold), "italic": bool(font.italic), "points": font.height / 20,
                  "colour": list(book.colour_map.get(font.colour_index) or []),
                  "fill": list(fill) if fill else None,
                  "align": [xf.alignment.hor_align, xf.alignment.vert_align],
                  "frame": [b.left_line_style, b.top_line_style, b.right_line_style, b.bottom_line_style]})
    return found
print(json.dumps({"rows": sheet.nrows, "merged": [list(m) for m in sheet.merged_cells],
                  "breaks": [b[0] for b in sheet.horizontal_page_breaks],
                  "widths": [sheet.colinfo_map[c].width for c in sorted(sheet.colinfo_map)],
                  "cells": [[cell(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)]}))
)";

} // namespace

bool XlsReadBack::available()
{
    QProcess probe;
    probe.start(kPython, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
    return probe.waitForFinished() && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

QJsonObject XlsReadBack::read(const QString &path, QString *error)
{
    QProcess reader;
    reader.start(kPython, {QStringLiteral("-c"), QString::fromUtf8(kScript), path});
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(reader.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}
