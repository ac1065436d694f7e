/*
 * Builds the General panel in the view's panelContainer and keeps it current. GeneralPanel resets
 * view->general, adds the controls and records them there; a pressed button is then matched
 * against the recorded ones to find its relation or tick set. The forwarders at the end bring in
 * changes reported from outside and do nothing while another panel is shown.
 * GeneralPanelRefreshStatus resizes the status label at once but leaves the row and the window
 * layout to a timer, which Close must cancel before the state is cleared.
 */
#include "graphing/view/view_general_panel.h"

#include <algorithm>
#include <string_view>

#include "controls/busy_indicator.h"
#include "controls/caption_box.h"
#include "controls/check_box.h"
#include "controls/container_ops.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/edit_field.h"
#include "controls/push_button.h"
#include "controls/stack_box.h"
#include "controls/text_block.h"
#include "graphing/view/custom_ticks.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/view_panel_forwarders.h"
#include "graphing/view/view_panel_keys.h"
#include "graphing/view/view_window.h"
#include "platform/events/timer_queue.h"
#include "platform/resources/string_list.h"

namespace {

constexpr uint16_t kActiveText = 159;   // "Active"
constexpr uint16_t kWaitingText = 162;  // "Waiting"
constexpr uint16_t kAbortText = 211;    // "Abort"
constexpr uint16_t kStopText = 582;     // "Stop after\nthis pass"
constexpr int16_t kBusySide = 20;
constexpr int16_t kBusyStyle = 2;

struct Options {
  bool stopAfterPass = false;
  bool abort = false;
};
// Read only while a panel is being built, so a change does not alter a panel already open.
Options gOptions;

GeneralPanelState* State(ViewWindow* view) { return &view->general; }
bool Shown(const ViewWindow* view) { return view->panelKind == ViewPanelGeneral; }
ViewWindow* ViewOf(ControlRecord* c) { return static_cast<ViewWindow*>(c->userData); }

void RelayoutFired(void* data) {
  auto* view = static_cast<ViewWindow*>(data);
  GeneralPanelState* s = State(view);
  // The entry has fired, so the pointer is dropped first; while it is set,
  // GeneralPanelRefreshStatus schedules no further refit.
  s->relayoutTimer = nullptr;
  ++s->relayouts;
  if (s->statusRow) ControlSizeToFit(s->statusRow);
  ViewRelayout(view);
}

void Close(ViewWindow* view) {
  GeneralPanelState* s = State(view);
  // Cancelled before the reset wipes the pointer; a timer left running would call RelayoutFired
  // for a panel that is gone.
  s->relayoutTimer = TimerCancelIfSet(s->relayoutTimer);
  *s = GeneralPanelState{};
  if (view->pane) PicturePaneSetTool(view->pane, nullptr, nullptr, nullptr, nullptr);
}

void ActiveChanged(ControlRecord* box, uint8_t value) { ViewSetActive(ViewOf(box), value != 0); }
void StopChanged(ControlRecord* box, uint8_t value) { ViewOf(box)->stopAfterPass = value ? 1 : 0; }

void AbortPressed(ControlRecord* button) {
  ViewWindow* view = ViewOf(button);
  // Without a status object there is nothing to abort, and the press only refreshes the text.
  if (view->status) GraphStatusAbortAll(view->status);
  GeneralPanelRefreshStatus(view);
}

// The field grows with its text and the panel is laid out again.
void NameResized(ControlRecord* field, int16_t width, int16_t height) {
  EditFieldOpResize(field, width, height);
  ViewRelayout(ViewOf(field));
}

void NameDone(ControlRecord* field, KeyRecord*) {
  ViewWindow* view = ViewOf(field);
  const char* text = EditFieldText(field);
  // An unchanged name stops here, so leaving the field without an edit renames nothing. A view
  // with no name yet takes whatever text the field holds.
  if (!text || (view->viewName && std::string_view(text) == view->viewName)) return;
  const ViewGraphOps* ops = ViewGraphOpsGet();
  // The graph does the renaming when it supplies the operation; otherwise the view takes the name
  // itself and keeps its graph name.
  if (ops->renameView) {
    ops->renameView(view->graph, view, text);
  } else {
    ViewSetName(view, view->graphName, text);
  }
}

// The button's user data is the view, so the relation is found by the button's index: relations[i]
// belongs to relationButtons[i].
void RelationPressed(ControlRecord* button) {
  ViewWindow* view = ViewOf(button);
  GeneralPanelState* s = State(view);
  const ViewGraphOps* ops = ViewGraphOpsGet();
  for (uint16_t i = 0; i < s->relationCount; ++i)
    if (s->relationButtons[i] == button && ops->openRelationWindow) ops->openRelationWindow(view->graph, s->relations[i]);
}

const char* RelationName(ViewWindow* view, Relation* relation) {
  const ViewGraphOps* ops = ViewGraphOpsGet();
  const char* name = ops->relationName ? ops->relationName(view->graph, relation) : nullptr;
  return name ? name : "";
}

void AddRelationButton(ViewWindow* view, Relation* relation) {
  GeneralPanelState* s = State(view);
  // The arrays have a fixed size, so a relation beyond the sixteenth gets no button. The count
  // goes up last, once both entries are filled.
  if (s->relationCount >= GeneralPanelMostRelations) return;
  s->relations[s->relationCount] = relation;
  s->relationButtons[s->relationCount] =
      CtlAddPushButton(view->panelContainer, RelationName(view, relation), false, RelationPressed, view);
  ++s->relationCount;
}

void TicksPressed(ControlRecord* button) {
  GeneralPanelState* s = State(ViewOf(button));
  const ViewGraphOps* ops = ViewGraphOpsGet();
  for (uint16_t i = 0; i < s->tickCount; ++i)
    if (s->tickButtons[i] == button && ops->openTicksWindow) ops->openTicksWindow(s->ticks[i]);
}

const char* TicksName(const CustomTicks* ticks) { return ticks->name ? ticks->name : ""; }

// Keeps ticks[i] and tickButtons[i] paired in the same way, up to 32 sets.
void AddTicksButton(ViewWindow* view, CustomTicks* ticks) {
  GeneralPanelState* s = State(view);
  if (s->tickCount >= GeneralPanelMostTickSets) return;
  s->ticks[s->tickCount] = ticks;
  s->tickButtons[s->tickCount] = CtlAddPushButton(view->panelContainer, TicksName(ticks), false, TicksPressed, view);
  ++s->tickCount;
}

const char* StatusText(const ViewWindow* view) {
  return view->status ? GraphStatusCurrentText(view->status) : StringListGet(kWaitingText);
}

}  // namespace

void GeneralPanelSetOptions(bool stopAfterPass, bool abort) { gOptions = Options{stopAfterPass, abort}; }

// The status row, check boxes and Abort exist only for a view that graphs relations. For other
// views their pointers stay null from the reset, which GeneralPanelRefreshStatus and
// GeneralPanelSliceTick test before using them.
void GeneralPanel(ViewWindow* view) {
  GeneralPanelState* s = State(view);
  *s = GeneralPanelState{};
  view->panelClose = Close;
  s->busyPeriod = GeneralBusyPeriodMs;
  ControlRecord* panel = view->panelContainer;
  StackBoxSetAlign(panel, StackAlignCentre);
  if (view->pane) PicturePaneSetTool(view->pane, nullptr, nullptr, nullptr, ViewSharedKeyTool);
  s->nameField = CtlAddEditField(panel, view->viewName, nullptr, NameDone, NameResized, view);
  if (view->graphsRelations) {
    ControlRecord* row = s->statusRow = CtlAddRow(panel, StackAlignCentre);
    StackBoxSetSpacing(row, 3);
    // The class is set up before the first control is made from it.
    BusyIndicatorInitClass();
    s->busy = ControlCreateIn(BusyIndicator, row);
    BusyIndicatorSetStyle(s->busy, kBusyStyle);
    ControlResize(s->busy, kBusySide, kBusySide);
    ControlShow(s->busy);
    s->status = ControlCreateIn(CaptionBox, row);
    ControlShow(s->status);
    s->checkColumn = CtlAddColumn(panel, StackAlignStart);
    s->activeBox = CtlAddCheckBox(s->checkColumn, StringListGet(kActiveText), view->active != 0, ActiveChanged, view);
    if (gOptions.stopAfterPass)
      s->stopBox = CtlAddCheckBox(s->checkColumn, StringListGet(kStopText), view->stopAfterPass != 0, StopChanged, view);
    ControlSizeToFit(s->checkColumn);
    if (gOptions.abort) s->abortButton = CtlAddPushButton(panel, StringListGet(kAbortText), false, AbortPressed, view);
    // statusWidth is still 0 after the reset, so this first refresh counts as growth and starts
    // the timer that the next line cancels.
    GeneralPanelRefreshStatus(view);
    if (s->relayoutTimer) s->relayoutTimer = TimerCancelIfSet(s->relayoutTimer);  // laid out with the panel
    ControlSizeToFit(row);
  }
  const ViewGraphOps* ops = ViewGraphOpsGet();
  // Both operations are needed to list the relations; with either one null the count is 0 and no
  // buttons are added. The tick sets below follow the same rule.
  const uint16_t count = ops->relationCount && ops->relationAt ? ops->relationCount(view->graph) : 0;
  for (uint16_t i = 0; i < count; ++i)
    if (Relation* r = ops->relationAt(view->graph, i)) AddRelationButton(view, r);
  const uint32_t tickCount = ops->tickSetCount && ops->tickSetAt ? ops->tickSetCount(view->graph) : 0;
  for (uint32_t i = 0; i < tickCount; ++i)
    if (CustomTicks* t = ops->tickSetAt(view->graph, i)) AddTicksButton(view, t);
}

// Sets the status text and fits its label, then schedules a refit only if the width changed. A
// text of the same width costs no layout.
void GeneralPanelRefreshStatus(ViewWindow* view) {
  if (!Shown(view)) return;
  GeneralPanelState* s = State(view);
  if (!s->status) return;
  const char* text = StatusText(view);
  CaptionBoxSetText(s->status, text);
  // Fitted on one line: a label left to choose its own box would break a one-word status inside the word.
  int16_t lineWidth = 0, lineHeight = 0;
  // TextMeasureLine is given no control, so the label's port is selected for it first.
  ControlSelectPort(s->status);
  TextMeasureLine(text, &lineWidth, &lineHeight);
  ControlResize(s->status, static_cast<int16_t>(lineWidth + 1), 0);
  // Read back from the control, so the comparison uses the width it really took. A line measured
  // at 40 asks for 41.
  const int16_t width = s->status->width;
  if (width == s->statusWidth) return;
  const bool grew = width > s->statusWidth;
  s->statusWidth = width;
  // A pending timer is kept with its own delay, and one refit covers the changes made before it
  // fires. If a shrink starts 2000 ms and the text grows after 500 ms, the refit still comes 1500
  // ms later.
  if (!s->relayoutTimer)
    s->relayoutTimer = TimerSchedule(RelayoutFired, view, grew ? GeneralRefitGrewMs : GeneralRefitShrankMs);
}

// Short slices are raised to 75 ms and the remainder is carried over. Five slices of 20 ms count
// as 375, which gives one step and leaves 42; a single slice of 700 gives two steps and leaves 34.
// busyPeriod must be above 0, as GeneralPanel sets it, or the loop would not end.
void GeneralPanelSliceTick(ViewWindow* view, int32_t sliceMs) {
  if (!Shown(view)) return;
  GeneralPanelState* s = State(view);
  s->busyAccumulated += std::max(sliceMs, GeneralBusyLeastSliceMs);
  while (s->busyAccumulated >= s->busyPeriod) {
    s->busyAccumulated -= s->busyPeriod;
    if (s->busy) BusyIndicatorStep(s->busy);
  }
}

namespace {

void RelationAdded(ViewWindow* view, Relation* relation) {
  if (!Shown(view)) return;
  GeneralPanelState* s = State(view);
  // A relation that already has a button is not added twice.
  for (uint16_t i = 0; i < s->relationCount; ++i)
    if (s->relations[i] == relation) return;
  AddRelationButton(view, relation);
  // The tick-set buttons stay after the relation buttons.
  for (uint16_t i = 0; i < s->tickCount; ++i) ContainerMoveToEnd(ContainerCoreOf(view->panelContainer), s->tickButtons[i]);
  ViewRelayout(view);
}

// The new name is asked for again through RelationName, so the name argument goes unused and the
// graph must already hold the new one.
void RelationRenamed(ViewWindow* view, Relation* relation, const char*) {
  if (!Shown(view)) return;
  GeneralPanelState* s = State(view);
  for (uint16_t i = 0; i < s->relationCount; ++i) {
    if (s->relations[i] != relation) continue;
    PushButtonSetText(s->relationButtons[i], RelationName(view, relation));
    ControlSizeToFit(s->relationButtons[i]);
    ViewRelayout(view);
  }
}

// A new set's button is added last, where tick sets belong, so nothing has to be moved as in
// RelationAdded.
void TicksAdded(ViewWindow* view, CustomTicks* ticks) {
  if (!Shown(view)) return;
  GeneralPanelState* s = State(view);
  for (uint16_t i = 0; i < s->tickCount; ++i)
    if (s->ticks[i] == ticks) return;
  AddTicksButton(view, ticks);
}

// The text comes from the set itself, so its name must be changed before this is called.
void TicksRenamed(ViewWindow* view, CustomTicks* ticks) {
  if (!Shown(view)) return;
  GeneralPanelState* s = State(view);
  for (uint16_t i = 0; i < s->tickCount; ++i) {
    if (s->ticks[i] != ticks) continue;
    PushButtonSetText(s->tickButtons[i], TicksName(ticks));
    ControlSizeToFit(s->tickButtons[i]);
    ViewRelayout(view);
  }
}

// Reads view->viewName, which must already hold the new name.
void ViewRenamed(ViewWindow* view) {
  if (!Shown(view) || !State(view)->nameField) return;
  EditFieldSetText(State(view)->nameField, view->viewName);
  ControlSizeToFit(State(view)->nameField);
  ViewRelayout(view);
}

// The status text is read from the view as a whole, so neither the relation nor its new state is
// needed.
void RelationOnOff(ViewWindow* view, Relation*, bool) { GeneralPanelRefreshStatus(view); }

}  // namespace

// Filled by position, so the entries must follow the field order of ViewPanelForwarders. A null
// slot means the panel ignores that change.
const ViewPanelForwarders GeneralPanelForwarders{ViewRenamed,  RelationAdded, RelationRenamed, nullptr,
                                                 RelationOnOff, nullptr,       nullptr,         TicksAdded,
                                                 TicksRenamed, nullptr,       nullptr,         nullptr};
