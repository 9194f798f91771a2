#pragma once

#include <QPageLayout>

struct ReportPage;

// A template page's paper, orientation and margins as the page setup dialog shows them, and
// back: what "Sayfa Ayarları" starts from and what it leaves in the template.
namespace PageSetup {
QPageLayout layoutOf(const ReportPage &page);
void apply(const QPageLayout &layout, ReportPage &page);
} // namespace PageSetup
