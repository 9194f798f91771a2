#pragma once

#include "PreparedPageStore.h"

#include <QList>
#include <QStringList>

// A heading of the report's outline: a group header's `OutlineText` where it printed
struct OutlineEntry
{
    QString text;
    int level = 0; // nesting depth of the group, 0 outermost
    int page = 0;
    double top = 0; // layout units from the page's top edge

    bool operator==(const OutlineEntry &) const = default;
};

// The result of preparing a template with data. `error` is set when the template cannot
// be prepared at all; `warnings` lists what was skipped.
struct PreparedReport
{
    PreparedPageStore pages;
    QStringList warnings;
    QString error;
    // In printing order; empty where the template names no outline texts
    QList<OutlineEntry> outline;

    bool ok() const { return error.isEmpty(); }
};
