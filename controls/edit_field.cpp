/*
 * Wraps a native edit control as a text field and manages the program's single text entry.
 * EditFieldProc receives the native messages: gaining focus starts the entry through BeginEntry,
 * which takes over the Edit menu, the clipboard watcher, the mouse capture and the window's menu
 * handler, and EditFieldEndEntry gives them back. Keys are turned into text or into the end of the
 * entry, and changes lead to a resize request and an Edit menu update. Owner callbacks may dispose
 * the field, so the code checks ControlIsDisposed after steps that can run them.
 */
#include "controls/edit_field.h"

#include "controls/control.h"
#include "controls/control_ops.h"
#include "controls/text_block.h"
#include "controls/window_helpers.h"
#include "platform/events/input_state.h"
#include "platform/events/key_events.h"
#include "platform/events/modal_state.h"
#include "platform/memory/memory.h"
#include "platform/menus/edit_menu.h"
#include "platform/pictures/clipboard.h"
#include "platform/text/char_class.h"
#include "platform/text/str.h"
#include "platform/menus/menu_modal.h"
#include "platform/menus/menu_model.h"
#include "platform/windows/native_window.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"

ControlOps* EditField = nullptr;

namespace {

// Virtual keys the native field handles itself.
constexpr uint32_t kVkBack = 8, kVkClear = 12, kVkDelete = 46, kVkLeft = 37, kVkDown = 40;
// Both modifiers must be down together; the tests compare against the full mask.
constexpr uint16_t kShortcutMods = KeyModAlt | KeyModCtrl;
constexpr int16_t kResizeSlack = 20;

// The one text entry of the program and what it took over.
struct TextEntry {
  // field has meaning only while active is set. The saved members hold what was in place before
  // the entry, and the two flags hold what the Edit menu was last set from.
  uint8_t active;
  ControlRecord* field;
  EditHandler savedEditHandler;
  ClipWatcherFn savedWatcher;
  ControlRecord* savedWatched;
  WindowHandlerFn savedMenuChosen;
  uint8_t hasSelection;
  uint8_t clipboardHasText;
};

TextEntry gEntry{};

EditFieldData* Data(ControlRecord* c) { return static_cast<EditFieldData*>(c->classData); }
HostWindow* Native(ControlRecord* c) { return Data(c)->link.native; }
// Distinguishes an entry in this field from one in another field; most handlers must act only in
// the first case.
bool InEntry(const ControlRecord* c) { return gEntry.active && gEntry.field == c; }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }

bool SelectionNotEmpty(ControlRecord* c) {
  uint32_t start = 0, end = 0;
  // The native control writes both ends of the selection; equal ends mean a bare caret.
  NativeSend(Native(c), NativeEmGetSel, reinterpret_cast<uintptr_t>(&start), reinterpret_cast<intptr_t>(&end));
  return start != end;
}

void UpdateEditMenu() {
  // The bits for other commands are kept as they are; Cut, Copy and Paste are recomputed from the
  // entry's flags.
  const uint16_t kept = EditMenuEnabledMask() & ~(EditCut | EditCopy | EditPaste);
  const uint16_t mask = kept | (gEntry.hasSelection ? EditCut | EditCopy : 0) | (gEntry.clipboardHasText ? EditPaste : 0);
  EditMenuEnable(mask);
}

// Clipboard watcher during an entry. It refreshes both flags, so EditFieldActivate also calls it
// to bring the menu up to date after selecting the whole text.
void ClipboardChanged(ControlRecord* c) {
  if (!c || !InEntry(c)) return;
  gEntry.clipboardHasText = ClipHasText() ? 1 : 0;
  gEntry.hasSelection = SelectionNotEmpty(c) ? 1 : 0;
  UpdateEditMenu();
}

void SelectionChanged(ControlRecord* c) {
  if (!InEntry(c)) return;
  const uint8_t has = SelectionNotEmpty(c) ? 1 : 0;
  // The menu is touched only when the selection turns from empty to non-empty or back, not on each
  // caret move.
  if (has == gEntry.hasSelection) return;
  gEntry.hasSelection = has;
  UpdateEditMenu();
}

void TextChanged(ControlRecord* c) {
  // Called for its side effect: it refreshes the stored text, which the size measurement below
  // works from.
  EditFieldText(c);
  int16_t w = 0, h = 0;
  EditFieldNaturalSize(c, &w, &h);
  // Slack against constant resizing: a field 100 wide asks for a new width when its text needs
  // less than 80 or more than 100. The field doesn't resize itself; the owner's handler decides.
  if (w >= c->width - kResizeSlack && w <= c->width) return;
  if (EditResizeFn onResize = Data(c)->onResize) onResize(c, w, c->height);
}

void EditCommand(void* data, uint16_t code) {
  auto* c = static_cast<ControlRecord*>(data);
  uint32_t message = 0;
  switch (code) {
    case EditCut: message = NativeWmCut; break;
    case EditCopy: message = NativeWmCopy; break;
    case EditPaste: message = NativeWmPaste; break;
    default: return;
  }
  NativeSend(Native(c), message, 0, 0);
  // Cut and copy change what can be pasted, so the watcher is told at once.
  ClipNotifyWatcher();
  // The window procedure doesn't mark these messages as text changes, so the size check has to
  // happen here.
  if (!ControlIsDisposed(c)) TextChanged(c);
}

// Menu commands reach a modal window's MenuChosen handler before they run: a command of another menu than
// the Edit items ends the entry of a field in that window.
void MenuChosen(WindowRecord* w, void* item) {
  ControlRecord* c = gEntry.field;
  // Copied before the entry ends, because the done callback may start another entry and overwrite
  // the saved handler.
  WindowHandlerFn saved = gEntry.savedMenuChosen;
  if (gEntry.active && c && c->window == w && w == WindowModalWindow() && !EditMenuIsEditItem(static_cast<const MenuItem*>(item))) EditFieldEndEntry(nullptr);
  // The displaced handler still gets the command. The comparison prevents endless recursion if the
  // saved handler is this function.
  if (saved && saved != reinterpret_cast<WindowHandlerFn>(MenuChosen)) reinterpret_cast<WindowMenuFn>(saved)(w, item);
}

void BeginEntry(ControlRecord* c) {
  if (InEntry(c)) return;
  if (gEntry.active) EditFieldEndEntry(nullptr);
  // Ending the other entry runs its done callback, which may have disposed this field.
  if (ControlIsDisposed(c)) return;
  gEntry.active = 1;
  gEntry.field = c;
  const EditHandler handler{EditCommand, c};
  EditMenuSetHandler(&handler, &gEntry.savedEditHandler);
  // Both flags start clear; they are filled when the clipboard watcher or a selection change next
  // runs.
  gEntry.hasSelection = gEntry.clipboardHasText = 0;
  ClipGetWatcher(&gEntry.savedWatcher, &gEntry.savedWatched);
  ClipSetWatcher(ClipboardChanged, c);
  // With the capture held, a press outside the field still reaches EditFieldProc, which uses it to
  // end the entry.
  NativeSetCapture(Native(c));
  // Under a modal window the menu bar is left as it is; EditFieldEndEntry makes the same
  // distinction when undoing this.
  if (!WindowModalWindow()) MenuBarDimForModal();
  gEntry.savedMenuChosen = c->window->handlers[WindowSlotMenuChosen];
  c->window->handlers[WindowSlotMenuChosen] = reinterpret_cast<WindowHandlerFn>(static_cast<WindowMenuFn>(MenuChosen));
  ControlSelectPort(c);
  // Runs last, when the entry is fully set up, so the callback may safely end it again or dispose
  // the field.
  if (EditFocusFn onFocus = Data(c)->onFocus) onFocus(c);
}

void Insert(ControlRecord* c, const char* text) { NativeSend(Native(c), NativeEmReplaceSel, 0, reinterpret_cast<intptr_t>(text)); }

// A key the field handles itself: true when it changed the text.
bool Key(ControlRecord* c, uint32_t vk, uint32_t keyData) {
  KeyRecord records[2];
  // One native key may yield up to two records, hence the array and the loop below.
  const uint16_t n = KeyToEvents(vk, keyData, records);
  if (n == 1 && (records[0].modifiers & kShortcutMods) == kShortcutMods) {
    MenuDoShortcutKey(&records[0]);
    return false;
  }
  bool changed = false;
  for (uint16_t i = 0; i < n; ++i) {
    KeyRecord* k = &records[i];
    // Tab and Escape end the entry in any field, Return in a single-line one. The owner gets the
    // key through onDone; the record lives in this function's array, so the pointer is good only
    // during that callback.
    if (k->ch == KeyCodeTab || k->ch == KeyCodeEscape || (k->ch == KeyCodeReturn && !Data(c)->multiline)) {
      EditFieldEndEntry(k);
      return changed;
    }
    if (k->ch == KeyCodeReturn) {
      Insert(c, "\r\n");
      changed = true;
    } else if (CharIsPrintable(k->ch)) {
      const char one[2] = {static_cast<char>(k->ch), 0};
      Insert(c, one);
      changed = true;
    }
    // The insertion goes through the native control, whose messages may lead to disposal; the
    // second record must not reach a field that is gone.
    if (ControlIsDisposed(c)) return false;
  }
  return changed;
}

void SysKey(uint32_t vk, uint32_t keyData) {
  KeyRecord records[2];
  if (KeyToEvents(vk, keyData, records) == 1 && (records[0].modifiers & kShortcutMods) == kShortcutMods)
    MenuDoShortcutKey(&records[0]);
}

bool IsPress(uint32_t m) { return m == NativeWmLButtonDown || m == NativeWmRButtonDown || m == NativeWmMButtonDown; }

// A press whose client point lies outside the field (with a 3-pixel margin; left of or above it counts as
// outside).
bool PressOutside(ControlRecord* c, intptr_t lParam) {
  // The unsigned cast turns -1 into 65535, which makes one comparison cover both sides: in a field
  // 100 wide, x up to 103 counts as inside.
  const auto x = static_cast<uint16_t>(NativePointX(lParam)), y = static_cast<uint16_t>(NativePointY(lParam));
  return x > c->width + 3 || y > c->height + 3;
}

// The native control is created multi-line in either mode, so this rectangle sets the behaviour: a
// single-line field gets a very wide one so its text doesn't wrap, a multi-line field wraps at its
// width and may run on downwards.
void SetFormatRect(ControlRecord* c) {
  struct {
    int32_t left, top, right, bottom;
  } r{0, 0, Data(c)->multiline ? c->width : 0x7fff, Data(c)->multiline ? 0x7fff : c->height};
  NativeSend(Native(c), NativeEmSetRect, 0, reinterpret_cast<intptr_t>(&r));
}

void Create(ControlRecord* c) {
  auto* d = static_cast<EditFieldData*>(MemAlloc(sizeof(EditFieldData)));
  *d = EditFieldData{};
  // The text starts as an allocated copy, so later code can free and measure it without a null
  // check.
  d->text = StrDuplicate("");
  c->classData = d;
  NativeCreate(c, &d->link, "edit", NativeWsChild | NativeWsBorder | NativeEsMultiline);
  NativeSubclassWith(&d->link, EditFieldProc);
  SetFormatRect(c);
}

void Dispose(ControlRecord* c) {
  // Must come first: ending the entry uses the native control and the class data and calls the
  // owner's done callback.
  if (InEntry(c)) EditFieldEndEntry(nullptr);
  EditFieldData* d = Data(c);
  NativeReleaseFont(&d->link);
  NativeDestroy(c, &d->link);
  StrFree(d->text);
  MemFree(d);
  c->classData = nullptr;
}

void SetStyle(ControlRecord* c, DrawStyle* style) { NativeSetStyle(c, &Data(c)->link, style, false); }

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  // A zero width or height means the natural one, and each is replaced separately: (0, 30) keeps
  // 30 and takes the width from the text.
  if (w == 0 || h == 0) {
    int16_t nw = 0, nh = 0;
    EditFieldNaturalSize(c, &nw, &nh);
    if (w == 0) w = nw;
    if (h == 0) h = nh;
  }
  NativeResize(c, Native(c), w, h);
  // The rectangle is derived from the control's size, so it is set again after each resize.
  SetFormatRect(c);
}

void Move(ControlRecord* c, int16_t x, int16_t y) {
  NativeMove(c, Native(c), x, y);
  SetFormatRect(c);
}

void Show(ControlRecord* c) { NativeShow(Native(c)); }
void Hide(ControlRecord* c) { NativeHide(Native(c)); }
void Enable(ControlRecord* c) { NativeEnable(Native(c)); }
void Disable(ControlRecord* c) { NativeDisable(Native(c)); }
HostWindow* Handle(ControlRecord* c) { return Native(c); }
NativeWindowProc Previous(ControlRecord* c) { return Data(c)->link.previousProc; }

// A press that reaches the field as a control while another place holds the entry's mouse: outside the
// field it ends the entry and is handed on.
void MouseDown(ControlRecord* c, uint16_t flags, int16_t x, int16_t y) {
  if (!gEntry.active || ControlHitBounds(c, x, y)) return;
  // The entry ends before the press is posted again, so the new press doesn't meet the same entry.
  // The point is converted to global coordinates because the receiver may be another window.
  EditFieldEndEntry(nullptr);
  Point16 global;
  WindowLocalToGlobal(c->window, Point16Pack(Point16{x, y}), &global);
  WindowRepostClick(flags, global.h, global.v);
}

}  // namespace

void EditFieldInitClass() {
  ControlOpsOnce(&EditField);
  EditField->create = Create;
  EditField->dispose = Dispose;
  EditField->setStyle = SetStyle;
  EditField->resize = Resize;
  EditField->move = Move;
  EditField->show = Show;
  EditField->hide = Hide;
  EditField->enable = Enable;
  EditField->disable = Disable;
  EditField->mouseDown = MouseDown;
  EditField->nativeHandle = Handle;
  EditField->nativeProc = Previous;
}

intptr_t EditFieldProc(HostWindow* native, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  ControlRecord* c = NativeControlOf(native);
  // Messages may arrive while no control is tied to the native window; they are dropped.
  if (!c) return 0;
  NativeWindowProc previous = Data(c)->link.previousProc;
  bool changed = false, moved = false;
  intptr_t result = 0;
  if (message == NativeWmSetFocus) {
    // Cleared before the entry begins, so a later paint doesn't ask for the focus again.
    Data(c)->focusPending = 0;
    BeginEntry(c);
    if (ControlIsDisposed(c)) return 0;
    result = NativeCallProc(previous, native, message, wParam, lParam);
  } else if (message == NativeWmKillFocus) {
    if (InEntry(c)) EditFieldEndEntry(nullptr);
    if (ControlIsDisposed(c)) return 0;
    result = NativeCallProc(previous, native, message, wParam, lParam);
  } else if (message == NativeWmPaint) {
    Data(c)->painted = 1;
    // Carries out the focus request that EditFieldActivate left for a field not yet painted.
    if (Data(c)->focusPending) NativeSetFocus(native);
    if (ControlIsDisposed(c)) return 0;
    result = NativeCallProc(previous, native, message, wParam, lParam);
  } else if (message == NativeWmKeyDown) {
    const auto vk = static_cast<uint32_t>(wParam);
    // Editing keys that yield no printable character go to the native control, which does the
    // deletion.
    if (vk == kVkBack || vk == kVkClear || vk == kVkDelete) {
      result = NativeCallProc(previous, native, message, wParam, lParam);
      changed = true;
    } else if (vk >= kVkLeft && vk <= kVkDown) {
      // Arrow keys, codes 37 to 40, can change the selection but not the text, so only the menu
      // state is checked afterwards.
      result = NativeCallProc(previous, native, message, wParam, lParam);
      moved = true;
    } else {
      changed = Key(c, vk, static_cast<uint32_t>(lParam));
    }
  } else if (message == NativeWmChar) {
    // Typed text was already inserted at key-down; passing other characters on would enter them
    // twice.
    if (wParam == kVkBack) result = NativeCallProc(previous, native, message, wParam, lParam);
  } else if (message == NativeWmSysKeyDown) {
    SysKey(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
  } else if (IsPress(message)) {
    if (!InEntry(c)) {
      // A press in an inactive window brings that window forward before the native control handles
      // the click.
      if (c->window != InputActiveWindow()) WindowSelect(c->window);
      if (ControlIsDisposed(c)) return 0;
    } else if (PressOutside(c, lParam)) {
      // The press is used up by ending the entry and doesn't reach the native control.
      EditFieldEndEntry(nullptr);
      return 0;
    }
    result = NativeCallProc(previous, native, message, wParam, lParam);
    moved = true;
  } else {
    result = NativeCallProc(previous, native, message, wParam, lParam);
  }
  if (ControlIsDisposed(c)) return result;
  if (changed) TextChanged(c);
  if (ControlIsDisposed(c)) return result;
  if (changed || moved) SelectionChanged(c);
  // The native edit control releases the capture when the button goes up, so it is taken again
  // while an entry lasts. The entry's field is used instead of c, because handling the message may
  // have moved the entry.
  if (gEntry.active && gEntry.field && !NativeCapture()) NativeSetCapture(Native(gEntry.field));
  return result;
}

// Ends the current entry, whichever field holds it; without one it does nothing. key is the key
// that ended it, or null when the cause was a click, lost focus, a menu command or disposal.
void EditFieldEndEntry(KeyRecord* key) {
  if (!gEntry.active) return;
  ControlRecord* c = gEntry.field;
  // Cleared before the focus moves: the focus loss sends a message back to EditFieldProc, which
  // would otherwise end the entry a second time.
  gEntry.active = 0;
  gEntry.field = nullptr;
  const bool modal = WindowModalWindow() != nullptr;
  // The focus leaves the field, unless it is already going elsewhere.
  if (NativeFocus() == Native(c)) NativeFocusWindow(modal ? c->window : nullptr);
  EditMenuEnable(0);
  EditMenuSetHandler(&gEntry.savedEditHandler, nullptr);
  ClipSetWatcher(gEntry.savedWatcher, gEntry.savedWatched);
  if (NativeCapture() == Native(c)) NativeReleaseCapture();
  if (!modal) MenuBarUndimForModal();
  // The slot is restored only if it still holds our handler, so one installed during the entry
  // isn't overwritten.
  if (c->window->handlers[WindowSlotMenuChosen] == reinterpret_cast<WindowHandlerFn>(static_cast<WindowMenuFn>(MenuChosen)))
    c->window->handlers[WindowSlotMenuChosen] = gEntry.savedMenuChosen;
  // Last, because the callback may dispose the field or begin another entry, after which neither c
  // nor gEntry can be relied on here.
  if (EditDoneFn onDone = Data(c)->onDone) onDone(c, key);
}

ControlRecord* EditFieldInEntry() { return gEntry.active ? gEntry.field : nullptr; }

// Null counts as an empty text. The old copy is freed before the new one is made, so text must not
// be the pointer EditFieldText returned for this field.
void EditFieldSetText(ControlRecord* c, const char* text) {
  EditFieldData* d = Data(c);
  StrFree(d->text);
  d->text = StrDuplicate(text ? text : "");
  NativeWindowSetText(Native(c), d->text);
  ControlInvalidate(c);
}

// Reads the native text into the field's own copy and returns it. The field keeps ownership; the
// pointer lasts until the next read, the next EditFieldSetText or disposal.
const char* EditFieldText(ControlRecord* c) {
  EditFieldData* d = Data(c);
  StrFree(d->text);
  d->text = NativeEditReadLines(Native(c));
  return d->text;
}

void EditFieldSetEntryHandlers(ControlRecord* c, EditFocusFn onFocus, EditDoneFn onDone) {
  Data(c)->onFocus = onFocus;
  Data(c)->onDone = onDone;
}

void EditFieldSetResizeHandler(ControlRecord* c, EditResizeFn onResize) { Data(c)->onResize = onResize; }

void EditFieldSetMultiline(ControlRecord* c, bool multiline) {
  Data(c)->multiline = multiline ? 1 : 0;
  SetFormatRect(c);
}

void EditFieldActivate(ControlRecord* c) {
  if (InEntry(c)) return;
  EditFieldData* d = Data(c);
  // Setting the focus starts the entry at once through EditFieldProc; an unpainted field remembers
  // the request until its first paint.
  if (d->painted) NativeSetFocus(Native(c));
  else d->focusPending = 1;
  if (ControlIsDisposed(c)) return;
  // The range 0 to -1 selects the whole text.
  NativeSend(Native(c), NativeEmSetSel, 0, -1);
  if (InEntry(c)) ClipboardChanged(c);
}

void EditFieldOpResize(ControlRecord* c, int16_t w, int16_t h) { ControlResize(c, w, h); }

// Measures the stored copy, not the native control, so call EditFieldText first if the user may
// have typed. The port is selected first so the text is measured in the control's own style. A
// line of 50 by 12 gives 60 by 24.
void EditFieldNaturalSize(ControlRecord* c, int16_t* w, int16_t* h) {
  ControlSelectPort(c);
  int16_t tw = 0, th = 0;
  if (Data(c)->multiline) TextBlockChooseSize(Data(c)->text, &tw, &th);
  else TextMeasureLine(Data(c)->text, &tw, &th);
  *w = S(tw + 10);
  *h = S(th + 12);
}
