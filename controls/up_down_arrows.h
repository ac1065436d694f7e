// The up/down arrows: a capsule with two step buttons. A press on a half steps at once (+1 upper, -1 lower)
// and repeats from the timer queue while held, faster and faster (down to every 100 ms); moving off the
// pressed half pauses and moving back restarts the acceleration.
#pragma once
#include <cstdint>

#include "controls/arrow_polygon.h"
#include "controls/control_record.h"
#include "controls/kit_look.h"

struct TimerEntry;

enum UpDownPart : int16_t {
  UpDownNone = 0,
  UpDownUpper = 1,
  UpDownLower = 2,
};

using UpDownActionFn = void (*)(ControlRecord* c, int16_t delta);

struct UpDownArrowsData {
  Point16 upper[ArrowPointCount];
  Point16 lower[ArrowPointCount];
  int16_t pressed;      // the half where the press began
  int16_t under;        // the half under the pointer now
  int16_t highlighted;  // the half drawn pressed
  UpDownActionFn action;
  uint16_t repeatDelay;
  TimerEntry* timer;
  uint8_t look3D;
};

extern ControlOps* UpDownArrows;
void UpDownArrowsInitClass();
void UpDownArrowsSetAction(ControlRecord* c, UpDownActionFn action);
void UpDownArrowsSetDefaultLook(const KitLook* look);
int16_t UpDownArrowsPartAt(ControlRecord* c, int16_t x, int16_t y);
