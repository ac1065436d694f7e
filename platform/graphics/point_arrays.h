// Conversions between 16-bit and double point arrays, and the bounds of double points. Rounding to 16 bits
// is floor(x + 0.5) held to the 16-bit range (a NaN gives 0), so far-off points saturate instead of wrapping.
#pragma once
#include <cstdint>

#include "platform/graphics/geom_outline.h"
#include "platform/graphics/rect16.h"

// Double bounds, fields in this order.
struct DblBounds {
  double minX;
  double maxY;
  double maxX;
  double minY;
};

int16_t PtRoundTo16(double x);  // floor(x + 0.5), saturated
void PtArrayToDouble(int32_t count, const Point16* points, DblPt* out);
void PtArrayFromDouble(int32_t count, const DblPt* points, Point16* out);
// A new Point16 array (MemAlloc) of the points; the double array is freed.
Point16* PtArrayFromDoubleFree(int32_t count, DblPt* points);
void DblPtBounds(int32_t count, const DblPt* points, DblBounds* out);  // count >= 1
