// The slider: a vertical track with a knob that snaps to steps 0 .. steps (step 0 at the top). Dragging calls
// onDrag whenever the step under the knob changes; dropping on a new step calls onRelease with the step the knob
// snapped to. A track too short for its steps, or no steps at all, leaves every position at step 0.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "controls/kit_look.h"

struct BitmapPort;
struct PictureCache;

using SliderStepFn = void (*)(ControlRecord* c, int16_t step);

struct SliderData {
  SliderStepFn onRelease;
  SliderStepFn onDrag;
  int16_t steps;
  int16_t value;
  int16_t bodyRadius;
  int16_t knobRadius;
  int16_t trackInset;
  int16_t knobX;
  int16_t knobY;
  int16_t knobWidth;
  int16_t knobHeight;
  int16_t trackTop;
  int16_t trackBottom;
  int16_t lastStep;
  int16_t grabOffset;
  uint8_t dragging;
  uint8_t noTicks;
  int16_t tickHalf;
  uint8_t ticksShown;
  uint8_t look3D;
  BitmapPort* knobPicture;
  uint32_t knobKey;  // the cache key of knobPicture
};

extern ControlOps* Slider;
extern PictureCache* SliderKnobCache;
void SliderInitClass();

void SliderSetValue(ControlRecord* c, int16_t step);
int16_t SliderValue(ControlRecord* c);
void SliderSetMax(ControlRecord* c, int16_t steps);
void SliderSetTicks(ControlRecord* c, bool show);
void SliderSetOnRelease(ControlRecord* c, SliderStepFn fn);
void SliderSetOnDrag(ControlRecord* c, SliderStepFn fn);
void SliderSetDefaultLook(const KitLook* look);

int16_t SliderStepToY(ControlRecord* c, int16_t step);
int16_t SliderYToStep(ControlRecord* c, int16_t y);
int16_t SliderPartAt(ControlRecord* c, int16_t x, int16_t y);  // 1 on the knob, else 0
