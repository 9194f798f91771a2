#include "ReportStructure.h"

#include <algorithm>

ReportStructure ReportStructure::build(const ReportPage &page)
{
    ReportStructure s;
    QList<const ReportBand *> sorted;
    for (const ReportBand &b : page.bands) {
        if (b.visible)
            sorted.append(&b);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ReportBand *a, const ReportBand *b) { return a->top < b->top; });

    const ReportBand *pendingHeader = nullptr;
    QList<const ReportBand *> pendingGroups;
    DataBlock *last = nullptr;
    int footersSeen = 0;

    for (const ReportBand *b : sorted) {
        switch (b->kind) {
        case ReportBand::Kind::ReportTitle:
            if (!s.title)
                s.title = b;
            break;
        case ReportBand::Kind::ReportSummary:
            if (!s.summary)
                s.summary = b;
            break;
        case ReportBand::Kind::PageHeader:
            if (!s.pageHeader)
                s.pageHeader = b;
            break;
        case ReportBand::Kind::PageFooter:
            if (!s.pageFooter)
                s.pageFooter = b;
            break;
        case ReportBand::Kind::ColumnHeader:
            if (!s.columnHeader)
                s.columnHeader = b;
            break;
        case ReportBand::Kind::Header:
            pendingHeader = b;
            break;
        case ReportBand::Kind::GroupHeader:
            pendingGroups.append(b);
            break;
        case ReportBand::Kind::MasterData: {
            DataBlock block;
            block.header = pendingHeader;
            block.data = b;
            block.groupHeaders = pendingGroups;
            block.groupFooters = QList<const ReportBand *>(pendingGroups.size(), nullptr);
            s.blocks.append(block);
            last = &s.blocks.last();
            footersSeen = 0;
            pendingHeader = nullptr;
            pendingGroups.clear();
            break;
        }
        case ReportBand::Kind::GroupFooter:
            // The first group footer below the data closes the innermost group
            if (last && footersSeen < last->groupHeaders.size()) {
                last->groupFooters[last->groupHeaders.size() - 1 - footersSeen] = b;
                ++footersSeen;
            } else {
                s.warnings.append(
                    QStringLiteral("Grup başlığı olmayan grup altlığı atlandı: %1").arg(b->name));
            }
            break;
        case ReportBand::Kind::Footer:
            if (last && !last->footer)
                last->footer = b;
            else
                s.warnings.append(
                    QStringLiteral("Veri bandı olmayan altlık atlandı: %1").arg(b->name));
            break;
        case ReportBand::Kind::ColumnFooter:
            s.warnings.append(
                QStringLiteral("Sütun altlığı desteklenmiyor, atlandı: %1").arg(b->name));
            break;
        case ReportBand::Kind::Unsupported:
            s.warnings.append(
                QStringLiteral("Desteklenmeyen bant atlandı: %1 (%2)").arg(b->className, b->name));
            break;
        }
    }
    if (pendingHeader)
        s.warnings.append(
            QStringLiteral("Veri bandı olmayan başlık atlandı: %1").arg(pendingHeader->name));
    for (const ReportBand *g : pendingGroups)
        s.warnings.append(
            QStringLiteral("Veri bandı olmayan grup başlığı atlandı: %1").arg(g->name));
    return s;
}
