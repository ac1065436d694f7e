// A window's own scroll bars: range and position. A bar is shown while its range is not empty; showing or
// hiding it changes the frame, so the client area shrinks or grows (WM_NCCALCSIZE, WM_WINDOWPOSCHANGED) while the
// window keeps its size. HostSbCtl addresses a scroll-bar control itself (its range messages).
#pragma once
#include <cstdint>

#include "host/window/messages.h"

bool HostSetScrollRange(HostWindow* window, int32_t bar, int32_t min, int32_t max, bool redraw);
int32_t HostSetScrollPos(HostWindow* window, int32_t bar, int32_t pos, bool redraw);  // the previous position
int32_t HostGetScrollPos(HostWindow* window, int32_t bar);
bool HostGetScrollRange(HostWindow* window, int32_t bar, int32_t* min, int32_t* max);
bool HostShowScrollBar(HostWindow* window, int32_t bar, bool show);
