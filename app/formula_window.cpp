#include "app/formula_window.h"

#include <algorithm>

#include "app/app_shell.h"
#include "app/formula_item.h"
#include "app/graph.h"
#include "app/text_item.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/popup_menu.h"
#include "controls/push_button.h"
#include "controls/scroll_bar.h"
#include "controls/scroller.h"
#include "controls/stack_box.h"
#include "controls/window_helpers.h"
#include "platform/containers/counted_array.h"
#include "platform/events/cursor_state.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/draw_context.h"
#include "platform/memory/memory.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"
#include "relations/boxes/eq_box_settings.h"
#include "relations/boxes/eq_list_pane.h"
#include "relations/boxes/equation_box.h"
#include "relations/boxes/key_event_code.h"
#include "relations/boxes/relation_window.h"
#include "relations/field/eq_key_class.h"

namespace {

constexpr const char* kTitle = "Formula";
constexpr const char* kNewEntry = "New Entry";
constexpr const char* kConstraint = "Constraint #%d%";
constexpr uint32_t kFlags = WindowFlagModal | WindowFlagEraseWhite;  // 0x28
constexpr int32_t kBlinkMs = 400;
constexpr int16_t kBarSide = 16;
constexpr int16_t kRowGap = 4;
constexpr int16_t kScrollMargin = 40;
constexpr int kMaxPlacePasses = 8;
// The palette chooser beside the boxes needs the room a small window lacks.
constexpr int16_t kPaletteExtraWidth = 70;
constexpr int16_t kPaletteExtraHeight = 50;
constexpr int16_t kPaletteRoomyHeight = 200;

struct FormulaWindowState {
  WindowRecord* window;
  EquationListPane* pane;  // hosts the one box, so that its slider and palette chooser act on it
  EquationBox* box;
  Scroller scroller;
  ControlRecord* hBar;
  ControlRecord* vBar;
  ControlRecord* row;
  ControlRecord* linePopup;
  PtrArray lineLabels;  // char*, the pop-up's entries after "New Entry"
  PtrArray lineKeys;    // char*, the key text of each entry
  TimerEntry* blinkTimer;
  uint8_t active;
  ItemCanvas* canvas;
  CanvasItem* item;
};

FormulaWindowState gWin{};
FormulaWindowOpenFn gOpener = nullptr;
int16_t gWindowWidth = 400;
int16_t gWindowHeight = 150;

int16_t Hold16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

template <typename Fn>
WindowHandlerFn Slot(Fn fn) {
  return reinterpret_cast<WindowHandlerFn>(fn);
}

// --- Relation lines ---

void FreeStrings(PtrArray* strings) {
  for (uint32_t i = 0; i < strings->count; ++i) StrFree(static_cast<char*>(strings->items[i]));
  PtrArrayFree(strings);
}

// A relation's lines: its open list's key text, or the text kept while its window is closed; null when none.
char* RelationText(Graph* graph, Relation* relation) {
  if (RelationWindow* win = GraphRelationWindowOf(graph, relation)) return RelationWindowKeyText(win);
  return relation->savedKeys ? StrDuplicate(relation->savedKeys) : nullptr;
}

// A line as the box takes it: the list's own moves at the end (leaving with 27, going back with 2) dropped.
char* LineKeys(const char* from, const char* to) {
  while (to > from && (to[-1] == EqKeyEscape || to[-1] == EqKeyPrevBox)) --to;
  return StrDuplicateN(from, static_cast<uint32_t>(to - from));
}

void AddRelationLines(Graph* graph, Relation* relation) {
  char* text = RelationText(graph, relation);
  if (!text) return;
  const char* name = GraphRelationName(graph, relation);
  uint32_t lines = 1;
  for (const char* p = text; *p; ++p) lines += *p == EqKeyNextBox;
  const char* start = text;
  for (uint32_t n = 1; n <= lines; ++n) {
    const char* end = start;
    while (*end && *end != EqKeyNextBox) ++end;
    PtrArrayAppend(&gWin.lineKeys, LineKeys(start, end));
    if (lines == 1) {
      PtrArrayAppend(&gWin.lineLabels, StrDuplicate(name ? name : ""));
    } else {
      char* constraint = FormatNewString(kConstraint, static_cast<int32_t>(n));
      PtrArrayAppend(&gWin.lineLabels, StrJoinWithColon(name ? name : "", constraint));
      StrFree(constraint);
    }
    start = *end ? end + 1 : end;
  }
  StrFree(text);
}

void CollectLines(Graph* graph) {
  if (!graph) return;
  for (uint16_t i = 0; i < GraphRelationCount(graph); ++i) AddRelationLines(graph, GraphRelationAt(graph, i));
}

// --- Caret ---

bool CaretAsks() { return gWin.box && gWin.box->controlsShown && gWin.box->caretMarkIn; }

Rect16 Area() {
  const WinGeometry& g = gWin.window->geometry;
  const int16_t rowHeight = gWin.row ? gWin.row->height : 0;
  const int16_t right = Hold16(std::max<int32_t>(g.contentWidth - kBarSide, 1));
  const int16_t bottom = Hold16(std::max<int32_t>(g.contentHeight - rowHeight - 2 * kRowGap - kBarSide, 1));
  return Rect16{0, 0, bottom, right};
}

// The carets drawn from outside a paint, clipped to the box's area; the current port and style are kept.
void DrawCaretNow() {
  if (!gWin.window || !gWin.window->window) return;
  PortState state;
  PortSaveState(&state);
  PortSetWindow(gWin.window);
  SavedClip* clip = PortClipIntersect(Area());
  EquationBoxUpdateCaret(gWin.box, gWin.active != 0);
  PortClipRestore(clip);
  PortRestoreState(&state);
}

void BlinkTick(void*) {
  gWin.blinkTimer = nullptr;
  if (!CaretAsks()) return;
  gWin.box->blinkOn = gWin.box->blinkOn ? 0 : 1;
  DrawCaretNow();
  gWin.blinkTimer = TimerSchedule(BlinkTick, nullptr, kBlinkMs);
}

// The blink starts at once (filled black first) while the window is active and the box has a caret;
// otherwise the carets are framed.
void BlinkRestart() {
  gWin.blinkTimer = TimerCancelIfSet(gWin.blinkTimer);
  if (gWin.active && CaretAsks()) {
    gWin.box->blinkOn = 0;
    gWin.blinkTimer = TimerSchedule(BlinkTick, nullptr, 0);
    return;
  }
  DrawCaretNow();
}

// --- Layout ---

void Place(ControlRecord* c, int16_t x, int16_t y, int16_t w, int16_t h) {
  if (c->x != x || c->y != y) ControlMove(c, x, y);
  ControlResize(c, w, h);
}

Rect16 BoxRect(Rect16 area) {
  const int16_t top = Hold16(area.top + 1 + ScrollerOffsetY(&gWin.scroller));
  const int32_t height = std::max<int32_t>(gWin.box->naturalHeight, area.bottom - area.top - 2);
  return Rect16{top, Hold16(area.left + 1), Hold16(top + height), Hold16(area.right - 1)};
}

// The box fills the area above the row (scrolled by the bars); the row takes the full width at the bottom.
void Layout() {
  const WinGeometry& g = gWin.window->geometry;
  const Rect16 area = Area();
  Place(gWin.vBar, area.right, 0, kBarSide, area.bottom);
  Place(gWin.hBar, 0, area.bottom, area.right, kBarSide);
  Place(gWin.row, kRowGap, Hold16(area.bottom + kBarSide + kRowGap),
        Hold16(std::max<int32_t>(g.contentWidth - 2 * kRowGap, 1)), gWin.row->height);
  StackBoxLayout(gWin.row);
  ControlResize(gWin.pane->controls, area.right, area.bottom);
  ScrollerSetViewSize(&gWin.scroller, area.right, area.bottom);
  for (int pass = 0; pass < kMaxPlacePasses; ++pass) {
    ScrollerSetContentSize(&gWin.scroller, gWin.box->naturalWidth, Hold16(gWin.box->naturalHeight + 2));
    if (!EquationBoxPlace(gWin.box, BoxRect(area), ScrollerOffsetX(&gWin.scroller), 0)) break;
  }
}

// The pane lays its box out over the whole window when its slider or palette chooser acts; the next paint
// puts it back in the area.
bool Placed() {
  const Rect16 area = Area();
  const Rect16 want = BoxRect(area);
  const Rect16& r = gWin.box->outer;
  return r.top == want.top && r.left == want.left && r.bottom == want.bottom && r.right == want.right &&
         gWin.pane->controls->width == area.right && gWin.pane->controls->height == area.bottom;
}

void Changed() {
  Layout();
  EquationBoxInvalidate(gWin.box);
  BlinkRestart();
}

// --- Keys ---

// Keys typed, clicked or from a palette button: what the box leaves decides: Tab or Return presses Ok, Esc
// presses Cancel, anything else is dropped.
void FeedTyped(const char* keys) {
  bool needsRoom = false;
  const char* rest = EquationBoxFeedKeys(gWin.box, keys, &needsRoom);
  const uint8_t left = rest ? static_cast<uint8_t>(*rest) : 0;
  Changed();
  if (left == EqKeyNextBox || left == EqKeyReturn) FormulaWindowOk();
  else if (left == EqKeyEscape) FormulaWindowCancel();
}

// A stored key text (the item's, a relation's line): a key the box does not take is skipped, never acted on.
void FeedStored(const char* keys) {
  const char* p = keys;
  while (p && *p) {
    bool needsRoom = false;
    p = EquationBoxFeedKeys(gWin.box, p, &needsRoom);
    if (p) ++p;
  }
}

void PaletteKeys(EquationListPane*, const char* keys) {
  if (gWin.box) FeedTyped(keys);
}

void LineChosen(ControlRecord* popup, int16_t index) {
  static constexpr char kClear[] = {static_cast<char>(EqKeyClear2), 0};
  FeedStored(kClear);
  if (index > 0 && static_cast<uint32_t>(index) <= gWin.lineKeys.count)
    FeedStored(static_cast<const char*>(gWin.lineKeys.items[index - 1]));
  PopupMenuSetCurrent(popup, 0);
  Changed();
}

// The kit's pop-ups report a change only; "New Entry", always the entry shown, must clear the box when chosen
// again. The line pop-up's class is the pop-up's with its list's release also reporting the shown entry.
ControlOps gLinePopupOps{};

void LineListMouseUp(WindowRecord* w, uint16_t flags, int16_t x, int16_t y) {
  ControlRecord* popup = gWin.linePopup;
  PopupListData* list = popup ? PopupMenuOpenList(popup) : nullptr;
  const bool again = list && list->window == w && list->highlighted == 0 && PopupMenuCurrent(popup) == 0;
  PopupListMouseUp(w, flags, x, y);
  if (again) LineChosen(popup, 0);
}

void LinePopupMouseDown(ControlRecord* c, uint16_t flags, int16_t x, int16_t y) {
  PopupMenu->mouseDown(c, flags, x, y);
  if (PopupListData* list = PopupMenuOpenList(c))
    list->window->handlers[WindowSlotMouseUp] = Slot<WindowMouseFn>(LineListMouseUp);
}

// --- Window handlers ---

// Frees what the window holds; the window itself is destroyed unless it is already closing.
void Release(bool destroy) {
  FormulaWindowState s = gWin;
  gWin = FormulaWindowState{};
  TimerCancelIfSet(s.blinkTimer);
  EqListFree(s.pane);
  CursorSetKind(CursorArrow);
  if (destroy) WindowDestroy(s.window);
  FreeStrings(&s.lineLabels);
  FreeStrings(&s.lineKeys);
}

void OnClosing(WindowRecord* w) {
  if (w != gWin.window) return;
  ItemCanvas* canvas = gWin.canvas;
  CanvasItem* item = gWin.item;
  Release(false);
  FormulaItemDropIfEmpty(canvas, item);
}

void OnDraw(WindowRecord* w) {
  if (w != gWin.window) return;
  if (!Placed()) Layout();
  SavedClip* clip = PortClipIntersect(Area());
  EquationBoxDraw(gWin.box);
  EquationBoxUpdateCaret(gWin.box, gWin.active != 0);
  PortClipRestore(clip);
}

void OnActivate(WindowRecord* w) {
  if (w != gWin.window) return;
  gWin.active = 1;
  BlinkRestart();
}

void OnDeactivate(WindowRecord* w) {
  if (w != gWin.window) return;
  gWin.active = 0;
  BlinkRestart();
}

void OnKeyDown(WindowRecord* w, KeyRecord* key, int16_t, int16_t) {
  if (w != gWin.window || !key) return;
  const uint8_t code = KeyEventToCode(*key);
  if (!code) return;
  const char keys[2] = {static_cast<char>(code), 0};
  FeedTyped(keys);
}

bool OverBox(int16_t x, int16_t y) {
  const Rect16 area = Area();
  const Rect16& b = gWin.box->outer;
  return x >= area.left && x < area.right && y >= area.top && y < area.bottom && x >= b.left && x < b.right &&
         y >= b.top && y < b.bottom;
}

void OnMouseDown(WindowRecord* w, uint16_t flags, int16_t x, int16_t y) {
  if (w != gWin.window || !OverBox(x, y)) return;
  char* keys = EquationBoxClickKeys(gWin.box, flags, x, y);
  if (keys) FeedTyped(keys);
  StrFree(keys);
}

void OnMouseMove(WindowRecord* w, int16_t x, int16_t y) {
  if (w != gWin.window) return;
  CursorSetKind(OverBox(x, y) ? CursorIBeam : CursorArrow);
}

void OnScrolled(Scroller*) {
  Layout();
  WinInvalidateRect(gWin.window, Area());
}

void OnScrollable(Scroller*, uint8_t h, uint8_t v) {
  ControlSetEnabled(gWin.hBar, h != 0);
  ControlSetEnabled(gWin.vBar, v != 0);
}

void OnOkButton(ControlRecord*) { FormulaWindowOk(); }
void OnCancelButton(ControlRecord*) { FormulaWindowCancel(); }

ControlRecord* NewBar() {
  ControlRecord* bar = ControlCreate(ScrollBar, gWin.window, 0, 0);
  ControlShow(bar);
  return bar;
}

void BuildRow() {
  gWin.row = ControlCreate(StackBox, gWin.window, 0, 0);
  StackBoxSetLayout(gWin.row, true, StackAlignCentre);
  StackBoxSetFramed(gWin.row, false);
  CtlAddPushButton(gWin.row, "Cancel", false, OnCancelButton, nullptr);
  const int16_t count = static_cast<int16_t>(std::min<uint32_t>(gWin.lineLabels.count + 1, 0x7FFF));
  auto** entries = static_cast<const char**>(MemAlloc(sizeof(const char*) * static_cast<uint32_t>(count)));
  entries[0] = kNewEntry;
  for (int16_t i = 1; i < count; ++i) entries[i] = static_cast<const char*>(gWin.lineLabels.items[i - 1]);
  gWin.linePopup = CtlAddPopupMenu(gWin.row, count, entries, 0, LineChosen, nullptr);
  gLinePopupOps = *PopupMenu;
  gLinePopupOps.mouseDown = LinePopupMouseDown;
  gWin.linePopup->cls = &gLinePopupOps;
  MemFree(entries);
  CtlAddPushButton(gWin.row, "Ok", true, OnOkButton, nullptr);
  ControlSizeToFit(gWin.row);
  ControlShow(gWin.row);
}

void Show(ItemCanvas* canvas, CanvasItem* item, uint16_t fontSize, const char* keyText, Graph* graph) {
  if (gWin.window) FormulaWindowCancel();
  if (!graph) graph = AppCurrentGraph();
  int16_t width = 0, height = 0;
  FormulaWindowOpenSize(EqBoxSettingsGet().easyButtons != 0, &width, &height);
  WindowRecord* w = WindowCreate(nullptr, kTitle, kFlags);
  gWin.window = w;
  gWin.canvas = canvas;
  gWin.item = item;
  w->handlers[WindowSlotClosing] = Slot<WindowNotifyFn>(OnClosing);
  w->handlers[WindowSlotActivate] = Slot<WindowNotifyFn>(OnActivate);
  w->handlers[WindowSlotDeactivate] = Slot<WindowNotifyFn>(OnDeactivate);
  w->handlers[WindowSlotKeyDown] = Slot<WindowKeyFn>(OnKeyDown);
  w->handlers[WindowSlotMouseDown] = Slot<WindowMouseFn>(OnMouseDown);
  w->handlers[WindowSlotMouseMove] = Slot<WindowMoveFn>(OnMouseMove);
  WindowSetSize(w, width, height);
  // The pane makes the box current (its controls, its caret) and would fit the window to it: it keeps the
  // window's size, and its scroller is left without bars (the window's own two drive the box).
  EqListCreate(&gWin.pane, w, 0, nullptr, nullptr);
  gWin.pane->growWidth = gWin.pane->growHeight = gWin.pane->shrinkWidth = gWin.pane->shrinkHeight = 0;
  ScrollerInitBars(&gWin.pane->scroller, nullptr, nullptr);
  w->handlers[WindowSlotDraw] = Slot<WindowNotifyFn>(OnDraw);
  gWin.box = EqListCurrentBox(gWin.pane);
  gWin.box->paletteKeysFn = PaletteKeys;
  WindowSetSize(w, width, height);
  ScrollBarInitClass();
  gWin.hBar = NewBar();
  gWin.vBar = NewBar();
  ScrollerInitBars(&gWin.scroller, gWin.hBar, gWin.vBar);
  ScrollerSetMargins(&gWin.scroller, kScrollMargin, kScrollMargin);
  ScrollerSetOnScroll(&gWin.scroller, OnScrolled);
  ScrollerSetOnScrollable(&gWin.scroller, OnScrollable);
  CollectLines(graph);
  BuildRow();
  if (keyText) FeedStored(keyText);
  // The item's size holds over the escape of its key text, which a change in the settings panel leaves behind.
  if (fontSize >= ItemFontSizeMin && fontSize <= ItemFontSizeMax) EquationBoxSetFontSize(gWin.box, fontSize);
  OnScrollable(&gWin.scroller, 0, 0);
  Layout();
  WindowCenter(w);
  WindowShow(w);
  WindowSelect(w);
  BlinkRestart();
}

}  // namespace

void FormulaWindowOpen(ItemCanvas* canvas, CanvasItem* item, uint16_t fontSize, const char* keyText, Graph* graph) {
  (gOpener ? gOpener : Show)(canvas, item, fontSize, keyText, graph);
}

void FormulaWindowSetOpenerForTest(FormulaWindowOpenFn fn) { gOpener = fn; }

void FormulaWindowSetSize(int16_t width, int16_t height) {
  gWindowWidth = width;
  gWindowHeight = height;
}

void FormulaWindowSize(int16_t* width, int16_t* height) {
  *width = gWindowWidth;
  *height = gWindowHeight;
}

void FormulaWindowOpenSize(bool paletteShown, int16_t* width, int16_t* height) {
  *width = gWindowWidth;
  *height = gWindowHeight;
  if (paletteShown && gWindowHeight < kPaletteRoomyHeight) {
    *width = Hold16(*width + kPaletteExtraWidth);
    *height = Hold16(*height + kPaletteExtraHeight);
  }
}

WindowRecord* FormulaWindowCurrent() { return gWin.window; }

EquationBox* FormulaWindowBox() { return gWin.box; }

ControlRecord* FormulaWindowLinePopup() { return gWin.linePopup; }

void FormulaWindowOk() {
  if (!gWin.window) return;
  char* text = EquationBoxKeyText(gWin.box);
  const uint16_t size = gWin.box->fontSize;
  ItemCanvas* canvas = gWin.canvas;
  CanvasItem* item = gWin.item;
  FormulaItemSetText(canvas, item, size, text);
  StrFree(text);
  Release(true);
}

void FormulaWindowCancel() {
  if (!gWin.window) return;
  ItemCanvas* canvas = gWin.canvas;
  CanvasItem* item = gWin.item;
  Release(true);
  FormulaItemDropIfEmpty(canvas, item);
}
