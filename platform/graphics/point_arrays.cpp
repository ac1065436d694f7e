/*
 * Converts point arrays between 16-bit integers and doubles and finds the bounds of double points.
 * The array conversions back to 16 bits share one saturating rounding function.
 */
#include "platform/graphics/point_arrays.h"

#include <algorithm>

#include "platform/memory/memory.h"
#include "platform/numbers/math_real.h"

int16_t PtRoundTo16(double x) {
  // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
  const double r = MathFloor(x + 0.5);
  if (r >= 32767.0) return 32767;
  if (r <= -32768.0) return -32768;
  // A NaN fails both range tests above and must be caught before the cast, which is undefined for
  // it.
  if (!(r == r)) return 0;
  return static_cast<int16_t>(r);
}

void PtArrayToDouble(int32_t count, const Point16* points, DblPt* out) {
  for (int32_t i = 0; i < count; ++i) out[i] = DblPt{static_cast<double>(points[i].h), static_cast<double>(points[i].v)};
}

void PtArrayFromDouble(int32_t count, const DblPt* points, Point16* out) {
  for (int32_t i = 0; i < count; ++i) out[i] = Point16{PtRoundTo16(points[i].x), PtRoundTo16(points[i].y)};
}

Point16* PtArrayFromDoubleFree(int32_t count, DblPt* points) {
  // A negative count is treated as zero; the double array is still freed.
  const int32_t n = std::max(count, 0);
  auto* out = static_cast<Point16*>(MemAlloc(static_cast<int32_t>(n * sizeof(Point16))));
  PtArrayFromDouble(n, points, out);
  MemFree(points);
  return out;
}

void DblPtBounds(int32_t count, const DblPt* points, DblBounds* out) {
  DblBounds b{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int32_t i = 1; i < count; ++i) {
    b.minX = std::min(b.minX, points[i].x);
    b.maxX = std::max(b.maxX, points[i].x);
    b.minY = std::min(b.minY, points[i].y);
    b.maxY = std::max(b.maxY, points[i].y);
  }
  *out = b;
}
