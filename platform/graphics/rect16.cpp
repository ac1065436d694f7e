/*
 * Packs, combines, cuts, maps and scales 16-bit rectangles and points, holding no state between
 * calls. Sums and differences are worked out in 32 bits and cut back through Wrap, while mapped
 * and scaled edges go through RoundToShort, which clamps instead. The functions that combine or
 * move rectangles take them by value, so the output may be one of the inputs.
 */
#include "platform/graphics/rect16.h"

#include <algorithm>
#include <cmath>

#include "host/raster/region.h"

namespace {

int16_t Wrap(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// The casts through uint16_t stop a negative low half from filling the high half with ones: low -1
// and high 2 give 0x0002FFFF.
uint32_t PackHalves(int16_t low, int16_t high) {
  return static_cast<uint16_t>(low) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16;
}

int16_t LowHalf(uint32_t word) { return static_cast<int16_t>(static_cast<uint16_t>(word)); }
int16_t HighHalf(uint32_t word) { return static_cast<int16_t>(static_cast<uint16_t>(word >> 16)); }

// Halves round towards positive infinity, so 2.5 gives 3 and -2.5 gives -2; results past either
// end are clamped.
int16_t RoundToShort(double x) {
  double rounded = std::floor(x + 0.5);
  if (!(rounded >= -32768.0)) return -32768;  // also NaN
  if (rounded > 32767.0) return 32767;
  return static_cast<int16_t>(rounded);
}

// Works in double so that the product cannot overflow before the division. With value 5, a source
// from 0 of size 10 and a destination from 100 of size 25, the result is 100 + 12.5, rounded to
// 113.
int16_t MapEdge(int16_t value, int16_t srcFrom, int32_t srcSize, int16_t dstFrom, int32_t dstSize) {
  if (srcSize == 0) return dstFrom;
  return RoundToShort(dstFrom + static_cast<double>(value - srcFrom) * dstSize / srcSize);
}

}  // namespace

uint32_t Point16Pack(Point16 p) { return PackHalves(p.h, p.v); }
Point16 Point16Unpack(uint32_t word) { return Point16{LowHalf(word), HighHalf(word)}; }

void Rect16Pack(Rect16 r, uint32_t* first, uint32_t* second) {
  *first = PackHalves(r.top, r.left);
  *second = PackHalves(r.bottom, r.right);
}

Rect16 Rect16Unpack(uint32_t first, uint32_t second) {
  return Rect16{LowHalf(first), HighHalf(first), LowHalf(second), HighHalf(second)};
}

Rect16 Rect16FromXY(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Rect16{Wrap(top), Wrap(left), Wrap(bottom), Wrap(right)};
}

// 40000 gives 32767 here, where Rect16FromXY would give -25536.
int16_t Coord16Held(int32_t x) { return static_cast<int16_t>(x < -32768 ? -32768 : x > 32767 ? 32767 : x); }

// A span over 32767 comes out negative: left -30000 and right 30000 give a width of -5536.
void RectSize(Rect16 r, int16_t* width, int16_t* height) {
  if (width) *width = Wrap(r.right - r.left);
  if (height) *height = Wrap(r.bottom - r.top);
}

// The division truncates towards zero, so edges -3 and 0 centre on -1, not -2.
void RectCenter(Rect16 r, Point16* out) {
  *out = Point16{Wrap((r.left + r.right) / 2), Wrap((r.top + r.bottom) / 2)};
}

bool RectsOverlap(Rect16 a, Rect16 b) {
  return a.right >= b.left && b.right >= a.left && a.bottom >= b.top && b.bottom >= a.top;
}

// Starts from points[0] without testing count, so at least one point is required.
void RectBoundPoints(int32_t count, const Point16* points, Rect16* out) {
  Rect16 r{points[0].v, points[0].h, points[0].v, points[0].h};
  for (int32_t i = 1; i < count; ++i) {
    r.left = std::min(r.left, points[i].h);
    r.right = std::max(r.right, points[i].h);
    r.top = std::min(r.top, points[i].v);
    r.bottom = std::max(r.bottom, points[i].v);
  }
  *out = r;
}

void RectFromPoints(Point16 p, Point16 q, Rect16* out) {
  *out = Rect16{std::min(p.v, q.v), std::min(p.h, q.h), std::max(p.v, q.v), std::max(p.h, q.h)};
}

void RectUnion(Rect16 a, Rect16 b, Rect16* out) {
  *out = Rect16{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                std::max(a.right, b.right)};
}

void RectIntersect(Rect16 a, Rect16 b, Rect16* out) {
  *out = Rect16{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                std::min(a.right, b.right)};
}

bool RectInside(Rect16 a, Rect16 b) {
  return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

// Cuts a down towards the part shared with b, writing out each strip as it comes off, so the
// pieces do not overlap. Taking columns 3 to 7 of rows 2 to 6 out of a 10 by 10 square at 0 gives
// rows 0 to 2 and 6 to 10 at full width, then columns 0 to 3 and 7 to 10 of rows 2 to 6.
int32_t RectSubtract(Rect16 a, Rect16 b, Rect16 out[4]) {
  if (!RectsOverlap(a, b)) {
    out[0] = a;
    return 1;
  }
  int32_t n = 0;
  if (a.top < b.top) {
    out[n++] = Rect16{a.top, a.left, b.top, a.right};
    a.top = b.top;
  }
  if (b.bottom >= a.top && b.bottom < a.bottom) {
    out[n++] = Rect16{b.bottom, a.left, a.bottom, a.right};
    a.bottom = b.bottom;
  }
  // Side bands of a remainder with no height would be empty (rectangles that only touch): none is made.
  if (a.left < b.left && b.left <= a.right && a.top < a.bottom) {
    out[n++] = Rect16{a.top, a.left, a.bottom, b.left};
    a.left = b.left;
  }
  if (b.right >= a.left && b.right < a.right && a.top < a.bottom) {
    out[n++] = Rect16{a.top, b.right, a.bottom, a.right};
    a.right = b.right;
  }
  return n;
}

void RectGrowSides(Rect16 r, int16_t left, int16_t top, int16_t bottom, int16_t right, Rect16* out) {
  *out = Rect16{Wrap(r.top - top), Wrap(r.left - left), Wrap(r.bottom + bottom), Wrap(r.right + right)};
}

// RectGrowSides takes bottom before right, hence dh, dv, dv, dh; negative amounts shrink the
// rectangle and can invert it.
void RectGrow(Rect16 r, int16_t dh, int16_t dv, Rect16* out) { RectGrowSides(r, dh, dv, dv, dh, out); }

void RectOffset(Rect16 r, int16_t dh, int16_t dv, Rect16* out) {
  *out = Rect16{Wrap(r.top + dv), Wrap(r.left + dh), Wrap(r.bottom + dv), Wrap(r.right + dh)};
}

void PtOffset(Point16 p, int16_t dh, int16_t dv, Point16* out) { *out = Point16{Wrap(p.h + dh), Wrap(p.v + dv)}; }

void PtsOffset(int32_t count, const Point16* points, int16_t dh, int16_t dv, Point16* out) {
  for (int32_t i = 0; i < count; ++i) PtOffset(points[i], dh, dv, &out[i]);
}

// All points get the same shift: v values 3, 8 and 5 moved to 20 are shifted by 12 and become 15,
// 20 and 17. With no points, out is not written.
void PtsMoveBottomTo(int32_t count, const Point16* points, int16_t v, Point16* out) {
  if (count <= 0) return;
  int16_t bottom = points[0].v;
  for (int32_t i = 1; i < count; ++i) bottom = std::max(bottom, points[i].v);
  PtsOffset(count, points, 0, Wrap(v - bottom), out);
}

void PtAdd(Point16 a, Point16 b, Point16* out) { *out = Point16{Wrap(a.h + b.h), Wrap(a.v + b.v)}; }
void PtSub(Point16 a, Point16 b, Point16* out) { *out = Point16{Wrap(a.h - b.h), Wrap(a.v - b.v)}; }

bool RectIsOrdered(Rect16 r) { return r.right >= r.left && r.bottom >= r.top; }

bool RectEqual(Rect16 a, Rect16 b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

void RectMap(Rect16 src, Rect16 r, Rect16 dst, Rect16* out) {
  // Sides are kept in 32 bits because a width can reach 65535, which does not fit int16_t.
  int32_t sw = src.right - src.left, sh = src.bottom - src.top;
  int32_t dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  *out = Rect16{MapEdge(r.top, src.top, sh, dst.top, dh), MapEdge(r.left, src.left, sw, dst.left, dw),
                MapEdge(r.bottom, src.top, sh, dst.top, dh), MapEdge(r.right, src.left, sw, dst.left, dw)};
}

void RectScale(Rect16 r, double sx, double sy, Rect16* out) {
  *out = Rect16{RoundToShort(r.top * sy), RoundToShort(r.left * sx), RoundToShort(r.bottom * sy),
                RoundToShort(r.right * sx)};
}

void Rect16ToRECT(const Rect16* r, HostRect* out) { *out = HostRect{r->left, r->top, r->right, r->bottom}; }

void RECTToRect16(const HostRect* r, Rect16* out) { *out = Rect16FromXY(r->left, r->top, r->right, r->bottom); }
