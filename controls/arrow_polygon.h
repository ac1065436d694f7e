// Point lists turned by quarter turns, and the outline of an arrow (a head as wide as its size on a shaft)
// pointing up, right, down or left, whose bounding box starts at the given point.
#pragma once
#include <cstdint>

#include "platform/graphics/rect16.h"

enum ArrowDirection : int16_t {
  ArrowUp = 0,
  ArrowTurn2 = 2,  // (x, y) -> (-y, x)
  ArrowDown = 4,
  ArrowTurn6 = 6,  // (x, y) -> (y, -x)
};

// Direction 0 copies, 2 turns (x, y) into (-y, x), 4 into (-x, -y), 6 into (y, -x); out may be in.
void PointsRotate(int32_t count, const Point16* in, int16_t direction, Point16* out);
constexpr int32_t ArrowPointCount = 8;
void ArrowPolygon(int16_t x, int16_t y, int16_t size, int16_t direction, Point16 out[ArrowPointCount]);
