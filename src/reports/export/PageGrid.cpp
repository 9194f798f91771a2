#include "PageGrid.h"

#include "RichTextDocument.h"

#include <algorithm>

namespace {

// Edges closer than this are one column or row: the same field printed on many rows
constexpr double kTolerance = 2.0;

} // namespace

QList<double> clusterEdges(QList<double> values)
{
    std::sort(values.begin(), values.end());
    QList<double> out;
    for (double v : values) {
        if (out.isEmpty() || v - out.last() > kTolerance)
            out.append(v);
    }
    return out;
}

int edgeIndex(const QList<double> &edges, double v)
{
    int best = 0;
    for (int i = 0; i < edges.size(); ++i) {
        if (edges[i] <= v + kTolerance)
            best = i;
    }
    return best;
}

QString withoutControlCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            out += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control)
            out += c;
    }
    return out;
}

QString plainTextOf(const PagePrimitive &item)
{
    if (item.kind == PagePrimitive::Kind::RichText) {
        RichTextDocument doc;
        doc.load(item.text);
        return doc.toPlainText();
    }
    return item.text;
}

PageGrid PageGrid::build(const PreparedPage &page)
{
    PageGrid grid;
    QList<const PagePrimitive *> texts;
    QList<double> lefts, tops;
    for (const PagePrimitive &item : page.items) {
        if ((item.kind == PagePrimitive::Kind::Text ||
             item.kind == PagePrimitive::Kind::RichText) &&
            !item.text.isEmpty()) {
            texts.append(&item);
            lefts.append(item.rect.left());
            tops.append(item.rect.top());
        }
    }
    grid.columnLefts = clusterEdges(lefts);
    grid.rowTops = clusterEdges(tops);
    grid.columnWidths.fill(0, grid.columnLefts.size());
    grid.rowHeights.fill(0, grid.rowTops.size());
    for (const PagePrimitive *t : texts) {
        Cell cell;
        cell.row = edgeIndex(grid.rowTops, t->rect.top());
        cell.column = edgeIndex(grid.columnLefts, t->rect.left());
        cell.text = plainTextOf(*t);
        cell.font = t->font;
        cell.alignment = t->alignment;
        cell.rect = t->rect;
        // A filled rectangle under the text is the cell's background
        for (const PagePrimitive &item : page.items) {
            if (item.kind == PagePrimitive::Kind::Rect && item.fillColor.isValid() &&
                item.rect.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance)
                    .contains(t->rect))
                cell.fill = item.fillColor;
        }
        grid.rowHeights[cell.row] = qMax(grid.rowHeights[cell.row], t->rect.height());
        auto same = std::find_if(grid.cells.begin(), grid.cells.end(), [&](const Cell &c) {
            return c.row == cell.row && c.column == cell.column;
        });
        if (same != grid.cells.end())
            same->text += QLatin1Char(' ') + cell.text;
        else
            grid.cells.append(cell);
    }
    for (int c = 0; c < grid.columnLefts.size(); ++c) {
        double right = grid.columnLefts[c];
        for (const Cell &cell : grid.cells) {
            if (cell.column == c)
                right = qMax(right, cell.rect.right());
        }
        const double next = c + 1 < grid.columnLefts.size() ? grid.columnLefts[c + 1] : right;
        grid.columnWidths[c] = qMax(1.0, next - grid.columnLefts[c]);
    }
    for (int r = 0; r < grid.rowTops.size(); ++r) {
        if (r + 1 < grid.rowTops.size())
            grid.rowHeights[r] = qMax(1.0, grid.rowTops[r + 1] - grid.rowTops[r]);
    }
    std::sort(grid.cells.begin(), grid.cells.end(), [](const Cell &a, const Cell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return grid;
}

QList<QStringList> PageGrid::table() const
{
    QList<QStringList> rows(rowTops.size(), QStringList(columnLefts.size()));
    for (const Cell &c : cells)
        rows[c.row][c.column] = c.text;
    return rows;
}
