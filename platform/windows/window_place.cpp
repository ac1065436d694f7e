/*
 * Turns content positions and sizes into frame rectangles for the window system, and its reports
 * back into content geometry. WindowPlace adds the insets and moves the window; the messages this
 * causes update insets, frame and content through the Geometry functions, so the record follows
 * the window instead of being set directly. A counter raised around sizes set by the program keeps
 * the Resized handler quiet. Changed limits are applied by setting the current size again, which
 * clamps it.
 */
#include "platform/windows/window_place.h"

#include <algorithm>

#include "host/window/window.h"
#include "host/window/window_pos.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/fonts/text_measure.h"

namespace {

// A counter, not a flag, so that raises can nest. Each raise needs its own lower: one too many
// would wrap 0 to 65535 and silence the Resized handler.
uint16_t gSizeCounter = 0;
constexpr int16_t kMoveMargin = 5;

const WinGeometry& ParentGeometry(const WindowRecord* w) { return reinterpret_cast<const MainPort*>(w->parent)->geometry; }

// Measures on the main port and puts the caller's drawing state back afterwards. Gives 0 while the
// dialog text style does not exist.
int16_t TitleWidth(const char* title) {
  if (!StyleDialogText) return 0;
  PortState saved;
  PortSaveState(&saved);
  PortSetMain(nullptr);
  PortUseStyle(StyleDialogText);
  TextExtent extent{};
  TextMeasure(title ? title : "", &extent);
  PortRestoreState(&saved);
  return extent.advance;
}

}  // namespace

void WindowSizeCountRaise() { ++gSizeCounter; }
void WindowSizeCountLower() { --gSizeCounter; }

// x and y are where the content goes, in main-frame coordinates. With x = 100, an own left inset
// of 4 and a parent inset of 8, the window moves to 88; GeometryPosChanged adds the 8 back for a
// frame at 96 and content at 100.
void WindowPlace(WindowRecord* w, int16_t x, int16_t y, int16_t width, int16_t height, bool counted) {
  if (counted) ++gSizeCounter;
  const WinGeometry& g = w->geometry;
  int32_t fx = x - g.insetLeft, fy = y - g.insetTop;
  if (!WindowIsPopupKind(w)) {
    fx -= ParentGeometry(w).insetLeft;
    fy -= ParentGeometry(w).insetTop;
  }
  const int32_t fw = g.insetLeft + g.insetRight + width, fh = g.insetTop + g.insetBottom + height;
  // A minimized window stays minimized: just its restored size changes, and x and y are not used.
  if (HostIsIconic(w->window)) {
    HostWindowPlacement p{};
    HostGetWindowPlacement(w->window, &p);
    p.normalPosition.right = p.normalPosition.left + fw;
    p.normalPosition.bottom = p.normalPosition.top + fh;
    HostSetWindowPlacement(w->window, &p);
  } else {
    HostMoveWindow(w->window, fx, fy, fw, fh, true);
  }
  // Lowered only now because the messages of the move arrive before the move call returns.
  if (counted) --gSizeCounter;
}

void WindowSetSize(WindowRecord* w, int16_t width, int16_t height) {
  // The upper bound is raised to the minimum if it lies below it, as std::clamp needs ordered
  // bounds. The minimum therefore wins: limits of 150 and 100 give 150.
  width = std::clamp(width, w->minWidth, std::max(w->minWidth, w->maxWidth));
  height = std::clamp(height, w->minHeight, std::max(w->minHeight, w->maxHeight));
  WindowPlace(w, w->geometry.contentX, w->geometry.contentY, width, height, true);
}

void WindowSetMinSize(WindowRecord* w, int16_t width, int16_t height) {
  if (w->flags & (WindowFlagPopup | WindowFlagPopupAlt)) {
    if (!width) width = 10;
    if (!height) height = 10;
  } else {
    if (!height) height = 65;
    // A resizable window whose title measures 72 gets 72 + 60 + 68 = 200.
    if (!width) width = static_cast<int16_t>(TitleWidth(w->title) + 60 + ((w->flags & WindowFlagResizable) ? 68 : 0));
  }
  w->minWidth = width;
  w->minHeight = height;
  if (w->geometry.contentWidth < width || w->geometry.contentHeight < height)
    WindowSetSize(w, w->geometry.contentWidth, w->geometry.contentHeight);
}

void WindowSetMaxSize(WindowRecord* w, int16_t width, int16_t height) {
  // Stored before the call below, which clamps to these fields and so shrinks a window that is now
  // too large.
  w->maxWidth = width;
  w->maxHeight = height;
  WindowSetSize(w, w->geometry.contentWidth, w->geometry.contentHeight);
}

void WindowMoveTo(WindowRecord* w, int16_t x, int16_t y) {
  const WinGeometry& p = ParentGeometry(w);
  // Keeps the content's corner at least 5 inside the parent's content: with that starting at 4 and
  // 800 wide, x stays within 9 to 799. The inner max keeps the bounds ordered when the parent is
  // very narrow.
  x = std::clamp<int16_t>(x, static_cast<int16_t>(p.contentX + kMoveMargin),
                          static_cast<int16_t>(std::max(p.contentX + kMoveMargin, p.contentX + p.contentWidth - kMoveMargin)));
  y = std::clamp<int16_t>(y, static_cast<int16_t>(p.contentY + kMoveMargin),
                          static_cast<int16_t>(std::max(p.contentY + kMoveMargin, p.contentY + p.contentHeight - kMoveMargin)));
  WindowPlace(w, x, y, w->geometry.contentWidth, w->geometry.contentHeight, false);
}

// Shifts the position so that the whole frame fits in the parent's content. With a parent from 0
// to 800, a frame 300 wide, a left inset of 4 and x = 600, the frame would span 596 to 896, so x
// becomes 504. A frame that overhangs on the left or top is aligned there, without testing the
// opposite side.
void WindowMoveInside(WindowRecord* w, int16_t x, int16_t y) {
  const WinGeometry& g = w->geometry;
  const WinGeometry& p = ParentGeometry(w);
  const int32_t left = x - g.insetLeft, right = left + g.frameWidth;
  const int32_t top = y - g.insetTop, bottom = top + g.frameHeight;
  int32_t nx = x, ny = y;
  if (left < p.contentX) nx += p.contentX - left;
  else if (right > p.contentX + p.contentWidth) nx -= right - (p.contentX + p.contentWidth);
  if (top < p.contentY) ny += p.contentY - top;
  else if (bottom > p.contentY + p.contentHeight) ny -= bottom - (p.contentY + p.contentHeight);
  WindowMoveTo(w, static_cast<int16_t>(nx), static_cast<int16_t>(ny));
}

void GeometryNcCalcSize(WinGeometry* g, const HostRect& window, const HostRect& client) {
  g->insetLeft = static_cast<int16_t>(client.left - window.left);
  g->insetTop = static_cast<int16_t>(client.top - window.top);
  g->insetRight = static_cast<int16_t>(window.right - client.right);
  g->insetBottom = static_cast<int16_t>(window.bottom - client.bottom);
  // Until a first position has been reported there is no frame to derive the content from, so just
  // the insets are kept.
  if (g->frameX != WinGeomUnknown) GeometryContentFromFrame(g);
}

void GeometryPosChanged(WinGeometry* g, const HostWindowPos* pos, int16_t offsetX, int16_t offsetY,
                        WindowRecord* record) {
  const int16_t x = static_cast<int16_t>(pos->x + offsetX), y = static_cast<int16_t>(pos->y + offsetY);
  // Compared before the fields are overwritten, as the handler below depends on the old size.
  const bool sized = pos->cx != g->frameWidth || pos->cy != g->frameHeight;
  if (sized) {
    g->frameWidth = static_cast<int16_t>(pos->cx);
    g->frameHeight = static_cast<int16_t>(pos->cy);
  }
  if (x != g->frameX || y != g->frameY) {
    g->frameX = x;
    g->frameY = y;
  }
  GeometryContentFromFrame(g);
  // Runs after the content has been recomputed, so the handler sees the new size, with its window
  // as the current port.
  if (sized && record && gSizeCounter == 0) {
    PortSetWindow(record);
    WindowCallNotify(record, WindowSlotResized);
  }
}

// A minimum content width of 40 with insets of 4 on both sides is reported as 48.
void GeometryMinMax(const WindowRecord* w, HostMinMaxInfo* info) {
  const WinGeometry& g = w->geometry;
  const int32_t across = g.insetLeft + g.insetRight, down = g.insetTop + g.insetBottom;
  info->minTrackSize = HostPoint{w->minWidth + across, w->minHeight + down};
  info->maxTrackSize = HostPoint{w->maxWidth + across, w->maxHeight + down};
}

void GeometryContentFromFrame(WinGeometry* g) {
  g->contentX = static_cast<int16_t>(g->frameX + g->insetLeft);
  g->contentY = static_cast<int16_t>(g->frameY + g->insetTop);
  g->contentWidth = static_cast<int16_t>(g->frameWidth - g->insetLeft - g->insetRight);
  g->contentHeight = static_cast<int16_t>(g->frameHeight - g->insetTop - g->insetBottom);
}
