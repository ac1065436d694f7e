/*
 * Draws handle dots, marks the areas around handles and segments for repainting, and offers a
 * closeness test and checked fills. Box sides are computed in 32 bits and go through Coord16Held
 * before they are passed on as 16-bit coordinates.
 */
#include "platform/graphics/handles.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics/draw_primitives.h"
#include "platform/windows/window_paint.h"

namespace {

void Disc(int32_t x, int32_t y, int32_t before, int32_t after) {
  DrawPieFillXY(Coord16Held(x - before), Coord16Held(y - before), Coord16Held(x + after), Coord16Held(y + after), 0, 0);
}

}  // namespace

void DrawDot(int16_t x, int16_t y) { Disc(x, y, 2, 3); }
void DrawDotSmall(int16_t x, int16_t y) { Disc(x, y, 1, 2); }

void InvalidateHandle(Point16 p) { PortInvalidateXY(Coord16Held(p.h - 2), Coord16Held(p.v - 2), Coord16Held(p.h + 3), Coord16Held(p.v + 3)); }

void InvalidateAlongSegment(Point16 p, Point16 q) {
  const int32_t ddx = q.h - p.h, ddy = q.v - p.v;
  const int32_t d = std::max(std::abs(ddx), std::abs(ddy));
  // Several small boxes cover a slanted segment with less area than one large box. A length of 100
  // gives 3 steps, ending at 33, 66 and 100.
  const int32_t n = d >= 32 ? d / 32 : 1;
  int32_t px = p.h, py = p.v;
  for (int32_t i = 1; i <= n; ++i) {
    // Measured from p each time, so division remainders do not add up and the last step lands on
    // q.
    const int32_t x = p.h + i * ddx / n, y = p.v + i * ddy / n;
    PortInvalidateXY(Coord16Held(std::min(px, x) - 1), Coord16Held(std::min(py, y) - 1), Coord16Held(std::max(px, x) + 2),
                     Coord16Held(std::max(py, y) + 2));
    px = x;
    py = y;
  }
}

bool PtNear2(Point16 a, Point16 b) { return std::abs(a.h - b.h) <= 2 && std::abs(a.v - b.v) <= 2; }

void DrawFillChecked(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (right >= left && bottom >= top) DrawRectFillXY(left, top, right, bottom);
}

void DrawFillRectChecked(Rect16 r) { DrawFillChecked(r.left, r.top, r.right, r.bottom); }
