/*
 * Binds one relation of a graph to a window: a header with name, active box, style and size above
 * a pane of equations. Events come in from four sides, the window's handlers, the header's
 * controls, the pane's owner operations and the graph's listener, and each finds its
 * RelationWindow through a stored pointer. Changes to the graph go out through the window's own
 * copy of the operations table. The header is built before the pane, whose top depends on its
 * height, and closing runs through the graph, which frees the window.
 */
#include "relations/boxes/relation_window.h"

#include "controls/alert.h"
#include "controls/control.h"
#include "controls/busy_cursor.h"
#include "controls/color_chooser.h"
#include "controls/ctl_add_basic.h"
#include "controls/stack_box.h"
#include "controls/text_popup.h"
#include "platform/events/cursor_state.h"
#include "platform/memory/memory.h"
#include "platform/menus/edit_menu.h"
#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"
#include "relations/boxes/eq_list_pane.h"

namespace {

// Each window copies this table when it is created, so installing another one affects only windows
// created later.
RelationGraphOps gOps{};

constexpr uint32_t kWindowFlags = 11;  // resizable, erased to white
constexpr uint16_t kIcon = 200;
constexpr uint16_t kUntitled = 10;
constexpr uint16_t kActive = 140;
constexpr uint16_t kColour = 141;
constexpr uint16_t kSize = 142;
constexpr uint16_t kInvalid = 143;
constexpr uint16_t kPictureOnly = 346;
constexpr uint16_t kOk = 396;
constexpr uint16_t kPattern = 433;

// The three lookups recover the window from what a callback is given. They hold because creation
// sets userData and the pane's owner to it.
RelationWindow* Of(WindowRecord* w) { return static_cast<RelationWindow*>(w->userData); }
RelationWindow* OfPane(EquationListPane* pane) { return static_cast<RelationWindow*>(pane->owner); }
RelationWindow* OfControl(ControlRecord* c) { return static_cast<RelationWindow*>(c->userData); }

// The majority of the views decides and a tie goes to colour: 2 against 2 is colour, 1 against 2
// is not. Without such views the application's display flag is used.
bool ColourMode(const RelationWindow* win) {
  const int32_t colour = win->ops.colourViews(win->graph), mono = win->ops.monoViews(win->graph);
  if (colour + mono == 0) return win->ops.colourDisplay();
  return colour >= mono;
}

// Fitting comes first because it yields the natural width, which the pane must be told before the
// header is stretched. With a natural width of 300 in a window 500 wide, the pane gets 300 and the
// header ends at 500.
void HeaderRelayout(RelationWindow* win) {
  ControlSizeToFit(win->header);
  if (win->pane) win->pane->headerWidth = win->header->width;
  if (win->window->geometry.contentWidth > win->header->width)
    ControlResize(win->header, win->window->geometry.contentWidth, win->header->height);
  win->headerWidth = win->header->width;
}

// The two labels may differ in width, so the header is laid out again after the text changes.
void UpdateColourMode(RelationWindow* win) {
  const bool colour = ColourMode(win);
  ColorChooserSetColorMode(win->colourRow, colour);
  LabelledSetText(win->colourRow, StringListGet(colour ? kColour : kPattern));
  HeaderRelayout(win);
}

// While a picture-only view shows the compiled relation, nothing may change it.
bool Refused(RelationWindow* win) {
  // Both conditions are needed: a relation that is not compiled may still be edited while such a
  // view is open. A true result means that the user has been told and the caller must drop the
  // event.
  if (win->ops.pictureOnlyViews(win->graph) <= 0 || !win->ops.relationCompiled(win->graph, win->relation))
    return false;
  AlertShow(nullptr, AlertStop, StringListGet(kPictureOnly), StringListGet(kOk), nullptr, nullptr, nullptr);
  return true;
}

// Header callbacks.
void NameFocus(ControlRecord* c) { EqListSetKeysElsewhere(OfControl(c)->pane, true); }

// The counterpart of NameFocus: the new name goes to the graph, then keys go to the equations
// again.
void NameDone(ControlRecord* c, KeyRecord*) {
  RelationWindow* win = OfControl(c);
  win->ops.renameRelation(win->graph, win->relation, EditFieldText(c));
  EqListSetKeysElsewhere(win->pane, false);
}

void ActiveChanged(ControlRecord* c, uint8_t value) {
  // In quiet mode a change of the box must not turn the relation on or off.
  if (EqListIsQuiet()) return;
  RelationWindow* win = OfControl(c);
  if (value) win->ops.relationOn(win->graph, win->relation, 1);
  else win->ops.relationOff(win->graph, win->relation);
}

void StyleChosen(ControlRecord* c, ColorStyle style) {
  RelationWindow* win = OfControl(c);
  win->ops.setRelationStyle(win->graph, win->relation, style);
}

void SizeChosen(ControlRecord* c, uint32_t n) {
  RelationWindow* win = OfControl(c);
  // The popup is created before the pane, so the pane may still be null.
  if (win->pane) EqListSetFontSize(win->pane, static_cast<uint16_t>(n));
}

// Runs before the pane exists and leaves headerHeight for EqListCreate, with 3 units added below
// the controls. It already calls the operations, so win->ops must be filled by then.
void BuildHeader(RelationWindow* win) {
  ControlRecord* header = ControlCreate(StackBox, win->window, 0, 0);
  StackBoxSetFramed(header, false);
  StackBoxSetLayout(header, false, 1);
  ControlShow(header);
  win->header = header;
  win->nameField = CtlAddEditField(header, win->relationName, NameFocus, NameDone, nullptr, win);
  win->activeBox = CtlAddCheckBox(header, StringListGet(kActive), win->ops.relationIsOn(win->graph, win->relation),
                                  ActiveChanged, win);
  const bool colour = ColourMode(win);
  win->colourRow = CtlAddColorChooser(header, colour, StringListGet(colour ? kColour : kPattern), StyleChosen, win);
  win->sizePopup = CtlAddSizePopup(header, false, 36, true, StringListGet(kSize), SizeChosen, win);
  ControlSizeToFit(header);
  win->headerHeight = static_cast<int16_t>(header->height + 3);
  win->headerWidth = header->width;
}

// Pane callbacks.
void Edited(EquationListPane* pane) {
  RelationWindow* win = OfPane(pane);
  // Without a compiled form there is nothing to drop, and the active box is left as it is.
  if (!win->ops.relationCompiled(win->graph, win->relation)) return;
  BusyCursorBegin();
  CheckBoxSetValue(win->activeBox, 0, false);
  win->ops.dropCompiled(win->graph, win->relation);
  BusyCursorEnd();
}

// Only stretches the header to the window's present width; the natural width held by the pane
// stays as it was.
void HeaderLayout(EquationListPane* pane) {
  RelationWindow* win = OfPane(pane);
  ControlResize(win->header, win->window->geometry.contentWidth, win->header->height);
  win->headerWidth = win->header->width;
}

// The result tells the pane which keys are left: all of them when no box is current, none after an
// invalid equation, otherwise whatever the graph does not use.
const char* Return(EquationListPane* pane, const char* keys) {
  RelationWindow* win = OfPane(pane);
  if (pane->current < 0) return keys;
  if (EqListFirstInvalid(pane) >= 0) {
    RelationWindowAlertInvalid(win);
    // Points at the terminator, so the keys after a refused Return are used up and do not land in
    // an equation.
    return keys + StrLength(keys);
  }
  // The box is left before the relation is turned on, so that this happens with no box being
  // edited.
  EqListLeaveBox(pane);
  win->ops.relationOn(win->graph, win->relation, 1);
  return win->ops.returnKey(win->graph, win->window, keys);
}

void Validity(EquationListPane* pane) { RelationWindowCheckValid(OfPane(pane)); }

void FontSize(EquationListPane* pane) {
  RelationWindow* win = OfPane(pane);
  // The boxes may have different sizes, so the popup shows their average.
  NumberPopupSetValue(win->sizePopup, EqListAverageFontSize(pane));
}

bool MayEdit(EquationListPane* pane) { return !Refused(OfPane(pane)); }

// The initialisers are positional and must keep the order of the fields in EqListOwnerOps.
constexpr EqListOwnerOps kPaneOps = {Edited, HeaderLayout, Return, Validity, FontSize, MayEdit};

// Window handlers.
void Resized(WindowRecord* w) { EqListRelayout(Of(w)->pane, true); }

void EditCommand(void* data, uint16_t operation) { EqListEditCommand(static_cast<EquationListPane*>(data), operation); }

// Makes this window's graph the current one and routes edit commands to the pane. The pane pointer
// in the handler is also the mark by which Deactivate knows the handler as its own.
void Activate(WindowRecord* w) {
  RelationWindow* win = Of(w);
  win->ops.setCurrentGraph(win->graph);
  win->ops.bindPrintMenu(win->graph);
  const EditHandler handler{EditCommand, win->pane};
  EditMenuSetHandler(&handler, nullptr);
  EqListSetActive(win->pane, true);
}

void Deactivate(WindowRecord* w) {
  RelationWindow* win = Of(w);
  win->ops.setCurrentGraph(nullptr);
  win->ops.bindPrintMenu(nullptr);
  EditHandler old{};
  // This call empties the slot and hands back what was in it, which is how the owner of the
  // handler is found out.
  EditMenuSetHandler(nullptr, &old);
  if (old.data != win->pane) EditMenuSetHandler(&old, nullptr);  // another window's handler stays
  EqListSetActive(win->pane, false);
}

void Closing(WindowRecord* w) {
  RelationWindow* win = Of(w);
  CursorSetKind(CursorArrow);
  // Has to run while the window and its pane still exist, as the close below frees them.
  Deactivate(w);
  // Closing the relation window frees it: what is needed afterwards is read first.
  Graph* graph = win->graph;
  // Copied by value because the table is part of win. After closeRelationWindow neither win nor
  // its members may be touched.
  const RelationGraphOps ops = win->ops;
  ops.closeRelationWindow(graph, win->relation);
  ops.closeIfUnused(graph);
}

void MouseDown(WindowRecord* w, uint16_t flags, int16_t x, int16_t y) {
  RelationWindow* win = Of(w);
  // Checked before the pane sees the event, so a refused click does not even move the caret.
  if (Refused(win)) return;
  EqListMouseDown(win->pane, flags, x, y);
}

void KeyDown(WindowRecord* w, KeyRecord* key, int16_t, int16_t) {
  RelationWindow* win = Of(w);
  if (Refused(win)) return;
  EqListKeyDown(win->pane, key);
}

// Keeps the header in step with the graph's views. The style row is disabled as long as a
// picture-only view is open; the active box also depends on the equations being valid.
void Listener(Graph*, int32_t event, ViewWindow*, WindowRecord*, void* data) {
  auto* win = static_cast<RelationWindow*>(data);
  switch (event) {
    case GraphEventViewAdded:
    case GraphEventColourModeChanged: UpdateColourMode(win); break;
    case GraphEventNoPictureOnlyView:
      RelationWindowUpdateActive(win);
      ControlSetEnabled(win->colourRow, true);
      break;
    case GraphEventFirstPictureOnlyView:
      RelationWindowUpdateActive(win);
      ControlSetEnabled(win->colourRow, false);
      break;
    default: break;
  }
}

// The slots share one pointer type. Naming Fn at the call makes the compiler check the handler's
// signature before the cast hides it.
template <typename Fn>
WindowHandlerFn Slot(Fn fn) {
  return reinterpret_cast<WindowHandlerFn>(fn);
}

}  // namespace

void RelationWindowSetGraphOps(const RelationGraphOps* ops) { gOps = ops ? *ops : RelationGraphOps{}; }
const RelationGraphOps* RelationWindowGraphOps() { return &gOps; }

// Builds the window from the outside in: record, handlers, header, pane, then the values shown and
// the listener. The listener comes last because it uses both the header and the pane.
RelationWindow* RelationWindowCreate(RelationWindow** out, Graph* graph, Relation* relation) {
  auto* win = static_cast<RelationWindow*>(MemAlloc(sizeof(RelationWindow)));
  *win = RelationWindow{};
  win->graph = graph;
  win->relation = relation;
  win->ops = gOps;
  win->graphName = win->relationName = StringListGet(kUntitled);
  WindowRecord* w = WindowCreate(nullptr, win->relationName, kWindowFlags);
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
  EqListCreate(&win->pane, w, win->headerHeight, &kPaneOps, win);
  win->pane->headerWidth = win->headerWidth;
  NumberPopupSetValue(win->sizePopup, EqListAverageFontSize(win->pane));
  ColorChooserSetStyle(win->colourRow, win->ops.relationStyle(graph, relation));
  win->ops.setRelationStyle(graph, relation, win->ops.relationStyle(graph, relation));
  ControlSetEnabled(win->colourRow, true);
  win->ops.addListener(graph, Listener, win);
  // The listener hears only of later events, so a picture-only view that is already open is passed
  // to it here as if it had just appeared.
  if (win->ops.pictureOnlyViews(graph) > 0) Listener(graph, GraphEventFirstPictureOnlyView, nullptr, nullptr, win);
  if (out) *out = win;
  return win;
}

// Cuts the ties to shell, graph and edit menu first, then frees the pane, closes the window and
// frees the record. Null is accepted.
void RelationWindowFree(RelationWindow* win) {
  if (!win) return;
  if (win->pane->active) Deactivate(win->window);  // the shell must not keep a graph that is going
  // The graph holds win as the listener's data, so the entry must be gone before win is freed.
  win->ops.removeListener(win->graph, Listener, win);
  EditHandler old{};
  EditMenuSetHandler(nullptr, &old);
  if (old.data != win->pane) EditMenuSetHandler(&old, nullptr);
  // The pane goes while its window still exists; the window is closed only afterwards.
  EqListFree(win->pane);
  win->window->userData = nullptr;
  // With the slots empty, WindowClose cannot call Closing, which would ask the graph to free this
  // window a second time.
  for (uint16_t slot = 0; slot < WindowSlotCount; ++slot) win->window->handlers[slot] = nullptr;
  WindowClose(win->window);  // marks it closing, so a close in progress does not destroy it again
  MemFree(win);
}

// Both names are kept as pointers and not copied, so they must outlive their use here:
// RelationWindowAlertInvalid reads relationName later. Only the joined title is temporary.
void RelationWindowSetTitle(RelationWindow* win, const char* graphName, const char* relationName) {
  win->graphName = graphName;
  win->relationName = relationName;
  char* title = StrJoinWithColon(graphName, relationName);
  WindowSetTitle(win->window, title);
  StrFree(title);
  EditFieldSetText(win->nameField, relationName);
  HeaderRelayout(win);
}

void RelationWindowSetStyle(RelationWindow* win, ColorStyle style) { ColorChooserSetStyle(win->colourRow, style); }

void RelationWindowSetActive(RelationWindow* win, bool on) { CheckBoxSetValue(win->activeBox, on ? 1 : 0, false); }

// The relation can be switched only when no picture-only view is open and no equation is invalid.
// It has to be called again when either changes.
void RelationWindowUpdateActive(RelationWindow* win) {
  ControlSetEnabled(win->activeBox,
                    win->ops.pictureOnlyViews(win->graph) <= 0 && EqListFirstInvalid(win->pane) < 0);
}

void RelationWindowMoveShow(RelationWindow* win, int16_t x, int16_t y) {
  WindowMoveInside(win->window, x, y);
  WindowShowFront(win->window);
}

char* RelationWindowKeyText(RelationWindow* win) { return EqListKeyText(win->pane); }

const char* RelationWindowFeedKeys(RelationWindow* win, const char* keys) { return EqListFeedKeys(win->pane, keys); }

const char* RelationWindowFeedStoredKeys(RelationWindow* win, const char* keys) {
  return EqListFeedStoredKeys(win->pane, keys);
}

void RelationWindowLeaveBox(RelationWindow* win) { EqListLeaveBox(win->pane); }

void RelationWindowSetQuiet(bool quiet) { EqListSetQuiet(quiet); }

int16_t RelationWindowFirstInvalid(RelationWindow* win) { return EqListFirstInvalid(win->pane); }

// Returns true without a message if all equations are valid. Otherwise it selects the first
// invalid one before the alert, so the user sees which is meant.
bool RelationWindowAlertInvalid(RelationWindow* win) {
  const int16_t index = EqListFirstInvalid(win->pane);
  if (index < 0) return true;
  EqListSelectFirstInvalid(win->pane);
  // Indexes start at 0 but the message counts from 1: index 2 is reported as equation 3.
  char* text = FormatNewString(StringListGet(kInvalid), static_cast<int32_t>(index + 1), win->relationName);
  AlertShow(nullptr, AlertStop, text, StringListGet(kOk), nullptr, nullptr, nullptr);
  StrFree(text);
  return false;
}

void RelationWindowCheckValid(RelationWindow* win) {
  // In quiet mode nothing is reported, so the graph keeps its last known validity until a later
  // check.
  if (EqListIsQuiet()) return;
  win->ops.relationValidity(win->graph, win->relation, EqListFirstInvalid(win->pane) < 0);
}
