// Radio groups: a framed column (or row) of radio buttons of which exactly one stays on. The selection and the
// owner's callback are properties of the group; each button's user data is its index.
#pragma once
#include <cstdint>

#include "controls/control_record.h"

using RadioGroupChangeFn = void (*)(ControlRecord* group, int16_t index);

ControlRecord* CtlAddRadioGroup(ControlRecord* parent, int16_t count, const char* const* titles, int16_t selected,
                                RadioGroupChangeFn onChange, void* data);
ControlRecord* CtlAddRadioRow(ControlRecord* parent, int16_t count, const char* const* titles, int16_t selected,
                              RadioGroupChangeFn onChange, void* data);
void RadioGroupSelect(ControlRecord* group, int16_t index, bool notify);
int16_t RadioGroupSelected(ControlRecord* group);
