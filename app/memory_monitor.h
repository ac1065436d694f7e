// The memory monitor: a small window showing the memory figures (MemGetStatus) as a bar, or as lines of text,
// refreshed on a timer and redrawn only when a compared figure (total, free, avail, used, and the resource
// percentages while they are shown) changed. Its options are the Memory preferences, read at MonitorSetOptions;
// the stack and resources bars appear only when MemCapabilities has those figures. Size and place are
// remembered from one opening to the next within the run.
// Decisions: the layout's origin is taken at the opening, with the window's own insets; bars are outlined (the
// free segment is unfilled); labels and numbers are centred on their segment and kept inside the window
// (vertical bars: labels left, numbers right); the resources heading sits at the start of the second bar.
#pragma once
#include <cstdint>

struct MemoryStatus;
struct Rect16;

void MonitorOpenCommand();  // raise when open, else open
void MonitorSetOptions();   // at start-up and after the preferences change
void MonitorClose();
void MonitorStop();         // at the end of the run
void MonitorRefreshNow();
void MonitorInvalidate();
bool MonitorIsOpen();
void MonitorSetHeldBack(uint32_t bytes);
void MonitorSetInterval(int32_t ms);

uint8_t MemHasStackFigures();
uint8_t MemHasResourceFigures();

// What the application counts as open windows (Close Window's state); null until it installs them.
struct MonitorShellHooks {
  void (*windowOpened)();
  void (*windowClosed)();
};
void MonitorSetShellHooks(const MonitorShellHooks* hooks);

// The size and content origin the next opening uses (main-frame coordinates).
void MonitorNextPlace(int16_t* x, int16_t* y, int16_t* width, int16_t* height);
// Tests: figures from fn instead of MemGetStatus (null restores it); the number of times the window was drawn.
void MonitorSetStatusSourceForTest(void (*fn)(MemoryStatus* out));
uint32_t MonitorDrawCount();
const MemoryStatus* MonitorShown();  // the figures last drawn
// Tests: the pixel range [first, last] a segment from d to e of total t covers on a bar of length L from start
// (first > last when it is empty).
void MonitorSegmentPixels(uint32_t t, uint32_t d, uint32_t e, int32_t start, int32_t length, int32_t* first,
                          int32_t* last);
void MonitorResetForTest();
