#pragma once

#include "ReportPage.h"

#include <QStringList>

// The bands of one page design sorted into their roles. Headers, group headers and their
// footers belong to the master data band they surround (in the order of their Top).
class ReportStructure
{
public:
    struct DataBlock
    {
        const ReportBand *header = nullptr;
        const ReportBand *data = nullptr;
        const ReportBand *footer = nullptr;
        QList<const ReportBand *> groupHeaders; // outermost first
        QList<const ReportBand *> groupFooters; // same index as the group header, may be null
    };

    static ReportStructure build(const ReportPage &page);

    const ReportBand *title = nullptr;
    const ReportBand *summary = nullptr;
    const ReportBand *pageHeader = nullptr;
    const ReportBand *pageFooter = nullptr;
    const ReportBand *columnHeader = nullptr;
    QList<DataBlock> blocks;
    QStringList warnings;
};
