// Rect16 and Point16, the 16-bit geometry of all drawing, and the pure functions on them. A rectangle's right
// and bottom are exclusive for fills and frames. Packed by value, a point is one word (h low, v high) and a
// rectangle two (top low and left high, then bottom low and right high): the horizontal coordinate sits in the
// opposite half in the two packings. Results that do not fit 16 bits wrap, as 16-bit arithmetic does.
#pragma once
#include <cstdint>

struct HostRect;

struct Rect16 {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

struct Point16 {
  int16_t h;
  int16_t v;
};

uint32_t Point16Pack(Point16 p);
Point16 Point16Unpack(uint32_t word);
void Rect16Pack(Rect16 r, uint32_t* first, uint32_t* second);
Rect16 Rect16Unpack(uint32_t first, uint32_t second);
Rect16 Rect16FromXY(int32_t left, int32_t top, int32_t right, int32_t bottom);
// A coordinate held to the 16-bit range (where wrapping would move a far-off point to the other side).
int16_t Coord16Held(int32_t x);

void RectSize(Rect16 r, int16_t* width, int16_t* height);  // either may be null
void RectCenter(Rect16 r, Point16* out);
bool RectsOverlap(Rect16 a, Rect16 b);  // rectangles that only touch overlap
void RectBoundPoints(int32_t count, const Point16* points, Rect16* out);  // right and bottom not plus one
void RectFromPoints(Point16 p, Point16 q, Rect16* out);
void RectUnion(Rect16 a, Rect16 b, Rect16* out);
void RectIntersect(Rect16 a, Rect16 b, Rect16* out);  // disjoint rectangles give an inverted result
bool RectInside(Rect16 a, Rect16 b);                   // a inside b, edges may coincide
// The pieces of a outside b (0 to 4): top band, bottom band, then left and right bands of what is left.
int32_t RectSubtract(Rect16 a, Rect16 b, Rect16 out[4]);
void RectGrowSides(Rect16 r, int16_t left, int16_t top, int16_t bottom, int16_t right, Rect16* out);
void RectGrow(Rect16 r, int16_t dh, int16_t dv, Rect16* out);
void RectOffset(Rect16 r, int16_t dh, int16_t dv, Rect16* out);
void PtOffset(Point16 p, int16_t dh, int16_t dv, Point16* out);
void PtsOffset(int32_t count, const Point16* points, int16_t dh, int16_t dv, Point16* out);  // out may be points
// Moves the points vertically so that the lowest of them (largest v) lies at v.
void PtsMoveBottomTo(int32_t count, const Point16* points, int16_t v, Point16* out);
void PtAdd(Point16 a, Point16 b, Point16* out);
void PtSub(Point16 a, Point16 b, Point16* out);
bool RectIsOrdered(Rect16 r);
bool RectEqual(Rect16 a, Rect16 b);
// r mapped from src to dst, each edge rounded by floor(x + 0.5); a source side of zero length maps to dst's
// left (or top) edge.
void RectMap(Rect16 src, Rect16 r, Rect16 dst, Rect16* out);
// Edges scaled and rounded by floor(x + 0.5), held to the 16-bit range.
void RectScale(Rect16 r, double sx, double sy, Rect16* out);

void Rect16ToRECT(const Rect16* r, HostRect* out);
void RECTToRect16(const HostRect* r, Rect16* out);
