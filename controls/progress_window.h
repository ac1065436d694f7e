// The progress window of long synchronous operations: ProgressBegin pushes a record (and the busy cursor),
// ProgressStep adds units done and shows the window once the operation has run 3 s, or 2 s while at most two
// thirds are done; ProgressEnd completes, pauses 150 ms, closes and pops. The window is modal but runs no loop:
// the operation paints it through WindowUpdateNow. A nested operation's window sits 30 pixels right of and below
// the outer one's. The remaining time shows "-" until something is done.
#pragma once
#include <cstdint>

struct WindowRecord;
struct ControlRecord;

struct ProgressWindow {
  WindowRecord* window;  // null until shown
  ControlRecord* bar;
  ControlRecord* elapsedLabel;
  ControlRecord* remainingLabel;
  uint32_t total;
  uint32_t done;
  double totalReal;
  uint32_t startTick;
  uint32_t lastUpdate;
  char* title;
  ProgressWindow* previous;
};

void ProgressBegin(const char* title, uint32_t total);
void ProgressStep(uint32_t n);
void ProgressEnd();
ProgressWindow* ProgressCurrent();  // the newest record, or null

// Who watches the records (tests and tools): each call after the record changed; step gets the units added.
struct ProgressObserver {
  void (*begin)(const ProgressWindow* record);
  void (*step)(const ProgressWindow* record, uint32_t added);
  void (*end)(const ProgressWindow* record);
};
void ProgressSetObserver(const ProgressObserver* observer);  // null: none

// The remaining time, elapsed x total / done - elapsed in milliseconds; false while nothing is done.
bool ProgressRemainingMs(uint32_t elapsed, double total, uint32_t done, uint32_t* out);
// Whether a window not yet shown appears at this step.
bool ProgressShouldShow(uint32_t elapsed, uint32_t done, uint32_t total);
