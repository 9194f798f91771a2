#pragma once

#include "DisplayFormat.h"

#include <QList>
#include <QVariant>

// The display formats the inspector offers, in the Turkish forms a desk clerk expects, each
// with a sample value to show how it prints.
namespace DisplayFormats {
struct Preset
{
    QString label;
    DisplayFormat format;
};

const QList<Preset> &presets();
// The value a sample of a format of this kind is made from
QVariant sampleValue(DisplayFormat::Kind kind);
// How the sample value prints in `format`, as the engine formats it
QString sample(const DisplayFormat &format);
// The preset `format` is, or -1
int indexOf(const DisplayFormat &format);
} // namespace DisplayFormats
