/*
 * Keeps a byte mask and a column of check boxes in step. The mask property is the state and the
 * boxes only show it. A click runs BoxChanged, which works out the new mask and passes it to
 * FlagGroupSet, and that updates the boxes, stores the mask and tells the owner. Each box finds
 * its group through its parent and its bit in its user data, so boxes must stay direct children of
 * the group.
 */
#include "controls/flag_group.h"

#include <algorithm>

#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/stack_box.h"

namespace {

constexpr int16_t kMaxBits = 8;

// The group's three properties, keyed by functions of this module.
FnPropKey MaskKey() { return reinterpret_cast<FnPropKey>(&FlagGroupSet); }
FnPropKey CountKey() { return reinterpret_cast<FnPropKey>(&CtlAddFlagGroupMasked); }
FnPropKey ChangeKey() { return reinterpret_cast<FnPropKey>(&CtlAddFlagGroup); }

// The user data is the bit value itself, not a pointer.
uint8_t BitOf(const ControlRecord* box) { return static_cast<uint8_t>(reinterpret_cast<uintptr_t>(box->userData)); }

void BoxChanged(ControlRecord* box, uint8_t value) {
  FlagGroup* group = box->parent;
  const uint8_t bit = BitOf(box);
  const uint8_t mask = FlagGroupMask(group);
  // With mask 5, switching on the box of bit 2 gives 7, and switching off the box of bit 4 gives
  // 1.
  FlagGroupSet(group, static_cast<uint8_t>(value ? mask | bit : mask & ~bit), true);
}

}  // namespace

FlagGroup* CtlAddFlagGroupMasked(ControlRecord* parent, int16_t count, uint8_t presentMask, const char* const* titles,
                                 uint8_t mask, FlagGroupChangeFn onChange, void* data) {
  // The limited value is also what FlagGroupCount returns. It counts bits, not boxes: count 3 with
  // presentMask 5 makes two boxes and still reports 3.
  count = std::clamp<int16_t>(count, 0, kMaxBits);
  FlagGroup* group = ControlCreateIn(StackBox, parent);
  StackBoxSetLayout(group, false, StackAlignStart);
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t bit = static_cast<uint8_t>(1u << i);
    if (!(presentMask & bit)) continue;
    ControlRecord* box = ControlCreateIn(CheckBox, group);
    CheckBoxSetText(box, titles[i]);
    // Set before the callback is attached, as BoxChanged reads group properties that are stored
    // only after this loop.
    CheckBoxSetValue(box, (mask & bit) ? 1 : 0, false);
    CheckBoxSetCallback(box, BoxChanged);
    box->userData = reinterpret_cast<void*>(static_cast<uintptr_t>(bit));
    ControlSizeToFit(box);
  }
  ControlSetProperty(group, ChangeKey(), reinterpret_cast<intptr_t>(onChange));
  // Stored unfiltered, so bits without a box survive and are reported with later clicks.
  ControlSetProperty(group, MaskKey(), mask);
  ControlSetProperty(group, CountKey(), count);
  ControlSizeToFit(group);
  group->userData = data;
  return group;
}

FlagGroup* CtlAddFlagGroup(ControlRecord* parent, int16_t count, const char* const* titles, uint8_t mask,
                           FlagGroupChangeFn onChange, void* data) {
  return CtlAddFlagGroupMasked(parent, count, 0xff, titles, mask, onChange, data);
}

void FlagGroupSet(FlagGroup* group, uint8_t mask, bool notify) {
  // Only boxes whose bit differs are touched: from 5 to 6 the difference is 3, so box 1 goes off,
  // box 2 goes on and box 4 is left alone.
  const uint8_t changed = FlagGroupMask(group) ^ mask;
  for (uint16_t i = 0; i < StackBoxChildCount(group); ++i) {
    ControlRecord* box = StackBoxChildAt(group, i);
    const uint8_t bit = BitOf(box);
    if (changed & bit) CheckBoxSetValue(box, (mask & bit) ? 1 : 0, false);
  }
  // Stored before the handler runs, so a handler that calls FlagGroupMask reads the new value. The
  // handler is called even when the mask did not change.
  ControlSetProperty(group, MaskKey(), mask);
  if (!notify) return;
  if (auto onChange = reinterpret_cast<FlagGroupChangeFn>(ControlGetProperty(group, ChangeKey()))) onChange(group, mask);
}

uint8_t FlagGroupMask(const FlagGroup* group) { return static_cast<uint8_t>(ControlGetProperty(group, MaskKey())); }

int16_t FlagGroupCount(const FlagGroup* group) { return static_cast<int16_t>(ControlGetProperty(group, CountKey())); }
