// The edit field: a native edit window ("edit") and the program's one keyboard-focus model, text entry. While a
// field is in text entry it holds the keyboard and the mouse, owns the Edit menu and the clipboard watcher and
// dims the other menus; entry ends on Tab, Escape, a single-line Return, a press outside, the loss of the focus
// or the field's disposal, and everything it took is put back. After every owner callback the field does
// nothing more when it was disposed by it. The text it gives back has the lines as typed, LF between them.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "controls/native_control.h"

struct KeyRecord;

using EditFocusFn = void (*)(ControlRecord* c);
using EditDoneFn = void (*)(ControlRecord* c, KeyRecord* key);  // the key that ended entry, or null
using EditResizeFn = void (*)(ControlRecord* c, int16_t naturalWidth, int16_t height);

struct EditFieldData {
  char* text;  // the native text as last read, LF line ends
  uint8_t multiline;
  uint8_t painted;
  uint8_t focusPending;
  NativeLink link;  // the native window and its own procedure
  EditFocusFn onFocus;
  EditDoneFn onDone;
  EditResizeFn onResize;
};

extern ControlOps* EditField;
void EditFieldInitClass();

void EditFieldSetText(ControlRecord* c, const char* text);
// Reads the native text again; the field keeps the string.
const char* EditFieldText(ControlRecord* c);
void EditFieldSetEntryHandlers(ControlRecord* c, EditFocusFn onFocus, EditDoneFn onDone);
void EditFieldSetResizeHandler(ControlRecord* c, EditResizeFn onResize);
void EditFieldSetMultiline(ControlRecord* c, bool multiline);
// Starts text entry in the field (at its first paint when it has not been painted yet) with all selected.
void EditFieldActivate(ControlRecord* c);
// An onResize handler for fields that grow with their text.
void EditFieldOpResize(ControlRecord* c, int16_t w, int16_t h);
void EditFieldNaturalSize(ControlRecord* c, int16_t* w, int16_t* h);
// Ends text entry, whichever field holds it (nothing when none does).
void EditFieldEndEntry(KeyRecord* key);
ControlRecord* EditFieldInEntry();  // the field in text entry, or null
intptr_t EditFieldProc(HostWindow* native, uint32_t message, uintptr_t wParam, intptr_t lParam);
