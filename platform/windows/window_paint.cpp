/*
 * Answers paint messages for child windows and the main window, and supplies the drawing context
 * with device contexts. A paint copies the update region into a scratch region, opens the paint
 * context and records both port and context in gPaint. Until the paint ends, drawing on that port
 * uses the recorded context, and the update queries answer from the scratch region. The remaining
 * functions mark areas invalid, scroll content and convert cursor positions, mostly for the
 * current window or a given one.
 */
#include "platform/windows/window_paint.h"

#include "host/raster/dc.h"
#include "host/raster/region.h"
#include "host/window/compositor.h"
#include "host/window/icon.h"
#include "host/window/message_queue.h"
#include "host/window/window.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/events/cursor_state.h"
#include "platform/graphics/main_port.h"
#include "platform/graphics/screen_palette.h"
#include "platform/windows/control_hooks.h"

namespace {

constexpr int16_t kIconArea = 40;

// Describes one paint at a time. The scratch region is kept from paint to paint, while the other
// fields are meaningful just between BeginWindowPaint and EndWindowPaint.
struct PaintState {
  HostRegion* scratch = nullptr;  // the update region of the window being painted
  bool painting = false;
  GraphicsPort* window = nullptr;
  HostDc* dc = nullptr;
};

PaintState gPaint;

HostRegion* Scratch() {
  if (!gPaint.scratch) gPaint.scratch = HostRegionNewRect(0, 0, 0, 0);
  return gPaint.scratch;
}

HostWindow* HandleOf(GraphicsPort* port) {
  if (port->kind == PortKindMain) return reinterpret_cast<MainPort*>(port)->window;
  if (port->kind == PortKindWindow) return reinterpret_cast<WindowRecord*>(port)->window;
  return nullptr;
}

HostDc* BeginWindowPaint(GraphicsPort* port, HostWindow* h, HostPaintStruct* ps) {
  // Must come before HostBeginPaint, which validates the window and so empties its update region.
  // In the other order WinRectNeedsRedraw would find nothing to redraw.
  HostGetUpdateRgn(h, Scratch(), false);
  gPaint.painting = true;
  HostDc* dc = HostBeginPaint(h, ps);
  gPaint.window = port;
  gPaint.dc = dc;
  const MainPort* main = MainPortPeek();
  if (dc && main && main->palette) PaletteSelectInto(PaletteSlotPaint, dc);
  return dc;
}

void EndWindowPaint(HostWindow* h, HostPaintStruct* ps) {
  const MainPort* main = MainPortPeek();
  if (ps->dc && main && main->palette) PaletteRestoreIn(PaletteSlotPaint, ps->dc);
  gPaint.painting = false;
  // The drawing context lets go of the port before HostEndPaint, after which the paint context may
  // no longer be used.
  PortSetNone();
  gPaint.window = nullptr;
  gPaint.dc = nullptr;
  HostEndPaint(h, ps);
}

void FillWith(DrawStyle* style, Color16 color, int16_t width, int16_t height) {
  if (!style) return;
  PortUseStyle(style);
  PortSetForeColor(color);
  DrawRectFillXY(0, 0, width, height);
}

HostDc* GetDc(GraphicsPort* port) {
  HostWindow* h = HandleOf(port);
  if (h) return HostGetDc(h);
  // A main port without a window falls back to a screen context; a window port without a handle
  // gets null.
  return port->kind == PortKindMain ? HostDcNewScreen() : nullptr;
}

void ReleaseDc(GraphicsPort* port, HostDc* dc) {
  // A screen context from GetDc belongs to no window, so when the release fails the context is
  // freed instead.
  if (!HostReleaseDc(HandleOf(port), dc)) HostDcFree(dc);
}

// Matches the port being painted alone; null tells the caller to get a context of its own.
HostDc* PaintDcOf(GraphicsPort* port) { return gPaint.window == port ? gPaint.dc : nullptr; }
HostDc* PaintingDc() { return gPaint.dc; }
bool IsMinimized(GraphicsPort* port) {
  return port->kind == PortKindWindow && reinterpret_cast<WindowRecord*>(port)->minimized;
}
// Anything but a window port, the main port included, reports the main port as its parent.
GraphicsPort* ParentOf(GraphicsPort* port) {
  if (port->kind == PortKindWindow) return reinterpret_cast<WindowRecord*>(port)->parent;
  return &MainPortGet()->port;
}

// Filled by position, so the order must follow the members of PortWindowHost.
const PortWindowHost kHost{GetDc, ReleaseDc, PaintDcOf, PaintingDc, IsMinimized, ParentOf};

}  // namespace

void WindowPaintChild(WindowRecord* w) {
  HostPaintStruct ps{};
  HostDc* dc = BeginWindowPaint(&w->port, w->window, &ps);
  // A minimized window shows just its icon on a 40 by 40 patch; its Draw handler and controls are
  // not run.
  if (w->minimized) {
    PortSetWindowAlways(w);
    FillWith(StyleScratchA, ColorUiWorkspace, kIconArea, kIconArea);
    HostDrawIcon(dc, 0, 0, w->icon ? w->icon : HostLoadIcon(nullptr, HostIdiApplication));
  } else {
    PortSetWindow(w);
    if ((w->flags & WindowFlagEraseWhite) && StyleInverse) {
      PortUseStyle(StyleInverse);
      DrawRectFillXY(0, 0, w->geometry.contentWidth, w->geometry.contentHeight);
    }
    // The handler draws before the controls, so they end up on top of what it paints.
    WindowCallNotify(w, WindowSlotDraw);
    for (uint32_t i = 0; i < w->controls.count; ++i) {
      auto* c = static_cast<ControlRecord*>(w->controls.items[i]);
      if (WindowControls().needsRedraw(c)) WindowControls().draw(c);
    }
  }
  EndWindowPaint(w->window, &ps);
}

void WindowPaintMain() {
  MainPort* main = MainPortPeek();
  if (!main) return;
  HostPaintStruct ps{};
  BeginWindowPaint(&main->port, main->window, &ps);
  PortSetMain(main);
  FillWith(StyleScratchA, ColorUiWorkspace, main->geometry.contentWidth, main->geometry.contentHeight);
  EndWindowPaint(main->window, &ps);
}

void WindowUpdateNow(WindowRecord* w) {
  // The window and its native children (buttons, fields), each by its own paint; bounded, should a paint leave
  // its area invalid.
  constexpr int kMostPaints = 64;
  HostMsg msg;
  // Both ends of the filter are the paint message, so queued input stays for the normal loop.
  for (int i = 0; i < kMostPaints && HostPeekMessage(&msg, w->window, HostWmPaint, HostWmPaint, HostPmRemove); ++i)
    HostDispatchMessage(&msg);
  // No loop may be running (a long operation paints its progress window itself): the frame goes out now.
  HostDisplayFlush();
}

void WinInvalidateXY(WindowRecord* w, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!w) return;
  HostRect r{left, top, right, bottom};
  HostInvalidateRect(w->window, &r, false);
}

// Does nothing when there is no current window, through the null check in WinInvalidateXY.
void PortInvalidateXY(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  WinInvalidateXY(PortCurrentWindow(), left, top, right, bottom);
}

void WinInvalidateRect(WindowRecord* w, Rect16 r) { WinInvalidateXY(w, r.left, r.top, r.right, r.bottom); }
void PortInvalidateRect(Rect16 r) { WinInvalidateRect(PortCurrentWindow(), r); }

void WinInvalidateAll(WindowRecord* w) {
  if (w) WinInvalidateXY(w, 0, 0, w->geometry.contentWidth, w->geometry.contentHeight);
}

bool WinGetUpdateBounds(Rect16* out) {
  if (!gPaint.painting) return false;
  HostRect box{};
  if (HostRegionBox(Scratch(), &box) == HostRegionNull) return false;
  *out = Rect16FromXY(box.left, box.top, box.right, box.bottom);
  return true;
}

// With an update region from 0 to 100 both ways, a rectangle starting at (90, 90) meets it. One
// whose left edge is 100 merely touches it and does not, since right and bottom edges are
// excluded.
bool WinRectNeedsRedraw(Rect16 r) {
  if (!gPaint.painting) return false;
  HostRegion* meet = HostRegionNewRect(r.left, r.top, r.right, r.bottom);
  // The result goes into the temporary region, leaving the scratch region intact for further
  // queries in the same paint.
  const bool meets = HostRegionCombine(meet, meet, Scratch(), HostCombineAnd) != HostRegionNull;
  HostRegionFree(meet);
  return meets;
}

void WinScrollArea(Rect16 r, int16_t dx, int16_t dy) {
  WindowRecord* w = PortCurrentWindow();
  if (!w) return;
  HostRect rect{r.left, r.top, r.right, r.bottom};
  // The same rectangle is both the area moved and the clip, so nothing outside it is drawn over.
  HostScrollWindow(w->window, dx, dy, &rect, &rect);
}

// With the content at x = 100, a cursor at 130 becomes 30; WinMoveCursorTo does the reverse.
void WinCursorLocal(WindowRecord* w, int16_t* h, int16_t* v) {
  CursorGetPos(h, v);
  *h = static_cast<int16_t>(*h - w->geometry.contentX);
  *v = static_cast<int16_t>(*v - w->geometry.contentY);
}

void WinMoveCursorTo(WindowRecord* w, int16_t h, int16_t v) {
  CursorSetPos(static_cast<int16_t>(h + w->geometry.contentX), static_cast<int16_t>(v + w->geometry.contentY));
}

void WindowPortHostInstall() { PortSetWindowHost(&kHost); }

// Resetting the whole state lets Scratch make a new region later. Must not run during a paint.
void WindowPaintFree() {
  if (gPaint.scratch) HostRegionFree(gPaint.scratch);
  gPaint = PaintState{};
}
