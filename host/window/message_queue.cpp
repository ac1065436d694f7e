/*
 * Feeds the program's message loops from one process-wide state of posted messages, raw input,
 * timers and a quit flag. Peek picks the next message; the peek, get and wait calls resolve their
 * filter window and then call it, sleeping in DisplayWait for no longer than the nearest timer
 * allows. Input stays raw until Peek routes it, and its effects are committed through TakeRaw when
 * it leaves the queue. The tracking and menu loops bypass Peek and take raw input themselves, so
 * they update the key state on their own.
 */
#include "host/window/message_queue.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "host/kernel/clock.h"
#include "host/window/compositor.h"
#include "host/window/keyboard.h"
#include "host/window/screen_backend.h"
#include "host/window/window_manager.h"
#include "host/window/window_record.h"

namespace {

// Bounds how long a busy loop can go without a present: Peek otherwise presents only when it finds
// nothing.
constexpr uint32_t kPresentEveryMs = 40;

// The window is kept by id, so a timer never holds a pointer to a record; due is an absolute tick.
struct Timer {
  uint32_t windowId;
  uintptr_t id;
  uint32_t period;
  uint32_t due;
};

// lastTime and lastPos follow posted messages and input as they are taken. A peek without removal
// leaves them alone, and so do quit, paint and timer messages.
struct Queue {
  std::deque<HostMsg> posted;
  std::vector<Timer> timers;
  std::deque<RawInput> input;
  bool quit = false;
  int32_t quitCode = 0;
  uint32_t lastTime = 0;
  HostPoint lastPos{0, 0};
  uint32_t lastPresent = 0;
};

// Never deleted, so it stays usable while other static objects are destroyed at exit.
Queue& State() {
  static Queue* q = new Queue;
  return *q;
}

bool InRange(uint32_t message, uint32_t first, uint32_t last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

// A target that no longer resolves to a window fails a real filter but passes the null one.
bool ForFilter(const ServerWindow* filter, HostWindow* target) {
  if (!filter) return true;
  ServerWindow* t = ServerWindowFind(target);
  return t && ServerWindowIsDescendant(filter, t);
}

HostWindow* TimerWindow(const Timer& t) { return reinterpret_cast<HostWindow*>(static_cast<uintptr_t>(t.windowId)); }

// The signed difference survives the wrap of the tick count: due 0xFFFFFFF0 and now 0x00000010
// give 32, so the timer is due, where a plain comparison would say it is not.
bool TimerIsDue(const Timer& t, uint32_t now) { return static_cast<int32_t>(now - t.due) >= 0; }

// The earliest due timer of the filter, or null.
Timer* DueTimer(const ServerWindow* filter) {
  const uint32_t now = HostTickCount();
  Timer* best = nullptr;
  // The strict comparison keeps the timer stored first when two share a due tick. The result
  // points into the vector, so it must be used before a timer is set or killed.
  for (Timer& t : State().timers)
    if (TimerIsDue(t, now) && ForFilter(filter, TimerWindow(t)) &&
        (!best || static_cast<int32_t>(t.due - best->due) < 0))
      best = &t;
  return best;
}

// How long a wait for the filter may last before one of its timers is due: -1 when it has none.
int32_t TimerWaitLimit(const ServerWindow* filter) {
  const uint32_t now = HostTickCount();
  int32_t limit = -1;
  for (const Timer& t : State().timers) {
    if (!ForFilter(filter, TimerWindow(t))) continue;
    // An overdue timer counts as 0; left negative, it would be read as no timer at all.
    const int32_t in = std::max<int32_t>(0, static_cast<int32_t>(t.due - now));
    if (limit < 0 || in < limit) limit = in;
  }
  return limit;
}

// A negative wait has no limit, so it loses to a real one: (-1, 25) gives 25 and (-1, -1) stays
// -1.
int32_t ShorterWait(int32_t a, int32_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

void PresentNow() {
  CompositorPresent();
  State().lastPresent = HostTickCount();
}

// The time and position are stored first, so code run by WmTaken reads those of this event.
void TakeRaw(const RawInput& in, const RoutedInput& r) {
  Queue& q = State();
  q.lastTime = in.time;
  q.lastPos = HostPoint{in.x, in.y};
  WmTaken(in, r);
}

bool Peek(HostMsg* out, const ServerWindow* filter, uint32_t first, uint32_t last, bool remove) {
  Queue& q = State();
  DisplayPoll();
  if (HostTickCount() - q.lastPresent >= kPresentEveryMs) PresentNow();
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!ForFilter(filter, it->window) || !InRange(it->message, first, last)) continue;
    *out = *it;
    if (remove) {
      q.lastTime = it->time;
      q.lastPos = it->pt;
      q.posted.erase(it);
    }
    return true;
  }
  for (size_t i = 0; i < q.input.size();) {
    // Copied, because routing can re-enter the queue and change the deque under a reference.
    const RawInput in = q.input[i];
    RoutedInput r;
    const bool gives = WmRoute(in, &r);
    if (i >= q.input.size()) break;  // the routing re-entered the queue
    // Input that makes no message is consumed even by a peek without removal, whatever the filter.
    // The index stays put, since the erase moves the next event into its place.
    if (!gives) {
      q.input.erase(q.input.begin() + static_cast<std::ptrdiff_t>(i));
      TakeRaw(in, r);
      continue;
    }
    HostWindow* target = ServerWindowHandle(r.target);
    // Input outside the filter keeps its place, and later events are still tried.
    if (!ForFilter(filter, target) || !InRange(r.message, first, last)) {
      ++i;
      continue;
    }
    *out = HostMsg{target, r.message, r.wParam, r.lParam, in.time, HostPoint{in.x, in.y}};
    if (remove) {
      q.input.erase(q.input.begin() + static_cast<std::ptrdiff_t>(i));
      TakeRaw(in, r);
    }
    return true;
  }
  // Quit is a flag, not a queued entry, so matching posted messages and input come out first and
  // repeated requests merge into one with the last code.
  if (q.quit) {
    *out = HostMsg{nullptr, HostWmQuit, static_cast<HostWParam>(q.quitCode), 0, HostTickCount(), WmCursorPos()};
    if (remove) q.quit = false;
    return true;
  }
  // Paint messages are made on demand and removal changes nothing here; the window is offered
  // again for as long as the compositor names it.
  if (InRange(HostWmPaint, first, last)) {
    if (ServerWindow* w = CompositorPaintCandidate(filter)) {
      *out = HostMsg{ServerWindowHandle(w), HostWmPaint, 0, 0, HostTickCount(), WmCursorPos()};
      return true;
    }
  }
  if (InRange(HostWmTimer, first, last)) {
    if (Timer* t = DueTimer(filter)) {
      *out = HostMsg{TimerWindow(*t), HostWmTimer, t->id, 0, HostTickCount(), WmCursorPos()};
      // Counted from now, not from the old due tick, so a late timer does not fire in a burst:
      // period 100, due at 1000 and taken at 1250, it is next due at 1350.
      if (remove) t->due = HostTickCount() + t->period;
      return true;
    }
  }
  PresentNow();
  return false;
}

// Waits until Peek finds a message for the filter (or, with a range, one in it for any window).
bool WaitFor(HostWindow* filter, bool withRange, uint32_t first, uint32_t last, int32_t timeoutMs) {
  const uint32_t start = HostTickCount();
  for (;;) {
    HostMsg msg;
    ServerWindow* f = nullptr;
    // Looked up again on each turn, because the window may be destroyed while the loop waits.
    if (filter && !(f = ServerWindowFind(filter))) return false;
    if (Peek(&msg, f, 0, 0, false)) return true;
    if (withRange && Peek(&msg, nullptr, first, last, false)) return true;
    int32_t remaining = -1;
    if (timeoutMs >= 0) {
      // Measured from the start, so early wakeups do not stretch the timeout: 70 ms into a wait of
      // 100, 30 remain.
      remaining = timeoutMs - static_cast<int32_t>(HostTickCount() - start);
      if (remaining <= 0) return false;
    }
    const int32_t timer = TimerWaitLimit(f);
    // A failed display wait ends the loop only when the filter has no timer; a pending one can
    // still produce a message.
    if (!DisplayWait(ShorterWait(remaining, timer)) && timer < 0) return false;
  }
}

}  // namespace

bool HostPeekMessage(HostMsg* out, HostWindow* filter, uint32_t first, uint32_t last, uint32_t flags) {
  if (!out) return false;
  ServerWindow* f = nullptr;
  // A dead filter must fail here, since passing null on to Peek would match every window.
  if (filter && !(f = ServerWindowFind(filter))) return false;
  return Peek(out, f, first, last, (flags & HostPmRemove) != 0);
}

bool HostGetMessage(HostMsg* out, HostWindow* filter, uint32_t first, uint32_t last) {
  if (!out) return false;
  for (;;) {
    ServerWindow* f = nullptr;
    if (filter && !(f = ServerWindowFind(filter))) {
      *out = HostMsg{nullptr, HostWmNull, 0, 0, HostTickCount(), WmCursorPos()};
      return true;
    }
    if (Peek(out, f, first, last, true)) return out->message != HostWmQuit;
    // Timers limit the wait only if the range admits WM_TIMER. Otherwise a due timer would make
    // the limit 0 on each turn while Peek never returned it, and the loop would spin.
    const int32_t timer = InRange(HostWmTimer, first, last) ? TimerWaitLimit(f) : -1;
    if (!DisplayWait(timer) && timer < 0) {
      *out = HostMsg{nullptr, HostWmNull, 0, 0, HostTickCount(), WmCursorPos()};
      return true;
    }
  }
}

bool HostTranslateMessage(const HostMsg* msg) {
  if (!msg || (msg->message != HostWmKeyDown && msg->message != HostWmSysKeyDown)) return false;
  ServerWindow* w = ServerWindowFind(msg->window);
  if (!w) return false;
  uint8_t state[256];
  HostGetKeyboardState(state);
  uint16_t chars[2] = {0, 0};
  // Bits 16 to 23 of lParam hold the scan code: 0x001E0001 gives 0x1E.
  const uint32_t scan = (static_cast<uint32_t>(msg->lParam) >> 16) & 0xFF;
  const int32_t n = HostToAscii(static_cast<uint32_t>(msg->wParam), scan, state, chars, 0);
  const bool system = msg->message == HostWmSysKeyDown;
  // A negative count marks a dead key, whose accent is in chars[0]. Posted messages are read
  // before raw input, so the character arrives ahead of the next key press.
  if (n < 0) {
    QueuePost(w, system ? HostWmSysDeadChar : HostWmDeadChar, chars[0], msg->lParam);
    return true;
  }
  for (int32_t i = 0; i < n; ++i) QueuePost(w, system ? HostWmSysChar : HostWmChar, chars[i], msg->lParam);
  return n > 0;
}

HostLResult HostDispatchMessage(const HostMsg* msg) {
  if (!msg || !msg->window) return 0;
  return ServerSend(ServerWindowFind(msg->window), msg->message, msg->wParam, msg->lParam);
}

bool HostPostMessage(HostWindow* window, uint32_t message, HostWParam wParam, HostLParam lParam) {
  // Turned into the flag so that it waits behind other messages; a WM_QUIT posted to a window
  // stays an ordinary message.
  if (message == HostWmQuit && !window) {
    QueuePostQuit(static_cast<int32_t>(wParam));
    return true;
  }
  ServerWindow* w = nullptr;
  if (window && !(w = ServerWindowFind(window))) return false;
  State().posted.push_back(HostMsg{window, message, wParam, lParam, HostTickCount(), WmCursorPos()});
  return true;
}

void HostPostQuitMessage(int32_t code) { QueuePostQuit(code); }

bool HostWaitMessage(HostWindow* filter, int32_t timeoutMs) { return WaitFor(filter, false, 0, 0, timeoutMs); }

bool HostWaitMessageOrRange(HostWindow* filter, uint32_t first, uint32_t last, int32_t timeoutMs) {
  return WaitFor(filter, true, first, last, timeoutMs);
}

bool HostSetTimer(HostWindow* window, uintptr_t id, uint32_t elapseMs) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return false;
  // Removing the old entry first keeps one timer for each window and id, and restarts its period.
  HostKillTimer(window, id);
  State().timers.push_back(Timer{w->id, id, elapseMs, HostTickCount() + elapseMs});
  return true;
}

bool HostKillTimer(HostWindow* window, uintptr_t id) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return false;
  auto& timers = State().timers;
  const auto before = timers.size();
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.windowId == w->id && t.id == id; }),
               timers.end());
  return timers.size() != before;
}

uint32_t HostGetMessageTime() { return State().lastTime; }
HostPoint HostGetMessagePos() { return State().lastPos; }

void QueueAddInput(const RawInput& input) {
  Queue& q = State();
  // Only the last entry is merged, so order around clicks holds: move, move, button, move becomes
  // move, button, move.
  if (input.kind == RawKind::Move && !q.input.empty() && q.input.back().kind == RawKind::Move) {
    q.input.back() = input;
    return;
  }
  q.input.push_back(input);
}

void QueuePost(ServerWindow* w, uint32_t message, HostWParam wParam, HostLParam lParam) {
  State().posted.push_back(HostMsg{ServerWindowHandle(w), message, wParam, lParam, HostTickCount(), WmCursorPos()});
}

void QueuePostQuit(int32_t code) {
  State().quit = true;
  State().quitCode = code;
}

// Needs the record still readable for its handle and id. Raw input is left alone, as its target is
// settled only when Peek routes it.
void QueueForgetWindow(ServerWindow* w) {
  HostWindow* handle = ServerWindowHandle(w);
  auto& posted = State().posted;
  for (auto it = posted.begin(); it != posted.end();) it = it->window == handle ? posted.erase(it) : it + 1;
  auto& timers = State().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.windowId == w->id; }), timers.end());
}

int32_t QueueTakeTrackingInput(RawInput* out, int32_t timeoutMs) {
  Queue& q = State();
  const uint32_t start = HostTickCount();
  for (;;) {
    DisplayPoll();
    for (auto it = q.input.begin(); it != q.input.end(); ++it) {
      const bool escape = it->kind == RawKind::Key && it->down && it->vk == HostVkEscape;
      if (it->kind == RawKind::Key && !escape) continue;
      *out = *it;
      q.input.erase(it);
      // This event never reaches WmTaken, so the button or key state is updated here.
      if (out->kind == RawKind::Button) KeyboardTake(out->button == 0 ? HostVkLButton : out->button == 1 ? HostVkRButton : HostVkMButton, 0, out->down);
      else if (out->kind == RawKind::Key) KeyboardTake(out->vk, out->scan, out->down);
      return 1;
    }
    PresentNow();
    int32_t remaining = -1;
    if (timeoutMs >= 0) {
      remaining = timeoutMs - static_cast<int32_t>(HostTickCount() - start);
      if (remaining <= 0) return 0;
    }
    if (!DisplayWait(remaining)) return -1;
  }
}

int32_t QueueTakeMenuInput(RawInput* out) {
  Queue& q = State();
  for (;;) {
    DisplayPoll();
    // Both checks come before any input and leave the request in place, so the outer message loop
    // still receives it.
    if (q.quit) return 0;
    for (const HostMsg& m : q.posted)
      if (m.message == HostWmClose && DisplayWindow() && m.window == ServerWindowHandle(DisplayWindow())) return 0;
    if (!q.input.empty()) {
      *out = q.input.front();
      q.input.pop_front();
      if (out->kind == RawKind::Key) {
        // Must be read before KeyboardTake records this event; afterwards a first press would look
        // like a repeat.
        out->wasDown = (HostGetKeyState(out->vk) & 0x8000) != 0;
        KeyboardTake(out->vk, out->scan, out->down);
      } else if (out->kind == RawKind::Button) {
        KeyboardTake(out->button == 0 ? HostVkLButton : out->button == 1 ? HostVkRButton : HostVkMButton, 0, out->down);
      }
      q.lastTime = out->time;
      q.lastPos = HostPoint{out->x, out->y};
      return 1;
    }
    PresentNow();
    if (!DisplayWait(-1)) return -1;
  }
}

// Assigns into the same object, so references from State() stay valid.
void QueueReset() { State() = Queue{}; }
