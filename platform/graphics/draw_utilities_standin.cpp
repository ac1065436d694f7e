/*
 * Draws dots as small filled discs and splits horizontal or vertical lines into dashes, both
 * through the basic drawing primitives.
 */
#include "platform/graphics/draw_utilities_standin.h"

#include <algorithm>

#include "platform/graphics/draw_primitives.h"

namespace {

int16_t S(int32_t v) { return static_cast<int16_t>(v); }

template <typename Piece>
void Dashed(int16_t a, int16_t b, int16_t dash, int16_t gap, Piece piece) {
  if (gap == 0) {
    piece(std::min(a, b), std::max(a, b));
    return;
  }
  if (dash <= 0) return;
  int32_t h = std::min(a, b);
  const int32_t e = std::max(a, b);
  // The position is 32-bit, so stepping past the end cannot wrap. From 0 to 10 with dash 4 and gap
  // 3 the pieces are 0-3 and 6-9; the next start, 12, ends the loop.
  while (h + dash - 1 <= e) {
    piece(S(h), S(h + dash - 1));
    h = h + dash - 1 + gap;
  }
  if (h <= e) piece(S(h), S(e));
}

}  // namespace

void DrawDot(int16_t x, int16_t y) { DrawPieFillXY(S(x - 2), S(y - 2), S(x + 3), S(y + 3), 0, 0); }
void DrawDotSmall(int16_t x, int16_t y) { DrawPieFillXY(S(x - 1), S(y - 1), S(x + 2), S(y + 2), 0, 0); }

void DrawDashedHLine(int16_t x1, int16_t y, int16_t x2, int16_t dash, int16_t gap) {
  Dashed(x1, x2, dash, gap, [y](int16_t from, int16_t to) { DrawHLine(from, y, to); });
}

void DrawDashedVLine(int16_t x, int16_t y1, int16_t y2, int16_t dash, int16_t gap) {
  Dashed(y1, y2, dash, gap, [x](int16_t from, int16_t to) { DrawVLine(x, from, to); });
}
