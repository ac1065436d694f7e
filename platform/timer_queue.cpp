#include "platform/timer_queue.h"

#include "platform/clock_time.h"
#include "platform/memory.h"

namespace {

constexpr int32_t kSmallestTick = INT32_MIN;

struct TimerQueue {
  TimerEntry head{nullptr, nullptr, kSmallestTick, nullptr};
  int32_t lastRun = kSmallestTick;
};

TimerQueue gQueue;

int32_t Now() { return static_cast<int32_t>(TimeNowMillis()); }

int32_t AddWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The tick passed 0x7FFFFFFF since the last run, or an entry's due time wrapped while it was added.
bool TimerQueueWrapped(int32_t now) {
  TimerEntry* first = gQueue.head.next;
  return now < gQueue.lastRun || (first && first->due < gQueue.lastRun);
}

bool DueAfterWrap(const TimerEntry* entry, int32_t now) { return now > entry->due || entry->due >= gQueue.lastRun; }

TimerEntry* FindDueAfterWrap(int32_t now, TimerEntry** predecessor) {
  TimerEntry* prev = &gQueue.head;
  for (TimerEntry* e = prev->next; e; prev = e, e = e->next) {
    if (DueAfterWrap(e, now)) {
      *predecessor = prev;
      return e;
    }
  }
  return nullptr;
}

void RunEntry(TimerEntry* prev, TimerEntry* entry) {
  prev->next = entry->next;  // unlinked before the call, so a callback sees a consistent queue
  entry->next = nullptr;
  entry->callback(entry->data);
  MemFree(entry);
}

}  // namespace

void TimerQueueInit() {
  gQueue.head.due = kSmallestTick;
  gQueue.head.next = nullptr;
  gQueue.lastRun = kSmallestTick;
}

TimerEntry* TimerSchedule(TimerFn fn, void* data, int32_t delayMs) {
  TimerEntry* entry = static_cast<TimerEntry*>(MemAlloc(sizeof(TimerEntry)));
  entry->callback = fn;
  entry->data = data;
  entry->due = AddWrapping(Now(), delayMs);
  TimerEntry* prev = &gQueue.head;
  while (prev->next && prev->next->due < entry->due) prev = prev->next;
  entry->next = prev->next;
  prev->next = entry;
  return entry;
}

// Only a queued entry is freed here: an entry that has run (or is running) is freed by the run, and one that
// was dropped is forgotten, so a stale handle is compared but never dereferenced or freed twice.
void TimerCancel(TimerEntry* entry) {
  if (!entry) return;
  for (TimerEntry* prev = &gQueue.head; prev->next; prev = prev->next) {
    if (prev->next == entry) {
      prev->next = entry->next;
      MemFree(entry);
      return;
    }
  }
}

TimerEntry* TimerCancelIfSet(TimerEntry* entry) {
  if (entry) TimerCancel(entry);
  return nullptr;
}

void TimerDropAll() { gQueue.head.next = nullptr; }

bool TimerAnyDue() {
  TimerEntry* first = gQueue.head.next;
  if (!first) return false;
  int32_t now = Now();
  if (!TimerQueueWrapped(now)) return now > first->due;
  for (TimerEntry* e = first; e; e = e->next)
    if (DueAfterWrap(e, now)) return true;
  return false;
}

int32_t TimerMillisUntilDue() {
  TimerEntry* first = gQueue.head.next;
  if (!first) return -1;
  if (TimerAnyDue()) return 0;
  const int32_t now = Now();
  // An entry is due once the clock has passed its tick; past a wrap of the tick count look again soon.
  if (TimerQueueWrapped(now)) return 1;
  return static_cast<int32_t>(static_cast<uint32_t>(first->due) - static_cast<uint32_t>(now)) + 1;
}

void TimerRunDue() {
  int32_t now = Now();
  if (!TimerQueueWrapped(now)) {
    while (gQueue.head.next && now > gQueue.head.next->due) RunEntry(&gQueue.head, gQueue.head.next);
  } else {
    TimerEntry* prev = nullptr;
    while (TimerEntry* entry = FindDueAfterWrap(now, &prev)) RunEntry(prev, entry);
  }
  gQueue.lastRun = now;
}

uint32_t TimerQueueCount() {
  uint32_t n = 0;
  for (TimerEntry* e = gQueue.head.next; e; e = e->next) ++n;
  return n;
}

Deadline* DeadlineNew(int32_t ms) {
  Deadline* deadline = static_cast<Deadline*>(MemAlloc(sizeof(Deadline)));
  deadline->start = Now();
  deadline->end = AddWrapping(deadline->start, ms);
  return deadline;
}

void DeadlineFree(Deadline* deadline) { MemFree(deadline); }

bool DeadlineExpired(const Deadline* deadline) {
  int32_t now = Now();
  if (deadline->end >= deadline->start) return now > deadline->end || now < deadline->start;
  return now < deadline->start && now > deadline->end;
}

int32_t DeadlineElapsed(const Deadline* deadline) {
  return static_cast<int32_t>(static_cast<uint32_t>(Now()) - static_cast<uint32_t>(deadline->start));
}
