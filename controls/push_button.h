// The push button: a native button ("button") whose every notification runs the button's action. Its natural
// size fits its label line by line (lines separated by LF): the widest line + 19 by the lines + 9. The focus
// never stays on it (it goes back to the main window after a click).
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "controls/native_control.h"

using PushButtonActionFn = void (*)(ControlRecord* c);

struct PushButtonData {
  PushButtonActionFn action;
  uint8_t isDefault;
  char* label;
  NativeLink link;  // the native window and the procedure it had
};

extern ControlOps* PushButton;
void PushButtonInitClass();
void PushButtonSetText(ControlRecord* c, const char* text);  // the size does not change
void PushButtonSetDefault(ControlRecord* c, bool isDefault);
void PushButtonSetAction(ControlRecord* c, PushButtonActionFn action);
// Runs the action when the button is enabled and has one (what Return and Escape do in alerts).
void PushButtonPress(ControlRecord* c);
