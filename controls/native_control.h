// What the three native-backed classes (push button, edit field, scroll bar) share: their native child window
// made with a control id of its window (so the window's procedure finds the control from WM_COMMAND and the
// scroll messages), kept in step with the record's place, size, visibility, enabled state and font, and taken
// down so that its last notifications are ignored. A native window holds its style's font while it uses it.
#pragma once
#include <cstdint>

#include "controls/control_record.h"

struct FontSpec;

struct NativeLink {
  HostWindow* native;
  NativeWindowProc previousProc;  // when the class replaced the native window's procedure
  int32_t controlId;
  FontSpec* heldFont;  // the font held for the native window, or null
};

void NativeCreate(ControlRecord* c, NativeLink* link, const char* className, uint32_t style);
void NativeDestroy(ControlRecord* c, NativeLink* link);
// The style stored and its font given to the native window (unless first, the old style's font let go).
void NativeSetStyle(ControlRecord* c, NativeLink* link, DrawStyle* style, bool first);
void NativeReleaseFont(NativeLink* link);
void NativeResize(ControlRecord* c, HostWindow* native, int16_t w, int16_t h);
void NativeMove(ControlRecord* c, HostWindow* native, int16_t x, int16_t y);
void NativeShow(HostWindow* native);
void NativeHide(HostWindow* native);
void NativeEnable(HostWindow* native);
void NativeDisable(HostWindow* native);
// Replaces the native window's procedure by `proc`, keeping the old one in the link.
void NativeSubclassWith(NativeLink* link, NativeWindowProc proc);
// The procedure that keeps the focus from staying on a native button: a press in an inactive window
// activates it, and after a left-button release the focus goes back to the main window from the timer queue.
intptr_t NativeSubclassProc(HostWindow* native, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The control of a native window, or null (also while it goes away).
ControlRecord* NativeControlOf(HostWindow* native);
