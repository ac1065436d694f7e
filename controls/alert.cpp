/*
 * Shows message boxes with an icon, a text and one or two buttons, either returning at once or
 * waiting for the answer. Each alert has an AlertBox record, reached through the userData of its
 * window and buttons, which carries the callback and lives as long as the window. A button press
 * closes the window first and then calls the callback. The waiting form is built on the other: its
 * callback writes into a local answer while events are pumped. The alerts also serve as hooks for
 * the memory and device checks.
 */
#include "controls/alert.h"

#include <algorithm>

#include "controls/bitmap_control.h"
#include "controls/caption_box.h"
#include "controls/control.h"
#include "controls/push_button.h"
#include "controls/window_helpers.h"
#include "platform/events/event_step.h"
#include "platform/events/key_events.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/device_check.h"
#include "platform/memory/memory.h"
#include "platform/memory/memory_status.h"
#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"
#include "platform/windows/native_window.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"

namespace {

constexpr uint32_t kAlertFlags = WindowFlagModal | WindowFlagEraseWhite;
constexpr uint16_t kMemoryText = 417, kOkText = 402;

// Layout sums are done in 32 bits and narrowed only when handed to a control or window.
int16_t S(int32_t v) { return static_cast<int16_t>(v); }

// The text is set before sizing, since the button is fitted to it. userData is how
// AlertButtonAction finds the alert.
ControlRecord* Button(WindowRecord* w, AlertBox* box, const char* text) {
  ControlRecord* b = ControlCreate(PushButton, w, 0, 0);
  PushButtonSetText(b, text ? text : "");
  ControlSizeToFit(b);
  b->userData = box;
  return b;
}

// Sizes the window and places the icon, the message and the buttons in it.
void Lay(WindowRecord* w, AlertBox* box, ControlRecord* icon, ControlRecord* message) {
  // Example: buttons 60 and 80 wide and 20 high, message 200 x 20. The width is max(60 + 80 + 24,
  // 200 + 60) = 260 and the height max(20, 36) + 20 + 8 = 64.
  ControlRecord* ok = box->okButton;
  ControlRecord* second = box->secondButton;
  const int32_t cw = second ? std::max(ok->width + second->width + 24, message->width + 60)
                            : std::max<int32_t>(ok->width, message->width) + 60;
  const int32_t ch = std::max<int32_t>(message->height, 36) + ok->height + 8;
  WindowSetSize(w, S(cw), S(ch));
  // With those sizes the message starts at x = 50, leaving room for the icon on its left and 10
  // pixels on its right.
  ControlMove(message, S((cw - message->width - 60) / 2 + 50), 4);
  ControlShow(message);
  if (second) {
    ControlMove(icon, 4, S((ch - ok->height - icon->height - 8) / 2));
    // Equal gaps: (260 - 60 - 80) / 3 = 40, so the second button spans 40 to 120 and OK 160 to
    // 220.
    const int32_t e = (cw - ok->width - second->width) / 3;
    // Centres the second button on OK's middle line even when their heights differ.
    ControlMove(second, S(e), S(ch - 4 - (ok->height + second->height) / 2));
    ControlShow(second);
    PushButtonSetAction(second, AlertButtonAction);
    ControlMove(ok, S(cw - e - ok->width), S(ch - ok->height - 4));
  } else {
    ControlMove(icon, 4, S((ch - icon->height) / 3));
    // A lone OK button sits 18 pixels right of the window's centre.
    ControlMove(ok, S((cw - ok->width + 36) / 2), S(ch - ok->height - 4));
  }
}

}  // namespace

// Builds the alert and returns without waiting. A null secondText gives one button, and a null
// done means that nobody is told the answer.
WindowRecord* AlertShowTitled(GraphicsPort* parent, const char* title, int16_t kind, const char* message,
                              const char* okText, const char* secondText, AlertDoneFn done, void* data) {
  auto* box = static_cast<AlertBox*>(MemAlloc(sizeof(AlertBox)));
  *box = AlertBox{nullptr, done, data, nullptr, nullptr};
  WindowRecord* w = WindowCreate(parent, title ? title : "", kAlertFlags);
  box->window = w;
  w->userData = box;
  // The inner cast lets the compiler check the handler's signature before the outer one erases it.
  WindowSetHandler(w, WindowSlotKeyDown, reinterpret_cast<WindowHandlerFn>(static_cast<WindowKeyFn>(AlertKeyHandler)));

  ControlRecord* icon = ControlCreate(BitmapControl, w, 0, 0);
  BitmapControlSetImage(icon, static_cast<uint16_t>(kind));
  ControlSizeToFit(icon);
  ControlRecord* text = ControlCreate(CaptionBox, w, 0, 0);
  ControlSetStyle(text, StyleDialogText);
  CaptionBoxSetText(text, message);
  CaptionBoxSetFramed(text, false);
  ControlSizeToFit(text);
  box->okButton = Button(w, box, okText);
  PushButtonSetDefault(box->okButton, true);
  // The box goes with the window, however the window goes.
  ControlAddDisposeListener(box->okButton, DisposeHookFree, box);
  if (secondText) box->secondButton = Button(w, box, secondText);

  // Needs every control already sized and both button fields settled; the window is placed
  // afterwards because its size is set here.
  Lay(w, box, icon, text);
  ControlShow(icon);
  ControlShow(box->okButton);
  PushButtonSetAction(box->okButton, AlertButtonAction);
  WindowPlaceAlert(w);
  WindowShow(w);
  return w;
}

WindowRecord* AlertShow(GraphicsPort* parent, int16_t kind, const char* message, const char* okText,
                        const char* secondText, AlertDoneFn done, void* data) {
  return AlertShowTitled(parent, nullptr, kind, message, okText, secondText, done, data);
}

bool AlertShowModalTitled(GraphicsPort* parent, const char* title, int16_t kind, const char* message,
                          const char* okText, const char* secondText) {
  // Starts as waiting with answer 0, so a window that goes without a button press yields false.
  // The answer is on the stack, which works because the loop outlasts the window or its callback.
  AlertAnswer answer{1, 0};
  WindowRecord* w = AlertShowTitled(parent, title, kind, message, okText, secondText, AlertModalDone, &answer);
  // The record lives until the end of the step that destroys its window; the handle tells that it went.
  HostWindow* native = w->window;
  while (answer.waiting && NativeWindowIsAlive(native)) EventPumpOnceModal(w);
  return answer.answer != 0;
}

bool AlertShowModal(GraphicsPort* parent, int16_t kind, const char* message, const char* okText, const char* secondText) {
  return AlertShowModalTitled(parent, nullptr, kind, message, okText, secondText);
}

// When modal, done and data are ignored and the result is the answer. Otherwise the false returned
// says nothing about the choice, which arrives through done.
bool AlertShowAny(bool modal, GraphicsPort* parent, const char* title, int16_t kind, const char* message,
                  const char* okText, const char* secondText, AlertDoneFn done, void* data) {
  if (modal) return AlertShowModalTitled(parent, title, kind, message, okText, secondText);
  AlertShowTitled(parent, title, kind, message, okText, secondText, done, data);
  return false;
}

void AlertModalDone(void* data, bool okChosen) {
  auto* answer = static_cast<AlertAnswer*>(data);
  answer->waiting = 0;
  answer->answer = okChosen ? 1 : 0;
}

// Everything needed from the box is copied before the window closes, because the box is gone
// afterwards.
void AlertButtonAction(ControlRecord* button) {
  auto* box = static_cast<AlertBox*>(button->userData);
  const AlertDoneFn done = box->done;
  void* data = box->data;
  const bool ok = button == box->okButton;
  WindowClose(box->window);  // frees the box with the OK button
  if (done) done(data, ok);
}

// Return presses OK. Escape presses the second button and does nothing in an alert without one.
void AlertKeyHandler(WindowRecord* w, KeyRecord* key, int16_t, int16_t) {
  auto* box = static_cast<AlertBox*>(w->userData);
  if (!box) return;
  if (key->baseChar == KeyCodeReturn) PushButtonPress(box->okButton);
  else if (key->baseChar == KeyCodeEscape && box->secondButton) PushButtonPress(box->secondButton);
}

// The action's index picks the string that is put into the memory message. The alert is not waited
// for.
void AlertMemoryCheck(void*, int16_t actionIndex) {
  const char* text = FormatTempString(StringListGet(kMemoryText), StringListGet(static_cast<uint16_t>(actionIndex)));
  AlertShow(nullptr, AlertStop, text, StringListGet(kOkText), nullptr, nullptr, nullptr);
}

void AlertDeviceWarning(const char* caption, const char* text) {
  // The warning's lines are joined by "\n\r"; the program's texts break lines with LF.
  char* lines = StrDuplicate(text);
  // Drops the CR after each LF, so "A\n\rB" becomes "A\nB". The result is never longer than the
  // source, so the duplicate has room for it.
  char* out = lines;
  for (const char* p = text; *p; ++p) {
    *out++ = *p;
    if (p[0] == '\n' && p[1] == '\r') ++p;
  }
  *out = 0;
  // Waits for the answer, so the copy can be freed right after.
  AlertShowModalTitled(nullptr, caption, AlertCaution, lines, StringListGet(kOkText), nullptr);
  StrFree(lines);
}

void AlertInstallHooks() {
  MemSetCheckAlertHook(AlertMemoryCheck, nullptr);
  DeviceCheckSetPresenter(AlertDeviceWarning);
}
