#include "PageSetup.h"

#include "ReportPage.h"

#include <QSizeF>

QPageLayout PageSetup::layoutOf(const ReportPage &page)
{
    // The template keeps the measures as the paper lies; a page size is always upright.
    const QSizeF upright(qMin(page.paperWidth, page.paperHeight),
                         qMax(page.paperWidth, page.paperHeight));
    const bool landscape = page.landscape || page.paperWidth > page.paperHeight;
    QPageLayout layout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
    // Margins wider than the paper allows are the template's own; they are shown as they are.
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(
        QMarginsF(page.leftMargin, page.topMargin, page.rightMargin, page.bottomMargin));
    return layout;
}

void PageSetup::apply(const QPageLayout &layout, ReportPage &page)
{
    const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
    const double shortSide = qMin(paper.width(), paper.height());
    const double longSide = qMax(paper.width(), paper.height());
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    page.paperWidth = landscape ? longSide : shortSide;
    page.paperHeight = landscape ? shortSide : longSide;
    page.landscape = landscape;
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    page.leftMargin = margins.left();
    page.topMargin = margins.top();
    page.rightMargin = margins.right();
    page.bottomMargin = margins.bottom();
}
