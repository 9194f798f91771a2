#pragma once

#include "BandInstance.h"
#include "PreparedReport.h"

// Places laid-out bands on pages from top to bottom and keeps the space the page footer
// needs free. It knows nothing of band kinds; the preparer decides what goes where.
class PageComposer
{
public:
    struct Geometry
    {
        double pageWidth = 0;
        double pageHeight = 0;
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    explicit PageComposer(PreparedReport &report) : m_report(report) {}

    void setGeometry(const Geometry &geometry) { m_geometry = geometry; }
    const Geometry &geometry() const { return m_geometry; }
    void setFooterReserve(double height) { m_footerReserve = height; }

    void beginPage();
    void markContentTop() { m_contentTop = m_y; }
    bool atContentTop() const { return m_y <= m_contentTop + 0.001; }
    bool fits(double height) const;
    double freeSpace() const;
    void place(const BandInstance &band, double x);
    void placeAt(const BandInstance &band, double x, double y);
    void placeItems(const QList<PagePrimitive> &items, double dx, double dy);

    int pageCount() const { return int(m_report.pages.size()); }
    double currentY() const { return m_y; }

private:
    PreparedReport &m_report;
    Geometry m_geometry;
    double m_footerReserve = 0;
    double m_y = 0;
    double m_contentTop = 0;
};
