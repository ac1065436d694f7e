// The check box and the radio button: drawn twins with a box (a square that shows an X when on, or a circle
// with a dot) and a label broken only at line feeds, dimmed when disabled. A press and a release over the
// control toggle its value and call onChange once; a release elsewhere changes nothing. A radio button toggles
// like a check box: groups switch the others off.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "platform/graphics/rect16.h"

using ToggleChangeFn = void (*)(ControlRecord* c, uint8_t value);

struct CheckBoxData {
  uint8_t value;
  ToggleChangeFn onChange;
  char* label;
  int16_t boxSize;  // 15 for a check box, 14 for a radio button
  int16_t labelX;   // gap between box and label
  int16_t labelY;   // label top relative to the control
  uint8_t pressedInside;
  uint8_t tracking;
};

extern ControlOps* CheckBox;
extern ControlOps* RadioButton;
void CheckBoxInitClass();
void RadioButtonInitClass();

void CheckBoxSetText(ControlRecord* c, const char* text);  // no redraw, no resize
void CheckBoxSetValue(ControlRecord* c, uint8_t value, bool notify);
uint8_t CheckBoxValue(ControlRecord* c);
void CheckBoxSetCallback(ControlRecord* c, ToggleChangeFn onChange);
void RadioButtonSetText(ControlRecord* c, const char* text);
void RadioButtonSetValue(ControlRecord* c, uint8_t value, bool notify);
uint8_t RadioButtonValue(ControlRecord* c);
void RadioButtonSetCallback(ControlRecord* c, ToggleChangeFn onChange);
// The box's square: left x + 2, centred down the control.
Rect16 ToggleBoxRect(ControlRecord* c);
