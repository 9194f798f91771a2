#pragma once

#include "PreparedReport.h"

// The texts of a prepared page arranged as a table: one column per distinct left edge, one
// row per distinct top edge. Spreadsheets, CSV, plain text and HTML read pages this way.
struct PageGrid
{
    struct Cell
    {
        int row = 0;
        int column = 0;
        QString text;
        ReportFont font;
        int alignment = 0;
        QColor fill;
        QRectF rect;
    };

    QList<double> columnLefts;
    QList<double> columnWidths;
    QList<double> rowTops;
    QList<double> rowHeights;
    QList<Cell> cells; // by row, then column

    static PageGrid build(const PreparedPage &page);
    // Text of every cell as rows of columns; empty strings where nothing is
    QList<QStringList> table() const;
};

// Edges closer than a tolerance are one: the sorted distinct edges of a page's objects
QList<double> clusterEdges(QList<double> values);
// The last of those edges at or before v, within the tolerance
int edgeIndex(const QList<double> &edges, double v);

// Texts of the prepared pages with control characters (tabs, line breaks) made blanks
QString withoutControlCharacters(const QString &text);
// The visible text of a rich text primitive, or the text itself
QString plainTextOf(const PagePrimitive &item);
