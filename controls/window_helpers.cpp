/*
 * Collects small operations on windows: installing and calling handlers, converting between global
 * and content coordinates, computing rectangles, placing a window within its parent, and reaching
 * its listeners and properties. Events go through the dispatch functions, which make the window's
 * port current before the handler is called. The geometry functions work on a WinGeometry, where a
 * frame surrounds the content by four insets. The placing functions work out a position from the
 * parent's content area and the window's frame size and hand it to WindowMoveTo.
 */
#include "controls/window_helpers.h"

#include "controls/control.h"
#include "platform/graphics/draw_context.h"
#include "platform/events/cursor_state.h"
#include "platform/graphics/main_port.h"
#include "platform/windows/window_place.h"

namespace {

// A null window is ignored. The port is set first so that whatever the handler draws goes to this
// window.
void Dispatch(WindowRecord* w, uint16_t slot) {
  if (!w) return;
  PortSetWindow(w);
  WindowCallNotify(w, slot);
}

void DispatchMouse(WindowRecord* w, uint16_t slot, uint16_t flags, int16_t x, int16_t y) {
  if (!w) return;
  PortSetWindow(w);
  WindowCallMouse(w, slot, flags, x, y);
}

// Relies on the four scroll slots of a direction being consecutive, in the order line, page, end,
// thumb. The functions are stored under the general handler type and must be cast back to
// WindowScrollFn before they are called.
void SetScroll(WindowRecord* w, uint16_t first, WindowScrollFn line, WindowScrollFn page, WindowScrollFn end,
               WindowScrollFn thumb) {
  WindowScrollFn fns[4] = {line, page, end, thumb};
  for (uint16_t i = 0; i < 4; ++i) w->handlers[first + i] = reinterpret_cast<WindowHandlerFn>(fns[i]);
}

// Reads the parent as a MainPort, so the placing functions may only be used on windows whose
// parent is one.
const WinGeometry& ParentGeometry(const WindowRecord* w) {
  return reinterpret_cast<const MainPort*>(w->parent)->geometry;
}

}  // namespace

void WindowSetHandler(WindowRecord* w, uint16_t slot, WindowHandlerFn fn) {
  // A slot number past the table is ignored.
  if (slot < WindowSlotCount) w->handlers[slot] = fn;
}

// A null slot is the default: nothing, and yes for CanClose.
void WindowSetDefaultHandlers(WindowRecord* w) {
  for (WindowHandlerFn& fn : w->handlers) fn = nullptr;
}

void WindowSetHScrollHandlers(WindowRecord* w, WindowScrollFn line, WindowScrollFn page, WindowScrollFn end,
                              WindowScrollFn thumb) {
  SetScroll(w, WindowSlotHScrollLine, line, page, end, thumb);
}

void WindowSetVScrollHandlers(WindowRecord* w, WindowScrollFn line, WindowScrollFn page, WindowScrollFn end,
                              WindowScrollFn thumb) {
  SetScroll(w, WindowSlotVScrollLine, line, page, end, thumb);
}

void WindowSetHScrollHandler(WindowRecord* w, WindowScrollFn fn) { SetScroll(w, WindowSlotHScrollLine, fn, fn, fn, fn); }
void WindowSetVScrollHandler(WindowRecord* w, WindowScrollFn fn) { SetScroll(w, WindowSlotVScrollLine, fn, fn, fn, fn); }

// With the content at 100, 50, the global point 130, 70 becomes 30, 20. For a null window the
// point is only unpacked and stays global.
void WindowGlobalToLocal(const WindowRecord* w, uint32_t point, Point16* out) {
  *out = Point16Unpack(point);
  if (!w) return;
  out->h = static_cast<int16_t>(out->h - w->geometry.contentX);
  out->v = static_cast<int16_t>(out->v - w->geometry.contentY);
}

void WindowLocalToGlobal(const WindowRecord* w, uint32_t point, Point16* out) {
  *out = Point16Unpack(point);
  if (!w) return;
  out->h = static_cast<int16_t>(out->h + w->geometry.contentX);
  out->v = static_cast<int16_t>(out->v + w->geometry.contentY);
}

// Takes content coordinates. The far edges are excluded: at width 200, x = 199 is inside and 200
// is not.
bool WindowPointInContent(const WindowRecord* w, int16_t x, int16_t y) {
  return x >= 0 && x < w->geometry.contentWidth && y >= 0 && y < w->geometry.contentHeight;
}

void WindowDispatchMouseMove(WindowRecord* w, int16_t x, int16_t y) {
  if (!w) return;
  PortSetWindow(w);
  WindowCallMouseMove(w, x, y);
}

void WindowDispatchMouseEnter(WindowRecord* w) { Dispatch(w, WindowSlotMouseEnter); }
void WindowDispatchMouseLeave(WindowRecord* w) { Dispatch(w, WindowSlotMouseLeave); }
void WindowDispatchMouseDown(WindowRecord* w, uint16_t flags, int16_t x, int16_t y) {
  DispatchMouse(w, WindowSlotMouseDown, flags, x, y);
}
void WindowDispatchMouseUp(WindowRecord* w, uint16_t flags, int16_t x, int16_t y) {
  DispatchMouse(w, WindowSlotMouseUp, flags, x, y);
}
void WindowDispatchResized(WindowRecord* w) { Dispatch(w, WindowSlotResized); }

// Sends the window a move at the current cursor position, without waiting for the pointer to move.
// The position is made local by subtracting the content origin, so the window must not be null.
void WindowPollMouseMove(WindowRecord* w) {
  int16_t x = 0, y = 0;
  CursorGetPos(&x, &y);
  WindowDispatchMouseMove(w, static_cast<int16_t>(x - w->geometry.contentX), static_cast<int16_t>(y - w->geometry.contentY));
}

ControlRecord* WindowControlAt(WindowRecord* w, int16_t x, int16_t y) {
  // Goes from the last control to the first, so where two overlap the later one in the list is
  // found. The index is unsigned, so the loop counts from count down to 1 and subtracts inside.
  for (uint32_t i = w->controls.count; i > 0; --i) {
    auto* c = static_cast<ControlRecord*>(w->controls.items[i - 1]);
    if (ControlHitBounds(c, x, y)) return c;
  }
  return nullptr;
}

void WindowContentRect(const WindowRecord* w, Rect16* out) {
  const WinGeometry& g = w->geometry;
  *out = Rect16FromXY(g.contentX, g.contentY, g.contentX + g.contentWidth, g.contentY + g.contentHeight);
}

void WindowFrameRect(const WindowRecord* w, Rect16* out) {
  const WinGeometry& g = w->geometry;
  *out = Rect16FromXY(g.frameX, g.frameY, g.frameX + g.frameWidth, g.frameY + g.frameHeight);
}

// Rect16 lists top and left before bottom and right, which is why the height stands before the
// width.
void WindowLocalContentRect(const WindowRecord* w, Rect16* out) {
  *out = Rect16{0, 0, w->geometry.contentHeight, w->geometry.contentWidth};
}

void WindowSizeToMax(WindowRecord* w) { WindowSetSize(w, w->maxWidth, w->maxHeight); }
void WindowSizeToMin(WindowRecord* w) { WindowSetSize(w, w->minWidth, w->minHeight); }

// With content at x = 100, 200 wide, and insets of 4 left and right, the frame starts at 96 and is
// 208 wide. The insets must be filled in beforehand.
void WinGeomFrameFromContent(WinGeometry* g) {
  g->frameX = static_cast<int16_t>(g->contentX - g->insetLeft);
  g->frameY = static_cast<int16_t>(g->contentY - g->insetTop);
  g->frameWidth = static_cast<int16_t>(g->contentWidth + g->insetLeft + g->insetRight);
  g->frameHeight = static_cast<int16_t>(g->contentHeight + g->insetTop + g->insetBottom);
}

void WinGeomContentFromFrame(WinGeometry* g) { GeometryContentFromFrame(g); }

void MainGeomFrameFromContent() { WinGeomFrameFromContent(&MainPortGet()->geometry); }
void MainGeomContentFromFrame() { WinGeomContentFromFrame(&MainPortGet()->geometry); }
void WindowGeomFrameFromContent(WindowRecord* w) { WinGeomFrameFromContent(&w->geometry); }
void WindowGeomContentFromFrame(WindowRecord* w) { WinGeomContentFromFrame(&w->geometry); }

// Splits the parent's content into b columns and d rows and aims for the centre of column a and
// row c, counted from 1. With a parent 800 wide, a = 1 and b = 2, the centre is 1 * 800 / 4 = 200.
// A frame 300 wide then starts at 50, and the left inset is added to reach the content edge. b and
// d must not be 0.
void WindowPlaceAtFraction(WindowRecord* w, int16_t a, int16_t b, int16_t c, int16_t d) {
  const WinGeometry& p = ParentGeometry(w);
  const WinGeometry& g = w->geometry;
  const int32_t x = p.contentX + (2 * a - 1) * p.contentWidth / (2 * b) - g.frameWidth / 2 + g.insetLeft;
  const int32_t y = p.contentY + (2 * c - 1) * p.contentHeight / (2 * d) - g.frameHeight / 2 + g.insetTop;
  WindowMoveTo(w, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

// One column and one row make the whole parent a single cell.
void WindowCenter(WindowRecord* w) { WindowPlaceAtFraction(w, 1, 1, 1, 1); }

// Works from the space the frame leaves free and takes a of b + 1 equal parts of it. With a parent
// 800 wide, a frame 300 wide and a = b = 1, the offset is 500 / 2 = 250.
void WindowPlaceAtDivision(WindowRecord* w, int16_t a, int16_t b, int16_t c, int16_t d) {
  const WinGeometry& p = ParentGeometry(w);
  const WinGeometry& g = w->geometry;
  const int32_t x = p.contentX + a * (p.contentWidth - g.frameWidth) / (b + 1);
  const int32_t y = p.contentY + c * (p.contentHeight - g.frameHeight) / (d + 1);
  WindowMoveTo(w, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

// Takes half of the free width but only a third of the free height: with 450 free, the vertical
// offset is 150.
void WindowPlaceAlert(WindowRecord* w) { WindowPlaceAtDivision(w, 1, 1, 1, 2); }

// Calls the listeners but leaves them registered, so it has to run before WindowFreeListeners.
void WindowNotifyClosed(WindowRecord* w) { CallbackListCallAll(&w->hooks.listeners, w); }
// Passes on the whole hooks record, which holds the window's properties as well as its listeners.
void WindowFreeListeners(WindowRecord* w) { ObjectHooksClear(&w->hooks); }
void WindowAddCloseListener(WindowRecord* w, HookFn fn, void* data) { CallbackListAdd(&w->hooks.listeners, fn, data); }
// Takes the same pair of function and data that was given when the listener was added.
void WindowRemoveCloseListener(WindowRecord* w, HookFn fn, void* data) {
  CallbackListRemove(&w->hooks.listeners, fn, data);
}
void WindowSetProperty(WindowRecord* w, FnPropKey key, intptr_t value) { FnPropSet(&w->hooks.properties, key, value); }
intptr_t WindowGetProperty(const WindowRecord* w, FnPropKey key) { return FnPropGet(&w->hooks.properties, key); }
bool WindowHasProperty(const WindowRecord* w, FnPropKey key) { return FnPropHas(&w->hooks.properties, key); }
intptr_t WindowRemoveProperty(WindowRecord* w, FnPropKey key) { return FnPropRemove(&w->hooks.properties, key); }
