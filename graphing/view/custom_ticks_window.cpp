/*
 * Runs the window that edits one custom tick set: a header of setting controls over a list of
 * equation boxes. A setting goes out through the graph's operations when they are present and
 * straight to the set otherwise, and CustomTicksWindowRefresh brings the controls back in line
 * with the record. An edit in the list takes an active set off the views; the validity check saves
 * the boxes' text, parses it and passes on the result. Set and window record point at each other
 * from Create until CustomTicksCloseWindow, which saves the text before it frees the pane.
 */
#include "graphing/view/custom_ticks_window.h"

#include <algorithm>
#include <iterator>

#include "controls/busy_cursor.h"
#include "controls/check_box.h"
#include "controls/color_chooser.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/edit_field.h"
#include "controls/popup_menu.h"
#include "controls/stack_box.h"
#include "controls/text_popup.h"
#include "graphing/view/custom_ticks.h"
#include "graphing/view/view_window.h"
#include "platform/events/cursor_state.h"
#include "platform/memory/memory.h"
#include "platform/menus/edit_menu.h"
#include "platform/resources/string_list.h"
#include "platform/text/str.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"
#include "relations/boxes/eq_list_pane.h"
#include "relations/boxes/eq_list_parse.h"
#include "relations/boxes/relation_window.h"
#include "relations/boxes/equation_box.h"
#include "relations/expr/expr_node.h"

namespace {

constexpr uint32_t kWindowFlags = 11;  // resizable, erased to white
constexpr uint16_t kIcon = 202;
constexpr uint16_t kActive = 318, kColour = 319, kFontSize = 320, kLabels = 321, kLines = 326, kSymbolic = 331,
                   kTickFont = 355, kOutline = 357, kVariable = 359;
// The popups send the chosen place as the setting's value, so these texts must stay in the order
// of the stored values. kFontTexts instead runs parallel to TickFontSizes.
constexpr int16_t kLabelTexts[] = {322, 323, 324, 325, 459, 460};  // None .. Both, Alt #1, Alt #2
constexpr int16_t kLineTexts[] = {327, 328, 329, 330};
constexpr int16_t kSymbolicTexts[] = {332, 333, 334};
constexpr int16_t kFontTexts[] = {347, 348, 358, 349, 350, 351, 352, 353};
constexpr int16_t kOutlineTexts[] = {185, 186, 187, 188};

int16_t S(int32_t v) { return static_cast<int16_t>(v); }

CustomTicksWindow* Of(WindowRecord* w) { return static_cast<CustomTicksWindow*>(w->userData); }
CustomTicksWindow* OfPane(EquationListPane* pane) { return static_cast<CustomTicksWindow*>(pane->owner); }
CustomTicksWindow* OfControl(ControlRecord* c) { return static_cast<CustomTicksWindow*>(c->userData); }

const ViewGraphOps* Ops() { return ViewGraphOpsGet(); }

// One setting to the graph (which applies it to the set and every view), or to the set alone without a graph.
void Send(CustomTicksWindow* win, const TickSettingsChange& change) {
  if (Ops()->applyTicksChange) {
    Ops()->applyTicksChange(win->ticks, &change);
  } else {
    CustomTicksApplySettings(win->ticks, &change);
  }
}

// Turns a stored size into its place in the popup: 13 gives 5. A size not in the table gives 4,
// the place of the default size 10.
int16_t FontIndex(int16_t size) {
  const int16_t* at = std::find(std::begin(TickFontSizes), std::end(TickFontSizes), size);
  return at == std::end(TickFontSizes) ? int16_t{4} : S(at - std::begin(TickFontSizes));
}

// While the name is being typed the list is told that keys go elsewhere; NameDone gives them back.
void NameFocus(ControlRecord* c) { EqListSetKeysElsewhere(OfControl(c)->pane, true); }

void NameDone(ControlRecord* c, KeyRecord*) {
  CustomTicksWindow* win = OfControl(c);
  if (Ops()->renameCustomTicks) {
    Ops()->renameCustomTicks(win->ticks, EditFieldText(c));
  } else {
    CustomTicksSetName(win->ticks, EditFieldText(c));
    CustomTicksWindowSetTitle(win->ticks);
  }
  EqListSetKeysElsewhere(win->pane, false);
}

void ActiveChanged(ControlRecord* c, uint8_t value) {
  // The list is quiet while CustomTicksShowWindow builds and fills the window, so a change
  // reported then is not taken as a request.
  if (EqListIsQuiet()) return;
  CustomTicksWindow* win = OfControl(c);
  if (value) {
    // The 1 tells the graph that the window asked. A missing operation counts as a refusal, so the
    // tick is taken out again.
    const bool on = Ops()->activateCustomTicks && Ops()->activateCustomTicks(win->ticks, 1);
    if (!on) CheckBoxSetValue(c, 0, false);  // refused for lack of memory
  } else if (Ops()->deactivateCustomTicks) {
    Ops()->deactivateCustomTicks(win->ticks);
  }
}

void StyleChosen(ControlRecord* c, ColorStyle style) {
  // The change starts zeroed and carries one flag, so the other fields are ignored by the
  // receiver. The other setting handlers work the same way.
  TickSettingsChange change{};
  change.flags = TickChangeStyle;
  change.style = style;
  Send(OfControl(c), change);
}

void SizeChosen(ControlRecord* c, uint32_t n) {
  CustomTicksWindow* win = OfControl(c);
  // This size is that of the text in the boxes; the tick labels' size is sent by FontChosen. The
  // header is built before the pane, so a change that comes too early is dropped.
  if (win->pane) EqListSetFontSize(win->pane, static_cast<uint16_t>(n));
}

void LabelsChosen(ControlRecord* c, int16_t i) {
  TickSettingsChange change{};
  change.flags = TickChangeLabels;
  change.labels = i;
  Send(OfControl(c), change);
}

void LinesChosen(ControlRecord* c, int16_t i) {
  TickSettingsChange change{};
  change.flags = TickChangeLines;
  change.lines = i;
  Send(OfControl(c), change);
}

void SymbolicChosen(ControlRecord* c, int16_t i) {
  TickSettingsChange change{};
  change.flags = TickChangeSymbolic;
  change.symbolic = static_cast<uint8_t>(i);
  Send(OfControl(c), change);
}

void FontChosen(ControlRecord* c, int16_t i) {
  // The place is used as an index, so it is checked before the table is read. Place 5 sends size
  // 13.
  if (i < 0 || i >= static_cast<int16_t>(std::size(TickFontSizes))) return;
  TickSettingsChange change{};
  change.flags = TickChangeFontSize;
  change.fontSize = TickFontSizes[i];
  Send(OfControl(c), change);
}

void OutlineChosen(ControlRecord* c, int16_t i) {
  TickSettingsChange change{};
  change.flags = TickChangeOutline;
  change.outline = i;
  Send(OfControl(c), change);
}

void VariableChanged(ControlRecord* c, uint8_t value) {
  TickSettingsChange change{};
  change.flags = TickChangeVariable;
  change.variable = value;
  Send(OfControl(c), change);
}

ControlRecord* Popup(ControlRecord* row, uint16_t label, int16_t count, const int16_t* texts, int16_t current,
                     PopupChangeFn fn, CustomTicksWindow* win) {
  ControlRecord* labelled = CtlAddLabelledPopup(row, StringListGet(label), count, StringListArray(count, texts),
                                                current, fn, win);
  ControlShow(labelled);
  // The last child is the popup itself, which is what PopupMenuSetCurrent is later given, not the
  // labelled control around it.
  return StackBoxChildAt(labelled, static_cast<uint16_t>(StackBoxChildCount(labelled) - 1));
}

void BuildHeader(CustomTicksWindow* win) {
  const CustomTicks* t = win->ticks;
  ControlRecord* header = ControlCreate(StackBox, win->window, 0, 0);
  StackBoxSetFramed(header, false);
  StackBoxSetLayout(header, false, 1);
  ControlShow(header);
  win->header = header;
  for (ControlRecord*& row : win->rows) {
    row = CtlAddRow(header, StackAlignCentre);
    ControlShow(row);
  }
  win->nameField = CtlAddEditField(win->rows[0], t->name, NameFocus, NameDone, nullptr, win);
  win->activeBox = CtlAddCheckBox(win->rows[0], StringListGet(kActive), t->active != 0, ActiveChanged, win);
  win->colour = CtlAddColorChooser(win->rows[0], true, StringListGet(kColour), StyleChosen, win);
  win->fontSize = CtlAddSizePopup(win->rows[0], false, 36, true, StringListGet(kFontSize), SizeChosen, win);
  win->labels = Popup(win->rows[1], kLabels, 6, kLabelTexts, t->labels, LabelsChosen, win);
  win->lines = Popup(win->rows[1], kLines, 4, kLineTexts, t->lines, LinesChosen, win);
  win->symbolic = Popup(win->rows[1], kSymbolic, 3, kSymbolicTexts, t->symbolic, SymbolicChosen, win);
  win->tickFont = Popup(win->rows[2], kTickFont, 8, kFontTexts, FontIndex(t->fontSize), FontChosen, win);
  win->outline = Popup(win->rows[2], kOutline, 4, kOutlineTexts, t->outline, OutlineChosen, win);
  win->variable = CtlAddCheckBox(win->rows[2], StringListGet(kVariable), t->variable != 0, VariableChanged, win);
  // Fitted only once the rows are filled, because the resulting height is handed to the equation
  // list when that is created.
  ControlSizeToFit(header);
  win->headerHeight = S(header->height + 3);
}

void HeaderLayout(EquationListPane* pane) {
  CustomTicksWindow* win = OfPane(pane);
  // The header is fitted to its rows first so that headerWidth keeps the natural width, and only
  // then stretched. A 300 wide header in a 500 wide window records 300 and is drawn at 500; in a
  // 200 wide window it stays at 300.
  ControlSizeToFit(win->header);
  pane->headerWidth = win->header->width;
  if (win->window->geometry.contentWidth > win->header->width)
    ControlResize(win->header, win->window->geometry.contentWidth, win->header->height);
}

// Editing an active set takes it off the views first; the formula goes while a box is being edited.
void Edited(EquationListPane* pane) {
  CustomTicksWindow* win = OfPane(pane);
  CustomTicks* t = win->ticks;
  if (t->active) {
    BusyCursorBegin();
    if (Ops()->deactivateCustomTicks) {
      Ops()->deactivateCustomTicks(t);
    } else {
      // Without the graph's operation only the set's own flag can be cleared.
      CustomTicksSetActiveFlag(t, false);
    }
    BusyCursorEnd();
  }
  if (pane->current >= 0) CustomTicksFreeFormula(t);
  CustomTicksWindowRefresh(t);
}

// Brings formula and validity in line with the boxes. One invalid box is enough to drop the
// formula without a parse; otherwise the parse decides. The result goes to the graph if it takes
// it, else to this set alone. Nothing happens while the list is quiet, so a half-fed list is not
// judged.
void Validity(EquationListPane* pane) {
  if (EqListIsQuiet()) return;
  CustomTicksWindow* win = OfPane(pane);
  CustomTicks* t = win->ticks;
  bool valid = false;
  if (EqListFirstInvalid(pane) < 0) {
    valid = CustomTicksParseWindow(t);
  } else {
    CustomTicksFreeFormula(t);
  }
  if (Ops()->setTicksValidAll) {
    Ops()->setTicksValidAll(t, valid);
  } else {
    CustomTicksSetValid(t, valid);
  }
  CustomTicksWindowRefresh(t);
}

// Returns the keys still to be handled. With no current box they are passed back untouched;
// otherwise the result points at the terminator, so they are used up even when the set proved
// invalid and was not activated.
const char* Return(EquationListPane* pane, const char* keys) {
  CustomTicksWindow* win = OfPane(pane);
  if (pane->current < 0) return keys;
  Validity(pane);
  if (win->ticks->valid) {
    EqListLeaveBox(pane);
    if (Ops()->activateCustomTicks) Ops()->activateCustomTicks(win->ticks, 1);
    CustomTicksWindowRefresh(win->ticks);
  }
  return keys + StrLength(keys);
}

void FontSize(EquationListPane* pane) { NumberPopupSetValue(OfPane(pane)->fontSize, EqListAverageFontSize(pane)); }

// The list calls its owner through this table, and each function finds the window through
// pane->owner, the win given to EqListCreate.
constexpr EqListOwnerOps kPaneOps = {Edited, HeaderLayout, Return, Validity, FontSize, nullptr};

void EditCommand(void* data, uint16_t operation) { EqListEditCommand(static_cast<EquationListPane*>(data), operation); }

void Activate(WindowRecord* w) {
  CustomTicksWindow* win = Of(w);
  if (Ops()->setCurrentGraph) Ops()->setCurrentGraph(win->ticks->graph);
  // The Edit menu works on the pane while this window is active, so Deactivate has to take the
  // handler out again before the pane is freed.
  const EditHandler handler{EditCommand, win->pane};
  EditMenuSetHandler(&handler, nullptr);
  EqListSetActive(win->pane, true);
}

void Deactivate(WindowRecord* w) {
  CustomTicksWindow* win = Of(w);
  if (Ops()->setCurrentGraph) Ops()->setCurrentGraph(nullptr);
  EditHandler old{};
  // The handler is swapped out to see whose it was. If another window has already installed its
  // own, that one is put back, or its Edit commands would stop working.
  EditMenuSetHandler(nullptr, &old);
  if (old.data != win->pane) EditMenuSetHandler(&old, nullptr);
  EqListSetActive(win->pane, false);
}

void Closing(WindowRecord* w) {
  CustomTicksWindow* win = Of(w);
  CursorSetKind(CursorArrow);
  Deactivate(w);
  // Set and graph are read out now, because closing frees win and the graph is still needed for
  // closeIfUnused.
  CustomTicks* ticks = win->ticks;
  Graph* graph = ticks->graph;
  if (Ops()->closeCustomTicks) {
    Ops()->closeCustomTicks(ticks);
  } else {
    CustomTicksCloseWindow(ticks);
  }
  if (Ops()->closeIfUnused) Ops()->closeIfUnused(graph);
}

void Resized(WindowRecord* w) {
  CustomTicksWindow* win = Of(w);
  // Sets pane->headerWidth, so it comes before the list is laid out again.
  HeaderLayout(win->pane);
  EqListRelayout(win->pane, true);
}

void MouseDown(WindowRecord* w, uint16_t flags, int16_t x, int16_t y) { EqListMouseDown(Of(w)->pane, flags, x, y); }

void KeyDown(WindowRecord* w, KeyRecord* key, int16_t, int16_t) { EqListKeyDown(Of(w)->pane, key); }

// The colour chooser offers only black and white while the graph has a view drawn in black and white.
void UpdateMonoOnly(CustomTicksWindow* win) {
  const RelationGraphOps* r = RelationWindowGraphOps();
  const bool mono = r->monoViews && r->monoViews(win->ticks->graph) > 0;
  ColorChooserSetMonoOnly(win->colour, mono);
}

void Listener(Graph*, int32_t event, ViewWindow*, WindowRecord*, void* data) {
  if (event == GraphEventViewAdded || event == GraphEventColourModeChanged)
    UpdateMonoOnly(static_cast<CustomTicksWindow*>(data));
}

template <typename Fn>
WindowHandlerFn Slot(Fn fn) {
  // The slots share one handler type, so functions with other parameters are cast on the way in.
  // Each must be cast back to the type named at its registration before it is called.
  return reinterpret_cast<WindowHandlerFn>(fn);
}

CustomTicksWindow* Create(CustomTicks* ticks) {
  auto* win = static_cast<CustomTicksWindow*>(MemAlloc(sizeof(CustomTicksWindow)));
  *win = CustomTicksWindow{};
  win->ticks = ticks;
  // CustomTicksWindowSetTitle finds the window through this link and writes to the name field, so
  // both the link and the header must exist before it is called below.
  ticks->window = win;
  WindowRecord* w = WindowCreate(nullptr, ticks->name, kWindowFlags);
  win->window = w;
  w->userData = win;
  WindowSetMinSize(w, 0, 0);
  WindowSetIcon(w, kIcon);
  WindowSetSize(w, 100, 80);
  w->handlers[WindowSlotResized] = Slot<WindowNotifyFn>(Resized);
  w->handlers[WindowSlotActivate] = Slot<WindowNotifyFn>(Activate);
  w->handlers[WindowSlotDeactivate] = Slot<WindowNotifyFn>(Deactivate);
  w->handlers[WindowSlotClosing] = Slot<WindowNotifyFn>(Closing);
  w->handlers[WindowSlotMouseDown] = Slot<WindowMouseFn>(MouseDown);
  w->handlers[WindowSlotKeyDown] = Slot<WindowKeyFn>(KeyDown);
  BuildHeader(win);
  // Needs headerHeight, and so must follow BuildHeader.
  EqListCreate(&win->pane, w, win->headerHeight, &kPaneOps, win);
  win->pane->headerWidth = win->header->width;  // as sized to fit its rows
  NumberPopupSetValue(win->fontSize, EqListAverageFontSize(win->pane));
  ColorChooserSetStyle(win->colour, ticks->style);
  CustomTicksWindowSetTitle(ticks);
  const RelationGraphOps* r = RelationWindowGraphOps();
  // The listener is registered with win as its data, so the same pair must be removed before win
  // is freed. The call after it sets the starting state, as the listener acts only on later
  // events.
  if (r->addListener) r->addListener(ticks->graph, Listener, win);
  UpdateMonoOnly(win);
  return win;
}

}  // namespace

CustomTicksWindow* CustomTicksWindowOf(CustomTicks* ticks) { return static_cast<CustomTicksWindow*>(ticks->window); }

void CustomTicksWindowSetTitle(CustomTicks* ticks) {
  CustomTicksWindow* win = CustomTicksWindowOf(ticks);
  if (!win) return;
  // A missing operation and a null name both fall back to string 10, the text a new set takes its
  // name from.
  const char* graphName = Ops()->graphName ? Ops()->graphName(ticks->graph) : nullptr;
  char* title = StrJoinWithColon(graphName ? graphName : StringListGet(10), ticks->name);
  WindowSetTitle(win->window, title);
  StrFree(title);
  // The field is written as well, so a rename that did not start here shows up in it.
  EditFieldSetText(win->nameField, ticks->name);
}

void CustomTicksWindowRefresh(CustomTicks* ticks) {
  CustomTicksWindow* win = CustomTicksWindowOf(ticks);
  if (!win) return;
  // Active can be used only while the set is valid, so a set without a usable formula cannot be
  // switched on here.
  ControlSetEnabled(win->activeBox, ticks->valid != 0);
  CheckBoxSetValue(win->activeBox, ticks->active, false);
  ColorChooserSetStyle(win->colour, ticks->style);
  PopupMenuSetCurrent(win->labels, ticks->labels);
  PopupMenuSetCurrent(win->lines, ticks->lines);
  PopupMenuSetCurrent(win->symbolic, ticks->symbolic);
  // The font size is stored as a size and needs its place looked up; the other popups take the
  // stored value as the place.
  PopupMenuSetCurrent(win->tickFont, FontIndex(ticks->fontSize));
  PopupMenuSetCurrent(win->outline, ticks->outline);
  CheckBoxSetValue(win->variable, ticks->variable, false);
}

bool CustomTicksParseWindow(CustomTicks* ticks) {
  CustomTicksWindow* win = CustomTicksWindowOf(ticks);
  if (!win) return CustomTicksParseFormula(ticks);
  // The boxes' key texts, each parsed with square brackets as the simplification mark.
  char* text = EqListKeyText(win->pane);
  // The boxes go through keyText, so an open and a closed window share one parse and the saved
  // text keeps up with the boxes.
  CustomTicksSetKeyText(ticks, text);
  StrFree(text);
  return CustomTicksParseFormula(ticks);
}

void CustomTicksShowWindow(CustomTicks* ticks) {
  CustomTicksWindow* win = CustomTicksWindowOf(ticks);
  if (win) {
    WindowShowFront(win->window);
    return;
  }
  // Quiet lasts until the whole saved text is in, so Validity and ActiveChanged do nothing while
  // the boxes are being fed.
  EqListSetQuiet(true);
  win = Create(ticks);
  EqListFeedStoredKeys(win->pane, ticks->keyText ? ticks->keyText : "");
  if (ticks->active) EqListLeaveBox(win->pane);
  EqListSetQuiet(false);
  // Create does not set whether Active is enabled, so the controls are brought in line with the
  // record once here.
  CustomTicksWindowRefresh(ticks);
  // Matched by the -1 in CustomTicksCloseWindow. Bringing an open window forward returns earlier
  // and is not counted.
  if (Ops()->countTicksWindow) Ops()->countTicksWindow(ticks->graph, 1);
  if (Ops()->placeWindow) Ops()->placeWindow(ticks->graph, win->window);
  WindowShowFront(win->window);
}

void CustomTicksCloseWindow(CustomTicks* ticks) {
  CustomTicksWindow* win = CustomTicksWindowOf(ticks);
  if (!win) return;
  // Read while the pane still exists; the next CustomTicksShowWindow feeds it back into the boxes.
  char* text = EqListKeyText(win->pane);
  CustomTicksSetKeyText(ticks, text);
  StrFree(text);
  // When the user closes the window, Closing has already deactivated it, and the test avoids doing
  // so twice.
  if (win->pane->active) Deactivate(win->window);
  const RelationGraphOps* r = RelationWindowGraphOps();
  if (r->removeListener) r->removeListener(ticks->graph, Listener, win);
  EqListFree(win->pane);
  // The window record loses its user data and handlers before it is closed, so that no event sent
  // on the way can reach Closing or the freed pane.
  win->window->userData = nullptr;
  for (uint16_t slot = 0; slot < WindowSlotCount; ++slot) win->window->handlers[slot] = nullptr;
  WindowClose(win->window);
  Graph* graph = ticks->graph;
  // From here the setters treat the set as having no window, so none of them can follow a pointer
  // to the freed record.
  ticks->window = nullptr;
  MemFree(win);
  if (Ops()->countTicksWindow) Ops()->countTicksWindow(graph, -1);
}
