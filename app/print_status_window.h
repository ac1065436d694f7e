// The "Printing Status" window: a modal window that shows the print-status record (app/page_print) with the
// barber pole, the two status lines, "Press escape to cancel" and Cancel, which Done swaps for a default Ok.
// The record keeps the state and calls these; the window's Cancel and Escape go back to PrintStatusCancel, its
// Ok and Return (once done) to PrintStatusClose. Every call keeps the caller's port, style and clip.
#pragma once
#include <cstdint>

struct ControlRecord;
struct WindowRecord;

// The window's content size and margin from the text "W H M"; the standard 350 x 140, 3 when it is damaged.
struct PrintStatusGeometry {
  int16_t width;
  int16_t height;
  int16_t margin;
};
PrintStatusGeometry PrintStatusGeometryFromText(const char* text);

void PrintStatusWindowOpen();   // a window made anew, painted at once
void PrintStatusWindowSync();   // shows the record as it is now (lines, Cancel, Done), painted at once
void PrintStatusWindowClose();  // harmless when none is open
void PrintStatusWindowBringToFront();

// The window's parts (null when none is open); ok is null until done, cancel null after.
struct PrintStatusWindowParts {
  WindowRecord* window;
  ControlRecord* pole;
  ControlRecord* lines[2];
  ControlRecord* escapeText;
  ControlRecord* cancel;
  ControlRecord* ok;
};
PrintStatusWindowParts PrintStatusWindowGetParts();
