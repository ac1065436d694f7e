#include "host/window/message_queue.h"

#include <deque>

#include "host/kernel/clock.h"
#include "host/window/compositor.h"
#include "host/window/keyboard.h"
#include "host/window/screen_backend.h"
#include "host/window/window_manager.h"
#include "host/window/window_record.h"

namespace {

constexpr uint32_t kPresentEveryMs = 40;

struct Queue {
  std::deque<HostMsg> posted;
  std::deque<RawInput> input;
  bool quit = false;
  int32_t quitCode = 0;
  uint32_t lastTime = 0;
  HostPoint lastPos{0, 0};
  uint32_t lastPresent = 0;
};

Queue& State() {
  static Queue* q = new Queue;
  return *q;
}

bool InRange(uint32_t message, uint32_t first, uint32_t last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

bool ForFilter(const ServerWindow* filter, HostWindow* target) {
  if (!filter) return true;
  ServerWindow* t = ServerWindowFind(target);
  return t && ServerWindowIsDescendant(filter, t);
}

void PresentNow() {
  CompositorPresent();
  State().lastPresent = HostTickCount();
}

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
    const RawInput in = q.input[i];
    RoutedInput r;
    const bool gives = WmRoute(in, &r);
    if (i >= q.input.size()) break;  // the routing re-entered the queue
    if (!gives) {
      q.input.erase(q.input.begin() + static_cast<std::ptrdiff_t>(i));
      TakeRaw(in, r);
      continue;
    }
    HostWindow* target = ServerWindowHandle(r.target);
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
  if (q.quit) {
    *out = HostMsg{nullptr, HostWmQuit, static_cast<HostWParam>(q.quitCode), 0, HostTickCount(), WmCursorPos()};
    if (remove) q.quit = false;
    return true;
  }
  if (InRange(HostWmPaint, first, last)) {
    if (ServerWindow* w = CompositorPaintCandidate(filter)) {
      *out = HostMsg{ServerWindowHandle(w), HostWmPaint, 0, 0, HostTickCount(), WmCursorPos()};
      return true;
    }
  }
  PresentNow();
  return false;
}

}  // namespace

bool HostPeekMessage(HostMsg* out, HostWindow* filter, uint32_t first, uint32_t last, uint32_t flags) {
  if (!out) return false;
  ServerWindow* f = nullptr;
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
    if (!DisplayWait(-1)) {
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
  const uint32_t scan = (static_cast<uint32_t>(msg->lParam) >> 16) & 0xFF;
  const int32_t n = HostToAscii(static_cast<uint32_t>(msg->wParam), scan, state, chars, 0);
  const bool system = msg->message == HostWmSysKeyDown;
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

bool HostWaitMessage(HostWindow* filter, int32_t timeoutMs) {
  const uint32_t start = HostTickCount();
  for (;;) {
    HostMsg msg;
    ServerWindow* f = nullptr;
    if (filter && !(f = ServerWindowFind(filter))) return false;
    if (Peek(&msg, f, 0, 0, false)) return true;
    int32_t remaining = -1;
    if (timeoutMs >= 0) {
      remaining = timeoutMs - static_cast<int32_t>(HostTickCount() - start);
      if (remaining <= 0) return false;
    }
    if (!DisplayWait(remaining)) return false;
  }
}

uint32_t HostGetMessageTime() { return State().lastTime; }
HostPoint HostGetMessagePos() { return State().lastPos; }

void QueueAddInput(const RawInput& input) {
  Queue& q = State();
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

void QueueForgetWindow(ServerWindow* w) {
  HostWindow* handle = ServerWindowHandle(w);
  auto& posted = State().posted;
  for (auto it = posted.begin(); it != posted.end();) it = it->window == handle ? posted.erase(it) : it + 1;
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
    if (q.quit) return 0;
    for (const HostMsg& m : q.posted)
      if (m.message == HostWmClose && DisplayWindow() && m.window == ServerWindowHandle(DisplayWindow())) return 0;
    if (!q.input.empty()) {
      *out = q.input.front();
      q.input.pop_front();
      if (out->kind == RawKind::Key) {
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

void QueueReset() { State() = Queue{}; }
