#pragma once

#include <QStringList>

// Bounds on the work one template may ask of the engine. Beyond them the engine cuts or
// skips with a warning, so no template, however made, exhausts the memory or the time of
// the front-desk computer. Real templates stay far below every one of them.
namespace ReportLimits {

// A template file, after inflating when compressed
constexpr qsizetype templateBytes = qsizetype(32) * 1024 * 1024;
// Elements and attributes of a template document
constexpr qsizetype templateElements = 50'000;
constexpr qsizetype templateAttributes = 1'000'000;
// Distinct row and column headers of a cross table
constexpr int crossTabRows = 1000;
constexpr int crossTabColumns = 1000;
// A picture decoded from a template or embedded in rich text
constexpr int pictureSide = 10'000;
constexpr qint64 picturePixels = 25'000'000;
// Pictures the engine paints itself (gradients, charts)
constexpr qint64 paintedPixels = 4'000'000;
// The HTML of one rich text object
constexpr qsizetype richTextChars = 1'000'000;
// One warning: it may quote names and text from the template, which may be megabytes long
constexpr qsizetype warningChars = 300;

inline void shortenWarnings(QStringList &warnings)
{
    for (QString &w : warnings) {
        if (w.size() > warningChars)
            w = w.left(warningChars - 1) + QStringLiteral("…");
    }
}

} // namespace ReportLimits
