#include "platform/events/event_step.h"

#include <algorithm>
#include <bitset>

#include "host/window/dialog.h"
#include "host/window/message_queue.h"
#include "host/window/screen_backend.h"
#include "platform/graphics/draw_context.h"
#include "platform/events/input_state.h"
#include "platform/events/key_events.h"
#include "platform/events/modal_state.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/temp_pool.h"
#include "platform/events/timer_queue.h"
#include "platform/menus/menu_mirror.h"
#include "platform/windows/window_record.h"

namespace {

bool gRunning = true;

// Keys pressed during a blocking wait: their releases, when they come after it, are dropped so that they
// never reach the window that gets the keyboard back.
std::bitset<256> gHeldFromModal;

// True when the message is a release the blocking wait took the press of (and forgets that press).
bool DropModalRelease(const HostMsg& msg, bool allKeys) {
  const uint32_t m = msg.message;
  const size_t vk = msg.wParam & 0xFF;
  if (allKeys && (m == HostWmKeyDown || m == HostWmSysKeyDown)) {
    gHeldFromModal.set(vk);
    return false;
  }
  if ((m != HostWmKeyUp && m != HostWmSysKeyUp) || !gHeldFromModal.test(vk)) return false;
  gHeldFromModal.reset(vk);
  return !allKeys;
}

// No message waits: wait for one (for this window only, when a window is given, and every key in a blocking
// wait) until the idle poll or, in a step for all windows, the next timer is due.
void WaitForWork(WindowRecord* w, bool allKeys) {
  int32_t timeout = MouseIdlePollDueIn();
  if (!w) {
    const int32_t timer = TimerMillisUntilDue();
    if (timer >= 0) timeout = std::min(timeout, timer);
  }
  if (timeout <= 0) return;
  if (allKeys) HostWaitMessageOrRange(w ? w->window : nullptr, HostWmKeyDown, HostWmKeyLast, timeout);
  else HostWaitMessage(w ? w->window : nullptr, timeout);
}

// The message the step takes: the filter's, else (in a blocking wait) a key message of any window.
bool NextMessage(HostWindow* filter, bool allKeys, HostMsg* msg) {
  if (HostPeekMessage(msg, filter, 0, 0, HostPmNoRemove)) {
    HostGetMessage(msg, filter, 0, 0);
    return true;
  }
  return allKeys && HostPeekMessage(msg, nullptr, HostWmKeyDown, HostWmKeyLast, HostPmRemove);
}

bool IsKeyMessage(uint32_t m) {
  return m == HostWmKeyDown || m == HostWmKeyUp || m == HostWmChar || m == HostWmDeadChar;
}

void PumpOnce(WindowRecord* w, bool allKeys) {
  HostWindow* filter = w ? w->window : nullptr;
  TempPoolPushMark();
  MenuBarRedrawIfDirty();
  PortSetNone();
  HostMsg msg;
  // A window whose native window is gone has nothing left to take.
  const bool filterGone = w && !filter;
  if (!filterGone && NextMessage(filter, allKeys, &msg)) {
    PortSetMain(nullptr);
    WindowRecord* modal = WindowModalWindow();
    if (DropModalRelease(msg, allKeys)) {
      // the release of a key that answered a blocking wait
    } else if (!(modal && (modal->flags & WindowFlagModal) && HostIsDialogMessage(modal->window, &msg))) {
      HostTranslateMessage(&msg);
      HostDispatchMessage(&msg);
    }
  } else {
    if (!filterGone) WaitForWork(w, allKeys);
    MouseIdlePoll();
  }
  if (!w && TimerAnyDue()) {
    PortSetMain(nullptr);
    TimerRunDue();
  }
  PortSetNone();
  TempPoolPopMark();
}

}  // namespace

void EventPumpOnce(WindowRecord* w) { PumpOnce(w, false); }
void EventPumpOnceModal(WindowRecord* w) { PumpOnce(w, true); }

void EventPumpOnceAny() { EventPumpOnce(nullptr); }

void EventRunMainLoop() {
  while (gRunning) EventPumpOnceAny();
  PortSetNone();
}

void EventQuitMainLoop() { gRunning = false; }
bool EventIsRunning() { return gRunning; }

bool EventIsWaiting() {
  HostMsg msg;
  return HostPeekMessage(&msg, nullptr, 0, 0, HostPmNoRemove);
}

bool EventPollKey(KeyRecord* key, int16_t* x, int16_t* y) {
  if (InputTakePendingKey(key, x, y)) return true;
  for (;;) {
    HostMsg msg;
    if (!HostPeekMessage(&msg, nullptr, HostWmKeyDown, HostWmKeyLast, HostPmNoRemove)) return false;
    if (!IsKeyMessage(msg.message)) return false;
    if (!HostPeekMessage(&msg, nullptr, HostWmKeyDown, HostWmKeyLast, HostPmRemove)) return false;
    if (msg.message != HostWmKeyDown) continue;
    KeyRecord records[2];
    const uint16_t n = KeyToEvents(static_cast<uint32_t>(msg.wParam), static_cast<uint32_t>(msg.lParam), records);
    if (n == 0) continue;
    int16_t ox = 0, oy = 0;
    if (const MainPort* main = MainPortPeek(); main && main->geometry.frameX != WinGeomUnknown) {
      ox = main->geometry.frameX;
      oy = main->geometry.frameY;
    }
    *key = records[0];
    *x = static_cast<int16_t>(msg.pt.x - ox);
    *y = static_cast<int16_t>(msg.pt.y - oy);
    if (n == 2) InputKeepPendingKey(records[1], *x, *y);
    return true;
  }
}

void PlayBeep() { HostMessageBeep(-1); }

void EventStepReset() { gRunning = true; }
