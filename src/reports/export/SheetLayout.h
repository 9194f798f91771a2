#pragma once

#include "PreparedReport.h"

#include <QStringList>

#include <functional>
#include <optional>

// The texts of all prepared pages on one set of columns, as a spreadsheet or CSV shows them.
// Columns come from the texts' left edges: edges within a small tolerance are one column,
// and an edge whose texts never share a row with the column before it joins that column, so
// a page title placed between two list columns adds no empty column to every row.
//
// Made in two passes, so that a report of any length is laid out in bounded memory: the
// columns from every page first, then each page's rows and cells on them when asked for.
class SheetLayout
{
public:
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

    struct Page
    {
        int firstRow = 0; // rows are numbered across the report
        QList<double> rowHeights;
        QList<Cell> cells; // by row, then column
    };

    // The first pass. `eachCell`, when given, sees every cell as the pages are read, before it
    // has its column (its row is counted on its page).
    explicit SheetLayout(const PreparedReport &report,
                         const std::function<void(const Cell &)> &eachCell = {});

    QList<double> columnWidths() const { return m_columnWidths; } // layout units
    int pageCount() const { return int(m_pageStarts.size()); }
    QList<int> pageStarts() const { return m_pageStarts; } // first row of each page
    int rowCount() const { return m_rowCount; }

    // The second pass: one page, read again from the report.
    Page page(int index) const;

private:
    const PreparedReport &m_report;
    QList<double> m_edges;        // the texts' distinct left edges
    QList<int> m_columnOfEdge;    // by edge
    QList<double> m_columnLefts;  // layout units
    QList<double> m_columnWidths; // layout units
    QList<int> m_pageStarts;
    int m_rowCount = 0;
};

// Text that reads as a number, in the program's form (1,234.50) or the Turkish one (12,50);
// identity numbers, telephone numbers and codes with leading zeros stay text
std::optional<double> spreadsheetNumber(const QString &text);
