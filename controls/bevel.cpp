/*
 * Draws bevels by painting in layers. Rounded rectangles and polygons are filled several times,
 * each time shifted by a pixel or two, and a later fill covers all but the rim of an earlier one,
 * so the order black, edge colours, face is what makes the edges appear. Plain rectangles get
 * their edges line by line instead.
 */
#include "controls/bevel.h"

#include <array>
#include <cstddef>

#include "platform/graphics/color16.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"

namespace {

struct Offset {
  int16_t dx;
  int16_t dy;
};

// The light copy sits at (-1, -1) and the shadow copy at (1, 1); these are the four direct
// neighbours of both, so black shows one pixel round each.
constexpr std::array<Offset, 8> kRaisedHalo{{{-2, -1}, {-1, -2}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}, {2, 1}, {1, 2}}};
// The same for the sunken shape, whose copies sit at (0, 0) and (1, 1); shared neighbours are
// listed once.
constexpr std::array<Offset, 6> kSunkenHalo{{{-1, 0}, {0, -1}, {0, 1}, {1, 0}, {2, 1}, {1, 2}}};
// The two raised offsets that the sunken halo lacks.
constexpr std::array<Offset, 2> kSunkenCorner{{{-2, -1}, {-1, -2}}};

void Ink(Color16 c) {
  PortUseStyle(StyleScratchA);
  PortSetForeColor(c);
}

Color16 Black() { return Color16{0, 0, 0}; }

int16_t S(int32_t v) { return static_cast<int16_t>(v); }

void HLine(int32_t x1, int32_t x2, int32_t y) { DrawHLine(S(x1), S(y), S(x2)); }
void VLine(int32_t x, int32_t y1, int32_t y2) { DrawVLine(S(x), S(y1), S(y2)); }

struct RoundRect {
  int16_t l, t, r, b, rx, ry;
  void At(Offset o) const { DrawRoundRectFillXY(S(l + o.dx), S(t + o.dy), S(r + o.dx), S(b + o.dy), rx, ry); }
};

// The polygon moved by an offset, filled in the current ink.
void PolygonAt(int32_t count, const Point16* points, Point16* moved, Offset o) {
  PtsOffset(count, points, o.dx, o.dy, moved);
  DrawPolygonFill(count, moved);
}

}  // namespace

void DrawBevelRect(int16_t l, int16_t t, int16_t r, int16_t b, bool raised) {
  Ink(Black());
  // The four lines stop short of the outer corners, such as (l - 2, t - 2), which gives the
  // outline its rounded look.
  HLine(l - 1, r, t - 2);
  HLine(l - 1, r, b + 1);
  VLine(l - 2, t - 1, b);
  VLine(r + 1, t - 1, b);
  if (raised) {
    Ink(ColorUiLight);
    HLine(l - 1, r, t - 1);
    HLine(l - 1, r - 1, t);
    VLine(l - 1, t + 1, b);
    VLine(l, t + 1, b - 1);
    // Drawn after the light lines, so shadow wins where the two meet, as at (l - 1, b).
    Ink(ColorUiShadow);
    HLine(l - 1, r, b);
    HLine(l, r, b - 1);
    VLine(r, t, b - 1);
    VLine(r - 1, t + 1, b - 1);
    Ink(ColorUiFace);
    DrawRectFillXY(S(l + 1), S(t + 1), S(r - 1), S(b - 1));
    return;
  }
  // Sunken has no light edge: a second black frame, then shadow along the top and left only.
  DrawRectFrameXY(S(l - 1), S(t - 1), S(r + 1), S(b + 1));
  Ink(ColorUiShadow);
  HLine(l, r - 1, t);
  VLine(l, t + 1, b);
  Ink(ColorUiFace);
  DrawRectFillXY(S(l + 1), S(t + 1), r, b);
}

void DrawBevelRoundRect(int16_t l, int16_t t, int16_t r, int16_t b, int16_t rx, int16_t ry, bool raised) {
  const RoundRect rr{l, t, r, b, rx, ry};
  Ink(Black());
  if (raised) {
    // The cross moved by (1, 1) and by (-1, -1): the raised halo.
    for (Offset o : kRaisedHalo) rr.At(o);
    Ink(ColorUiLight);
    rr.At({-1, -1});
    Ink(ColorUiShadow);
    rr.At({1, 1});
    Ink(ColorUiFace);
    rr.At({0, 0});
    return;
  }
  for (Offset o : kSunkenHalo) rr.At(o);
  Ink(ColorUiShadow);
  rr.At({0, 0});
  Ink(ColorUiFace);
  rr.At({1, 1});
}

void DrawBevelPolygon(int32_t count, const Point16* points, bool raised, Color16 faceColour) {
  if (count <= 0) return;
  // One scratch list serves all the fills; each shift starts again from the caller's points, so
  // offsets do not add up.
  auto* moved = static_cast<Point16*>(MemAlloc(sizeof(Point16) * static_cast<size_t>(count)));
  if (raised) {
    Ink(Black());
    for (Offset o : kRaisedHalo) PolygonAt(count, points, moved, o);
    Ink(ColorUiLight);
    PolygonAt(count, points, moved, {-1, -1});
    Ink(ColorUiShadow);
    PolygonAt(count, points, moved, {1, 1});
    Ink(faceColour);
    PolygonAt(count, points, moved, {0, 0});
  } else {
    Ink(faceColour);
    // Painted in the face colour, this covers the top-left black rim that a raised drawing of the
    // same polygon leaves.
    for (Offset o : kSunkenCorner) PolygonAt(count, points, moved, o);
    Ink(Black());
    for (Offset o : kSunkenHalo) PolygonAt(count, points, moved, o);
    Ink(ColorUiShadow);
    PolygonAt(count, points, moved, {0, 0});
    Ink(faceColour);
    PolygonAt(count, points, moved, {1, 1});
  }
  MemFree(moved);
}
