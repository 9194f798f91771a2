#pragma once

#include "PreparedReport.h"

#include <QStringList>

#include <optional>

// The texts of all prepared pages on one set of columns, as a spreadsheet or CSV shows them.
// Columns come from the texts' left edges: edges within a small tolerance are one column,
// and an edge whose texts never share a row with the column before it joins that column, so
// a page title placed between two list columns adds no empty column to every row.
struct SheetLayout
{
    struct Cell
    {
        int row = 0;
        int column = 0;
        int columnSpan = 1; // more than one where the object reaches over later columns
        QString text;
        ReportFont font;
        int alignment = 0;
        QColor fill;
        int borders = 0; // ReportFrame sides drawn around the object
        QColor borderColor;
    };

    QList<double> columnWidths; // layout units
    QList<double> rowHeights;
    QList<int> pageStarts; // first row of each page
    QList<Cell> cells;     // by row, then column

    static SheetLayout build(const PreparedReport &report);
    // Text of every cell as rows of columns; empty strings where nothing is
    QList<QStringList> table() const;
};

// Text that reads as a number, in the program's form (1,234.50) or the Turkish one (12,50);
// identity numbers, telephone numbers and codes with leading zeros stay text
std::optional<double> spreadsheetNumber(const QString &text);
