/*
 * Measures a text with the installed math service, or as ordinary text without one, and aligns its
 * box at a point; either result may be null.
 */
#include "controls/math_text_place_standin.h"

#include "controls/alignment.h"
#include "controls/kit_services.h"
#include "platform/fonts/text_measure.h"

void MathTextPlace(uint32_t point, int32_t anchor, const char* text, Rect16* bounds, Point16* origin) {
  TextExtent e{};
  if (Kit().mathTextMeasure) Kit().mathTextMeasure(text, &e);
  else TextMeasure(text, &e);
  const int16_t w = e.advance, h = static_cast<int16_t>(e.ascent + e.descent);
  Point16 top{};
  AlignBoxAtPoint(point, static_cast<uint32_t>(anchor), w, h, &top);
  // The origin lies on the baseline: a top of 100 and an ascent of 12 give 112.
  if (origin) *origin = Point16{top.h, static_cast<int16_t>(top.v + e.ascent)};
  if (bounds) *bounds = Rect16{top.v, top.h, static_cast<int16_t>(top.v + h), static_cast<int16_t>(top.h + w)};
}
