// A flag group: a column of check boxes, one for each present bit 1, 2, 4 ... 128 of a mask, in a stack box
// (start-aligned, otherwise as created) whose user data is the caller's. A click on a box changes only its bit
// and reports the whole mask; FlagGroupSet moves the boxes without their own callbacks. Callers show the group.
#pragma once
#include <cstdint>

#include "controls/control_record.h"

using FlagGroup = ControlRecord;  // the stack box
using FlagGroupChangeFn = void (*)(FlagGroup* group, uint8_t mask);

// count is at most 8 (one box per bit of a byte); titles[i] names bit 1 << i.
FlagGroup* CtlAddFlagGroup(ControlRecord* parent, int16_t count, const char* const* titles, uint8_t mask,
                           FlagGroupChangeFn onChange, void* data);
// Only the bits of presentMask get a box; titles are still indexed by bit.
FlagGroup* CtlAddFlagGroupMasked(ControlRecord* parent, int16_t count, uint8_t presentMask, const char* const* titles,
                                 uint8_t mask, FlagGroupChangeFn onChange, void* data);
void FlagGroupSet(FlagGroup* group, uint8_t mask, bool notify);
uint8_t FlagGroupMask(const FlagGroup* group);
int16_t FlagGroupCount(const FlagGroup* group);
