/*
 * Turns the port's 16-bit coordinates into calls on the current device context, drawn with the
 * current style. Most functions fetch both through Ready and return if either is missing; reading
 * and writing a given colour needs just the context. The style's pen and brush are expected to be
 * selected already, so a function that wants an outline alone or a fill alone selects the null
 * brush or null pen for one call and then puts the style's own back. Shapes filled in one style
 * and framed in another go through FillThenFrame, which changes the current style in between.
 */
#include "platform/graphics/draw_primitives.h"

#include "host/raster/dc.h"
#include "host/raster/draw.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/screen_palette.h"
#include "platform/memory/memory.h"

namespace {

// The context and style to draw with, or false when either is missing.
bool Ready(HostDc** dc, DrawStyle** style) {
  *dc = PortCurrentDc();
  *style = PortCurrentStyle();
  return *dc && *style;
}

// Points as the device takes them, in a block freed with the scope.
class DevicePoints {
 public:
  // With closeIt the block has room for one more point: three corners give a count of 4, the
  // fourth a copy of the first. At least one element is allocated, so a count of 0 does not ask
  // for an empty block.
  DevicePoints(int32_t count, const Point16* points, bool closeIt) : count_(count + (closeIt ? 1 : 0)) {
    points_ = static_cast<HostPoint*>(MemAlloc(static_cast<int32_t>(sizeof(HostPoint)) * (count_ > 0 ? count_ : 1)));
    for (int32_t i = 0; i < count; ++i) points_[i] = HostPoint{points[i].h, points[i].v};
    if (closeIt && count > 0) points_[count] = points_[0];
  }
  ~DevicePoints() { MemFree(points_); }
  // Copying is ruled out because two copies would both free the same block.
  DevicePoints(const DevicePoints&) = delete;
  DevicePoints& operator=(const DevicePoints&) = delete;
  const HostPoint* data() const { return points_; }
  int32_t count() const { return count_; }

 private:
  int32_t count_;
  HostPoint* points_;
};

void Polyline(HostDc* dc, std::initializer_list<HostPoint> points) {
  HostPolyline(dc, points.begin(), static_cast<int32_t>(points.size()));
}

// Draws with the style's fill and, for the frame, another style, then the first style again.
template <typename Fill, typename Frame>
void FillThenFrame(DrawStyle* frame, Fill fill, Frame frameIt) {
  // PortUseStyle ignores null, so with a null frame the outline is drawn in the same style as the
  // fill.
  DrawStyle* previous = PortCurrentStyle();
  fill();
  PortUseStyle(frame);
  frameIt();
  PortUseStyle(previous);
}

}  // namespace

// Takes the colour straight from the style, so pen width and pattern have no effect on a pixel.
void DrawPixel(int16_t x, int16_t y) {
  HostDc* dc;
  DrawStyle* style;
  if (Ready(&dc, &style)) HostSetPixel(dc, x, y, style->deviceFore);
}

// Without a context the invalid colour goes through the same conversion as a real one; the caller
// gets no separate sign that nothing was read.
void DrawReadPixel(int16_t x, int16_t y, Color16* out) {
  HostDc* dc = PortCurrentDc();
  uint32_t rgb = dc ? HostGetPixel(dc, x, y) : HostColorInvalid;
  ColorFromRGB(&rgb, out);
}

// Uses the given colour instead of the style's, converted to the form the device takes.
void DrawWritePixel(int16_t x, int16_t y, const Color16* color) {
  HostDc* dc = PortCurrentDc();
  if (!dc) return;
  uint32_t device;
  ColorToDevice(color, &device);
  HostSetPixel(dc, x, y, device);
}

void DrawLineXY(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  HostDc* dc;
  DrawStyle* style;
  // The line runs to the second point and back to the first, so that both ends are painted even
  // where a polyline stops short of its last point.
  if (Ready(&dc, &style)) Polyline(dc, {{x1, y1}, {x2, y2}, {x1, y1}});
}

void DrawHLine(int16_t h1, int16_t v, int16_t h2) { DrawLineXY(h1, v, h2, v); }
void DrawVLine(int16_t h, int16_t v1, int16_t v2) { DrawLineXY(h, v1, h, v2); }

void DrawRectFrameXY(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  HostDc* dc;
  DrawStyle* style;
  if (!Ready(&dc, &style)) return;
  // Right and bottom are exclusive, hence the minus 1: left 10 and right 20 put the sides on
  // columns 10 and 19. The first corner is repeated to close the outline.
  Polyline(dc, {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}});
}

void DrawRectFrame(Rect16 r) { DrawRectFrameXY(r.left, r.top, r.right, r.bottom); }

void DrawRectFillXY(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  HostDc* dc;
  DrawStyle* style;
  if (!Ready(&dc, &style)) return;
  if (PortIsMetafile()) {  // a rectangle one larger with the null pen covers the same pixels
    PortSelectPen(PortNullPen());
    HostRectangle(dc, left, top, right + 1, bottom + 1);
    // Later calls rely on the style's pen being selected, so the null pen must not stay behind.
    PortSelectPen(style->pen);
    return;
  }
  HostRect r{left, top, right, bottom};
  // The brush is passed in directly here, so the pen plays no part and needs no swap.
  HostFillRect(dc, &r, style->brush);
}

void DrawRectFill(Rect16 r) { DrawRectFillXY(r.left, r.top, r.right, r.bottom); }

void DrawRectFillFrameXY(int16_t left, int16_t top, int16_t right, int16_t bottom, DrawStyle* frame) {
  // The frame comes second because it lies on the outermost pixels of the area just filled; in the
  // other order the fill would cover it.
  FillThenFrame(
      frame, [&] { DrawRectFillXY(left, top, right, bottom); }, [&] { DrawRectFrameXY(left, top, right, bottom); });
}

void DrawRectFillFrame(Rect16 r, DrawStyle* frame) { DrawRectFillFrameXY(r.left, r.top, r.right, r.bottom, frame); }

void DrawRoundRectFrameXY(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t rh, int16_t rv) {
  HostDc* dc;
  DrawStyle* style;
  if (!Ready(&dc, &style)) return;
  // The null brush keeps the interior untouched. The device takes the whole corner ellipse, so a
  // radius of 8 is passed as 16.
  PortSelectBrush(PortNullBrush());
  HostRoundRect(dc, left, top, right, bottom, 2 * rh, 2 * rv);
  PortSelectBrush(style->brush);
}

void DrawRoundRectFillXY(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t rh, int16_t rv) {
  HostDc* dc;
  DrawStyle* style;
  if (!Ready(&dc, &style)) return;
  // A shape one pixel wide or high has no room for corners and is filled as a plain rectangle.
  // Others are drawn with the style's pen and brush together, so the edge has the solid fore
  // colour even when the brush is patterned.
  if (right - left == 1 || bottom - top == 1) {
    DrawRectFillXY(left, top, right, bottom);
    return;
  }
  HostRoundRect(dc, left, top, right, bottom, 2 * rh, 2 * rv);
}

void DrawRoundRectThickXY(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t rh, int16_t rv) {
  if (!PortCurrentStyle()) return;
  // The width is changed in the current style itself, which makes its pen again both times, and
  // the style is left with width 1.
  PortSetPenWidth(2);
  DrawRoundRectFrameXY(left, top, right, bottom, rh, rv);
  PortSetPenWidth(1);
}

void DrawRoundRectFrame(Rect16 r, int16_t rh, int16_t rv) { DrawRoundRectFrameXY(r.left, r.top, r.right, r.bottom, rh, rv); }
void DrawRoundRectFill(Rect16 r, int16_t rh, int16_t rv) { DrawRoundRectFillXY(r.left, r.top, r.right, r.bottom, rh, rv); }
void DrawRoundRectThick(Rect16 r, int16_t rh, int16_t rv) { DrawRoundRectThickXY(r.left, r.top, r.right, r.bottom, rh, rv); }

Point16 ArcOctantPoint(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t octant) {
  // For the box 0, 0, 10, 20 the middle is (5, 10) and the far edges are 11 and 21, one past the
  // inclusive box. Octant 2 then gives (11, 10), and so does octant 10 after the minus 8. An
  // octant outside 0 to 15 gives (0, 0).
  const int16_t mx = static_cast<int16_t>((left + right + 1) / 2), my = static_cast<int16_t>((top + bottom + 1) / 2);
  const int16_t r1 = static_cast<int16_t>(right + 1), b1 = static_cast<int16_t>(bottom + 1);
  if (octant >= 8 && octant <= 15) octant = static_cast<int16_t>(octant - 8);
  switch (octant) {
    case 0: return Point16{mx, top};
    case 1: return Point16{r1, top};
    case 2: return Point16{r1, my};
    case 3: return Point16{r1, b1};
    case 4: return Point16{mx, b1};
    case 5: return Point16{left, b1};
    case 6: return Point16{left, my};
    case 7: return Point16{left, top};
    default: return Point16{0, 0};
  }
}

void DrawArcFrameXY(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t from, int16_t to) {
  HostDc* dc;
  DrawStyle* style;
  if (!Ready(&dc, &style)) return;
  Point16 a = ArcOctantPoint(left, top, right, bottom, from), b = ArcOctantPoint(left, top, right, bottom, to);
  PortSelectBrush(PortNullBrush());
  // The end point is passed first for that reason: from 0 to 2, the device starts at the right
  // middle and runs back to the top middle, which is the clockwise quarter wanted. The plus 1
  // turns the inclusive box into an exclusive one.
  HostArc(dc, left, top, right + 1, bottom + 1, b.h, b.v, a.h, a.v);  // the device runs counter-clockwise
  PortSelectBrush(style->brush);
}

void DrawPieFillXY(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t from, int16_t to) {
  HostDc* dc;
  DrawStyle* style;
  if (!Ready(&dc, &style)) return;
  Point16 a = ArcOctantPoint(left, top, right, bottom, from), b = ArcOctantPoint(left, top, right, bottom, to);
  // The null pen leaves out the outline, so only the brush paints the wedge.
  PortSelectPen(PortNullPen());
  HostPie(dc, left, top, right + 1, bottom + 1, b.h, b.v, a.h, a.v);
  PortSelectPen(style->pen);
}

void DrawArcFrame(Rect16 r, int16_t from, int16_t to) { DrawArcFrameXY(r.left, r.top, r.right, r.bottom, from, to); }
void DrawPieFill(Rect16 r, int16_t from, int16_t to) { DrawPieFillXY(r.left, r.top, r.right, r.bottom, from, to); }

void DrawPolygonFrame(int32_t count, const Point16* points) {
  HostDc* dc;
  DrawStyle* style;
  if (!Ready(&dc, &style) || count < 1) return;
  DevicePoints closed(count, points, true);
  HostPolyline(dc, closed.data(), closed.count());
}

void DrawPolygonFill(int32_t count, const Point16* points) {
  HostDc* dc;
  DrawStyle* style;
  if (!Ready(&dc, &style) || count < 1) return;
  DevicePoints device(count, points, false);
  // The points go in unclosed, unlike in DrawPolygonFrame. Whatever pen is selected outlines the
  // shape, which is why DrawPolygonFillNoPen selects the null pen before calling this.
  HostPolygon(dc, device.data(), device.count());
}

void DrawPolygonFillNoPen(int32_t count, const Point16* points) {
  HostDc* dc;
  DrawStyle* style;
  if (!Ready(&dc, &style)) return;
  PortSelectPen(PortNullPen());
  DrawPolygonFill(count, points);
  PortSelectPen(style->pen);
}

void DrawPolygonFillWinding(int32_t count, const Point16* points) {
  HostDc* dc;
  DrawStyle* style;
  if (!Ready(&dc, &style)) return;
  // The fill mode belongs to the context and outlasts the call, so the earlier mode is put back
  // for the other fills.
  HostPolyFillMode previous = HostDcSetPolyFillMode(dc, HostPolyFillWinding);
  DrawPolygonFillNoPen(count, points);
  HostDcSetPolyFillMode(dc, previous);
}

void DrawPolyPolygonFillWinding(int32_t contours, const uint16_t* counts, const Point16* points) {
  HostDc* dc;
  DrawStyle* style;
  if (!Ready(&dc, &style) || contours < 1) return;
  int32_t total = 0;
  auto* sizes = static_cast<int32_t*>(MemAlloc(contours * static_cast<int32_t>(sizeof(int32_t))));
  // Widens the 16-bit counts for the device and adds them up: contours of 4 and 3 points mean that
  // points must hold 7.
  for (int32_t k = 0; k < contours; ++k) total += sizes[k] = counts[k];
  DevicePoints device(total, points, false);
  HostPolyFillMode previous = HostDcSetPolyFillMode(dc, HostPolyFillWinding);
  PortSelectPen(PortNullPen());
  HostPolyPolygon(dc, device.data(), sizes, contours);
  PortSelectPen(style->pen);
  HostDcSetPolyFillMode(dc, previous);
  MemFree(sizes);
}

void DrawPolygonFillFrame(int32_t count, const Point16* points, DrawStyle* frame) {
  FillThenFrame(
      frame, [&] { DrawPolygonFill(count, points); }, [&] { DrawPolygonFrame(count, points); });
}
