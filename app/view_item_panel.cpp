/*
 * Builds and updates the settings panel for view pictures, which edits either the canvas's current
 * item or, without one, the defaults for new items. The panel's record hangs on its column as a
 * property and is freed when the column is disposed. Control callbacks find canvas, record and
 * item afresh through ContextOf, then change the item or defaults through the view item functions.
 * Values flow back through the settings listeners, the graph listener and ViewItemPanelShowScale,
 * which refill the controls.
 */
#include "app/view_item_panel.h"

#include <algorithm>

#include "app/graph.h"
#include "app/view_item.h"
#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/popup_menu.h"
#include "controls/stack_box.h"
#include "controls/text_popup.h"
#include "graphing/view/view_window.h"
#include "platform/events/object_hooks.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"
#include "platform/text/scanner.h"
#include "platform/text/str.h"
#include "relations/boxes/relation_graph_ops.h"

namespace {

enum PanelText : int32_t {
  TextNoView = 3240,
  TextScaling = 3241,
  TextEnforceMinimum = 3242,
};

constexpr int16_t kPresetCount = 8;  // 25% to 200% in steps of 25

// Owned by the column and freed in PanelDisposed. Controls that the panel's form does not have
// stay null, so each use tests them first.
struct PanelState {
  ItemCanvas* canvas;
  Graph* graph;  // listened to while the panel lives; null when the canvas has none
  ControlRecord* column;
  ControlRecord* views;     // the defaults' view pop-up (no picked item)
  ControlRecord* viewName;  // the picked item's view name
  ControlRecord* scaling;   // the picked item's stepped pop-up
  ControlRecord* enforce;
};

// The address of a static is unique in the program, so it cannot collide with another property
// key; its value is irrelevant.
const void* PanelKey() {
  static const char key = 0;
  return &key;
}

PanelState* StateOf(ControlRecord* panel) {
  // The canvas may be showing another kind of item's panel, which lacks this property and must not
  // be read as a PanelState.
  if (!panel || !ControlHasProperty(panel, PanelKey())) return nullptr;
  return reinterpret_cast<PanelState*>(ControlGetProperty(panel, PanelKey()));
}

// The item the panel edits: the canvas's current view picture, else none (the defaults).
CanvasItem* Edited(const ItemCanvas* canvas) {
  CanvasItem* item = canvas->current;
  // The kind is compared before anyone casts the item's data to ViewPictureItemData.
  return item && item->kind == &ViewPictureItemKind ? item : nullptr;
}

ViewPictureItemData* DataOf(CanvasItem* item) {
  return item ? static_cast<ViewPictureItemData*>(item->data) : ViewItemDefaults();
}

const char* NameOf(const ViewWindow* view) { return view && view->viewName ? view->viewName : ""; }

// "No View" followed by the graph's view names, as the pop-up lists them.
int16_t ViewNames(const Graph* graph, const char*** out) {
  // Capped at 0x7FFE so that the count with the "No View" entry, at most 0x7FFF, still fits
  // int16_t.
  const uint32_t views = graph ? std::min<uint32_t>(graph->views.count, 0x7FFE) : 0;
  auto** names = static_cast<const char**>(MemAlloc(static_cast<int32_t>((views + 1) * sizeof(char*))));
  names[0] = StringGetById(TextNoView);
  // Only the array is new and is the caller's to free; the names still belong to the views.
  for (uint32_t i = 0; i < views; ++i) names[i + 1] = NameOf(static_cast<ViewWindow*>(graph->views.items[i]));
  *out = names;
  return static_cast<int16_t>(views + 1);
}

// The defaults' view as an entry of the pop-up: its index + 1, or 0 for none (or a view of another graph).
int16_t DefaultsEntry(const Graph* graph) {
  const ViewWindow* view = ViewItemDefaults()->view;
  const int32_t index = graph && view ? GraphViewIndex(graph, view) : -1;
  // The last index that ViewNames can list is 0x7FFD, as entry 0x7FFE; a view beyond it shows as
  // entry 0.
  return static_cast<int16_t>(index < 0 || index > 0x7FFD ? 0 : index + 1);
}

void FillViews(PanelState* s, bool rebuild) {
  if (!s->views) return;
  if (rebuild) {
    const char** names;
    const int16_t count = ViewNames(s->graph, &names);
    PopupMenuSetItems(s->views, count, ItemTexts(count, names));
    MemFree(names);
    ControlSizeToFit(s->views);
  }
  // Set again after a rebuild too, because a view's entry number shifts when views before it come
  // or go.
  PopupMenuSetCurrent(s->views, DefaultsEntry(s->graph));
}

// Every control shown again from the edited values; rebuild also remakes the view list.
void Fill(PanelState* s, bool rebuild) {
  CanvasItem* item = Edited(s->canvas);
  const ViewPictureItemData* d = DataOf(item);
  FillViews(s, rebuild);
  // The item is looked up on every fill, and it can be null even in a panel built for one; name
  // and scale then stay as they are.
  if (s->viewName && item) ItemLabelSetTextFit(s->viewName, NameOf(d->view));
  if (s->scaling && item) ViewItemPanelShowScale(s->canvas, item);
  if (s->enforce) CheckBoxSetValue(s->enforce, d->enforceMinimum != 0, false);
}

void Refit(PanelState* s) {
  ControlSizeToFit(s->column);
  // The column's size may have changed with the names, so the canvas's owner is told through its
  // callback, if it set one.
  if (s->canvas->config.onChanged) s->canvas->config.onChanged(s->canvas);
}

// The graph's view events: a renamed, added or removed view rebuilds the list; the removal of the defaults'
// view clears the defaults' view first.
void GraphListener(Graph*, int32_t event, ViewWindow* view, WindowRecord*, void* data) {
  auto* s = static_cast<PanelState*>(data);
  if (event == GraphEventViewRemoving) {
    if (view && view == ViewItemDefaults()->view) ViewItemSetDefaultView(nullptr);
    // The list is not rebuilt yet; that waits for GraphEventViewRemoved.
    return;
  }
  if (event != GraphEventViewRenamed && event != GraphEventViewAdded && event != GraphEventViewRemoved) return;
  Fill(s, true);
  Refit(s);
}

// The panel's record goes with its column, and with it the graph listener, whatever disposes the column.
intptr_t PanelDisposed(void*, void* data) {
  auto* s = static_cast<PanelState*>(data);
  // The listener's data is this record, so it has to leave the graph before the record is freed.
  if (s->graph) GraphRemoveListener(s->graph, GraphListener, s);
  MemFree(s);
  return 0;
}

struct Context {
  ItemCanvas* canvas;
  PanelState* state;
  CanvasItem* item;
};

bool ContextOf(ControlRecord* c, Context* out) {
  ItemCanvas* canvas = CanvasSettingsCanvas(c);
  PanelState* state = canvas ? StateOf(canvas->settingsPanel) : nullptr;
  // Fails when the control has no canvas or the canvas no longer shows this panel; callbacks then
  // do nothing.
  if (!state) return false;
  *out = Context{canvas, state, Edited(canvas)};
  return true;
}

void ViewChosen(ControlRecord* c, int16_t index) {
  Context x;
  if (!ContextOf(c, &x)) return;
  Graph* graph = x.state->graph;
  // Entry 0 is "No View", so entry 3 is views.items[2]. Anything outside the list also selects no
  // view.
  ViewWindow* view = graph && index >= 1 && static_cast<uint32_t>(index) <= graph->views.count
                         ? static_cast<ViewWindow*>(graph->views.items[index - 1])
                         : nullptr;
  ViewItemChooseDefaultView(view);
}

void Scaled(ControlRecord* popup, const char* text, int16_t step) {
  Context x;
  if (!ContextOf(popup, &x) || !x.item) return;
  // Limited while still unsigned, so a huge number cannot turn negative in the cast. Missing text
  // is scanned as empty.
  const int32_t percent = static_cast<int32_t>(std::min<uint32_t>(ScanUnsigned(text ? text : ""), 100000));
  int32_t shown = 0;
  const double scale = ViewItemStepScale(percent, step, &shown);
  char* label = ViewItemPercentText(shown);
  // This label is provisional: the rescale below ends in ViewItemPanelShowScale, which writes the
  // scale really reached. A 512 x 512 picture at 100 with step 4 first shows 104%, then 105% after
  // rounding to 538 units.
  TextPopupSetText(popup, label);
  StrFree(label);
  ViewItemRescale(x.canvas, x.item, scale);
}

void EnforceToggled(ControlRecord* c, uint8_t on) {
  Context x;
  if (!ContextOf(c, &x)) return;
  ViewItemSetEnforceMinimum(x.canvas, x.item, on != 0);
  // With no item, ViewItemSetEnforceMinimum has already refreshed the panels through the settings
  // listeners; for an item it does not, so the panel is refilled here.
  if (x.item) Fill(x.state, false);
}

ControlRecord* AddScaling(ControlRecord* column) {
  char* presets[kPresetCount];
  for (int16_t i = 0; i < kPresetCount; ++i) presets[i] = ViewItemPercentText(25 * (i + 1));
  // presets[3] is 25 * 4 = 100%, a starting text that ViewItemShowSettings replaces with the
  // item's scale once the panel is up.
  ControlRecord* popup = CtlAddSteppedPopup(column, StringGetById(TextScaling), kPresetCount, presets, presets[3],
                                            Scaled, nullptr);
  for (char* p : presets) StrFree(p);
  return popup;
}

}  // namespace

void ViewItemShowSettings(ItemCanvas* canvas, CanvasItem* item) {
  ControlRecord* parent = canvas->config.panelParent;
  // A canvas without a place for panels gets none, and no listener is registered for it.
  if (!parent) return;
  auto* s = static_cast<PanelState*>(MemAlloc(sizeof(PanelState)));
  *s = PanelState{canvas, PageCanvasGraph(canvas), nullptr, nullptr, nullptr, nullptr, nullptr};
  ControlRecord* column = CtlAddColumn(parent, StackAlignCentre);
  s->column = column;
  ControlSetProperty(column, PanelKey(), reinterpret_cast<intptr_t>(s));
  // From here the column owns the record, so no other code may free it.
  ControlAddDisposeListener(column, PanelDisposed, s);
  const ViewPictureItemData* d = DataOf(item);
  // An item's view is fixed, so its name is a plain label and the scale can be edited; the
  // defaults have no size and offer the choice of view instead.
  if (item) {
    s->viewName = CtlAddLabel(column, NameOf(d->view));
    s->scaling = AddScaling(column);
  } else {
    const char** names;
    const int16_t count = ViewNames(s->graph, &names);
    s->views = CtlAddPopupMenu(column, count, names, DefaultsEntry(s->graph), ViewChosen, nullptr);
    MemFree(names);
  }
  s->enforce = CtlAddCheckBox(column, StringGetById(TextEnforceMinimum), d->enforceMinimum != 0, EnforceToggled, nullptr);
  if (s->graph) GraphAddListener(s->graph, GraphListener, s);
  // The settings listener goes first: showing the panel may refresh through it.
  SettingsListenersRemove(ViewItemPanelRefresh, canvas);
  // Removed first so that showing the panel repeatedly leaves one registration for the canvas.
  SettingsListenersAdd(ViewItemPanelRefresh, canvas);
  CanvasShowSettingsPanel(canvas, column);
  // Comes after the panel is shown, because the scale's control is found through
  // canvas->settingsPanel.
  if (item) ViewItemPanelShowScale(canvas, item);
}

void ViewItemHideSettings(ItemCanvas* canvas) {
  SettingsListenersRemove(ViewItemPanelRefresh, canvas);
  // Another kind's panel may be in place by now and is left alone.
  if (StateOf(canvas->settingsPanel)) CanvasHideSettingsPanel(canvas);  // its graph listener goes with it
}

void ViewItemPanelRefresh(ItemCanvas* canvas) {
  // The view list itself is not remade here; graph events do that.
  if (PanelState* s = StateOf(canvas->settingsPanel)) Fill(s, false);
}

void ViewItemPanelShowScale(ItemCanvas* canvas, CanvasItem* item) {
  PanelState* s = canvas ? StateOf(canvas->settingsPanel) : nullptr;
  // Settle calls this for any item, shown or not, so everything but the current item of an open
  // panel is passed over.
  if (!s || !s->scaling || !item || canvas->current != item) return;
  char* text = ViewItemScaleText(static_cast<ViewPictureItemData*>(item->data)->scale);
  TextPopupSetText(s->scaling, text);
  StrFree(text);
}

// Null also while the panel edits the defaults, which have no scale; the view name behaves the
// same way.
ControlRecord* ViewItemPanelScaling(ItemCanvas* canvas) {
  PanelState* s = StateOf(canvas->settingsPanel);
  return s ? s->scaling : nullptr;
}

// Null also while the panel edits an item, whose view is not chosen here.
ControlRecord* ViewItemPanelViews(ItemCanvas* canvas) {
  PanelState* s = StateOf(canvas->settingsPanel);
  return s ? s->views : nullptr;
}

ControlRecord* ViewItemPanelEnforce(ItemCanvas* canvas) {
  PanelState* s = StateOf(canvas->settingsPanel);
  return s ? s->enforce : nullptr;
}

ControlRecord* ViewItemPanelViewName(ItemCanvas* canvas) {
  PanelState* s = StateOf(canvas->settingsPanel);
  return s ? s->viewName : nullptr;
}
