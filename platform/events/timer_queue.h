// The program's own queue of one-shot deferred calls, run by the outer event step; periodic users re-arm from
// their callback. Inside the queue ticks are 64-bit (the 32-bit tick count extended at every reading), so due
// times compare right across both wraps of the tick count. A handle names one scheduled call and is never given
// to another: a spent handle (its call has run or been cancelled) is harmless to cancel.
#pragma once
#include <cstdint>

using TimerFn = void (*)(void* data);

struct TimerEntry;  // opaque handle of a scheduled call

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
