#pragma once

#include "PreparedReport.h"

#include <QTextStream>

// Writes prepared pages as stable, line-based text (two decimals, fixed field order) for
// golden-file comparisons and scripts.
class PreparedReportDumper
{
public:
    static void dump(const PreparedReport &report, QTextStream &out);
    static QString dumpToString(const PreparedReport &report);

private:
    static void dumpItem(const PagePrimitive &item, QTextStream &out);
};
