/*
 * Draws dashed lines, frames, bars and thick lines by cutting each into pieces and passing those
 * to the plain drawing primitives. Horizontal and vertical lines share DashedSpan, which works in
 * whole pixels with inclusive ends. Bars first have their holes cut out, and each remaining span
 * is dashed on its own. Thick lines at any angle are walked in floating point, and the caller's
 * phase carries the pattern from one segment to the next.
 */
#include "platform/graphics/dashed_drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/geom_outline.h"
#include "platform/graphics/point_arrays.h"
#include "platform/memory/memory.h"
#include "platform/numbers/math_real.h"

namespace {

// Segments are clipped to this box before outlining: with the half width added the outline still fits
// 16 bits, and it lies far outside any port.
constexpr double kClipLimit = 16000.0;

// The dashed pieces of [from, to] along one axis, each drawn by piece(start, end) with inclusive ends.
template <typename Piece>
void DashedSpan(int32_t from, int32_t to, int32_t dash, int32_t gap, Piece piece) {
  const int32_t h0 = std::min(from, to), e = std::max(from, to);
  if (dash <= 0) return;
  // Gap is counted from a piece's last pixel to the next one's first. From 0 to 13 with dash 4 and
  // gap 3 the advance is 6, giving 0..3, 6..9 and the shortened 12..13.
  const int32_t advance = dash - 1 + gap;
  // An advance of zero or less would keep the loop below from ending, so the line is drawn whole.
  if (gap == 0 || advance <= 0) {
    piece(h0, e);
    return;
  }
  int32_t h = h0;
  while (h + dash - 1 <= e) {
    piece(h, h + dash - 1);
    h += advance;
  }
  if (h <= e) piece(h, e);
}

// A line with both end points; a line from a point to itself draws nothing, so a one-pixel piece is a pixel.
void DrawLineOrPixel(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x1 == x2 && y1 == y2) DrawPixel(x1, y1);
  else DrawLineXY(x1, y1, x2, y2);
}

// All four sides are inclusive; the fill in BarSpan adds 1 to the right and bottom for this
// reason.
struct BarBox {
  bool vertical;
  int32_t left, top, right, bottom;
};

// The span [a, b] along the bar, drawn once no hole is left.
void BarSpan(const BarBox& box, int32_t a, int32_t b, int32_t dash, int32_t gap) {
  if (a > b) return;
  auto fill = [&](int32_t s, int32_t e, bool round, int32_t radius) {
    const int32_t l = box.vertical ? box.left : s, t = box.vertical ? s : box.top;
    const int32_t r = box.vertical ? box.right + 1 : e + 1, btm = box.vertical ? e + 1 : box.bottom + 1;
    if (round) DrawRoundRectFillXY(Coord16Held(l), Coord16Held(t), Coord16Held(r), Coord16Held(btm), Coord16Held(radius), Coord16Held(radius));
    else DrawRectFillXY(Coord16Held(l), Coord16Held(t), Coord16Held(r), Coord16Held(btm));
  };
  // Tested before the dash, so a gap of 0 gives a solid bar with square corners whatever the dash
  // is.
  if (gap == 0) {
    fill(a, b, false, 0);
    return;
  }
  if (dash <= 0) return;
  const int32_t w = box.vertical ? box.right - box.left + 1 : box.bottom - box.top + 1;
  if (w <= 0) return;
  // Dash and gap are multiples of the bar's thickness: thickness 4, dash 3 and gap 2 give pieces
  // of 12 every 20 pixels, so 0..30 becomes 0..11 and 20..30. The sums are kept in 64 bits because
  // length plus space can exceed 32.
  const int64_t length = int64_t{w} * dash, space = int64_t{w} * std::max(gap, int32_t{0});
  for (int64_t start = a; start <= b; start += length + space) {
    const int64_t end = std::min<int64_t>(start + length - 1, b);
    fill(static_cast<int32_t>(start), static_cast<int32_t>(end), true, w / 2);
  }
}

// The holes taken one by one: each removes exactly its pixels from the span.
void BarWithHoles(const BarBox& box, int32_t a, int32_t b, int32_t holeCount, const DashHole* holes, int32_t dash,
                  int32_t gap) {
  for (int32_t i = 0; i < holeCount && a <= b; ++i) {
    const int32_t s = std::min(holes[i].start, holes[i].end), e = std::max(holes[i].start, holes[i].end);
    if (e < a || s > b) continue;
    if (s <= a && e >= b) return;
    if (s > a && e < b) {
      // A hole inside the span splits it: 40..49 in 0..99 sends 0..39 to the recursion with the
      // holes still to come, while this loop goes on with 50..99. Holes may therefore overlap and
      // come in any order.
      BarWithHoles(box, a, s - 1, holeCount - i - 1, holes + i + 1, dash, gap);
      a = e + 1;
    } else if (s <= a) {
      a = e + 1;
    } else {
      b = s - 1;
    }
  }
  BarSpan(box, a, b, dash, gap);
}

}  // namespace

void DrawDashedHLine(int16_t x1, int16_t y, int16_t x2, int16_t dash, int16_t gap) {
  DashedSpan(x1, x2, dash, gap, [y](int32_t s, int32_t e) { DrawLineOrPixel(Coord16Held(s), y, Coord16Held(e), y); });
}

void DrawDashedVLine(int16_t x, int16_t y1, int16_t y2, int16_t dash, int16_t gap) {
  DashedSpan(y1, y2, dash, gap, [x](int32_t s, int32_t e) { DrawLineOrPixel(x, Coord16Held(s), x, Coord16Held(e)); });
}

// Each side starts its own pattern at its left or top end, and the right and bottom sides lie on
// r.right and r.bottom themselves.
void DrawDashedFrame(Rect16 r, int16_t dash, int16_t gap) {
  DrawDashedHLine(r.left, r.top, r.right, dash, gap);
  DrawDashedHLine(r.left, r.bottom, r.right, dash, gap);
  DrawDashedVLine(r.left, r.top, r.bottom, dash, gap);
  DrawDashedVLine(r.right, r.top, r.bottom, dash, gap);
}

void DrawDashedBarAround(bool vertical, int16_t left, int16_t top, int16_t right, int16_t bottom, int32_t holeCount,
                         const DashHole* holes, int16_t dash, int16_t gap) {
  const BarBox box{vertical, left, top, right, bottom};
  if (right < left || bottom < top) return;
  const int32_t a = vertical ? top : left, b = vertical ? bottom : right;
  BarWithHoles(box, a, b, holes ? std::max(holeCount, int32_t{0}) : 0, holes, dash, gap);
}

void DrawThickSegment(double x1, double y1, double x2, double y2, int16_t thickness) {
  DblPt a{x1, y1}, b{x2, y2};
  if (!GeomClipSegment(&a, &b, kClipLimit, nullptr, nullptr)) return;
  if (thickness > 0) {
    const DblPt line[2] = {a, b};
    int32_t n = 0;
    DblPt* outline = GeomThickPolylineOutlineD(2, line, thickness, &n);
    Point16* points = PtArrayFromDoubleFree(n, outline);
    DrawPolygonFill(n, points);
    MemFree(points);
    return;
  }
  // Halves round down: 2.5 gives 2, while 2.6 gives 3.
  auto pixel = [](double x) { return PtRoundTo16(MathCeil(x - 0.5)); };
  DrawLineOrPixel(pixel(a.x), pixel(a.y), pixel(b.x), pixel(b.y));
}

void DrawDashedThickLine(double x1, double y1, double x2, double y2, uint16_t dash, int16_t gap, double* phase,
                         double thickness) {
  if (dash == 0) return;
  const double t = std::trunc(thickness);
  // The thickness loses its fraction, so 2.9 draws as 2 and anything below 1 as a pixel line; a
  // value that is not finite counts as 0.
  const auto width = static_cast<int16_t>(std::isfinite(t) ? std::clamp(t, 0.0, 32767.0) : 0.0);
  if (gap <= 0) {
    DrawThickSegment(x1, y1, x2, y2, width);
    return;
  }
  const double period = static_cast<double>(dash) + gap;
  double at = phase ? *phase : 0.0;
  // Brings any phase into one period: with a period of 10, 23 becomes 3 and -4 becomes 6. The
  // negated test also catches NaN, and the second check catches a result rounded up to the period
  // itself.
  if (!(at >= 0.0 && at < period)) at = std::isfinite(at) ? at - period * std::floor(at / period) : 0.0;
  if (!(at >= 0.0 && at < period)) at = 0.0;
  const double dx = x2 - x1, dy = y2 - y1;
  const double len = std::hypot(dx, dy);
  // Only the part inside the clip box is walked; the pattern advances over what lies before it.
  DblPt a{x1, y1}, b{x2, y2};
  double t0 = 0.0, t1 = 0.0;
  if (len > 0.0 && std::isfinite(len) && GeomClipSegment(&a, &b, kClipLimit, &t0, &t1)) {
    at = std::fmod(at + t0 * len, period);
    double remaining = (t1 - t0) * len;
    const double ux = dx / len, uy = dy / len;
    DblPt p = a;
    while (remaining > 0.0) {
      const bool inDash = at < dash;
      double step = inDash ? dash - at : period - at;
      if (step > remaining) {
        step = remaining;
        at += remaining;
      } else {
        // The position is set to the exact boundary instead of being summed, so rounding cannot
        // leave a sliver of the dash behind. With dash 6, gap 4 and phase 0, a length of 15 draws
        // 0..6 and 10..15 and leaves phase 5.
        at = inDash ? static_cast<double>(dash) : 0.0;
      }
      const DblPt next{p.x + step * ux, p.y + step * uy};
      if (inDash) DrawThickSegment(p.x, p.y, next.x, next.y, width);
      p = next;
      remaining -= step;
    }
    at = std::fmod(at + (1.0 - t1) * len, period);
  } else if (std::isfinite(len)) {
    // Nothing of the segment is drawn, but its length still moves the pattern on, so the next
    // segment continues as if it had been.
    at = std::fmod(at + len, period);
  }
  if (phase) *phase = at;
}
