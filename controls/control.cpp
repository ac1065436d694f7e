/*
 * Creates controls and turns each generic request into a call through a class table. Resizing,
 * moving and removing a child go to its container's table, so that the container decides the
 * outcome; for a top-level control they go to its own. The visible, enabled and disposed flags are
 * changed here, before the class is told, and invalidation reads the visible flag, which fixes the
 * order of steps in hiding and showing. Event dispatch sets up the port first, so class operations
 * can draw at once.
 */
#include "controls/control.h"

#include "controls/window_helpers.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/events/input_state.h"
#include "platform/events/key_events.h"
#include "platform/memory/memory.h"
#include "platform/memory/temp_pool.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_record.h"

namespace {

ControlRecord* NewRecord(ControlOps* ops, WindowRecord* window, ControlRecord* parent, int16_t x, int16_t y) {
  auto* c = static_cast<ControlRecord*>(MemAlloc(sizeof(ControlRecord)));
  *c = ControlRecord{};
  c->window = window;
  c->parent = parent;
  c->cls = ops;
  c->style = StyleStandard;
  c->x = x;
  c->y = y;
  c->width = c->height = 16;
  c->flags = ControlEnabled;
  ObjectHooksInit(&c->hooks);
  return c;
}

bool Visible(const ControlRecord* c) { return (c->flags & ControlVisible) != 0; }

}  // namespace

// The control joins the window's list before its create operation runs, so create already finds it
// there.
ControlRecord* ControlCreate(ControlOps* ops, WindowRecord* window, int16_t x, int16_t y) {
  ControlRecord* c = NewRecord(ops, window, nullptr, x, y);
  PtrArrayAppend(&window->controls, c);
  ops->create(c);
  return c;
}

// Create runs before childAdded, so the container receives a child whose class data is already
// made. The child is not put in the window's own list here; it is reached through its container.
ControlRecord* ControlCreateInAt(ControlOps* ops, ControlRecord* container, int16_t x, int16_t y) {
  ControlRecord* c = NewRecord(ops, container->window, container, x, y);
  ops->create(c);
  container->cls->childAdded(container, c);
  return c;
}

ControlRecord* ControlCreateIn(ControlOps* ops, ControlRecord* container) { return ControlCreateInAt(ops, container, 0, 0); }

void ControlDispose(ControlRecord* c) {
  if (!c || (c->flags & ControlDisposed)) return;
  // Set before anything else, so that a listener or class operation that disposes the same control
  // again returns at once.
  c->flags |= ControlDisposed;
  ControlInvalidate(c);
  if (!c->parent && c->window) PtrArrayRemove(&c->window->controls, c);
  WindowForgetControl(c);
  // Listeners run before the class's dispose, while the class data is still there to be read.
  CallbackListCallAll(&c->hooks.listeners, c);
  // For a child only the container is told here; the child's own dispose operation is run by
  // ControlDetach.
  if (c->parent) c->parent->cls->childRemoved(c->parent, c);
  else c->cls->dispose(c);
  ObjectHooksClear(&c->hooks);
  // The record goes to the temporary pool instead of being freed at once, so callers still on the
  // stack can test ControlIsDisposed on it.
  TempPoolAdopt(c);
}

bool ControlIsDisposed(const ControlRecord* c) { return (c->flags & ControlDisposed) != 0; }

// The parent link is cleared before dispose runs, so a second call does nothing, and a resize or
// move made during dispose goes to the control's own class, not to the container.
void ControlDetach(ControlRecord* child) {
  if (!child->parent) return;
  child->parent = nullptr;
  child->cls->dispose(child);
}

// An unchanged size is dropped here, so neither the container nor the class hears of it.
void ControlResize(ControlRecord* c, int16_t width, int16_t height) {
  if (!c || (width == c->width && height == c->height)) return;
  if (c->parent) c->parent->cls->childResize(c->parent, c, width, height);
  else c->cls->resize(c, width, height);
}

// Zero in both directions asks the class to choose its size; the default operation,
// ControlOpResize, answers with 16 x 16.
void ControlSizeToFit(ControlRecord* c) { ControlResize(c, 0, 0); }

// Works from the control outwards, so each container is fitted after the content inside it.
void ControlSizeToFitAncestors(ControlRecord* c) {
  for (; c; c = c->parent) ControlSizeToFit(c);
}

void ControlMove(ControlRecord* c, int16_t x, int16_t y) {
  if (c->parent) c->parent->cls->childMove(c->parent, c, x, y);
  else c->cls->move(c, x, y);
}

void ControlHide(ControlRecord* c) {
  if (!Visible(c)) return;
  // Must come before the flag is cleared, because invalidation ignores a hidden control and the
  // old image would stay on screen.
  ControlInvalidate(c);
  c->flags &= ~ControlVisible;
  c->cls->hide(c);
}

void ControlShow(ControlRecord* c) {
  if (Visible(c)) return;
  c->flags |= ControlVisible;
  c->cls->show(c);
  // Comes last for the opposite reason: the flag must already be set for the area to be marked.
  ControlInvalidate(c);
}

void ControlSetVisible(ControlRecord* c, bool visible) {
  if (visible) ControlShow(c);
  else ControlHide(c);
}

void ControlEnable(ControlRecord* c) {
  if (c->flags & ControlEnabled) return;
  c->flags |= ControlEnabled;
  c->cls->enable(c);
}

void ControlDisable(ControlRecord* c) {
  if (!(c->flags & ControlEnabled)) return;
  c->flags &= ~ControlEnabled;
  c->cls->disable(c);
}

void ControlSetEnabled(ControlRecord* c, bool enabled) {
  if (enabled) ControlEnable(c);
  else ControlDisable(c);
}

void ControlSetStyle(ControlRecord* c, DrawStyle* style) { c->cls->setStyle(c, style); }

// Right and bottom lie one past the last pixel: x 10 and width 16 give left 10 and right 26.
void ControlBounds(const ControlRecord* c, Rect16* out) {
  *out = Rect16{c->y, c->x, static_cast<int16_t>(c->y + c->height), static_cast<int16_t>(c->x + c->width)};
}

// Both flags must be set, so a disabled control takes no hits. With x 10 and width 16 the columns
// 10 to 25 hit; a width of 0 hits nothing.
bool ControlHitBounds(ControlRecord* c, int16_t x, int16_t y) {
  if ((c->flags & (ControlVisible | ControlEnabled)) != (ControlVisible | ControlEnabled)) return false;
  return x >= c->x && x <= c->x + c->width - 1 && y >= c->y && y <= c->y + c->height - 1;
}

// A control counts as within itself, and a null control is within nothing.
bool ControlIsWithin(const ControlRecord* c, const ControlRecord* ancestor) {
  for (; c; c = c->parent)
    if (c == ancestor) return true;
  return false;
}

ControlRecord* ControlGrandparent(const ControlRecord* c) { return c->parent ? c->parent->parent : nullptr; }

void ControlSelectPort(ControlRecord* c) {
  PortSetWindow(c->window);
  PortUseStyle(c->style);
}

// Switches only what differs from the current port and style, where ControlSelectPort sets both
// regardless.
void ControlEnsurePort(ControlRecord* c) {
  if (PortCurrent() != &c->window->port) PortSetWindow(c->window);
  if (DrawContextStyle() != c->style) PortUseStyle(c->style);
}

void ControlInvalidate(ControlRecord* c) {
  Rect16 r;
  ControlBounds(c, &r);
  ControlInvalidateArea(c, r);
}

// The rectangle is not clipped to the control; ControlInvalidateRect does that first.
void ControlInvalidateArea(ControlRecord* c, Rect16 r) {
  if (!c->window || c->window->showCount <= 0 || !Visible(c)) return;
  WinInvalidateRect(c->window, r);
}

void ControlInvalidateRect(ControlRecord* c, Rect16 r) {
  Rect16 bounds, meet;
  ControlBounds(c, &bounds);
  RectIntersect(bounds, r, &meet);
  // Rectangles that only touch give an empty meeting: bounds ending at 26 and an area starting at
  // 26 leave left and right both 26, and nothing is marked.
  if (meet.left >= meet.right || meet.top >= meet.bottom) return;
  ControlInvalidateArea(c, meet);
}

bool ControlNeedsRedraw(ControlRecord* c) {
  Rect16 r;
  ControlBounds(c, &r);
  return WinRectNeedsRedraw(r);
}

void ControlDraw(ControlRecord* c) {
  if (!Visible(c) || !c->window || c->window->showCount <= 0) return;
  ControlEnsurePort(c);
  c->cls->draw(c);
}

// Entering, leaving and moving accept null, so a caller can pass on its tracked control even when
// there is none. The press, release and key dispatchers need a real control.
void ControlDispatchMouseEnter(ControlRecord* c) {
  if (!c) return;
  ControlEnsurePort(c);
  c->cls->mouseEnter(c);
}

void ControlDispatchMouseLeave(ControlRecord* c) {
  if (!c) return;
  ControlEnsurePort(c);
  c->cls->mouseLeave(c);
}

void ControlDispatchMouseMove(ControlRecord* c, int16_t x, int16_t y) {
  if (!c) return;
  ControlEnsurePort(c);
  c->cls->mouseMove(c, x, y);
}

void ControlDispatchMouseDown(ControlRecord* c, uint16_t flags, int16_t x, int16_t y) {
  ControlEnsurePort(c);
  c->cls->mouseDown(c, flags, x, y);
}

void ControlDispatchMouseUp(ControlRecord* c, uint16_t flags, int16_t x, int16_t y) {
  ControlEnsurePort(c);
  c->cls->mouseUp(c, flags, x, y);
}

void ControlDispatchKeyDown(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y) {
  ControlSelectPort(c);
  c->cls->keyDown(c, key, x, y);
}

void ControlDispatchKeyUp(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y) {
  ControlSelectPort(c);
  c->cls->keyUp(c, key, x, y);
}

void ControlDispatchKey(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y) {
  if (key->ch) ControlDispatchKeyDown(c, key, x, y);
  else ControlDispatchKeyUp(c, key, x, y);
}

// The point needs no shifting, since controls already work in the window's content coordinates.
void ControlForwardMouseDown(ControlRecord* c, uint16_t flags, int16_t x, int16_t y) {
  WindowDispatchMouseDown(c->window, flags, x, y);
}

void ControlForwardMouseMove(ControlRecord* c, int16_t x, int16_t y) { WindowDispatchMouseMove(c->window, x, y); }

void ControlForwardMouseUp(ControlRecord* c, uint16_t flags, int16_t x, int16_t y) {
  WindowDispatchMouseUp(c->window, flags, x, y);
}

void ControlAddDisposeListener(ControlRecord* c, ControlDisposeFn fn, void* data) {
  CallbackListAdd(&c->hooks.listeners, fn, data);
}

// Takes the same function and data pair that was given when the listener was added.
void ControlRemoveDisposeListener(ControlRecord* c, ControlDisposeFn fn, void* data) {
  CallbackListRemove(&c->hooks.listeners, fn, data);
}

void ControlSetProperty(ControlRecord* c, FnPropKey key, intptr_t value) { FnPropSet(&c->hooks.properties, key, value); }
intptr_t ControlGetProperty(const ControlRecord* c, FnPropKey key) { return FnPropGet(&c->hooks.properties, key); }
intptr_t ControlRemoveProperty(ControlRecord* c, FnPropKey key) { return FnPropRemove(&c->hooks.properties, key); }
bool ControlHasProperty(const ControlRecord* c, FnPropKey key) { return FnPropHas(&c->hooks.properties, key); }
