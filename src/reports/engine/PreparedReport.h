#pragma once

#include "PagePrimitive.h"

#include <QList>
#include <QStringList>

// A page ready to draw: its size in layout units and the primitives on it.
struct PreparedPage
{
    double width = 0;
    double height = 0;
    QList<PagePrimitive> items;
};

// The result of preparing a template with data. `error` is set when the template cannot
// be prepared at all; `warnings` lists what was skipped.
struct PreparedReport
{
    QList<PreparedPage> pages;
    QStringList warnings;
    QString error;

    bool ok() const { return error.isEmpty(); }
};
