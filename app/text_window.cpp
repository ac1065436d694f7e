/*
 * Edits one item's text in a single modal window whose whole state sits in gWin. TextWindowShow
 * builds the controls and remembers the canvas and item. Ok passes the field's text to the item
 * before closing, while Cancel, Escape and the window's own closing drop an item left without
 * text. The dropping paths empty gWin first, so nothing reaches a closed window through it.
 */
#include "app/text_window.h"

#include "app/item_text_style.h"
#include "app/text_item.h"
#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/edit_field.h"
#include "controls/stack_box.h"
#include "controls/window_helpers.h"
#include "platform/events/key_events.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"

namespace {

constexpr const char* kTitle = "Text";
constexpr uint32_t kFlags = WindowFlagModal | WindowFlagEraseWhite;  // 0x28

struct TextWindowState {
  WindowRecord* window;
  ControlRecord* column;
  ControlRecord* useFont;
  ControlRecord* field;
  ItemCanvas* canvas;
  CanvasItem* item;
};

TextWindowState gWin{};
// Carries the check box setting from one window to the next; only Ok updates it, so a cancelled
// change is forgotten.
bool gUseDisplayFont = true;

void Close() {
  WindowRecord* w = gWin.window;
  // gWin is emptied before the destroy: should that run OnClosing, its comparison with gWin.window
  // fails and the item is not dropped behind the caller's back.
  gWin = TextWindowState{};
  if (w) WindowDestroy(w);
}

void OnOk(ControlRecord*) { TextWindowOk(); }
void OnCancel(ControlRecord*) { TextWindowCancel(); }

void OnClosing(WindowRecord* w) {
  if (w == gWin.window) {
    ItemCanvas* canvas = gWin.canvas;
    CanvasItem* item = gWin.item;
    gWin = TextWindowState{};
    TextItemDropIfEmpty(canvas, item);
  }
}

void OnFieldDone(ControlRecord*, KeyRecord* key) {
  if (key && key->ch == 27) TextWindowCancel();
}

// A window height of 200 gives the field 110; at 130 or less it stays at 40, so it cannot shrink
// to nothing.
void Layout() {
  int16_t w = 0, h = 0;
  TextWindowSize(&w, &h);
  // The field takes the content width minus 4 and the height the check box and the buttons leave.
  ControlResize(gWin.field, static_cast<int16_t>(w - 8), static_cast<int16_t>(h > 130 ? h - 90 : 40));
  ControlResize(gWin.column, static_cast<int16_t>(w - 4), static_cast<int16_t>(h - 4));
  StackBoxLayout(gWin.column);
}

}  // namespace

void TextWindowShow(ItemCanvas* canvas, CanvasItem* item, const char* text) {
  if (gWin.window) Close();
  int16_t w = 0, h = 0;
  TextWindowSize(&w, &h);
  WindowRecord* window = WindowCreate(nullptr, kTitle, kFlags);
  window->handlers[WindowSlotClosing] = reinterpret_cast<WindowHandlerFn>(OnClosing);
  WindowSetSize(window, w, h);
  gWin = TextWindowState{window, nullptr, nullptr, nullptr, canvas, item};
  gWin.column = ControlCreate(StackBox, window, 2, 2);
  StackBoxSetLayout(gWin.column, false, StackAlignStart);
  gWin.useFont = CtlAddCheckBox(gWin.column, "Use specified display font", gUseDisplayFont, nullptr, nullptr);
  gWin.field = CtlAddEditField(gWin.column, text ? text : "", nullptr, OnFieldDone, nullptr, nullptr);
  EditFieldSetMultiline(gWin.field, true);
  StackBoxStretchChild(gWin.field);
  ControlRecord* row = CtlAddRow(gWin.column, StackAlignCentre);
  CtlAddPushButton(row, "Cancel", false, OnCancel, nullptr);
  CtlAddPushButton(row, "Ok", true, OnOk, nullptr);
  ControlShow(gWin.column);
  Layout();
  WindowCenter(window);  // after its size is set: centred as it will be shown
  WindowShow(window);
  WindowSelect(window);
  EditFieldActivate(gWin.field);
}

WindowRecord* TextWindowCurrent() { return gWin.window; }

ControlRecord* TextWindowField() { return gWin.field; }

void TextWindowOk() {
  if (!gWin.window) return;
  gUseDisplayFont = CheckBoxValue(gWin.useFont) != 0;
  ItemCanvas* canvas = gWin.canvas;
  CanvasItem* item = gWin.item;
  const char* text = EditFieldText(gWin.field);
  // Handed over while the window still stands, since the text is read from the field that Close
  // takes down with it.
  TextItemSetText(canvas, item, text ? text : "");
  Close();
}

void TextWindowCancel() {
  if (!gWin.window) return;
  // Copied out first, because Close clears gWin and the drop still needs both.
  ItemCanvas* canvas = gWin.canvas;
  CanvasItem* item = gWin.item;
  Close();
  TextItemDropIfEmpty(canvas, item);
}
