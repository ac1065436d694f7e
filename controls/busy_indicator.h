// The busy indicator: a small strip that shows that work is going on, animated one step at a time by its
// owner's timer: a bar moving across (style 1), two segments turning like a propeller (2), or one (3).
// Segments turn at the track's edges, also when the track is too small to hold them (they then stay within a
// pixel of it).
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "platform/graphics/rect16.h"

struct BusySegment {
  int16_t x1, y1, x2, y2;
  uint16_t edge;  // 0 to 3: which edge the first end point walks along
};

struct BusyIndicatorData {
  int16_t style;
  Rect16 frame;  // the bounds inset by 3
  Rect16 track;  // the frame inset by 1 at top and left, by 2 at bottom and right
  int16_t barPos;
  int16_t barRange;
  BusySegment a;
  BusySegment b;
};

extern ControlOps* BusyIndicator;
void BusyIndicatorInitClass();
void BusyIndicatorSetStyle(ControlRecord* c, int16_t style);
void BusyIndicatorStep(ControlRecord* c);
