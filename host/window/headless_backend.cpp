/*
 * Plays the part of a screen and desktop in memory: scheduled input is fed into the window system,
 * and what the window system asks for in return is written to a log. The scheduling functions put
 * entries into one inbox sorted by due time and wake a waiting thread. Poll takes the due entries
 * off the front and passes them to the HostInput functions. Wait lets time pass until the next
 * entry, on the fake or the real clock, and then polls. HostHeadlessStart configures the screen
 * first and then selects the table of these functions as the display.
 */
#include "host/window/headless_backend.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "host/kernel/clock.h"
#include "host/raster/device.h"
#include "host/window/cursor.h"
#include "host/window/screen_backend.h"
#include "host/window/window_manager.h"

namespace {

enum class Kind : uint8_t { Key, Move, Button, Focus, Close };

// One input waiting for its time. The kinds share the fields: Focus keeps its flag in down, and
// fields a kind does not use are 0.
struct Scheduled {
  Kind kind;
  uint8_t vk;
  bool down;
  int32_t button;
  int32_t x;
  int32_t y;
  uint32_t due;
};

struct Headless {
  // Guards the inbox, which other threads fill through Schedule. It is not recursive, so it must
  // be free while the wait hook runs, because a hook that schedules input takes it again.
  std::mutex lock;
  std::condition_variable arrived;
  std::vector<Scheduled> inbox;  // by due time, in the order given
  HostHeadlessLog log;
  void (*onWait)(void*) = nullptr;
  void* onWaitData = nullptr;
};

// Allocated once and not deleted, so it stays usable while static objects are destroyed at exit.
Headless& State() {
  static Headless* h = new Headless;
  return *h;
}

// Keys that sit apart from the main block, which the display reports as extended.
bool Extended(uint8_t vk) { return (vk >= 0x21 && vk <= 0x2E) || vk == 0xA3 || vk == 0xA5 || vk == 0x6F; }

void Schedule(Scheduled s, uint32_t delayMs) {
  Headless& h = State();
  s.due = HostTickCount() + delayMs;
  {
    std::lock_guard<std::mutex> guard(h.lock);
    // Walks back from the end past entries due later, so equal times keep the order given: with
    // 100, 200, 200 queued, a new 200 goes last and a 150 goes second. The signed difference keeps
    // this right when the 32-bit tick count wraps, for times less than 2^31 ms apart.
    auto at = h.inbox.end();
    while (at != h.inbox.begin() && static_cast<int32_t>((at - 1)->due - s.due) > 0) --at;
    h.inbox.insert(at, s);
  }
  h.arrived.notify_all();
}

void Deliver(const Scheduled& s) {
  switch (s.kind) {
    case Kind::Key: HostInputKey(s.vk, s.vk, Extended(s.vk), s.down); break;
    case Kind::Move: HostInputMouseMove(s.x, s.y); break;
    case Kind::Button: HostInputMouseButton(s.button, s.down, s.x, s.y); break;
    case Kind::Focus: HostInputDisplayFocus(s.down); break;
    case Kind::Close: HostInputClose(); break;
  }
}

// Hands over what is due; the lock is not held while the window system takes it.
void Poll() {
  Headless& h = State();
  for (;;) {
    Scheduled next;
    {
      std::lock_guard<std::mutex> guard(h.lock);
      // A negative signed difference means not yet due. The clock is read again for each entry, so
      // input that falls due during a delivery still goes out in the same call.
      if (h.inbox.empty() || static_cast<int32_t>(HostTickCount() - h.inbox.front().due) < 0) return;
      next = h.inbox.front();
      h.inbox.erase(h.inbox.begin());
    }
    Deliver(next);
  }
}

bool Wait(int32_t timeoutMs) {
  Headless& h = State();
  h.log.waits.push_back(timeoutMs);
  // Runs before the inbox is looked at, so input the hook schedules already counts for this wait.
  if (void (*hook)(void*) = h.onWait) hook(h.onWaitData);
  if (HostClockIsFake()) {
    bool scheduled;
    uint32_t due = 0;
    {
      std::lock_guard<std::mutex> guard(h.lock);
      scheduled = !h.inbox.empty();
      if (scheduled) due = h.inbox.front().due;
    }
    if (!scheduled) {
      // A timeout of 0 or below leaves the clock where it is.
      if (timeoutMs > 0) HostClockAdvance(static_cast<uint32_t>(timeoutMs));
      return false;
    }
    int32_t until = static_cast<int32_t>(due - HostTickCount());
    // Moves to the next input or by the timeout, whichever is shorter: with input due in 50 ms, a
    // timeout of 20 advances 20 and Poll finds nothing due yet, while 80 or -1 advances 50. The
    // result is true in both cases, as input is still to come.
    if (until > 0) HostClockAdvance(static_cast<uint32_t>(timeoutMs >= 0 && timeoutMs < until ? timeoutMs : until));
    Poll();
    return true;
  }
  {
    std::unique_lock<std::mutex> guard(h.lock);
    auto ready = [&] { return !h.inbox.empty() && static_cast<int32_t>(HostTickCount() - h.inbox.front().due) >= 0; };
    const auto start = std::chrono::steady_clock::now();
    while (!ready()) {
      // Without a timeout the thread wakes at least once a second and checks again; the loop goes
      // on until input is due.
      auto limit = std::chrono::milliseconds(timeoutMs < 0 ? 1000 : timeoutMs);
      if (!h.inbox.empty()) {
        int32_t until = static_cast<int32_t>(h.inbox.front().due - HostTickCount());
        if (until < limit.count()) limit = std::chrono::milliseconds(until < 1 ? 1 : until);
      }
      const auto elapsed = std::chrono::steady_clock::now() - start;
      if (timeoutMs >= 0) {
        auto left = std::chrono::milliseconds(timeoutMs) - elapsed;
        if (left <= std::chrono::milliseconds(0)) break;
        // The cast drops the fraction, so 1 ms is added: 0.4 ms left would otherwise become a wait
        // of 0 and the loop would spin.
        if (left < limit) limit = std::chrono::duration_cast<std::chrono::milliseconds>(left) + std::chrono::milliseconds(1);
      }
      h.arrived.wait_for(guard, limit);
    }
  }
  Poll();
  return true;
}

void Present(const HostSurface* /*screen*/, const HostRect* rects, int32_t count) {
  HostHeadlessLog& log = State().log;
  log.presents++;
  log.presented.insert(log.presented.end(), rects, rects + count);
}

void SetCursor(const HostCursor* cursor) { State().log.cursors.push_back(HostCursorName(cursor)); }
void ShowCursor(bool shown) { State().log.cursorShown = shown; }
void SetCursorPos(int32_t, int32_t) { State().log.cursorMoves++; }
void Beep() { State().log.beeps++; }
void Show(const char* title) {
  State().log.shown = true;
  State().log.title = title ? title : "";
}
void SetTitle(const char* title) { State().log.title = title ? title : ""; }
void Minimize() { State().log.minimizes++; }

// The desktop's clipboard of the headless display: a text in memory.
struct DesktopClipboard {
  std::mutex lock;
  std::string text;
};

DesktopClipboard& Desktop() {
  static DesktopClipboard d;
  return d;
}

void SetClipboardText(const char* utf8) {
  std::lock_guard<std::mutex> guard(Desktop().lock);
  Desktop().text = utf8;
}

bool HasClipboardText() {
  std::lock_guard<std::mutex> guard(Desktop().lock);
  return !Desktop().text.empty();
}

bool ClipboardText(std::string* out) {
  std::lock_guard<std::mutex> guard(Desktop().lock);
  *out = Desktop().text;
  // An empty text counts as none, but out is overwritten either way.
  return !out->empty();
}

const HostDisplayBackend kHeadless{"headless", Poll, Wait, Present, SetCursor, ShowCursor, SetCursorPos,
                                   Beep, Show, SetTitle, Minimize, SetClipboardText, HasClipboardText,
                                   ClipboardText};

}  // namespace

const HostDisplayBackend* HostHeadlessBackend() { return &kHeadless; }

void HostHeadlessStart(int32_t width, int32_t height) {
  // Multiplies before dividing to keep precision, and truncates: 960 pixels give 254, 1024 give
  // 270.
  HostScreenConfig config{width, height, 24, width * 254 / 960, height * 254 / 960};
  HostScreenConfigure(&config);
  HostDisplayUse(&kHeadless);
}

void HostHeadlessKey(uint8_t vk, bool down, uint32_t delayMs) {
  Schedule(Scheduled{Kind::Key, vk, down, 0, 0, 0, 0}, delayMs);
}

void HostHeadlessMouseMove(int32_t x, int32_t y, uint32_t delayMs) {
  Schedule(Scheduled{Kind::Move, 0, false, 0, x, y, 0}, delayMs);
}

void HostHeadlessMouseButton(int32_t button, bool down, int32_t x, int32_t y, uint32_t delayMs) {
  Schedule(Scheduled{Kind::Button, 0, down, button, x, y, 0}, delayMs);
}

void HostHeadlessFocus(bool focused, uint32_t delayMs) {
  Schedule(Scheduled{Kind::Focus, 0, focused, 0, 0, 0, 0}, delayMs);
}

void HostHeadlessClose(uint32_t delayMs) { Schedule(Scheduled{Kind::Close, 0, false, 0, 0, 0, 0}, delayMs); }

bool HostHeadlessInputPending() {
  std::lock_guard<std::mutex> guard(State().lock);
  return !State().inbox.empty();
}

HostHeadlessLog& HostHeadlessRecord() { return State().log; }

void HostHeadlessOnWait(void (*hook)(void* data), void* data) {
  State().onWait = hook;
  State().onWaitData = data;
}

std::string HostHeadlessClipboardText() {
  std::string text;
  ClipboardText(&text);
  return text;
}

void HostHeadlessSetClipboardText(const std::string& utf8) { SetClipboardText(utf8.c_str()); }

void HostHeadlessReset() {
  Headless& h = State();
  std::lock_guard<std::mutex> guard(h.lock);
  h.inbox.clear();
  // Assigned in place, so a reference from HostHeadlessRecord stays valid and sees the emptied
  // record.
  h.log = HostHeadlessLog{};
  h.onWait = nullptr;
  h.onWaitData = nullptr;
  // The clipboard has a mutex of its own, so this call does not block on the lock held here.
  SetClipboardText("");
}
