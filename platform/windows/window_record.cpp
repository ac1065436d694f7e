/*
 * Keeps the list of window records and turns their handler slots into typed calls. A slot stores
 * an untyped function pointer, which the calling function casts back to the type belonging to that
 * slot. WindowListInit has to run before the list is used.
 */
#include "platform/windows/window_record.h"

namespace {

CursorList gWindows;

// Fn must be the type the handler had when it was stored, since the table keeps no trace of it.
template <typename Fn>
Fn Slot(const WindowRecord* w, uint16_t slot) {
  return reinterpret_cast<Fn>(w->handlers[slot]);
}

}  // namespace

bool WindowIsPopupKind(const WindowRecord* w) {
  return (w->flags & (WindowFlagPopup | WindowFlagModal | WindowFlagPopupAlt)) != 0;
}

void WindowCallNotify(WindowRecord* w, uint16_t slot) {
  if (auto fn = Slot<WindowNotifyFn>(w, slot)) fn(w);
}

void WindowCallMouse(WindowRecord* w, uint16_t slot, uint16_t flags, int16_t x, int16_t y) {
  if (auto fn = Slot<WindowMouseFn>(w, slot)) fn(w, flags, x, y);
}

void WindowCallMouseMove(WindowRecord* w, int16_t x, int16_t y) {
  if (auto fn = Slot<WindowMoveFn>(w, WindowSlotMouseMove)) fn(w, x, y);
}

void WindowCallKey(WindowRecord* w, uint16_t slot, KeyRecord* key, int16_t x, int16_t y) {
  if (auto fn = Slot<WindowKeyFn>(w, slot)) fn(w, key, x, y);
}

void WindowCallMenuChosen(WindowRecord* w, void* menuItem) {
  if (auto fn = Slot<WindowMenuFn>(w, WindowSlotMenuChosen)) fn(w, menuItem);
}

bool WindowCallCanClose(WindowRecord* w) {
  auto fn = Slot<WindowCanCloseFn>(w, WindowSlotCanClose);
  return fn ? fn(w) : true;
}

void WindowCallScroll(WindowRecord* w, uint16_t slot, uint16_t part, int16_t value) {
  if (auto fn = Slot<WindowScrollFn>(w, slot)) fn(w, part, value);
}

void WindowListInit() { CursorListInit(&gWindows); }

CursorList* WindowList() { return &gWindows; }

// Null is refused first because a record whose native creation failed also holds a null handle and
// would otherwise match.
WindowRecord* WindowFromNative(HostWindow* window) {
  if (!window) return nullptr;
  for (CursorListNode* n = gWindows.first; n; n = n->next) {
    auto* w = static_cast<WindowRecord*>(n->data);
    if (w->window == window) return w;
  }
  return nullptr;
}
