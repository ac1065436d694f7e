/*
 * Keeps a set of radio buttons and a stored selection in agreement. A click arrives in
 * ButtonChanged, which hands the button's index to RadioGroupSelect; that switches the old button
 * off and the new one on, stores the index and then calls the owner. The same index serves as user
 * data and as child position in the stack box, so the buttons must remain the group's first
 * children, in creation order.
 */
#include "controls/radio_group.h"

#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/stack_box.h"

namespace {

FnPropKey SelectKey() { return reinterpret_cast<FnPropKey>(&RadioGroupSelect); }
// Rows use this key too, since both kinds of group are built by Make.
FnPropKey ChangeKey() { return reinterpret_cast<FnPropKey>(&CtlAddRadioGroup); }

void ButtonChanged(ControlRecord* button, uint8_t value) {
  ControlRecord* group = button->parent;
  const auto index = static_cast<int16_t>(reinterpret_cast<intptr_t>(button->userData));
  if (value) RadioGroupSelect(group, index, true);
  else RadioButtonSetValue(button, 1, false);  // the selected one stays on
}

ControlRecord* Make(ControlRecord* parent, bool row, int16_t count, const char* const* titles, int16_t selected,
                    RadioGroupChangeFn onChange, void* data) {
  ControlRecord* group = ControlCreateIn(StackBox, parent);
  StackBoxSetLayout(group, row, StackAlignStart);
  group->userData = data;
  // -1 stands for no selection. It remains when selected is out of range, as with 5 for 3 buttons,
  // where no button starts on either.
  ControlSetProperty(group, SelectKey(), -1);
  ControlSetProperty(group, ChangeKey(), reinterpret_cast<intptr_t>(onChange));
  for (int16_t i = 0; i < count; ++i)
    CtlAddRadioButton(group, titles[i], i == selected, ButtonChanged, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
  if (selected >= 0 && selected < count) ControlSetProperty(group, SelectKey(), selected);
  ControlSizeToFit(group);
  ControlShow(group);
  return group;
}

}  // namespace

ControlRecord* CtlAddRadioGroup(ControlRecord* parent, int16_t count, const char* const* titles, int16_t selected,
                                RadioGroupChangeFn onChange, void* data) {
  return Make(parent, false, count, titles, selected, onChange, data);
}

ControlRecord* CtlAddRadioRow(ControlRecord* parent, int16_t count, const char* const* titles, int16_t selected,
                              RadioGroupChangeFn onChange, void* data) {
  return Make(parent, true, count, titles, selected, onChange, data);
}

void RadioGroupSelect(ControlRecord* group, int16_t index, bool notify) {
  const int16_t old = RadioGroupSelected(group);
  // The old button goes off before the new one goes on; in the reverse order, selecting the
  // current index again would leave it off.
  if (ControlRecord* b = old >= 0 ? StackBoxChildAt(group, static_cast<uint16_t>(old)) : nullptr)
    RadioButtonSetValue(b, 0, false);
  ControlSetProperty(group, SelectKey(), index);
  if (ControlRecord* b = index >= 0 ? StackBoxChildAt(group, static_cast<uint16_t>(index)) : nullptr)
    RadioButtonSetValue(b, 1, false);
  auto fn = reinterpret_cast<RadioGroupChangeFn>(ControlGetProperty(group, ChangeKey()));
  // The selection is already stored, so a callback that asks for it gets the new index. It also
  // runs when the index did not change.
  if (notify && fn) fn(group, index);
}

int16_t RadioGroupSelected(ControlRecord* group) {
  return static_cast<int16_t>(ControlGetProperty(group, SelectKey()));
}
