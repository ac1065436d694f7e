// Builders of the basic controls of every dialog: each makes one control (or a row of two) in a container,
// wires the caller's callback, keeps the caller's data as the user data of the control the callback gets, and
// sizes the result to fit. A row is an unframed stack box laid out side by side with centred children.
#pragma once
#include <cstdint>

#include "controls/check_box.h"
#include "controls/control_record.h"
#include "controls/edit_field.h"
#include "controls/popup_menu.h"
#include "controls/push_button.h"
#include "controls/up_down_arrows.h"
#include "platform/graphics/rect16.h"

using OwnerDrawFn = void (*)(ControlRecord* c, Rect16 content);

ControlRecord* CtlAddPushButton(ControlRecord* parent, const char* title, bool isDefault, PushButtonActionFn onClick,
                                void* data);
ControlRecord* CtlAddPlainButton(ControlRecord* parent, const char* title, bool isDefault, PushButtonActionFn onClick,
                                 void* data);
ControlRecord* CtlAddCheckBox(ControlRecord* parent, const char* title, bool checked, ToggleChangeFn onChange,
                              void* data);
ControlRecord* CtlAddRadioButton(ControlRecord* parent, const char* title, bool on, ToggleChangeFn onChange,
                                 void* data);
ControlRecord* CtlAddPopupMenu(ControlRecord* parent, int16_t count, const char* const* strings, int16_t current,
                               PopupChangeFn onChange, void* data);
ControlRecord* CtlAddLabelledPopup(ControlRecord* parent, const char* label, int16_t count,
                                   const char* const* strings, int16_t current, PopupChangeFn onChange, void* data);
void LabelledPopupSetCurrent(ControlRecord* row, int16_t index);
ControlRecord* CtlAddLabel(ControlRecord* parent, const char* text);
void ItemLabelSetTextFit(ControlRecord* label, const char* text);
ControlRecord* CtlAddHeadingLabel(ControlRecord* parent, const char* text);
ControlRecord* CtlAddEditField(ControlRecord* parent, const char* text, EditFocusFn onFocus, EditDoneFn onDone,
                               EditResizeFn onResize, void* data);
ControlRecord* CtlAddRow(ControlRecord* parent, uint16_t crossAlign);
ControlRecord* CtlAddColumn(ControlRecord* parent, uint16_t crossAlign);
ControlRecord* CtlAddOwnerToggle(ControlRecord* parent, OwnerDrawFn drawFn);
ControlRecord* CtlAddLabelledArrows(ControlRecord* parent, const char* label, UpDownActionFn onStep, void* data);
void LabelledArrowsSetText(ControlRecord* row, const char* text);

// Texts of the string lists by id (-1 gives null), in one buffer that the next call reuses.
const char* const* StringListArray(int16_t count, const int16_t* ids);
// The text values of strings, for the item builders (a temporary array, freed at the end of the event step).
const ItemWord* ItemTexts(int16_t count, const char* const* strings);
