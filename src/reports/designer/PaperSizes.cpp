/*
 * Holds a fixed list of papers, each with upright measures in millimetres and a printer code, and
 * matches or applies them to a page. indexOf compares the page's short and long sides with each
 * paper, so a turned page still matches; apply copies the measures in the page's orientation and
 * writes the code into the page's extra attributes under PaperSize. The last entry is the custom
 * one, which has no measures and only sets its code.
 */
#include "PaperSizes.h"

#include "ReportPage.h"

#include <cmath>

namespace {
// Codes as the printer interface of the layout's home system numbers them
constexpr int kCustomCode = 256;

// Measures within 0.6 mm count as equal: a 216 × 279 page matches Letter (215.9 × 279.4), as the
// differences 0.1 and 0.4 are both under 0.6.
bool near(double a, double b)
{
    return std::abs(a - b) < 0.6;
}

// The name is compared ignoring case, so an existing attribute is rewritten instead of a second
// one being appended.
void setCode(ReportPage &page, int code)
{
    for (XmlAttribute &a : page.extraAttributes) {
        if (a.name.compare(QLatin1String("PaperSize"), Qt::CaseInsensitive) == 0) {
            a.value = QString::number(code);
            return;
        }
    }
    page.extraAttributes.append({QStringLiteral("PaperSize"), QString::number(code)});
}
} // namespace

const QList<PaperSizes::Paper> &PaperSizes::papers()
{
    // Built once on first use. The custom entry must stay last, as customIndex takes the last
    // position.
    static const QList<Paper> list{
        {QStringLiteral("A4 (210 × 297 mm)"), 210, 297, 9},
        {QStringLiteral("A5 (148 × 210 mm)"), 148, 210, 11},
        {QStringLiteral("A3 (297 × 420 mm)"), 297, 420, 8},
        {QStringLiteral("B5 (182 × 257 mm)"), 182, 257, 13},
        {QStringLiteral("Letter (216 × 279 mm)"), 215.9, 279.4, 1},
        {QStringLiteral("Legal (216 × 356 mm)"), 215.9, 355.6, 5},
        {QStringLiteral("Zarf DL (110 × 220 mm)"), 110, 220, 27},
        {QStringLiteral("Özel"), 0, 0, kCustomCode},
    };
    return list;
}

int PaperSizes::customIndex()
{
    return int(papers().size()) - 1;
}

int PaperSizes::indexOf(const ReportPage &page)
{
    const double shortSide = std::min(page.paperWidth, page.paperHeight);
    const double longSide = std::max(page.paperWidth, page.paperHeight);
    // The custom entry is left out of the search, so its 0 × 0 measures are never matched.
    for (int i = 0; i < customIndex(); ++i) {
        const Paper &p = papers()[i];
        if (near(p.width, shortSide) && near(p.height, longSide))
            return i;
    }
    return customIndex();
}

void PaperSizes::apply(int index, ReportPage &page)
{
    // An index outside the list leaves the page as it was, code included.
    if (index < 0 || index >= papers().size())
        return;
    const Paper &p = papers()[index];
    if (index != customIndex()) {
        // A landscape page takes the paper turned: A4 gives width 297 and height 210.
        page.paperWidth = page.landscape ? p.height : p.width;
        page.paperHeight = page.landscape ? p.width : p.height;
    }
    setCode(page, p.code);
}

void PaperSizes::setLandscape(bool landscape, ReportPage &page)
{
    // Keeps the paper and the PaperSize code: a 210 × 297 page turned landscape becomes 297 × 210,
    // and asking for the orientation it already has changes nothing.
    const double shortSide = std::min(page.paperWidth, page.paperHeight);
    const double longSide = std::max(page.paperWidth, page.paperHeight);
    page.paperWidth = landscape ? longSide : shortSide;
    page.paperHeight = landscape ? shortSide : longSide;
    page.landscape = landscape;
}
