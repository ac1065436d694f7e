/*
 * Builds and shows a pop-up with one text item per variable, in list order, so an item's index is
 * the variable's position.
 */
#include "graphing/view/variable_popup.h"

#include "controls/control.h"
#include "controls/popup_menu.h"
#include "controls/range_label.h"
#include "graphing/variable_popup_items.h"
#include "platform/memory/memory.h"
#include "relations/eval/variable_list.h"

ControlRecord* VariablePopup(ControlRecord* parent, const VariableList* variables, int16_t fontSize) {
  ControlRecord* c = ControlCreateIn(PopupMenu, parent);
  ControlSetProperty(c, reinterpret_cast<FnPropKey>(&CtlAddDrawnLabel), fontSize);
  PopupMenuSetItemCallbacks(c, VariablePopupItems);
  const uint16_t n = variables ? variables->count : 0;
  // Names of one character each: the items copy them.
  auto* names = static_cast<char*>(MemAlloc(static_cast<int32_t>(2 * n + 1)));
  // The extra element keeps the request above zero bytes when the list is null or empty.
  auto* values = static_cast<ItemWord*>(MemAlloc(static_cast<int32_t>((n + 1) * sizeof(ItemWord))));
  for (uint16_t i = 0; i < n; ++i) {
    // Each name takes two bytes: variable 3 sits at 6, its terminator at 7.
    names[2 * i] = static_cast<char>(variables->entries[i].id & 0xFF);
    names[2 * i + 1] = 0;
    values[i] = ItemText(&names[2 * i]);
  }
  PopupMenuSetItems(c, static_cast<int16_t>(n), values);
  MemFree(values);
  MemFree(names);
  ControlSizeToFit(c);
  ControlShow(c);
  return c;
}
