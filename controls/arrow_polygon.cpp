/*
 * Builds the arrow pointing up, turns it about its middle, then slides it so that its bounding box
 * starts at the requested point.
 */
#include "controls/arrow_polygon.h"

void PointsRotate(int32_t count, const Point16* in, int16_t direction, Point16* out) {
  for (int32_t i = 0; i < count; ++i) {
    // Both coordinates are read before the write, which is what lets a list be turned in place.
    const int16_t x = in[i].h, y = in[i].v;
    switch (direction) {
      case 2: out[i] = Point16{static_cast<int16_t>(-y), x}; break;
      case 4: out[i] = Point16{static_cast<int16_t>(-x), static_cast<int16_t>(-y)}; break;
      case 6: out[i] = Point16{y, static_cast<int16_t>(-x)}; break;
      default: out[i] = in[i]; break;
    }
  }
}

void ArrowPolygon(int16_t x, int16_t y, int16_t s, int16_t direction, Point16 out[ArrowPointCount]) {
  // For s = 12, f = 6, d = 6, g = 4 and h = 11: the head's base is at y = 6 and the shaft runs
  // from x = 4 to 8, down to y = 11.
  const int16_t f = static_cast<int16_t>(s / 2), d = static_cast<int16_t>(s - f), g = static_cast<int16_t>(s / 3);
  const int16_t h = static_cast<int16_t>(g + d + 1);
  const int16_t sg = static_cast<int16_t>(s - g);
  const Point16 up[ArrowPointCount] = {{f, 0}, {s, d}, {sg, d}, {sg, h}, {g, h}, {g, d}, {0, d}, {f, 0}};
  PtsOffset(ArrowPointCount, up, static_cast<int16_t>(-f), static_cast<int16_t>(-(h / 2)), out);
  PointsRotate(ArrowPointCount, out, direction, out);
  PtsOffset(ArrowPointCount, out, static_cast<int16_t>(x + f), static_cast<int16_t>(y + h / 2), out);
  Rect16 box;
  // A quarter turn swaps width and height, so the corner is measured after turning.
  RectBoundPoints(ArrowPointCount, out, &box);
  PtsOffset(ArrowPointCount, out, static_cast<int16_t>(x - box.left), static_cast<int16_t>(y - box.top), out);
}
