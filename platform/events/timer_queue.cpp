#include "platform/events/timer_queue.h"

#include <algorithm>

#include "platform/events/clock_time.h"
#include "platform/memory/memory.h"

namespace {

// One queued call. Its handle is its serial number, which no other entry ever gets.
struct QueuedTimer {
  TimerFn callback;
  void* data;
  int64_t due;
  uint64_t serial;
  QueuedTimer* next;
};

struct TimerQueue {
  QueuedTimer head{nullptr, nullptr, INT64_MIN, 0, nullptr};  // entries follow in ascending order of due
  uint32_t lastTick = 0;   // the tick count at the last reading
  int64_t ticks = 0;       // the extended tick count at that reading
  uint64_t lastSerial = 0;
};

TimerQueue gQueue;

int32_t Now() { return static_cast<int32_t>(TimeNowMillis()); }

int32_t AddWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The tick count moves forward only, so the step since the last reading is its unsigned difference; the
// queue reads the clock at every step, far more often than once in the 49.7 days of a wrap.
int64_t QueueNow() {
  uint32_t now = TimeNowMillis();
  gQueue.ticks += static_cast<uint32_t>(now - gQueue.lastTick);
  gQueue.lastTick = now;
  return gQueue.ticks;
}

TimerEntry* HandleOf(const QueuedTimer* entry) {
  return reinterpret_cast<TimerEntry*>(static_cast<uintptr_t>(entry->serial));
}

bool IsDue(const QueuedTimer* entry, int64_t now) { return now > entry->due; }

}  // namespace

void TimerQueueInit() {
  gQueue.head.next = nullptr;
  gQueue.lastTick = TimeNowMillis();
  gQueue.ticks = 0;
}

TimerEntry* TimerSchedule(TimerFn fn, void* data, int32_t delayMs) {
  auto* entry = static_cast<QueuedTimer*>(MemAlloc(sizeof(QueuedTimer)));
  entry->callback = fn;
  entry->data = data;
  entry->due = QueueNow() + delayMs;
  entry->serial = ++gQueue.lastSerial;
  // In front of the first entry due at or after it: of entries due at one tick the newest runs first.
  QueuedTimer* prev = &gQueue.head;
  while (prev->next && prev->next->due < entry->due) prev = prev->next;
  entry->next = prev->next;
  prev->next = entry;
  return HandleOf(entry);
}

// Only a queued entry is unlinked and freed; a handle whose call has run (or is running) or was dropped
// matches no entry.
void TimerCancel(TimerEntry* handle) {
  if (!handle) return;
  for (QueuedTimer* prev = &gQueue.head; prev->next; prev = prev->next) {
    QueuedTimer* entry = prev->next;
    if (HandleOf(entry) != handle) continue;
    prev->next = entry->next;
    MemFree(entry);
    return;
  }
}

TimerEntry* TimerCancelIfSet(TimerEntry* entry) {
  if (entry) TimerCancel(entry);
  return nullptr;
}

void TimerDropAll() { gQueue.head.next = nullptr; }

bool TimerAnyDue() {
  const QueuedTimer* first = gQueue.head.next;
  return first && IsDue(first, QueueNow());
}

int32_t TimerMillisUntilDue() {
  const QueuedTimer* first = gQueue.head.next;
  if (!first) return -1;
  int64_t wait = first->due - QueueNow() + 1;  // due once the clock has passed its tick
  return static_cast<int32_t>(std::clamp<int64_t>(wait, 0, INT32_MAX));
}

// The first entry is looked at again after every call: an entry that a callback schedules runs in the same
// pass only when its due tick lies before the now of the run.
void TimerRunDue() {
  int64_t now = QueueNow();
  while (QueuedTimer* entry = gQueue.head.next) {
    if (!IsDue(entry, now)) break;
    gQueue.head.next = entry->next;  // unlinked before the call, so a callback sees a consistent queue
    entry->next = nullptr;
    entry->callback(entry->data);
    MemFree(entry);
  }
}

uint32_t TimerQueueCount() {
  uint32_t n = 0;
  for (const QueuedTimer* e = gQueue.head.next; e; e = e->next) ++n;
  return n;
}
