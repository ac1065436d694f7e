/*
 * Asks for the password in a modal window and runs a given action once it is right. A
 * heap-allocated Prompt ties the window, its controls and the action together: the key handler
 * finds it through a window property, the control callbacks through userData. A change in the
 * field checks the text against the stored hash and switches Ok on or off; Ok checks again, closes
 * the window and then runs the action.
 */
#include "app/prefs_password_prompt.h"

#include "app/preferences_record.h"
#include "controls/caption_box.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/password_field.h"
#include "controls/push_button.h"
#include "controls/stack_box.h"
#include "controls/window_helpers.h"
#include "platform/events/key_events.h"
#include "platform/events/object_hooks.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"

namespace {

constexpr uint32_t kPromptFlags = WindowFlagModal | WindowFlagEraseWhite;
constexpr int32_t kEnlargeTenths = 13;  // the content is 1.3 times the natural size of its column

struct Prompt {
  WindowRecord* window;
  ControlRecord* field;
  ControlRecord* ok;
  ControlRecord* cancel;
  PrefsPromptAction action;
  void* data;
};

int16_t S(int32_t v) { return static_cast<int16_t>(v); }

Prompt* PromptOf(WindowRecord* w) {
  // The address of PrefsPasswordPrompt serves as the property key. A window without that property
  // gives null, so its data is not mistaken for a Prompt.
  if (!w || !WindowHasProperty(w, reinterpret_cast<FnPropKey>(&PrefsPasswordPrompt))) return nullptr;
  return reinterpret_cast<Prompt*>(WindowGetProperty(w, reinterpret_cast<FnPropKey>(&PrefsPasswordPrompt)));
}

void FieldChanged(ControlRecord* field, const char* text) {
  auto* prompt = static_cast<Prompt*>(field->userData);
  // Relies on prompt->ok, which is filled in after the field is made, so the field's text must not
  // change before the buttons exist.
  ControlSetEnabled(prompt->ok, PrefsPasswordMatches(text));
}

void OkClicked(ControlRecord* button) {
  auto* prompt = static_cast<Prompt*>(button->userData);
  // The field is checked again: the button is only pressed while enabled, but the password may have changed.
  if (!PrefsPasswordMatches(PasswordFieldText(prompt->field))) return;
  // Both values are copied out first, since the prompt is gone after the close. The action starts
  // with the prompt's window already closed and may open a window of its own.
  const PrefsPromptAction action = prompt->action;
  void* data = prompt->data;
  WindowClose(prompt->window);  // frees the prompt
  if (action) action(data);
}

void CancelClicked(ControlRecord* button) {
  auto* prompt = static_cast<Prompt*>(button->userData);
  WindowClose(prompt->window);
}

void PromptKeyDown(WindowRecord* w, KeyRecord* key, int16_t x, int16_t y) {
  Prompt* prompt = PromptOf(w);
  if (!prompt) return;
  if (key->baseChar == KeyCodeReturn) {
    // While Ok is disabled, Return is dropped here and is not passed on to the field.
    if (prompt->ok->flags & ControlEnabled) PushButtonPress(prompt->ok);
  } else if (key->baseChar == KeyCodeEscape) {
    PushButtonPress(prompt->cancel);
  } else {
    // A modal window takes every key itself: typing goes to the field wherever the pointer is.
    ControlDispatchKeyDown(prompt->field, key, x, y);
  }
}

}  // namespace

bool PrefsPasswordIsSet() { return PrefsRecord()->password.scheme != PasswordSchemeNone; }

ControlRecord* PrefsAddPasswordField(ControlRecord* parent, void (*onChange)(ControlRecord* c, const char* text),
                                     void* data) {
  ControlRecord* field = ControlCreateIn(PasswordField, parent);
  PasswordFieldSetMaxLength(field, PrefsPasswordMaxLength);
  PasswordFieldSetCallback(field, onChange);
  // The callback receives just the control and its text, so the caller's data travels in userData.
  field->userData = data;
  ControlSizeToFit(field);
  ControlShow(field);
  return field;
}

WindowRecord* PrefsPasswordPrompt(const char* message, PrefsPromptAction action, void* data) {
  if (!PrefsPasswordIsSet()) {
    if (action) action(data);
    return nullptr;
  }
  auto* prompt = static_cast<Prompt*>(MemAlloc(sizeof(Prompt)));
  *prompt = Prompt{nullptr, nullptr, nullptr, nullptr, action, data};
  WindowRecord* w = WindowCreate(nullptr, "", kPromptFlags);
  prompt->window = w;
  WindowSetProperty(w, reinterpret_cast<FnPropKey>(&PrefsPasswordPrompt), reinterpret_cast<intptr_t>(prompt));
  WindowSetHandler(w, WindowSlotKeyDown, reinterpret_cast<WindowHandlerFn>(static_cast<WindowKeyFn>(PromptKeyDown)));

  ControlRecord* column = ControlCreate(StackBox, w, 0, 0);
  StackBoxSetFramed(column, false);
  StackBoxSetLayout(column, false, StackAlignCentre);
  // The prompt goes with its window, however the window goes.
  ControlAddDisposeListener(column, DisposeHookFree, prompt);

  ControlRecord* text = ControlCreateIn(CaptionBox, column);
  ControlSetStyle(text, StyleDialogText);
  CaptionBoxSetText(text, message ? message : "");
  CaptionBoxSetFramed(text, false);
  ControlSizeToFit(text);
  ControlShow(text);

  ControlRecord* row = CtlAddRow(column, StackAlignCentre);
  CtlAddLabel(row, StringGetById(PrefsPasswordLabelText));
  prompt->field = PrefsAddPasswordField(row, FieldChanged, prompt);
  ControlSizeToFit(row);

  ControlRecord* buttons = CtlAddRow(column, StackAlignCentre);
  prompt->cancel = CtlAddPushButton(buttons, StringGetById(PrefsCancelText), false, CancelClicked, prompt);
  prompt->ok = CtlAddPushButton(buttons, StringGetById(PrefsOkText), true, OkClicked, prompt);
  // Ok has to start disabled, because FieldChanged does not run until the text changes. The empty
  // field cannot be right at this point: a password is set, and empty text matches only when there
  // is none.
  ControlSetEnabled(prompt->ok, false);
  ControlSizeToFit(buttons);

  ControlSizeToFit(column);
  // Multiplied before dividing, since 13 / 10 alone would be 1 in integers. A column 200 wide
  // gives a window 260 wide, and the column then moves to (260 - 200) / 2 = 30, which centres it.
  const int32_t width = column->width * kEnlargeTenths / 10;
  const int32_t height = column->height * kEnlargeTenths / 10;
  WindowSetSize(w, S(width), S(height));
  ControlMove(column, S((width - column->width) / 2), S((height - column->height) / 2));
  ControlShow(column);
  WindowCenter(w);
  WindowShow(w);
  return w;
}

bool PrefsPasswordPromptParts(WindowRecord* w, PrefsPromptParts* out) {
  Prompt* prompt = PromptOf(w);
  if (!prompt) return false;
  *out = PrefsPromptParts{prompt->field, prompt->ok, prompt->cancel};
  return true;
}
