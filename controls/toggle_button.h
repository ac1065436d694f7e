// The toggle button: an owner-drawn on/off button. A release over it (or, with act-on-press, the press
// itself) flips its state and calls its action with the new state; while pressed its face previews the new
// state. Flat or 3-D by the default look when created.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "controls/kit_look.h"
#include "controls/picture_button.h"

using ToggleActionFn = void (*)(ControlRecord* c, bool newState);

struct ToggleButtonData {
  ToggleActionFn action;
  KitContentFn drawContent;
  KitNaturalSizeFn naturalSize;
  int32_t user;
  uint8_t inside;
  uint8_t tracking;
  uint8_t state;
  uint8_t clickable;
  uint8_t actOnPress;
  uint8_t framed;
  int16_t margin;
  uint8_t look3D;
};

extern ControlOps* ToggleButton;
void ToggleButtonInitClass();
void ToggleButtonSetAction(ControlRecord* c, ToggleActionFn action);
void ToggleButtonSetClickable(ControlRecord* c, bool clickable);
void ToggleButtonSetActOnPress(ControlRecord* c, bool actOnPress);
void ToggleButtonSetState(ControlRecord* c, bool state);  // no callback
bool ToggleButtonState(ControlRecord* c);
void ToggleButtonSetContent(ControlRecord* c, KitContentFn draw, KitNaturalSizeFn size, int32_t user);
int32_t ToggleButtonUserValue(ControlRecord* c);
void ToggleButtonSetFramed(ControlRecord* c, bool framed);
void ToggleButtonSet3D(ControlRecord* c, bool look3D);
void ToggleButtonGet3D(ControlRecord* c, bool* out);
void ToggleButtonSetDefaultLook(const KitLook* look);
