#include "SheetLayout.h"

#include "PageGrid.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

// Edges closer than this are one column or row: the same field printed on many rows
constexpr double kTolerance = 2.0;
// Frames and fills belong to a text when they lie within its gaps
constexpr double kFrameReach = 4.0;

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

// A text with what its page says of it, its row counted on its page
struct Placed
{
    SheetLayout::Cell cell;
    double left;
    double right;
};

// A page's texts and the heights of its rows
struct PlacedPage
{
    QList<Placed> texts;
    QList<double> rowHeights;
};

PlacedPage place(const PreparedPage &page)
{
    PlacedPage out;
    QList<double> tops;
    for (const PagePrimitive &item : page.items) {
        if ((item.kind == PagePrimitive::Kind::Text ||
             item.kind == PagePrimitive::Kind::RichText) &&
            !item.text.isEmpty())
            tops.append(item.rect.top());
    }
    const QList<double> rowTops = clusterEdges(tops);
    out.rowHeights.fill(0, rowTops.size());
    for (const PagePrimitive &item : page.items) {
        if ((item.kind != PagePrimitive::Kind::Text &&
             item.kind != PagePrimitive::Kind::RichText) ||
            item.text.isEmpty())
            continue;
        SheetLayout::Cell cell;
        cell.row = edgeIndex(rowTops, item.rect.top());
        cell.text = withoutControlCharacters(plainTextOf(item));
        cell.font = item.font;
        cell.alignment = item.alignment;
        // The object's outline lies around the text's gaps
        const QRectF outline = item.rect.adjusted(-kFrameReach / 2, -kFrameReach / 2,
                                                  kFrameReach / 2, kFrameReach / 2);
        cell.fill = fillUnder(page, item.rect);
        cell.borders = bordersAround(page, outline, &cell.borderColor);
        out.rowHeights[cell.row] = qMax(out.rowHeights[cell.row], item.rect.height());
        out.texts.append({cell, item.rect.left(), item.rect.right()});
    }
    for (int r = 0; r + 1 < rowTops.size(); ++r)
        out.rowHeights[r] = qMax(1.0, rowTops[r + 1] - rowTops[r]);
    return out;
}

} // namespace

SheetLayout::SheetLayout(const PreparedReport &report,
                         const std::function<void(const Cell &)> &eachCell)
    : m_report(report)
{
    // Only the distinct left edges and the distinct sets of them that make a row are kept from
    // the pages: the rows of a list are nearly all alike.
    QMap<double, int> lefts;
    QSet<QList<int>> rowShapes;
    double right = 0;
    for (int i = 0; i < report.pages.size(); ++i) {
        m_pageStarts.append(m_rowCount);
        const PlacedPage page = place(report.pages.at(i));
        m_rowCount += int(page.rowHeights.size());
        QList<QList<int>> leftsOfRow(page.rowHeights.size());
        for (const Placed &p : page.texts) {
            if (eachCell)
                eachCell(p.cell);
            right = qMax(right, p.right);
            auto it = lefts.find(p.left);
            if (it == lefts.end())
                it = lefts.insert(p.left, int(lefts.size()));
            leftsOfRow[p.cell.row].append(*it);
        }
        for (QList<int> &row : leftsOfRow) {
            std::sort(row.begin(), row.end());
            row.erase(std::unique(row.begin(), row.end()), row.end());
            rowShapes.insert(row);
        }
    }

    // Edges, then columns: an edge joins the column before it unless they share a row
    m_edges = clusterEdges(lefts.keys());
    const qsizetype edgeCount = m_edges.size();
    QList<int> edgeOfLeft(lefts.size());
    for (auto it = lefts.cbegin(); it != lefts.cend(); ++it)
        edgeOfLeft[*it] = edgeIndex(m_edges, it.key());
    QList<bool> share(edgeCount * edgeCount, false);
    for (const QList<int> &row : std::as_const(rowShapes)) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            for (qsizetype j = i + 1; j < row.size(); ++j) {
                const int a = edgeOfLeft[row[i]], b = edgeOfLeft[row[j]];
                share[a * edgeCount + b] = share[b * edgeCount + a] = true;
            }
        }
    }
    m_columnOfEdge.fill(0, edgeCount);
    int columnStart = 0;
    for (int e = 0; e < edgeCount; ++e) {
        bool shares = false;
        for (int f = columnStart; f < e && !shares; ++f)
            shares = share[f * edgeCount + e];
        if (m_columnLefts.isEmpty() || shares) {
            m_columnLefts.append(m_edges[e]);
            columnStart = e;
        }
        m_columnOfEdge[e] = int(m_columnLefts.size()) - 1;
    }
    if (!m_columnLefts.isEmpty())
        right = qMax(right, m_columnLefts.last());
    for (int c = 0; c < m_columnLefts.size(); ++c) {
        const double next = c + 1 < m_columnLefts.size() ? m_columnLefts[c + 1] : right;
        m_columnWidths.append(qMax(1.0, next - m_columnLefts[c]));
    }
}

SheetLayout::Page SheetLayout::page(int index) const
{
    const PlacedPage placed = place(m_report.pages.at(index));
    Page page;
    page.firstRow = m_pageStarts.value(index);
    page.rowHeights = placed.rowHeights;
    // Where each row's columns are in `cells`: two texts at one place are one cell
    QHash<std::pair<int, int>, qsizetype> cellAt;
    for (const Placed &p : placed.texts) {
        Cell cell = p.cell;
        cell.row += page.firstRow;
        cell.column = m_columnOfEdge.value(edgeIndex(m_edges, p.left));
        const std::pair<int, int> key(cell.row, cell.column);
        if (const auto same = cellAt.constFind(key); same != cellAt.cend()) {
            page.cells[*same].text += QLatin1Char(' ') + cell.text;
            continue;
        }
        cellAt.insert(key, page.cells.size());
        // Reaches over the following columns up to its right edge
        int last = cell.column;
        while (last + 1 < m_columnLefts.size() && m_columnLefts[last + 1] < p.right - kTolerance)
            ++last;
        cell.columnSpan = last - cell.column + 1;
        page.cells.append(cell);
    }
    std::stable_sort(page.cells.begin(), page.cells.end(), [](const Cell &a, const Cell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    // A span stops before the next text of its row
    for (int i = 0; i + 1 < page.cells.size(); ++i) {
        Cell &c = page.cells[i];
        const Cell &next = page.cells[i + 1];
        if (next.row == c.row)
            c.columnSpan = qMin(c.columnSpan, next.column - c.column);
    }
    return page;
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
