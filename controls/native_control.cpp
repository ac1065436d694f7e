/*
 * Pairs a control record with a native child window, changing both together so that position, size
 * and font agree. The link holds the window, its id, the replaced procedure and the held font.
 * Creation fills the link, subclassing may follow, and destruction undoes the id and the procedure
 * before the window goes. For subclassed windows, presses and left-button releases also drive
 * window activation and a deferred return of the focus.
 */
#include "controls/native_control.h"

#include "controls/control.h"
#include "platform/events/input_state.h"
#include "platform/events/object_hooks.h"
#include "platform/events/timer_queue.h"
#include "platform/fonts/font_select.h"
#include "platform/graphics/draw_style.h"
#include "platform/windows/native_window.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_proc.h"
#include "platform/windows/window_show.h"

namespace {

// The procedure the class replaced, as the class's NativeProc operation gives it.
NativeWindowProc PreviousOf(ControlRecord* c) { return c->cls->nativeProc ? c->cls->nativeProc(c) : nullptr; }

void NativeFocusReturn(void* data) {
  auto* c = static_cast<ControlRecord*>(data);
  // The entry has fired, so the property and the dispose listener that refer to it are removed;
  // otherwise a later dispose would cancel a finished timer.
  auto* entry = reinterpret_cast<TimerEntry*>(ControlRemoveProperty(c, reinterpret_cast<FnPropKey>(NativeFocusReturn)));
  ControlRemoveDisposeListener(c, DisposeHookCancelTimer, entry);
  NativeFocusWindow(nullptr);
}

// The callback's address serves as the property key, so each control has at most one pending
// return; a second release replaces the first. The dispose listener cancels the timer if the
// control goes away before it fires.
void ScheduleFocusReturn(ControlRecord* c) {
  const auto key = reinterpret_cast<FnPropKey>(NativeFocusReturn);
  if (auto* old = reinterpret_cast<TimerEntry*>(ControlRemoveProperty(c, key))) {
    ControlRemoveDisposeListener(c, DisposeHookCancelTimer, old);
    TimerCancel(old);
  }
  TimerEntry* entry = TimerSchedule(NativeFocusReturn, c, 0);
  ControlSetProperty(c, key, reinterpret_cast<intptr_t>(entry));
  ControlAddDisposeListener(c, DisposeHookCancelTimer, entry);
}

bool IsPress(uint32_t message) {
  return message == NativeWmLButtonDown || message == NativeWmRButtonDown || message == NativeWmMButtonDown;
}

}  // namespace

ControlRecord* NativeControlOf(HostWindow* native) {
  WindowRecord* w = nullptr;
  ControlRecord* c = nullptr;
  if (!ControlFromNative(native, &w, &c)) return nullptr;
  return c;
}

void NativeCreate(ControlRecord* c, NativeLink* link, const char* className, uint32_t style) {
  *link = NativeLink{};
  link->controlId = WindowAddControlId(c->window, c);
  link->native = NativeWindowCreate(c->window, className, style, c->x, c->y, c->width, c->height, link->controlId);
  // The link was just cleared, so there is no earlier font to release.
  NativeSetStyle(c, link, c->style, true);
}

// A second call does nothing, because the native handle is cleared at the end. The held font is
// not released here; NativeReleaseFont does that.
void NativeDestroy(ControlRecord* c, NativeLink* link) {
  if (!link->native) return;
  // The id is changed first, so messages sent during destruction no longer lead to this control.
  NativeWindowSetId(link->native, NativeIdGoingAway);
  WindowRemoveControlId(c->window, link->controlId);
  // The native window's own procedure sees its last messages.
  if (link->previousProc) NativeWindowSubclass(link->native, link->previousProc);
  NativeWindowDestroy(link->native);
  link->native = nullptr;
}

void NativeReleaseFont(NativeLink* link) {
  FontSpecReleaseForNative(link->heldFont);
  link->heldFont = nullptr;
}

void NativeSetStyle(ControlRecord* c, NativeLink* link, DrawStyle* style, bool first) {
  FontSpec* old = first ? nullptr : link->heldFont;
  c->style = style;
  // The new font is held and given to the window before the old one is released, so the window
  // never uses a font already let go. A null style or font leaves nothing held.
  HostFont* font = FontSpecHoldForNative(style ? style->font : nullptr);
  link->heldFont = font ? style->font : nullptr;
  NativeWindowSetFont(link->native, font, true);
  FontSpecReleaseForNative(old);
}

void NativeResize(ControlRecord* c, HostWindow* native, int16_t w, int16_t h) {
  // The first call covers the area being left and the second the new one; NativeMove does the
  // same.
  ControlInvalidate(c);
  c->width = w;
  c->height = h;
  NativeWindowSetSize(native, w, h);
  ControlInvalidate(c);
}

void NativeMove(ControlRecord* c, HostWindow* native, int16_t x, int16_t y) {
  ControlInvalidate(c);
  c->x = x;
  c->y = y;
  NativeWindowSetPos(native, x, y);
  ControlInvalidate(c);
}

void NativeShow(HostWindow* native) {
  NativeWindowShow(native, true);
  NativeWindowInvalidate(native);
}

void NativeHide(HostWindow* native) { NativeWindowShow(native, false); }
void NativeEnable(HostWindow* native) { NativeWindowEnable(native, true); }
void NativeDisable(HostWindow* native) { NativeWindowEnable(native, false); }

void NativeSubclassWith(NativeLink* link, NativeWindowProc proc) {
  if (link->native) link->previousProc = NativeWindowSubclass(link->native, proc);
}

// Messages of a window without a control are answered with 0. The rest go on to the replaced
// procedure, including the presses and releases acted on here.
intptr_t NativeSubclassProc(HostWindow* native, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  ControlRecord* c = NativeControlOf(native);
  if (!c) return 0;
  NativeWindowProc previous = PreviousOf(c);
  if (IsPress(message) && c->window != InputActiveWindow()) WindowSelect(c->window);
  // This only queues the focus change, so the native window still handles the release first.
  if (message == NativeWmLButtonUp) ScheduleFocusReturn(c);
  return NativeCallProc(previous, native, message, wParam, lParam);
}
