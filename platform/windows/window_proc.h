// The two window procedures: every message of the main window and of the program's child windows becomes a
// call of a window or control handler, or goes to the default processing. While the platform shuts down both
// pass everything to the default processing.
#pragma once
#include <cstdint>

#include "host/window/messages.h"

struct WindowRecord;
struct ControlRecord;

HostLResult J__MainWindow(HostWindow* window, uint32_t message, HostWParam wParam, HostLParam lParam);
HostLResult J__ChildWindow(HostWindow* window, uint32_t message, HostWParam wParam, HostLParam lParam);

// Scroll codes as handler parts: line (0), page (1), end (2) with -1 or +1, the thumb (3) with its position;
// part 4 (thumb tracking, end of scrolling) calls nothing.
void ScrollCodeToPart(uint32_t code, int32_t position, uint16_t* part, int16_t* value);
// The record and control of a native child control (false for the control id 3565).
bool ControlFromNative(HostWindow* child, WindowRecord** window, ControlRecord** control);
