#pragma once

#include "PagePrimitive.h"

#include <QList>

// A band laid out for one print: its final height and primitives relative to its top-left.
struct BandInstance
{
    double height = 0;
    QList<PagePrimitive> items;
};
