#include "PageComposer.h"

namespace {
PagePrimitive moved(PagePrimitive p, double dx, double dy)
{
    p.rect.translate(dx, dy);
    p.line.translate(dx, dy);
    p.polygon.translate(dx, dy);
    return p;
}
} // namespace

void PageComposer::beginPage()
{
    PreparedPage page;
    page.width = m_geometry.pageWidth;
    page.height = m_geometry.pageHeight;
    m_report.pages.append(page);
    m_y = m_geometry.top;
    m_contentTop = m_y;
}

double PageComposer::freeSpace() const
{
    return m_geometry.pageHeight - m_geometry.bottom - m_footerReserve - m_y;
}

bool PageComposer::fits(double height) const
{
    return height <= freeSpace() + 0.001;
}

void PageComposer::place(const BandInstance &band, double x)
{
    placeAt(band, x, m_y);
    m_y += band.height;
}

void PageComposer::placeAt(const BandInstance &band, double x, double y)
{
    placeItems(band.items, x, y);
}

void PageComposer::placeItems(const QList<PagePrimitive> &items, double dx, double dy)
{
    if (m_report.pages.isEmpty())
        beginPage();
    QList<PagePrimitive> &target = m_report.pages.lastForWriting().items;
    for (const PagePrimitive &p : items)
        target.append(moved(p, dx, dy));
}
