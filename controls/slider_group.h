// The slider group: a column of a slider over the range min .. max and a number pop-up of presets showing the
// value. Dragging shows the number; dropping or choosing a number reports min + step to the owner.
#pragma once
#include <cstdint>

#include "controls/control_record.h"

using SliderGroupChangeFn = void (*)(void* owner, int16_t value);

struct SliderGroupData {
  ControlRecord* slider;
  ControlRecord* numbers;
  ControlRecord* column;
  SliderGroupChangeFn onChange;
  void* owner;
  int16_t min;
};

ControlRecord* CtlAddSliderGroup(ControlRecord* parent, int16_t min, int16_t value, int16_t max, int16_t presetCount,
                                 const int32_t* presets, SliderGroupChangeFn onChange, void* owner);
void SliderGroupSetValue(ControlRecord* group, int16_t value);
void SliderGroupResize(ControlRecord* group, int16_t w, int16_t h);
