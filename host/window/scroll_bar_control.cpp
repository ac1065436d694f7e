/*
 * Runs the scroll-bar control as a window procedure with one state record per window, made at
 * HostWmNcCreate and erased at HostWmNcDestroy. A press either takes the thumb or holds an arrow
 * or page part; mouse moves, the repeat timer and the button's release then work on that state
 * until it ends by a drop, a release or a lost capture. Position changes come from the range and
 * position messages alone, while user actions are only reported to the parent. Since a parent may
 * destroy the bar while handling a report, code that goes on after one must look its state up
 * again.
 */
#include "host/window/scroll_bar_control.h"

#include <algorithm>
#include <unordered_map>

#include "host/raster/device.h"
#include "host/window/compositor.h"
#include "host/window/control_look.h"
#include "host/window/cursor.h"
#include "host/window/def_window_proc.h"
#include "host/window/message_queue.h"
#include "host/window/window.h"
#include "host/window/window_manager.h"

namespace {

constexpr const char* kClass = "scrollbar";
constexpr uintptr_t kRepeatTimer = 1;
constexpr uint32_t kRepeatDelayMs = 400;
constexpr uint32_t kRepeatEveryMs = 50;

// Press sets either held or dragging, not both; with held at -1 and dragging false the bar is
// idle.
struct BarState {
  ScrollBarState range;
  int32_t held = -1;  // the part held down (a scroll code), -1 for none
  bool dragging = false;
  int32_t grab = 0;        // where the thumb was taken, from its start
  int32_t dragStart = 0;   // the dragged thumb's start
  HostPoint pointer{0, 0};  // client coordinates
};

// The map is never freed, so it stays usable during static destruction at exit. Pointers to its
// records survive insertions but not the erase of their own window.
std::unordered_map<uint32_t, BarState>& States() {
  static auto* states = new std::unordered_map<uint32_t, BarState>;
  return *states;
}

BarState* StateOf(HostWindow* h) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return nullptr;
  auto it = States().find(w->id);
  return it == States().end() ? nullptr : &it->second;
}

bool Vertical(HostWindow* h) { return (HostGetWindowLong(h, HostGwlStyle) & HostSbsVert) != 0; }

HostRect ClientOf(HostWindow* h) {
  HostRect r{};
  HostGetClientRect(h, &r);
  return r;
}

ScrollBarLayout LayoutOf(HostWindow* h, const BarState& s) {
  const HostRect r = ClientOf(h);
  return ScrollBarLayoutAlong(Vertical(h) ? r.bottom - r.top : r.right - r.left, s.range);
}

int32_t Along(HostWindow* h, HostPoint p) { return Vertical(h) ? p.y : p.x; }

void Redraw(HostWindow* h) { HostInvalidateRect(h, nullptr, false); }

// Tells the parent; the bar may not outlive the message.
void Notify(HostWindow* h, uint32_t code, int32_t pos = 0) {
  // The position travels in the 16 bits above the code, so only its low 16 bits arrive: 70000 is
  // reported as 4464.
  const HostWParam wParam = code | (static_cast<HostWParam>(pos & 0xFFFF) << 16);
  HostSendMessage(HostGetParent(h), Vertical(h) ? HostWmVScroll : HostWmHScroll, wParam, reinterpret_cast<HostLParam>(h));
}

void Paint(HostWindow* h) {
  BarState* s = StateOf(h);
  HostPaintStruct ps;
  HostDc* dc = HostBeginPaint(h, &ps);
  if (!dc || !s) return;
  ScrollBarLayout lay = LayoutOf(h, *s);
  // During a drag the thumb is drawn where the pointer has taken it, since range.pos does not
  // change until the owner sets it.
  if (s->dragging && lay.thumbStart >= 0) lay.thumbStart = s->dragStart;
  if (!HostIsWindowEnabled(h)) lay.thumbStart = -1;
  // The held part looks pressed only while the pointer is over it; sliding off shows it released
  // although the press goes on.
  const bool over = s->held >= 0 && ScrollBarPartAt(LayoutOf(h, *s), Along(h, s->pointer)) == s->held &&
                    HostRectContains(ClientOf(h), s->pointer.x, s->pointer.y);
  LookScrollBar(dc, ClientOf(h), Vertical(h), lay, over ? s->held : -1);
  HostEndPaint(h, &ps);
}

void Press(HostWindow* h, BarState* s, HostPoint p) {
  const ScrollBarLayout lay = LayoutOf(h, *s);
  const int32_t part = ScrollBarPartAt(lay, Along(h, p));
  if (part < 0) return;
  s->pointer = p;
  HostSetCapture(h);
  // Taking the capture can send messages to the window that loses it, so the state is looked up
  // again before it is written.
  if (!(s = StateOf(h))) return;
  if (part == HostSbThumbTrack) {
    s->dragging = true;
    // Remembering the offset keeps the thumb from jumping to the pointer: taken at 30 with the
    // thumb at 24, grab is 6, and a move to 50 puts the thumb at 44.
    s->grab = Along(h, p) - lay.thumbStart;
    s->dragStart = lay.thumbStart;
    Redraw(h);
    return;
  }
  s->held = part;
  Redraw(h);
  HostSetTimer(h, kRepeatTimer, kRepeatDelayMs);
  // The report comes last, after the state and the timer are set, because the bar may be gone when
  // it returns.
  Notify(h, static_cast<uint32_t>(part));
}

// While held over the part it was pressed on, the press repeats.
void Repeat(HostWindow* h, BarState* s) {
  if (s->held < 0) {
    HostKillTimer(h, kRepeatTimer);
    return;
  }
  // Setting the same timer id again replaces the long first delay with the short period. The timer
  // keeps running while the pointer is off the part, so moving back resumes the repeats.
  HostSetTimer(h, kRepeatTimer, kRepeatEveryMs);
  const bool over = HostRectContains(ClientOf(h), s->pointer.x, s->pointer.y) &&
                    ScrollBarPartAt(LayoutOf(h, *s), Along(h, s->pointer)) == s->held;
  if (over) Notify(h, static_cast<uint32_t>(s->held));
}

void Drag(HostWindow* h, BarState* s, HostPoint p) {
  s->pointer = p;
  if (s->dragging) {
    const ScrollBarLayout lay = LayoutOf(h, *s);
    // The thumb travels between the arrows: length 100, arrow 16 and thumb 20 give starts from 16
    // to 64. The max keeps the clamp's bounds ordered when the bar is too short for that.
    const int32_t last = std::max(lay.arrow, lay.length - lay.arrow - lay.thumbLength);
    const int32_t start = std::clamp(Along(h, p) - s->grab, lay.arrow, last);
    if (start == s->dragStart) return;
    s->dragStart = start;
  }
  if (s->dragging || s->held >= 0) Redraw(h);
}

// The press ends: the thumb is reported where it was dropped, and every press ends with SB_ENDSCROLL.
void Release(HostWindow* h, BarState* s, HostPoint p) {
  const bool dropped = s->dragging;
  if (!dropped && s->held < 0) return;
  int32_t pos = 0;
  if (dropped) pos = ScrollBarPosFor(LayoutOf(h, *s), s->range, Along(h, p) - s->grab);
  // The state is cleared before the capture is released, so the HostWmCaptureChanged that follows
  // finds no press to end.
  s->dragging = false;
  s->held = -1;
  HostKillTimer(h, kRepeatTimer);
  if (HostGetCapture() == h) HostReleaseCapture();
  Redraw(h);
  if (dropped) {
    Notify(h, HostSbThumbPosition, pos);
    if (!StateOf(h)) return;
  }
  Notify(h, HostSbEndScroll);
}

HostPoint PointOf(HostLParam lParam) { return HostPoint{HostPointX(lParam), HostPointY(lParam)}; }

HostLResult BarProc(HostWindow* h, uint32_t message, HostWParam wParam, HostLParam lParam) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return 0;
  if (message == HostWmNcCreate) {
    States()[w->id] = BarState{};
    return HostDefWindowProc(h, message, wParam, lParam);
  }
  if (message == HostWmNcDestroy) {
    States().erase(w->id);
    return HostDefWindowProc(h, message, wParam, lParam);
  }
  BarState* s = StateOf(h);
  if (!s) return HostDefWindowProc(h, message, wParam, lParam);
  switch (message) {
    case HostSbmSetRange:
    case HostSbmSetRangeRedraw:
      // Only the low 32 bits are kept, so a negative minimum such as -5, widened by
      // HostSetScrollRange, comes back unchanged.
      s->range.min = static_cast<int32_t>(static_cast<intptr_t>(wParam));
      s->range.max = std::max(s->range.min, static_cast<int32_t>(lParam));
      s->range.pos = std::clamp(s->range.pos, s->range.min, s->range.max);
      if (message == HostSbmSetRangeRedraw) Redraw(h);
      return 0;
    case HostSbmGetRange:
      if (wParam) *reinterpret_cast<int32_t*>(wParam) = s->range.min;
      if (lParam) *reinterpret_cast<int32_t*>(lParam) = s->range.max;
      return 0;
    case HostSbmSetPos: {
      const int32_t previous = s->range.pos;
      s->range.pos = std::clamp(static_cast<int32_t>(static_cast<intptr_t>(wParam)), s->range.min, s->range.max);
      if (lParam) Redraw(h);
      return previous;
    }
    case HostSbmGetPos: return s->range.pos;
    case HostWmLButtonDown: Press(h, s, PointOf(lParam)); return 0;
    case HostWmMouseMove: Drag(h, s, PointOf(lParam)); return 0;
    case HostWmLButtonUp: Release(h, s, PointOf(lParam)); return 0;
    case HostWmTimer:
      if (wParam == kRepeatTimer) Repeat(h, s);
      return 0;
    case HostWmCaptureChanged:
      // The capture was taken away: the press ends without a drop.
      if ((s->dragging || s->held >= 0) && reinterpret_cast<HostWindow*>(lParam) != h) {
        s->dragging = false;
        s->held = -1;
        HostKillTimer(h, kRepeatTimer);
        Redraw(h);
      }
      return 0;
    case HostWmEnable: Redraw(h); return 0;
    case HostWmPaint: Paint(h); return 0;
    // Claims the background as erased, because Paint draws the bar over the whole client
    // rectangle.
    case HostWmEraseBkgnd: return 1;
    default: return HostDefWindowProc(h, message, wParam, lParam);
  }
}

}  // namespace

// Must run before the first window of this class is created.
void ScrollBarControlRegister() {
  HostWndClass c{};
  c.proc = BarProc;
  c.className = kClass;
  c.cursor = HostLoadCursor(nullptr, HostIdcArrow);
  HostRegisterClass(&c);
}
