// The password field: shows how many characters were typed, never the characters. Keys reach it while the
// pointer is over it; Backspace or Delete removes the last character (with Shift or Ctrl all of them), control
// keys are ignored, and a full field beeps. The text buffer is zeroed whenever it is cleared or freed.
#pragma once
#include <cstdint>

#include "controls/control_record.h"

using PasswordChangeFn = void (*)(ControlRecord* c, const char* text);

struct PasswordFieldData {
  char* text;  // maxLength + 1 bytes
  int16_t maxLength;
  uint8_t hovering;
  PasswordChangeFn onChange;
  uint8_t hidCursor;  // the field hid the cursor while typing
};

extern ControlOps* PasswordField;
void PasswordFieldInitClass();
void PasswordFieldSetCallback(ControlRecord* c, PasswordChangeFn fn);
void PasswordFieldSetMaxLength(ControlRecord* c, int16_t n);  // negative: 0; the text is cut to it
const char* PasswordFieldText(ControlRecord* c);
