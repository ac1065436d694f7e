/*
 * Builds ready-made controls inside a container, so a dialog can add one with a single call. Most
 * helpers follow the same path: create the control hidden, set its content, then its callback and
 * data, then fit it to its content and show it. The labelled kinds put two controls in an unframed
 * row and return the row, and their setters later find the part they need by its position among
 * the children. String arrays for menus come either from the temporary pool or from one shared
 * buffer.
 */
#include "controls/ctl_add_basic.h"

#include <algorithm>

#include "controls/control.h"
#include "controls/item_label.h"
#include "controls/stack_box.h"
#include "controls/toggle_button.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/memory/temp_pool.h"
#include "platform/resources/string_list.h"

namespace {

// Sizing comes first, while the control is still hidden and invalidation does nothing, so showing
// it marks the fitted area.
ControlRecord* Fit(ControlRecord* c) {
  ControlSizeToFit(c);
  ControlShow(c);
  return c;
}

// Leaves the button sized but hidden; the two public functions show it.
ControlRecord* Button(ControlRecord* parent, const char* title, bool isDefault, PushButtonActionFn onClick,
                      void* data) {
  ControlRecord* b = ControlCreateIn(PushButton, parent);
  PushButtonSetText(b, title ? title : "");
  PushButtonSetDefault(b, isDefault);
  PushButtonSetAction(b, onClick);
  b->userData = data;
  ControlSizeToFit(b);
  return b;
}

// The box is shown while still empty, so a caller that adds children fits it again afterwards.
ControlRecord* Box(ControlRecord* parent, bool row, uint16_t crossAlign) {
  ControlRecord* box = ControlCreateIn(StackBox, parent);
  StackBoxSetFramed(box, false);
  StackBoxSetLayout(box, row, crossAlign);
  ControlShow(box);
  return box;
}

void OwnerToggleContent(ControlRecord* c, int32_t, Rect16 content, bool) {
  // The address of CtlAddOwnerToggle serves as a unique property key; CtlAddOwnerToggle stores the
  // drawing function under the same one.
  auto fn = reinterpret_cast<OwnerDrawFn>(ControlGetProperty(c, reinterpret_cast<FnPropKey>(&CtlAddOwnerToggle)));
  if (fn) fn(c, content);
}

void OwnerToggleSize(ControlRecord*, int32_t, int16_t* w, int16_t* h) {
  *w = 16;
  *h = 16;
}

// One buffer shared by every StringListArray call, with its capacity in entries.
const char** gArray = nullptr;
int32_t gArraySize = 0;

}  // namespace

ControlRecord* CtlAddPushButton(ControlRecord* parent, const char* title, bool isDefault, PushButtonActionFn onClick,
                                void* data) {
  ControlRecord* b = Button(parent, title, isDefault, onClick, data);
  ControlShow(b);
  return b;
}

ControlRecord* CtlAddPlainButton(ControlRecord* parent, const char* title, bool isDefault, PushButtonActionFn onClick,
                                 void* data) {
  ControlRecord* b = Button(parent, title, isDefault, onClick, data);
  ControlSetStyle(b, StyleStandard);
  // Fits the button a second time, because Button measured it before this style was set.
  return Fit(b);
}

ControlRecord* CtlAddCheckBox(ControlRecord* parent, const char* title, bool checked, ToggleChangeFn onChange,
                              void* data) {
  ControlRecord* c = ControlCreateIn(CheckBox, parent);
  CheckBoxSetText(c, title);
  // The value is set before the callback is attached, so the initial state cannot reach onChange.
  // The radio button and the popup menu keep the same order.
  CheckBoxSetValue(c, checked ? 1 : 0, false);
  CheckBoxSetCallback(c, onChange);
  c->userData = data;
  return Fit(c);
}

ControlRecord* CtlAddRadioButton(ControlRecord* parent, const char* title, bool on, ToggleChangeFn onChange,
                                 void* data) {
  ControlRecord* c = ControlCreateIn(RadioButton, parent);
  RadioButtonSetText(c, title);
  RadioButtonSetValue(c, on ? 1 : 0, false);
  RadioButtonSetCallback(c, onChange);
  c->userData = data;
  return Fit(c);
}

// The array comes from the temporary pool, so the caller does not free it. At least one entry is
// requested, so a count of 0 never asks for an empty block.
const ItemWord* ItemTexts(int16_t count, const char* const* strings) {
  auto* values = static_cast<ItemWord*>(TempPoolAlloc(std::max<int32_t>(1, count) * static_cast<int32_t>(sizeof(ItemWord))));
  for (int16_t i = 0; i < count; ++i) values[i] = ItemText(strings[i]);
  return values;
}

ControlRecord* CtlAddPopupMenu(ControlRecord* parent, int16_t count, const char* const* strings, int16_t current,
                               PopupChangeFn onChange, void* data) {
  ControlRecord* c = ControlCreateIn(PopupMenu, parent);
  // The items go in before the current index, which refers to them.
  PopupMenuSetItems(c, count, ItemTexts(count, strings));
  PopupMenuSetCurrent(c, current);
  PopupMenuSetCallback(c, onChange);
  c->userData = data;
  return Fit(c);
}

// The data goes to the popup, not to the returned row. The popup is added last, and
// LabelledPopupSetCurrent depends on that.
ControlRecord* CtlAddLabelledPopup(ControlRecord* parent, const char* label, int16_t count,
                                   const char* const* strings, int16_t current, PopupChangeFn onChange, void* data) {
  ControlRecord* row = CtlAddRow(parent, StackAlignCentre);
  if (label) CtlAddLabel(row, label);
  CtlAddPopupMenu(row, count, strings, current, onChange, data);
  ControlSizeToFit(row);
  return row;
}

void LabelledPopupSetCurrent(ControlRecord* row, int16_t index) {
  // Takes the last child: index 1 with a label, index 0 without. Adding anything to the row after
  // the popup would send the new index to the wrong control.
  ControlRecord* popup = StackBoxChildAt(row, static_cast<uint16_t>(StackBoxChildCount(row) - 1));
  if (popup) PopupMenuSetCurrent(popup, index);
}

ControlRecord* CtlAddLabel(ControlRecord* parent, const char* text) {
  ControlRecord* c = ControlCreateIn(ItemLabel, parent);
  ItemLabelSetFramed(c, false);
  ItemLabelSetText(c, ItemText(text ? text : ""));
  return Fit(c);
}

void ItemLabelSetTextFit(ControlRecord* label, const char* text) {
  ItemLabelSetText(label, ItemText(text ? text : ""));
  ControlSizeToFit(label);
}

ControlRecord* CtlAddHeadingLabel(ControlRecord* parent, const char* text) {
  ControlRecord* c = ControlCreateIn(ItemLabel, parent);
  ItemLabelSetFramed(c, false);
  // Set before Fit, so the text is measured in the style it is drawn in.
  ControlSetStyle(c, StyleDialogText);
  ItemLabelSetText(c, ItemText(text ? text : ""));
  return Fit(c);
}

// The text is set before the handlers are attached, so filling the field cannot call them. The
// resize handler and the data are both in place before Fit, so a call made during the first sizing
// finds its data.
ControlRecord* CtlAddEditField(ControlRecord* parent, const char* text, EditFocusFn onFocus, EditDoneFn onDone,
                               EditResizeFn onResize, void* data) {
  ControlRecord* c = ControlCreateIn(EditField, parent);
  EditFieldSetText(c, text ? text : "");
  EditFieldSetEntryHandlers(c, onFocus, onDone);
  EditFieldSetResizeHandler(c, onResize);
  c->userData = data;
  return Fit(c);
}

ControlRecord* CtlAddRow(ControlRecord* parent, uint16_t crossAlign) { return Box(parent, true, crossAlign); }
ControlRecord* CtlAddColumn(ControlRecord* parent, uint16_t crossAlign) { return Box(parent, false, crossAlign); }

ControlRecord* CtlAddOwnerToggle(ControlRecord* parent, OwnerDrawFn drawFn) {
  ControlRecord* c = ControlCreateIn(ToggleButton, parent);
  ControlSetProperty(c, reinterpret_cast<FnPropKey>(&CtlAddOwnerToggle), reinterpret_cast<intptr_t>(drawFn));
  ToggleButtonSetClickable(c, false);
  ToggleButtonSet3D(c, false);
  ToggleButtonSetContent(c, OwnerToggleContent, OwnerToggleSize, 0);
  return Fit(c);
}

// The arrows become child 0 and the label child 1, the position LabelledArrowsSetText looks up.
// The data belongs to the arrows, not to the row.
ControlRecord* CtlAddLabelledArrows(ControlRecord* parent, const char* label, UpDownActionFn onStep, void* data) {
  ControlRecord* row = CtlAddRow(parent, StackAlignCentre);
  ControlRecord* arrows = ControlCreateIn(UpDownArrows, row);
  UpDownArrowsSetAction(arrows, onStep);
  arrows->userData = data;
  Fit(arrows);
  CtlAddLabel(row, label);
  ControlSizeToFit(row);
  return row;
}

void LabelledArrowsSetText(ControlRecord* row, const char* text) {
  if (ControlRecord* label = StackBoxChildAt(row, 1)) ItemLabelSetTextFit(label, text);
  // The label's width may have changed, so the row is fitted after it.
  ControlSizeToFit(row);
}

// The result is valid only until the next call, which overwrites the entries and may move the
// buffer. The buffer only grows: a call for 5 and then one for 3 leaves room for 5. A negative id
// gives a null entry, and a count of 0 before any other call returns null.
const char* const* StringListArray(int16_t count, const int16_t* ids) {
  if (count > gArraySize) {
    gArray = static_cast<const char**>(MemRealloc(gArray, count * static_cast<int32_t>(sizeof(char*))));
    gArraySize = count;
  }
  for (int16_t i = 0; i < count; ++i) gArray[i] = ids[i] < 0 ? nullptr : StringListGet(static_cast<uint16_t>(ids[i]));
  return gArray;
}
