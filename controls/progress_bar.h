// The progress bar: a framed strip filled from the left in proportion value / max. Long operations advance it
// in small steps: a step below the next pixel's threshold costs one comparison and draws nothing, and a step
// that adds pixels paints only the new strip. A maximum of 0 shows an empty bar; a bar with no inner width
// shows its frame only.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "platform/graphics/rect16.h"

struct ProgressBarData {
  uint32_t max;
  uint32_t value;
  Rect16 inner;  // the bounds inset by 1
  int16_t innerWidth;
  int16_t filled;    // pixels of the inner width shown as done
  int32_t nextStep;  // the smallest value that adds a pixel
  double valuePerPixel;
  double pixelsPerValue;
};

extern ControlOps* ProgressBar;
void ProgressBarInitClass();
void ProgressBarSetMax(ControlRecord* c, uint32_t max);
void ProgressBarSetValue(ControlRecord* c, uint32_t value);
void ProgressBarAdvance(ControlRecord* c, uint32_t delta);
void ProgressBarReset(ControlRecord* c);
uint32_t ProgressBarValue(ControlRecord* c);
uint32_t ProgressBarMax(ControlRecord* c);
void ProgressBarLayout(ControlRecord* c);
