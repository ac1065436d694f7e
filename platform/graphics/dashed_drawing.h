// Dashed lines, frames and rounded bars with holes, and thick and dashed thick segments, on the current port
// with the current style. Dashed lines and bars take inclusive ends; a thick segment of thickness t is the
// outline of half width t (2t wide, t beyond each end). A dashed thick line keeps its dash phase in the
// caller's double, so a polyline drawn segment by segment continues its pattern. A piece of one pixel (a line
// from a point to itself draws nothing) is drawn as that pixel.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

struct DashHole {
  int16_t start;
  int16_t end;
};

// Pieces of dash pixels from min(x1, x2) to max(x1, x2), gap - 1 pixels apart; gap 0 (or a pattern that
// would not advance) solid, dash 0 nothing.
void DrawDashedHLine(int16_t x1, int16_t y, int16_t x2, int16_t dash, int16_t gap);
void DrawDashedVLine(int16_t x, int16_t y1, int16_t y2, int16_t dash, int16_t gap);
void DrawDashedFrame(Rect16 r, int16_t dash, int16_t gap);

// A bar along y (vertical) or x over the inclusive box, without the pixels of the holes: gap 0 a filled bar,
// dash 0 nothing, else rounded pieces of w x dash with w x gap between them (w the bar's thickness).
void DrawDashedBarAround(bool vertical, int16_t left, int16_t top, int16_t right, int16_t bottom, int32_t holeCount,
                         const DashHole* holes, int16_t dash, int16_t gap);

// Far-off end points are clipped to a box inside the 16-bit range first, so the visible part keeps its
// direction.
void DrawThickSegment(double x1, double y1, double x2, double y2, int16_t thickness);
// The phase lies in [0, dash + gap): below dash inside a dash, else inside a gap; a phase outside is taken
// modulo the period. dash 0 draws nothing, gap 0 (or below) the whole segment; the phase is then unchanged.
void DrawDashedThickLine(double x1, double y1, double x2, double y2, uint16_t dash, int16_t gap, double* phase,
                         double thickness);
