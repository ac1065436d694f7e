// The program's own queue of one-shot deferred calls, run by the outer event step; periodic users re-arm from
// their callback. Due ticks are signed 32-bit and compared so that the queue stays right across the wrap of the
// tick count.
#pragma once
#include <cstdint>

using TimerFn = void (*)(void* data);

struct TimerEntry {
  TimerFn callback;
  void* data;
  int32_t due;
  TimerEntry* next;
};

void TimerQueueInit();
TimerEntry* TimerSchedule(TimerFn fn, void* data, int32_t delayMs);
void TimerCancel(TimerEntry* entry);        // harmless for an entry that already ran or was dropped
TimerEntry* TimerCancelIfSet(TimerEntry* entry);  // cancel when not null; returns null for the owner's field
void TimerDropAll();                        // forget every entry without calling or freeing (out of memory)
bool TimerAnyDue();
void TimerRunDue();
uint32_t TimerQueueCount();                 // entries waiting (for tests)
