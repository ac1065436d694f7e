// The event step every loop of the program is built from, and the main loop. A step takes at most one message
// (for one window and its children when a window is given); when none waits it waits, at most until the next
// idle mouse poll (every 100 ms) or, in a step for all windows, the next timer, and then polls the mouse. Only
// steps for all windows run the due timers. Temporary allocations live for exactly one step.
#pragma once
#include <cstdint>

struct WindowRecord;
struct KeyRecord;

void EventPumpOnce(WindowRecord* w);
// A step of a blocking wait on w: w's messages and every key message of any window (keys go to the modal
// window wherever the focus is, so none is left queued for another window); no timers. The release of a key
// pressed during the wait that comes after it has ended is dropped, so it reaches no other window.
void EventPumpOnceModal(WindowRecord* w);
void EventPumpOnceAny();
void EventRunMainLoop();
void EventQuitMainLoop();
bool EventIsRunning();
bool EventIsWaiting();
// The next waiting key press, for code that reads ahead while it works (the point in main-frame coordinates).
bool EventPollKey(KeyRecord* key, int16_t* x, int16_t* y);
void PlayBeep();
void EventStepReset();
