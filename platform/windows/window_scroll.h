// A WindowRecord's own scroll bars. Every change keeps the window's content size: showing or hiding a bar
// changes the frame instead. A negative maximum becomes 0; a position is clamped to [0, maximum].
#pragma once
#include <cstdint>

#include "platform/windows/window_record.h"

void WindowSetVScrollMax(WindowRecord* w, int16_t value);
void WindowSetVScrollPos(WindowRecord* w, int16_t value);
void WindowShowVScroll(WindowRecord* w, bool show);
void WindowSetHScrollMax(WindowRecord* w, int16_t value);
void WindowSetHScrollPos(WindowRecord* w, int16_t value);
void WindowShowHScroll(WindowRecord* w, bool show);
