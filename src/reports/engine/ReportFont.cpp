#include "ReportFont.h"

#include <QtMath>

QFont ReportFont::toQFont() const
{
    QFont f(family);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    // Same glyph widths on screen, printer and PDF, so measured heights hold everywhere.
    f.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: "fi" must stay two letters for search and copy in the PDF
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}
