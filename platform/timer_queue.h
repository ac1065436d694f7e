// The program's own queue of one-shot deferred calls, run by the outer event step; periodic users re-arm from
// their callback. Due ticks are signed 32-bit and compared so that the queue stays right across the wrap of the
// tick count. Also here: deadlines, small records for code that works against a time budget.
#pragma once
#include <cstdint>

using TimerFn = void (*)(void* data);

struct TimerEntry {
  TimerFn callback;
  void* data;
  int32_t due;
  TimerEntry* next;
};

struct Deadline {
  int32_t start;
  int32_t end;
};

void TimerQueueInit();
TimerEntry* TimerSchedule(TimerFn fn, void* data, int32_t delayMs);
void TimerCancel(TimerEntry* entry);        // harmless for an entry that already ran or was dropped
TimerEntry* TimerCancelIfSet(TimerEntry* entry);  // cancel when not null; returns null for the owner's field
void TimerDropAll();                        // forget every entry without calling or freeing (out of memory)
bool TimerAnyDue();
// Milliseconds until an entry is due (0 when one is due now), or -1 when the queue is empty.
int32_t TimerMillisUntilDue();
void TimerRunDue();
uint32_t TimerQueueCount();                 // entries waiting (for tests)

Deadline* DeadlineNew(int32_t ms);
void DeadlineFree(Deadline* deadline);
bool DeadlineExpired(const Deadline* deadline);
int32_t DeadlineElapsed(const Deadline* deadline);
