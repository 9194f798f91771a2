#include "SheetLayout.h"

#include "PageGrid.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

// Edges closer than this are one column or row: the same field printed on many rows
constexpr double kTolerance = 2.0;
// Frames and fills belong to a text when they lie within its gaps
constexpr double kFrameReach = 4.0;

// A text with what its page says of it, taken while the page is at hand: pages are read one
// at a time
struct Placed
{
    SheetLayout::Cell cell;
    int row;
    double left;
    double right;
};

// Sides of the frame drawn around `r` on `page`, and their colour
int bordersAround(const PreparedPage &page, const QRectF &r, QColor *color)
{
    int sides = 0;
    auto near = [](double a, double b) { return qAbs(a - b) <= kFrameReach; };
    for (const PagePrimitive &p : page.items) {
        if (!p.penColor.isValid() || p.penWidth <= 0)
            continue;
        if (p.kind == PagePrimitive::Kind::Rect && near(p.rect.left(), r.left()) &&
            near(p.rect.right(), r.right()) && near(p.rect.top(), r.top()) &&
            near(p.rect.bottom(), r.bottom())) {
            sides = ReportFrame::All;
            *color = p.penColor;
            continue;
        }
        if (p.kind != PagePrimitive::Kind::Line)
            continue;
        const QLineF l = p.line;
        const double x1 = qMin(l.x1(), l.x2()), x2 = qMax(l.x1(), l.x2());
        const double y1 = qMin(l.y1(), l.y2()), y2 = qMax(l.y1(), l.y2());
        const bool horizontal =
            qAbs(y2 - y1) < 0.5 && x1 <= r.left() + kFrameReach && x2 >= r.right() - kFrameReach;
        const bool vertical =
            qAbs(x2 - x1) < 0.5 && y1 <= r.top() + kFrameReach && y2 >= r.bottom() - kFrameReach;
        int side = 0;
        if (horizontal && near(y1, r.top()))
            side = ReportFrame::Top;
        else if (horizontal && near(y1, r.bottom()))
            side = ReportFrame::Bottom;
        else if (vertical && near(x1, r.left()))
            side = ReportFrame::Left;
        else if (vertical && near(x1, r.right()))
            side = ReportFrame::Right;
        if (side) {
            sides |= side;
            *color = p.penColor;
        }
    }
    return sides;
}

QColor fillUnder(const PreparedPage &page, const QRectF &r)
{
    QColor fill;
    for (const PagePrimitive &p : page.items) {
        if (p.kind == PagePrimitive::Kind::Rect && p.fillColor.isValid() &&
            p.rect.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(r))
            fill = p.fillColor;
    }
    return fill;
}

} // namespace

SheetLayout SheetLayout::build(const PreparedReport &report)
{
    SheetLayout sheet;
    QList<Placed> placed;
    for (const PreparedPage &page : report.pages) {
        sheet.pageStarts.append(int(sheet.rowHeights.size()));
        QList<double> tops;
        for (const PagePrimitive &item : page.items) {
            if ((item.kind == PagePrimitive::Kind::Text ||
                 item.kind == PagePrimitive::Kind::RichText) &&
                !item.text.isEmpty())
                tops.append(item.rect.top());
        }
        const QList<double> rowTops = clusterEdges(tops);
        const int first = int(sheet.rowHeights.size());
        for (int r = 0; r < rowTops.size(); ++r)
            sheet.rowHeights.append(0);
        for (const PagePrimitive &item : page.items) {
            if ((item.kind != PagePrimitive::Kind::Text &&
                 item.kind != PagePrimitive::Kind::RichText) ||
                item.text.isEmpty())
                continue;
            const int row = first + edgeIndex(rowTops, item.rect.top());
            Cell cell;
            cell.row = row;
            cell.text = withoutControlCharacters(plainTextOf(item));
            cell.font = item.font;
            cell.alignment = item.alignment;
            // The object's outline lies around the text's gaps
            const QRectF outline = item.rect.adjusted(-kFrameReach / 2, -kFrameReach / 2,
                                                      kFrameReach / 2, kFrameReach / 2);
            cell.fill = fillUnder(page, item.rect);
            cell.borders = bordersAround(page, outline, &cell.borderColor);
            placed.append({cell, row, item.rect.left(), item.rect.right()});
            sheet.rowHeights[row] = qMax(sheet.rowHeights[row], item.rect.height());
        }
        for (int r = 0; r + 1 < rowTops.size(); ++r)
            sheet.rowHeights[first + r] = qMax(1.0, rowTops[r + 1] - rowTops[r]);
    }

    // Edges, then columns: an edge joins the column before it unless they share a row
    QList<double> lefts;
    for (const Placed &p : placed)
        lefts.append(p.left);
    const QList<double> edges = clusterEdges(lefts);
    QList<QSet<int>> edgeRows(edges.size());
    for (const Placed &p : placed)
        edgeRows[edgeIndex(edges, p.left)].insert(p.row);
    QList<int> columnOfEdge(edges.size(), 0);
    QList<double> columnLefts;
    QSet<int> rowsOfColumn;
    for (int e = 0; e < edges.size(); ++e) {
        if (columnLefts.isEmpty() || rowsOfColumn.intersects(edgeRows[e])) {
            columnLefts.append(edges[e]);
            rowsOfColumn.clear();
        }
        rowsOfColumn.unite(edgeRows[e]);
        columnOfEdge[e] = int(columnLefts.size()) - 1;
    }

    double right = columnLefts.isEmpty() ? 0 : columnLefts.last();
    // Where each row's columns are in `cells`: a long report has hundreds of thousands of them
    QHash<quint64, qsizetype> cellAt;
    for (const Placed &p : placed) {
        Cell cell = p.cell;
        cell.column = columnOfEdge[edgeIndex(edges, p.left)];
        right = qMax(right, p.right);
        const quint64 key = (quint64(quint32(cell.row)) << 32) | quint32(cell.column);
        if (const auto same = cellAt.constFind(key); same != cellAt.cend()) {
            sheet.cells[*same].text += QLatin1Char(' ') + cell.text;
            continue;
        }
        cellAt.insert(key, sheet.cells.size());
        // Reaches over the following columns up to its right edge
        int last = cell.column;
        while (last + 1 < columnLefts.size() && columnLefts[last + 1] < p.right - kTolerance)
            ++last;
        cell.columnSpan = last - cell.column + 1;
        sheet.cells.append(cell);
    }
    for (int c = 0; c < columnLefts.size(); ++c) {
        const double next = c + 1 < columnLefts.size() ? columnLefts[c + 1] : right;
        sheet.columnWidths.append(qMax(1.0, next - columnLefts[c]));
    }
    std::sort(sheet.cells.begin(), sheet.cells.end(), [](const Cell &a, const Cell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    // A span stops before the next text of its row
    for (int i = 0; i + 1 < sheet.cells.size(); ++i) {
        Cell &c = sheet.cells[i];
        const Cell &next = sheet.cells[i + 1];
        if (next.row == c.row)
            c.columnSpan = qMin(c.columnSpan, next.column - c.column);
    }
    return sheet;
}

QList<QStringList> SheetLayout::table() const
{
    QList<QStringList> rows(rowHeights.size(), QStringList(columnWidths.size()));
    for (const Cell &c : cells)
        rows[c.row][c.column] = c.text;
    return rows;
}

std::optional<double> spreadsheetNumber(const QString &text)
{
    // Up to nine whole digits: counts, room numbers and amounts; longer digit runs are
    // identity and telephone numbers, which must keep every digit as written
    static const QRegularExpression grouped(
        QStringLiteral(R"(^-?[1-9]\d{0,2}(,\d{3}){1,2}(\.\d+)?$)"));
    static const QRegularExpression pointed(QStringLiteral(R"(^-?(0|[1-9]\d{0,8})(\.\d+)?$)"));
    static const QRegularExpression comma(
        QStringLiteral(R"(^-?(0|[1-9]\d{0,8}),(\d{1,2}|\d{4,})$)"));
    QString t = text;
    if (grouped.match(t).hasMatch())
        t.remove(QLatin1Char(','));
    else if (comma.match(t).hasMatch())
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    else if (!pointed.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}
