#pragma once

#include "ChartPainter.h"

// Draws the report engine's charts with Qt Charts.
namespace ChartDrawing {
QImage draw(const ChartData &data);
// Makes the engine draw its charts through draw().
void install();
} // namespace ChartDrawing
