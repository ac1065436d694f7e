/*
 * Turns raw display input into window messages and keeps the state that decides where they go:
 * focus, capture, cursor position and the last press. The key and mouse entry points queue a
 * timestamped RawInput. WmRoute later picks its target and message, and WmTaken then updates key
 * state and press tracking, so routing sees the keyboard as it was before that input. Windows are
 * remembered by id in one shared Manager and looked up when needed, because messages sent from
 * here run window procedures that may move the focus or destroy windows. WmForgetWindow,
 * WmWindowHidden and WmWindowDisabled take focus and capture away from a window's subtree.
 */
#include "host/window/window_manager.h"

#include <cstdlib>
#include <vector>

#include "host/kernel/clock.h"
#include "host/window/frame.h"
#include "host/window/keyboard.h"
#include "host/window/menu_bar.h"
#include "host/window/message_queue.h"
#include "host/window/screen_backend.h"
#include "host/window/window_record.h"

namespace {

constexpr uint32_t kDoubleClickMs = 500;
// In pixels on each axis, limit included: a second press 4 pixels away still counts, one 5 pixels
// away does not.
constexpr int32_t kDoubleClickSlop = 4;

// The press a following one is compared with to find a double click. A windowId of 0 means there
// is none, so assigning LastPress{} ends the tracking.
struct LastPress {
  uint32_t windowId = 0;
  uint8_t button = 0;
  int32_t hit = 0;
  uint32_t time = 0;
  HostPoint pt{0, 0};
};

// Holds ids rather than pointers, so an entry for a window that has since died resolves to null
// through ById instead of dangling. An id of 0 stands for no window.
struct Manager {
  uint32_t focusId = 0;
  uint32_t captureId = 0;
  uint32_t savedFocusId = 0;  // focus while the display is not focused
  bool displayFocused = true;
  HostPoint cursor{0, 0};
  uint32_t lastInput = 0;
  LastPress lastPress;
};

Manager& State() {
  static Manager m;
  return m;
}

// A window handle is the id itself cast to a pointer, which is why an id can be turned back into a
// handle for the lookup.
ServerWindow* ById(uint32_t id) { return ServerWindowFind(reinterpret_cast<HostWindow*>(static_cast<uintptr_t>(id))); }
uint32_t IdOf(const ServerWindow* w) { return w ? w->id : 0; }

// Reads the key state as of the last input taken. While a button event is being routed its own
// change is not in here yet; RouteMouse adds it.
uint32_t MouseKeys() {
  uint32_t mk = 0;
  if (HostGetKeyState(HostVkLButton) & 0x8000) mk |= HostMkLButton;
  if (HostGetKeyState(HostVkRButton) & 0x8000) mk |= HostMkRButton;
  if (HostGetKeyState(HostVkMButton) & 0x8000) mk |= HostMkMButton;
  if (KeyboardShiftDown()) mk |= HostMkShift;
  if (KeyboardCtrlDown()) mk |= HostMkControl;
  return mk;
}

uint8_t ButtonVk(uint8_t button) {
  return button == 0 ? HostVkLButton : button == 1 ? HostVkRButton : HostVkMButton;
}

// The button indexes the table rows directly and must be 0 to 2; HostInputMouseButton rejects
// other values before they are queued. A HostWmNull entry means the event gives no message, and
// RouteMouse drops it.
uint32_t ButtonMessage(uint8_t button, bool down, bool client, bool twice) {
  static const uint32_t kClient[3][3] = {{HostWmLButtonDown, HostWmLButtonUp, HostWmLButtonDblClk},
                                         {HostWmRButtonDown, HostWmRButtonUp, HostWmRButtonDblClk},
                                         {HostWmMButtonDown, HostWmMButtonUp, HostWmMButtonDown}};
  static const uint32_t kNonClient[3][3] = {{HostWmNcLButtonDown, HostWmNcLButtonUp, HostWmNcLButtonDblClk},
                                            {HostWmNcRButtonDown, HostWmNcRButtonUp, HostWmNcRButtonDown},
                                            {HostWmNull, HostWmNull, HostWmNull}};
  const int col = !down ? 1 : twice ? 2 : 0;
  return client ? kClient[button][col] : kNonClient[button][col];
}

// In the client area only classes with HostCsDblClks get double clicks; outside it the class style
// is not asked. The hit code must match too, so a press on the caption followed by one on the
// border stays two single presses.
bool IsDoubleClick(const ServerWindow* w, const RawInput& in, int32_t hit, bool client) {
  if (client && !(w->cls->style & HostCsDblClks)) return false;
  const LastPress& last = State().lastPress;
  // The unsigned subtraction stays right when the tick count wraps: a press at 0xFFFFFFF0 followed
  // by one at 0x00000010 gives 0x20, or 32 ms.
  return last.windowId == w->id && last.button == in.button && last.hit == hit &&
         in.time - last.time <= kDoubleClickMs && std::abs(in.x - last.pt.x) <= kDoubleClickSlop &&
         std::abs(in.y - last.pt.y) <= kDoubleClickSlop;
}

// The result can be negative, or beyond the client size, when a captured window gets a pointer
// position outside itself.
HostLParam ClientPoint(const ServerWindow* w, int32_t x, int32_t y) {
  HostRect c = ServerWindowScreenClient(w);
  return HostMakeLParam(x - c.left, y - c.top);
}

bool RouteKey(const RawInput& in, RoutedInput* out) {
  ServerWindow* target = ById(State().focusId);
  if (!target) return false;
  if (!ServerWindowTakesInput(target)) {
    out->blocked = true;
    return false;
  }
  const uint8_t code = KeyMessageCode(in.vk);
  // Key state changes only in WmTaken, after routing, so a press of Alt itself has to be added by
  // hand here. On its release Alt still reads as down, which makes that a WM_SYSKEYUP.
  const bool altAfter = KeyboardAltDown() || (in.down && code == HostVkMenu);
  // Ctrl together with Alt gives ordinary key messages, while F10 is a system key whatever else is
  // held.
  const bool system = (altAfter && !KeyboardCtrlDown()) || code == HostVkF10;
  const bool wasDown = (HostGetKeyState(in.vk) & 0x8000) != 0;
  // Repeat count 1 in the low word, scan code from bit 16, then the extended, Alt, was-down and
  // release flags. For scan code 0x1E without Alt, the first press gives 0x001E0001 and the
  // release 0xC01E0001.
  uint32_t data = 1u | (static_cast<uint32_t>(in.scan) << 16) | (in.extended ? 1u << 24 : 0u) |
                  (altAfter ? 1u << 29 : 0u) | (wasDown ? 1u << 30 : 0u) | (in.down ? 0u : 1u << 31);
  out->target = target;
  out->message = in.down ? (system ? HostWmSysKeyDown : HostWmKeyDown) : (system ? HostWmSysKeyUp : HostWmKeyUp);
  out->wParam = code;
  out->lParam = static_cast<HostLParam>(data);
  return true;
}

bool RouteMouse(const RawInput& in, RoutedInput* out) {
  const bool isButton = in.kind == RawKind::Button;
  const uint32_t buttonState = isButton ? (in.down ? 1u : 0u) : 0u;
  // The event's own button is set or cleared explicitly, because the key state does not include it
  // until WmTaken runs. A left press therefore carries HostMkLButton and its release does not.
  auto keys = [&]() {
    uint32_t mk = MouseKeys();
    if (isButton) {
      const uint32_t bit = in.button == 0 ? HostMkLButton : in.button == 1 ? HostMkRButton : HostMkMButton;
      mk = buttonState ? (mk | bit) : (mk & ~bit);
    }
    return mk;
  };
  // Capture comes before any hit testing: the window gets client messages wherever the pointer is,
  // and no double clicks. Since under stays null, WmTaken sends no WM_SETCURSOR.
  if (ServerWindow* capture = ById(State().captureId)) {
    out->target = capture;
    out->hit = HostHtClient;
    out->message = isButton ? ButtonMessage(in.button, in.down, true, false) : HostWmMouseMove;
    out->wParam = keys();
    out->lParam = ClientPoint(capture, in.x, in.y);
    return true;
  }
  // Menu bars lie above every window and stay usable while their window is disabled for a modal window.
  if (ServerWindow* bar = MenuBarWindowAt(HostPoint{in.x, in.y})) {
    out->target = bar;
    out->under = bar;
    out->hit = HostHtMenu;
    out->message = isButton ? ButtonMessage(in.button, in.down, false, in.down && IsDoubleClick(bar, in, HostHtMenu, false))
                            : HostWmNcMouseMove;
    if (out->message == HostWmNull) return false;
    out->wParam = HostHtMenu;
    out->lParam = HostMakeLParam(in.x, in.y);
    return true;
  }
  ServerWindow* under = WmWindowAt(HostPoint{in.x, in.y});
  if (!under) return false;
  // WmWindowAt stops at a disabled window instead of looking through it, so input aimed there is
  // blocked rather than passed to something behind. The top-level window is kept in under so that
  // WmTaken can send it WM_SETCURSOR with HostHtError.
  if (!ServerWindowTakesInput(under)) {
    out->blocked = true;
    out->under = ServerWindowTopLevelOf(under);
    out->hit = HostHtError;
    return false;
  }
  // The handle is taken before WM_NCHITTEST because the window procedure may destroy the window;
  // under must not be used again until the handle has been found alive.
  HostWindow* handle = ServerWindowHandle(under);
  const int32_t hit = static_cast<int32_t>(ServerSend(under, HostWmNcHitTest, 0, HostMakeLParam(in.x, in.y)));
  if (!ServerWindowFind(handle) || hit == HostHtNowhere || hit == HostHtTransparent || hit == HostHtError) return false;
  const bool client = hit == HostHtClient;
  out->target = under;
  out->under = under;
  out->hit = hit;
  if (!isButton) {
    out->message = client ? HostWmMouseMove : HostWmNcMouseMove;
  } else {
    out->message = ButtonMessage(in.button, in.down, client, in.down && IsDoubleClick(under, in, hit, client));
    if (out->message == HostWmNull) return false;
  }
  // Client messages carry the button and modifier keys with client coordinates, non-client
  // messages the hit code with screen coordinates.
  out->wParam = client ? keys() : static_cast<HostWParam>(hit);
  out->lParam = client ? ClientPoint(under, in.x, in.y) : HostMakeLParam(in.x, in.y);
  return true;
}

// The new id is stored before WM_KILLFOCUS goes out, so a handler that asks for the focus already
// sees the new window. If that handler moves the focus elsewhere, the second check keeps
// WM_SETFOCUS from a window that no longer has it.
void SetFocusTo(ServerWindow* w) {
  Manager& m = State();
  ServerWindow* old = ById(m.focusId);
  if (old == w) return;
  HostWindow* oldHandle = ServerWindowHandle(old);
  HostWindow* newHandle = ServerWindowHandle(w);
  m.focusId = IdOf(w);
  if (old) ServerSend(old, HostWmKillFocus, reinterpret_cast<HostWParam>(newHandle), 0);
  if (ServerWindow* again = ById(IdOf(w)); again && State().focusId == again->id)
    ServerSend(again, HostWmSetFocus, reinterpret_cast<HostWParam>(oldHandle), 0);
}

void ReleaseCaptureIn(const ServerWindow* w) {
  ServerWindow* capture = ById(State().captureId);
  if (capture && ServerWindowIsDescendant(w, capture)) HostReleaseCapture();
}

// The topmost shown top-level window that takes input: where the focus goes when the display gets it back.
ServerWindow* TopInputWindow() {
  for (ServerWindow* t : ServerDesktop()->children)
    if (ServerWindowIsShown(t) && ServerWindowTakesInput(t)) return t;
  return nullptr;
}

// Children are tried from the topmost down and the first hit is final. A point on the frame,
// outside the client rectangle, belongs to the window itself, and so does any point on a minimised
// or disabled one.
ServerWindow* Descend(ServerWindow* w, HostPoint pt) {
  if ((w->style & HostWsDisabled) || ServerWindowIsMinimized(w)) return w;
  if (!HostRectContains(ServerWindowScreenClient(w), pt.x, pt.y)) return w;
  for (ServerWindow* c : w->children)
    if ((c->style & HostWsVisible) && HostRectContains(ServerWindowScreenRect(c), pt.x, pt.y)) return Descend(c, pt);
  return w;
}

}  // namespace

HostWindow* HostSetFocus(HostWindow* window) {
  Manager& m = State();
  HostWindow* previous = ServerWindowHandle(ById(m.focusId));
  if (!window) {
    SetFocusTo(nullptr);
    return previous;
  }
  ServerWindow* w = ServerWindowFind(window);
  if (!w || !ServerWindowTakesInput(w)) return nullptr;
  // While the display is unfocused no focus messages are sent; the request is only remembered, and
  // HostInputDisplayFocus carries it out when the focus returns.
  if (!m.displayFocused) {
    m.savedFocusId = w->id;
    return previous;
  }
  SetFocusTo(w);
  return previous;
}

HostWindow* HostGetFocus() { return ServerWindowHandle(ById(State().focusId)); }

HostWindow* HostSetCapture(HostWindow* window) {
  Manager& m = State();
  ServerWindow* old = ById(m.captureId);
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return nullptr;
  // Stored before WM_CAPTURECHANGED is sent, so the window losing the capture sees the new holder
  // if it asks. Setting the same window again sends nothing.
  m.captureId = w->id;
  if (old && old != w) ServerSend(old, HostWmCaptureChanged, 0, reinterpret_cast<HostLParam>(window));
  return ServerWindowHandle(old);
}

bool HostReleaseCapture() {
  Manager& m = State();
  ServerWindow* old = ById(m.captureId);
  // Cleared before the message, so a handler that calls HostReleaseCapture again finds no capture
  // and does not recurse.
  m.captureId = 0;
  if (old) ServerSend(old, HostWmCaptureChanged, 0, 0);
  return true;
}

HostWindow* HostGetCapture() { return ServerWindowHandle(ById(State().captureId)); }
bool HostDisplayHasFocus() { return State().displayFocused; }

void HostInputKey(uint8_t vk, uint8_t scan, bool extended, bool down) {
  QueueAddInput(RawInput{RawKind::Key, vk, scan, extended, down, 0, State().cursor.x, State().cursor.y, HostTickCount()});
}

void HostInputMouseMove(int32_t x, int32_t y) {
  // The position changes at once, ahead of the queue, so WmCursorPos can be newer than the move
  // messages a program has handled so far.
  State().cursor = HostPoint{x, y};
  QueueAddInput(RawInput{RawKind::Move, 0, 0, false, false, 0, x, y, HostTickCount()});
}

void HostInputMouseButton(int32_t button, bool down, int32_t x, int32_t y) {
  if (button < 0 || button > 2) return;
  State().cursor = HostPoint{x, y};
  QueueAddInput(RawInput{RawKind::Button, 0, 0, false, down, static_cast<uint8_t>(button), x, y, HostTickCount()});
}

void HostInputDisplayFocus(bool focused) {
  Manager& m = State();
  if (m.displayFocused == focused) return;
  m.displayFocused = focused;
  // Has to be saved before SetFocusTo(nullptr) below clears it.
  if (!focused) m.savedFocusId = m.focusId;
  if (ServerWindow* d = DisplayWindow()) {
    d->ncActive = focused;
    FrameRedraw(d);
  }
  // Handles are copied first because a WM_ACTIVATEAPP handler may create, destroy or reorder
  // top-level windows, which would upset a walk over the live list. Each one is looked up again
  // before its message.
  std::vector<HostWindow*> tops;
  for (ServerWindow* t : ServerDesktop()->children) tops.push_back(ServerWindowHandle(t));
  for (HostWindow* t : tops)
    if (ServerWindow* w = ServerWindowFind(t)) ServerSend(w, HostWmActivateApp, focused ? 1 : 0, 0);
  if (!focused) {
    SetFocusTo(nullptr);
    return;
  }
  // The focus the program had, else its main window, else the topmost window that takes input (a modal one).
  ServerWindow* restore = ById(m.savedFocusId);
  m.savedFocusId = 0;
  if (!restore || !ServerWindowTakesInput(restore)) {
    ServerWindow* display = DisplayWindow();
    restore = display && ServerWindowTakesInput(display) ? display : TopInputWindow();
  }
  // displayFocused was already true during WM_ACTIVATEAPP, so a handler may have set a focus of
  // its own; that choice is kept.
  if (restore && !ById(m.focusId)) SetFocusTo(restore);
}

void HostInputClose() {
  if (ServerWindow* d = DisplayWindow()) QueuePost(d, HostWmClose, 0, 0);
  else QueuePostQuit(0);
}

bool WmRoute(const RawInput& in, RoutedInput* out) {
  *out = RoutedInput{};
  return in.kind == RawKind::Key ? RouteKey(in, out) : RouteMouse(in, out);
}

// Must run after WmRoute for the same input: routing relies on the key state and last press from
// before it.
void WmTaken(const RawInput& in, const RoutedInput& r) {
  Manager& m = State();
  m.lastInput = in.time;
  if (in.kind == RawKind::Key) {
    if (r.target) KeyboardTake(in.vk, in.scan, in.down);
    return;
  }
  if (in.kind == RawKind::Button) {
    KeyboardTake(ButtonVk(in.button), 0, in.down);
    if (in.down && r.target && !ById(m.captureId)) {
      const bool twice = r.message == HostWmLButtonDblClk || r.message == HostWmRButtonDblClk ||
                         r.message == HostWmNcLButtonDblClk;
      // A double click clears the record so that a third quick press starts afresh: left presses
      // at 0, 200 and 400 ms give single, double, single.
      m.lastPress = twice ? LastPress{} : LastPress{r.target->id, in.button, r.hit, in.time, HostPoint{in.x, in.y}};
    }
  }
  ServerWindow* under = r.under;
  if (!under) return;
  HostWindow* handle = ServerWindowHandle(under);
  const uint32_t mouseMessage = r.blocked ? (in.kind == RawKind::Button && in.down ? HostWmLButtonDown : HostWmMouseMove)
                                          : r.message;
  // Moves and presses refresh the pointer shape, releases do not. For a blocked press the message
  // part is HostWmLButtonDown whichever button was pressed.
  if (in.kind == RawKind::Move || in.down)
    ServerSend(under, HostWmSetCursor, reinterpret_cast<HostWParam>(handle), HostMakeLParam(r.hit, static_cast<int32_t>(mouseMessage)));
  if (r.blocked && in.kind == RawKind::Button && in.down) HostMessageBeep(0);
}

ServerWindow* WmWindowAt(HostPoint pt) {
  for (ServerWindow* t : ServerDesktop()->children)
    if ((t->style & HostWsVisible) && HostRectContains(ServerWindowScreenRect(t), pt.x, pt.y)) return Descend(t, pt);
  return nullptr;
}

HostPoint WmCursorPos() { return State().cursor; }

void WmSetCursorPos(HostPoint pt) {
  State().cursor = pt;
  // The queued move lets the window now under the pointer get its mouse message and WM_SETCURSOR,
  // as if the mouse had moved there.
  QueueAddInput(RawInput{RawKind::Move, 0, 0, false, false, 0, pt.x, pt.y, HostTickCount()});
}

uint32_t WmLastInputTime() { return State().lastInput; }

// Focus ids are dropped without WM_KILLFOCUS, unlike in the hidden and disabled cases below; only
// a lost capture is announced.
void WmForgetWindow(ServerWindow* w) {
  Manager& m = State();
  ReleaseCaptureIn(w);
  if (ServerWindow* f = ById(m.focusId); f && ServerWindowIsDescendant(w, f)) m.focusId = 0;
  if (ServerWindow* s = ById(m.savedFocusId); s && ServerWindowIsDescendant(w, s)) m.savedFocusId = 0;
  if (ServerWindow* p = ById(m.lastPress.windowId); p && ServerWindowIsDescendant(w, p)) m.lastPress = LastPress{};
}

void WmWindowHidden(ServerWindow* w) {
  Manager& m = State();
  ReleaseCaptureIn(w);
  ServerWindow* f = ById(m.focusId);
  // A hidden child hands the focus to its parent; a hidden top-level window leaves nobody focused.
  if (f && ServerWindowIsDescendant(w, f)) SetFocusTo(ServerWindowIsChild(w) ? w->parent : nullptr);
}

void WmWindowDisabled(ServerWindow* w) {
  ReleaseCaptureIn(w);
  ServerWindow* f = ById(State().focusId);
  if (f && ServerWindowIsDescendant(w, f)) SetFocusTo(nullptr);
}

void WmReset() { State() = Manager{}; }
