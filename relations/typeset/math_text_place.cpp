/*
 * Measures the text, aligns its box at the point and derives the baseline from the box's top. With
 * the top left at (10, 20), width 40, ascent 9 and descent 3, the origin is (10, 29) and the
 * bounds end at (50, 32).
 */
#include "relations/typeset/math_text_place.h"

#include <algorithm>

#include "relations/typeset/math_text.h"

void MathTextPlace(Point16 point, AlignFlags anchor, const char* text, Rect16* bounds, Point16* origin) {
  TextExtent extent{};
  MathTextMeasure(text ? text : "", &extent);
  const int32_t w = extent.right, h = extent.ascent + extent.descent;
  Point16 topLeft;
  AlignBoxAtPoint(point, anchor, static_cast<int16_t>(w), Coord16Held(h), &topLeft);
  if (origin) *origin = Point16{topLeft.h, Coord16Held(topLeft.v + extent.ascent)};
  if (bounds) *bounds = Rect16FromXY(topLeft.h, topLeft.v, Coord16Held(topLeft.h + w), Coord16Held(topLeft.v + h));
}
