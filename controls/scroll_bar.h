// The scroll bar: a native scroll bar ("scrollbar"), horizontal while it is at least as wide as high (a change
// of orientation makes the native window again). Its presses reach the owner's handlers as parts (0 line,
// 1 page, 2 end, 3 thumb) with a value (-1 or +1, or the thumb's position); the bar never moves its own thumb:
// handlers call ScrollBarSetPos.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "controls/native_control.h"

using ScrollBarHandlerFn = void (*)(ControlRecord* c, uint16_t part, int16_t value);

struct ScrollBarData {
  uint16_t max;
  uint16_t pos;
  uint8_t horizontal;
  NativeLink link;  // with the native control id
  ScrollBarHandlerFn lineHandler;
  ScrollBarHandlerFn pageHandler;
  ScrollBarHandlerFn endHandler;
  ScrollBarHandlerFn thumbHandler;
};

extern ControlOps* ScrollBar;
void ScrollBarInitClass();
void ScrollBarSetHandlers(ControlRecord* c, ScrollBarHandlerFn line, ScrollBarHandlerFn page, ScrollBarHandlerFn end,
                          ScrollBarHandlerFn thumb);
void ScrollBarSetMax(ControlRecord* c, int32_t max);  // negative: 0; the position is lowered to it
void ScrollBarSetPos(ControlRecord* c, int32_t pos);  // clamped to 0 .. max
uint16_t ScrollBarPos(ControlRecord* c);
uint16_t ScrollBarMax(ControlRecord* c);
