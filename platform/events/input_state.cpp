/*
 * Turns native mouse and key input into calls on the program's windows and controls. One shared
 * record holds the active window, the window and control under the pointer, and the press in
 * progress. Button and key handlers convert positions to content coordinates and pick the
 * receiver, with a modal window taking precedence over the active one; MouseTrack derives enter,
 * move and leave from successive positions. The record keeps plain pointers, so InputForgetWindow
 * or WindowForgetControl has to run before a window or control it may hold is freed.
 */
#include "platform/events/input_state.h"

#include "host/window/keyboard.h"
#include "host/window/messages.h"
#include "host/window/window.h"
#include "host/window/window_manager.h"
#include "host/window/window_pos.h"
#include "platform/events/clock_time.h"
#include "platform/graphics/draw_context.h"
#include "platform/events/cursor_state.h"
#include "platform/events/key_events.h"
#include "platform/events/modal_state.h"
#include "platform/graphics/main_port.h"
#include "platform/windows/control_hooks.h"
#include "platform/menus/menu_model.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"

namespace {

// Stored in lastX to make the next MouseTrack count as a move, whatever the real position.
constexpr int16_t kUnknownPoint = static_cast<int16_t>(0x8000);
constexpr uint32_t kPollEveryMs = 100;

struct InputState {
  WindowRecord* active = nullptr;
  WindowRecord* pointerWindow = nullptr;
  ControlRecord* pointerControl = nullptr;
  bool pressActive = false;
  WindowRecord* pressWindow = nullptr;
  ControlRecord* pressControl = nullptr;
  // Kept from the mouse down for a press that ends without a button message, see
  // InputEndPressForModal.
  uint16_t pressFlags = 0;
  int16_t lastX = kUnknownPoint;
  int16_t lastY = 0;
  uint32_t lastPoll = 0;
  // False until the first idle poll, which therefore runs at once instead of waiting out the
  // interval.
  bool polled = false;
  uint32_t lastInput = 0;
  // The press was used up as a menu shortcut, so its release must not reach a window or control.
  bool swallowKeyUp = false;
  bool swallowSysKeyUp = false;
  bool pendingKey = false;
  KeyRecord pending{};
  int16_t pendingX = 0;
  int16_t pendingY = 0;
};

InputState gInput;

// Frame to content coordinates: x 120 in a window whose contentX is 100 gives 20.
int16_t LocalX(const WindowRecord* w, int16_t x) { return static_cast<int16_t>(x - w->geometry.contentX); }
int16_t LocalY(const WindowRecord* w, int16_t y) { return static_cast<int16_t>(y - w->geometry.contentY); }

bool InContent(const WindowRecord* w, int16_t x, int16_t y) {
  const WinGeometry& g = w->geometry;
  // Both edges are inclusive: contentX 100 and width 50 cover 100 to 149, and a width of 0 covers
  // nothing.
  return x >= g.contentX && x <= g.contentX + g.contentWidth - 1 && y >= g.contentY && y <= g.contentY + g.contentHeight - 1;
}

void PointerIn(const WindowRecord* w, int16_t* x, int16_t* y) {
  int16_t h = 0, v = 0;
  CursorGetPos(&h, &v);
  *x = LocalX(w, h);
  *y = LocalY(w, v);
}

void SendWindowNotify(WindowRecord* w, uint16_t slot) {
  // The port is switched first so that the window's hook runs with its own window's port; the
  // control calls in this code leave the port alone.
  PortSetWindow(w);
  WindowCallNotify(w, slot);
}

void SendWindowMouse(WindowRecord* w, uint16_t slot, uint16_t flags, int16_t x, int16_t y) {
  PortSetWindow(w);
  WindowCallMouse(w, slot, flags, x, y);
}

void SendMove(WindowRecord* w, ControlRecord* c, int16_t x, int16_t y) {
  if (c) {
    WindowControls().mouseMove(c, x, y);
    return;
  }
  PortSetWindow(w);
  WindowCallMouseMove(w, x, y);
}

uint16_t MouseFlags(uint16_t button, uint32_t keyFlags) {
  uint16_t flags = button;
  if (keyFlags & HostMkControl) flags |= KeyModCtrl;
  if (keyFlags & HostMkShift) flags |= KeyModShift;
  // The message's key flags carry Ctrl and Shift but not Alt, so Alt is read from the key state,
  // where the high bit means down.
  if (HostGetKeyState(HostVkMenu) & 0x8000) flags |= KeyModAlt;
  return flags;
}

void BeginPress(WindowRecord* target, uint16_t flags, int16_t x, int16_t y) {
  const int16_t lx = LocalX(target, x), ly = LocalY(target, y);
  ControlRecord* c = WindowControls().controlAt(target, lx, ly);
  // The press is recorded and captured before the handler runs, because the handler may itself
  // transfer or end it; recording it afterwards would bring back a finished press.
  gInput.pressActive = true;
  gInput.pressWindow = target;
  gInput.pressControl = c;
  gInput.pressFlags = flags;
  HostSetCapture(target->window);
  if (c) WindowControls().mouseDown(c, flags, lx, ly);
  else SendWindowMouse(target, WindowSlotMouseDown, flags, lx, ly);
}

void EndPress(uint16_t flags, int16_t x, int16_t y) {
  // Copied out and cleared before the mouse up is sent, so a handler that opens a modal window or
  // transfers the press does not end it a second time. The receiver is the window and control that
  // got the mouse down, even if the pointer has since left them.
  WindowRecord* w = gInput.pressWindow;
  ControlRecord* c = gInput.pressControl;
  gInput.pressActive = false;
  gInput.pressWindow = nullptr;
  gInput.pressControl = nullptr;
  HostReleaseCapture();
  if (!w) return;
  const int16_t lx = LocalX(w, x), ly = LocalY(w, y);
  if (c) WindowControls().mouseUp(c, flags, lx, ly);
  else SendWindowMouse(w, WindowSlotMouseUp, flags, lx, ly);
}

// One record of a key press, in the active window's content coordinates.
void DeliverPress(KeyRecord* key, int16_t x, int16_t y, ControlRecord* c) {
  // A modal window takes the key before shortcuts and controls are considered. The caller's point
  // belongs to another window, so the pointer is read again relative to the modal one.
  if (WindowRecord* modal = WindowModalWindow()) {
    int16_t mx = 0, my = 0;
    PointerIn(modal, &mx, &my);
    PortSetWindow(modal);
    WindowCallKey(modal, WindowSlotKeyDown, key, mx, my);
    return;
  }
  // Both modifiers are needed for a menu shortcut; with Alt or Ctrl alone the key goes on to the
  // control or window.
  if ((key->modifiers & (KeyModAlt | KeyModCtrl)) == (KeyModAlt | KeyModCtrl)) {
    MenuDoShortcutKey(key);
    gInput.swallowKeyUp = true;
    return;
  }
  if (c) {
    WindowControls().keyDown(c, key, x, y);
    return;
  }
  if (WindowRecord* active = gInput.active) {
    PortSetWindow(active);
    WindowCallKey(active, WindowSlotKeyDown, key, x, y);
  }
}

// Ctrl+F4 asks the front window to close and Ctrl+F6 sends it behind the others. The result is
// true even when there is no front window, so these keys are used up either way, except while a
// modal window is up.
bool WindowKey(uint32_t vk) {
  if (!(EventGetModifiers() & KeyModCtrl) || WindowModalWindow()) return false;
  if (vk != HostVkF4 && vk != HostVkF6) return false;
  WindowRecord* front = WindowFrontmost(nullptr);
  if (front && vk == HostVkF4) {
    WindowRequestClose(front);
  } else if (front) {
    HostSetWindowPos(front->window, HostHwndBottom, 0, 0, 0, 0, HostSwpNoSize | HostSwpNoMove | HostSwpNoActivate);
    if (MainPort* main = MainPortPeek()) HostSetFocus(main->window);
  }
  return true;
}

}  // namespace

WindowRecord* InputActiveWindow() { return gInput.active; }
void InputSetActiveWindow(WindowRecord* w) { gInput.active = w; }
WindowRecord* InputPointerWindow() { return gInput.pointerWindow; }

void InputRecordTime() { gInput.lastInput = TimeNowMillis(); }
// The unsigned difference stays right across the tick wrap: last input at 4294967290 and now at 10
// give 16 ms.
int32_t InputIdleMillis() { return static_cast<int32_t>(TimeNowMillis() - gInput.lastInput); }

void MouseTrack(int16_t x, int16_t y) {
  const bool moved = x != gInput.lastX || y != gInput.lastY;
  if (moved) {
    InputRecordTime();
    gInput.lastX = x;
    gInput.lastY = y;
  }
  if (gInput.pressActive) {
    // During a press the moves go to the pressed window or control alone, without enter or leave,
    // and a pointer standing still sends nothing.
    if (moved && gInput.pressWindow)
      SendMove(gInput.pressWindow, gInput.pressControl, LocalX(gInput.pressWindow, x), LocalY(gInput.pressWindow, y));
    return;
  }
  // While a modal window is up it is the sole candidate, so other windows see the pointer leave
  // and do not get it back.
  WindowRecord* candidate = WindowModalWindow() ? WindowModalWindow() : gInput.active;
  if (candidate && !InContent(candidate, x, y)) candidate = nullptr;
  const int16_t lx = candidate ? LocalX(candidate, x) : 0, ly = candidate ? LocalY(candidate, y) : 0;
  ControlRecord* control = candidate ? WindowControls().controlAt(candidate, lx, ly) : nullptr;
  // The order is control leave, window leave, window enter, control enter, move. Each pointer is
  // cleared before its leave call, so a nested MouseTrack does not send that leave twice.
  if (gInput.pointerControl && gInput.pointerControl != control) {
    ControlRecord* left = gInput.pointerControl;
    gInput.pointerControl = nullptr;
    WindowControls().mouseLeave(left);
  }
  if (gInput.pointerWindow && gInput.pointerWindow != candidate) {
    WindowRecord* left = gInput.pointerWindow;
    gInput.pointerWindow = nullptr;
    SendWindowNotify(left, WindowSlotMouseLeave);
  }
  if (!candidate) return;
  if (gInput.pointerWindow != candidate) {
    gInput.pointerWindow = candidate;
    SendWindowNotify(candidate, WindowSlotMouseEnter);
  }
  if (control && gInput.pointerControl != control) {
    gInput.pointerControl = control;
    WindowControls().mouseEnter(control);
  }
  // Sent even when the pointer has not moved, so the idle poll repeats the move at its interval
  // outside a press.
  SendMove(candidate, control, lx, ly);
}

void MouseIdlePoll() {
  const uint32_t now = TimeNowMillis();
  if (gInput.polled && now - gInput.lastPoll < kPollEveryMs) return;
  gInput.polled = true;
  gInput.lastPoll = now;
  int16_t x = 0, y = 0;
  CursorGetPos(&x, &y);
  MouseTrack(x, y);
}

// 0 means due now; 30 ms after the last poll the result is 70.
int32_t MouseIdlePollDueIn() {
  if (!gInput.polled) return 0;
  const uint32_t since = TimeNowMillis() - gInput.lastPoll;
  return since >= kPollEveryMs ? 0 : static_cast<int32_t>(kPollEveryMs - since);
}

void MouseButtonDown(WindowRecord* clicked, uint16_t button, uint32_t keyFlags, int16_t clientX, int16_t clientY) {
  InputRecordTime();
  const uint16_t flags = MouseFlags(button, keyFlags);
  // Converted to frame coordinates because the press may go to the modal window rather than the
  // one clicked.
  const int16_t x = static_cast<int16_t>(clientX + clicked->geometry.contentX);
  const int16_t y = static_cast<int16_t>(clientY + clicked->geometry.contentY);
  WindowRecord* modal = WindowModalWindow();
  // A click in an inactive window just selects it. No press begins, so the matching button up
  // finds none and is ignored.
  if (!modal && clicked != gInput.active) {
    WindowSelect(clicked);
    return;
  }
  BeginPress(modal ? modal : clicked, flags, x, y);
}

void MouseButtonUp(WindowRecord* clicked, uint16_t button, uint32_t keyFlags, int16_t clientX, int16_t clientY) {
  InputRecordTime();
  if (!gInput.pressActive) return;
  const uint16_t flags = MouseFlags(button, keyFlags);
  EndPress(flags, static_cast<int16_t>(clientX + clicked->geometry.contentX),
           static_cast<int16_t>(clientY + clicked->geometry.contentY));
}

// Hands a running press over: the old receiver gets a mouse up, then w a mouse down at the same
// frame point. A null w simply ends the press. Forgetting the last position makes the next
// MouseTrack send a move to the new receiver.
void WindowTransferPress(WindowRecord* w, uint16_t flags, int16_t x, int16_t y) {
  if (!gInput.pressActive) return;
  EndPress(flags, x, y);
  if (w) BeginPress(w, flags, x, y);
  gInput.lastX = kUnknownPoint;
}

// A press begun in another window gets its mouse up now, at the current pointer position, since
// the modal window would keep later input from it. A press in the modal window itself goes on.
void InputEndPressForModal(WindowRecord* modal) {
  if (!gInput.pressActive || !gInput.pressWindow || gInput.pressWindow == modal) return;
  int16_t x = 0, y = 0;
  CursorGetPos(&x, &y);
  EndPress(gInput.pressFlags, x, y);
}

void WindowResetMouseTrack() { gInput.lastX = kUnknownPoint; }

// The control gets neither mouse up nor leave, as it must not be called any more; the window's
// press ends with it.
void WindowForgetControl(ControlRecord* c) {
  if (gInput.pressControl == c) {
    gInput.pressActive = false;
    gInput.pressWindow = nullptr;
    gInput.pressControl = nullptr;
    HostReleaseCapture();
  }
  if (gInput.pointerControl == c) gInput.pointerControl = nullptr;
}

void WindowRepostClick(uint16_t /*flags*/, int16_t /*x*/, int16_t /*y*/) {}

// Clears the references without calling the window. The capture is released just when this window
// holds it, so a capture taken by another window survives.
void InputForgetWindow(WindowRecord* w) {
  if (gInput.pressWindow == w) {
    gInput.pressActive = false;
    gInput.pressWindow = nullptr;
    gInput.pressControl = nullptr;
  }
  if (w->window && HostGetCapture() == w->window) HostReleaseCapture();
  if (WindowModalWindow() == w) WindowSetModal(nullptr);
  if (gInput.active == w) gInput.active = nullptr;
  if (gInput.pointerWindow == w) {
    gInput.pointerWindow = nullptr;
    // The control under the pointer lies in the pointer window, so it is dropped along with it.
    gInput.pointerControl = nullptr;
  }
}

void KeyPressed(uint32_t vk, uint32_t keyData) {
  InputRecordTime();
  if (WindowKey(vk)) return;
  WindowRecord* active = gInput.active;
  if (!active) return;
  int16_t x = 0, y = 0;
  PointerIn(active, &x, &y);
  KeyRecord records[2];
  const uint16_t n = KeyToEvents(vk, keyData, records);
  // Keys go to the control under the pointer, not to a focused one. It is looked up once, so both
  // records of a key that yields two are offered to the same control.
  ControlRecord* c = WindowControls().controlAt(active, x, y);
  for (uint16_t i = 0; i < n; ++i) DeliverPress(&records[i], x, y, c);
}

void KeyReleased(uint32_t vk) {
  InputRecordTime();
  WindowRecord* active = gInput.active;
  if (!active) return;
  KeyRecord key = KeyReleaseRecord(vk);
  // A flag rather than a key code: it is used up by the next release that arrives while a window
  // is active.
  if (gInput.swallowKeyUp) {
    gInput.swallowKeyUp = false;
    return;
  }
  if (WindowRecord* modal = WindowModalWindow()) {
    int16_t mx = 0, my = 0;
    PointerIn(modal, &mx, &my);
    PortSetWindow(modal);
    WindowCallKey(modal, WindowSlotKeyUp, &key, mx, my);
    return;
  }
  int16_t x = 0, y = 0;
  PointerIn(active, &x, &y);
  if (ControlRecord* c = WindowControls().controlAt(active, x, y)) {
    WindowControls().keyUp(c, &key, x, y);
    return;
  }
  PortSetWindow(active);
  WindowCallKey(active, WindowSlotKeyUp, &key, x, y);
}

// True tells the caller the key was handled. Alt itself and keys with Alt alone are refused, and
// what remains must give a single record carrying both Alt and Ctrl.
bool SysKeyPressed(uint32_t vk, uint32_t keyData) {
  if (vk == HostVkMenu || EventGetModifiers() == KeyModAlt) return false;
  KeyRecord records[2];
  const uint16_t n = KeyToEvents(vk, keyData, records);
  if (n != 1 || (records[0].modifiers & (KeyModAlt | KeyModCtrl)) != (KeyModAlt | KeyModCtrl)) return false;
  if (WindowModalWindow()) {
    // The zero point and null control are not used: DeliverPress reads the pointer itself for a
    // modal window.
    DeliverPress(&records[0], 0, 0, nullptr);
  } else {
    MenuDoShortcutKey(&records[0]);
    gInput.swallowSysKeyUp = true;
  }
  return true;
}

// True once after a shortcut taken by SysKeyPressed, so just one release is dropped.
bool SysKeyReleased() {
  if (!gInput.swallowSysKeyUp) return false;
  gInput.swallowSysKeyUp = false;
  return true;
}

void WindowRouteKeyDown(bool toControl, KeyRecord* key, int16_t x, int16_t y) {
  // Alt counts as Alt+Ctrl here, so without a modal window DeliverPress takes the key as a menu
  // shortcut. This changes the caller's record.
  if (key->modifiers & KeyModAlt) key->modifiers |= KeyModCtrl;
  WindowRecord* active = gInput.active;
  ControlRecord* c = toControl && active ? WindowControls().controlAt(active, x, y) : nullptr;
  DeliverPress(key, x, y, c);
}

// Goes straight to the active window or its control; the modal window and swallowed releases are
// handled in KeyReleased.
void WindowRouteKeyUp(bool toControl, KeyRecord* key, int16_t x, int16_t y) {
  WindowRecord* active = gInput.active;
  if (!active) return;
  if (ControlRecord* c = toControl ? WindowControls().controlAt(active, x, y) : nullptr) {
    WindowControls().keyUp(c, key, x, y);
    return;
  }
  PortSetWindow(active);
  WindowCallKey(active, WindowSlotKeyUp, key, x, y);
}

// There is one slot, and a second record would replace the first. EventPollKey empties it before
// it reads another message, which keeps the two records of one key in order.
void InputKeepPendingKey(const KeyRecord& key, int16_t x, int16_t y) {
  gInput.pendingKey = true;
  gInput.pending = key;
  gInput.pendingX = x;
  gInput.pendingY = y;
}

// Leaves the outputs untouched when nothing is pending.
bool InputTakePendingKey(KeyRecord* key, int16_t* x, int16_t* y) {
  if (!gInput.pendingKey) return false;
  gInput.pendingKey = false;
  *key = gInput.pending;
  *x = gInput.pendingX;
  *y = gInput.pendingY;
  return true;
}

void InputStateReset() { gInput = InputState{}; }
