/*
 * Draws the window system's parts from plain solid rectangles and does the arithmetic for scroll
 * bars. LookFill underlies frames, bevels, triangles and focus dots. For a scroll bar,
 * ScrollBarLayoutAlong turns a range and position into pixel offsets, and drawing, hit testing and
 * dragging all take that same layout, so what is drawn and what is hit agree.
 */
#include "host/window/control_look.h"

#include <algorithm>
#include <utility>

#include "host/raster/device.h"
#include "host/raster/draw.h"
#include "host/raster/gdi_objects.h"
#include "host/window/frame.h"

void LookFill(HostDc* dc, const HostRect& r, HostColor color) {
  // Empty rectangles are skipped, so callers may pass degenerate edges, such as those of a very
  // small frame.
  if (HostRectEmpty(r)) return;
  HostBrush* brush = HostBrushNewSolid(color);
  HostFillRect(dc, &r, brush);
  HostBrushFree(brush);
}

void LookFrame(HostDc* dc, const HostRect& r, HostColor color) {
  LookFill(dc, HostRect{r.left, r.top, r.right, r.top + 1}, color);
  LookFill(dc, HostRect{r.left, r.bottom - 1, r.right, r.bottom}, color);
  LookFill(dc, HostRect{r.left, r.top, r.left + 1, r.bottom}, color);
  LookFill(dc, HostRect{r.right - 1, r.top, r.right, r.bottom}, color);
}

void LookBevel(HostDc* dc, const HostRect& r, bool pressed) {
  LookFill(dc, r, HostSysColor(HostSysButtonFace));
  HostColor light = HostSysColor(HostSysButtonHighlight), dark = HostSysColor(HostSysButtonShadow);
  if (pressed) std::swap(light, dark);
  // Light edges stop one pixel short, leaving the top right and bottom left corners to the dark
  // edges. Pressed swaps the colours but not this shape.
  LookFill(dc, HostRect{r.left, r.top, r.right - 1, r.top + 1}, light);
  LookFill(dc, HostRect{r.left, r.top, r.left + 1, r.bottom - 1}, light);
  LookFill(dc, HostRect{r.left, r.bottom - 1, r.right, r.bottom}, dark);
  LookFill(dc, HostRect{r.right - 1, r.top, r.right, r.bottom}, dark);
}

void LookTriangle(HostDc* dc, const HostRect& r, LookArrow dir, int32_t h, HostColor color) {
  const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // Each step draws one line, 1, 3, 5 and 7 pixels long for h = 4, starting at the tip. For Up
  // these are rows cy - 2 to cy + 1; for Down they run from cy + 2 back to cy - 1.
  for (int32_t i = 0; i < h; ++i) {
    switch (dir) {
      case LookArrow::Up: LookFill(dc, HostRect{cx - i, cy - h / 2 + i, cx + i + 1, cy - h / 2 + i + 1}, color); break;
      case LookArrow::Down: LookFill(dc, HostRect{cx - i, cy + h / 2 - i, cx + i + 1, cy + h / 2 - i + 1}, color); break;
      case LookArrow::Left: LookFill(dc, HostRect{cx - h / 2 + i, cy - i, cx - h / 2 + i + 1, cy + i + 1}, color); break;
      case LookArrow::Right: LookFill(dc, HostRect{cx + h / 2 - i, cy - i, cx + h / 2 - i + 1, cy + i + 1}, color); break;
    }
  }
}

ScrollBarLayout ScrollBarLayoutAlong(int32_t length, const ScrollBarState& s) {
  ScrollBarLayout lay{};
  lay.length = length;
  // On a short bar the arrows share the length: 10 pixels give two arrows of at most 5, and no
  // room for a thumb.
  lay.arrow = std::min(kFrameScrollBar, lay.length / 2);
  lay.thumbLength = kFrameScrollBar;
  lay.thumbStart = -1;
  const int32_t track = lay.length - 2 * lay.arrow - lay.thumbLength;
  if (s.max <= s.min || track < 0) return lay;
  // Multiplied in 64 bits, as a wide range times the track can overflow 32. With arrows and thumb
  // of 16 on a bar of 100, the track is 52; position 3 of 0 to 10 gives 156 / 10 = 15, so the
  // thumb starts at 31.
  const int64_t offset = static_cast<int64_t>(std::clamp(s.pos, s.min, s.max) - s.min) * track / (s.max - s.min);
  lay.thumbStart = lay.arrow + static_cast<int32_t>(offset);
  return lay;
}

int32_t ScrollBarPosFor(const ScrollBarLayout& lay, const ScrollBarState& s, int32_t thumbStart) {
  const int32_t track = lay.length - 2 * lay.arrow - lay.thumbLength;
  if (track <= 0 || s.max <= s.min) return s.min;
  const int32_t along = std::clamp(thumbStart - lay.arrow, 0, track);
  // Half the track is added to round to the nearest position. An offset of 15 on a track of 52
  // with range 0 to 10 gives (150 + 26) / 52 = 3; plain division would give 2.
  return s.min + static_cast<int32_t>((static_cast<int64_t>(along) * (s.max - s.min) + track / 2) / track);
}

// Arrows are tested first, so they work even without a thumb. Ends are exclusive: the pixel at
// thumbStart + thumbLength already pages down.
int32_t ScrollBarPartAt(const ScrollBarLayout& lay, int32_t along) {
  if (along < lay.arrow) return HostSbLineUp;
  if (along >= lay.length - lay.arrow) return HostSbLineDown;
  if (lay.thumbStart < 0) return -1;
  if (along < lay.thumbStart) return HostSbPageUp;
  if (along >= lay.thumbStart + lay.thumbLength) return HostSbPageDown;
  return HostSbThumbTrack;
}

// The layout must be made for the bar's own length in r, since the last arrow is placed from r's
// far edge and the thumb from its near one.
void LookScrollBar(HostDc* dc, const HostRect& r, bool vertical, const ScrollBarLayout& lay, int32_t pressedPart) {
  if (HostRectEmpty(r)) return;
  LookFill(dc, r, HostSysColor(HostSysScrollBar));
  HostRect first = vertical ? HostRect{r.left, r.top, r.right, r.top + lay.arrow}
                            : HostRect{r.left, r.top, r.left + lay.arrow, r.bottom};
  HostRect last = vertical ? HostRect{r.left, r.bottom - lay.arrow, r.right, r.bottom}
                           : HostRect{r.right - lay.arrow, r.top, r.right, r.bottom};
  LookBevel(dc, first, pressedPart == HostSbLineUp);
  LookBevel(dc, last, pressedPart == HostSbLineDown);
  HostColor ink = HostSysColor(HostSysButtonText);
  LookTriangle(dc, first, vertical ? LookArrow::Up : LookArrow::Left, 4, ink);
  LookTriangle(dc, last, vertical ? LookArrow::Down : LookArrow::Right, 4, ink);
  if (lay.thumbStart < 0) return;
  HostRect thumb = vertical ? HostRect{r.left, r.top + lay.thumbStart, r.right, r.top + lay.thumbStart + lay.thumbLength}
                            : HostRect{r.left + lay.thumbStart, r.top, r.left + lay.thumbStart + lay.thumbLength, r.bottom};
  LookBevel(dc, thumb, false);
}

void LookFocusFrame(HostDc* dc, const HostRect& r) {
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
  const HostColor ink = HostSysColor(HostSysWindowText);
  // Every second pixel from the left and top edges is inked, and the pixels between keep what was
  // drawn before.
  for (int32_t x = r.left; x < r.right; x += 2) {
    LookFill(dc, HostRect{x, r.top, x + 1, r.top + 1}, ink);
    LookFill(dc, HostRect{x, r.bottom - 1, x + 1, r.bottom}, ink);
  }
  for (int32_t y = r.top; y < r.bottom; y += 2) {
    LookFill(dc, HostRect{r.left, y, r.left + 1, y + 1}, ink);
    LookFill(dc, HostRect{r.right - 1, y, r.right, y + 1}, ink);
  }
}
