#include "graphing/view/view_general_panel.h"

#include <algorithm>

#include "controls/busy_indicator.h"
#include "controls/caption_box.h"
#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/stack_box.h"
#include "graphing/view/view_window.h"
#include "platform/events/timer_queue.h"
#include "platform/resources/string_list.h"

namespace {

constexpr uint16_t kActiveText = 159;   // "Active"
constexpr uint16_t kWaitingText = 162;  // "Waiting"
constexpr int16_t kBusySide = 20;
constexpr int16_t kBusyStyle = 2;

GeneralPanelState* State(ViewWindow* view) { return &view->general; }

void RelayoutFired(void* data) {
  auto* view = static_cast<ViewWindow*>(data);
  GeneralPanelState* s = State(view);
  s->relayoutTimer = nullptr;
  ++s->relayouts;
  if (s->status && s->status->parent) ControlSizeToFit(s->status->parent);  // the row grows or shrinks with it
  ViewRelayout(view);
}

void Close(ViewWindow* view) {
  GeneralPanelState* s = State(view);
  s->relayoutTimer = TimerCancelIfSet(s->relayoutTimer);
  *s = GeneralPanelState{};
}

void ActiveChanged(ControlRecord* box, uint8_t value) {
  ViewSetActive(static_cast<ViewWindow*>(box->userData), value != 0);
}

const char* StatusText(const ViewWindow* view) {
  return view->status ? GraphStatusCurrentText(view->status) : StringListGet(kWaitingText);
}

}  // namespace

void GeneralPanel(ViewWindow* view) {
  GeneralPanelState* s = State(view);
  *s = GeneralPanelState{};
  view->panelClose = Close;
  s->busyPeriod = GeneralBusyPeriodMs;
  if (!view->graphsRelations) return;
  ControlRecord* row = ControlCreateIn(StackBox, view->panelContainer);
  StackBoxSetLayout(row, true, 3);
  ControlShow(row);
  BusyIndicatorInitClass();
  s->busy = ControlCreateIn(BusyIndicator, row);
  BusyIndicatorSetStyle(s->busy, kBusyStyle);
  ControlResize(s->busy, kBusySide, kBusySide);
  ControlShow(s->busy);
  s->status = ControlCreateIn(CaptionBox, row);
  ControlShow(s->status);
  s->activeBox = ControlCreateIn(CheckBox, view->panelContainer);
  s->activeBox->userData = view;
  CheckBoxSetText(s->activeBox, StringListGet(kActiveText));
  CheckBoxSetValue(s->activeBox, view->active, false);
  CheckBoxSetCallback(s->activeBox, ActiveChanged);
  ControlResize(s->activeBox, 0, 0);
  ControlShow(s->activeBox);
  GeneralPanelRefreshStatus(view);
  ControlSizeToFit(row);
  if (s->relayoutTimer) s->relayoutTimer = TimerCancelIfSet(s->relayoutTimer);  // laid out with the panel
}

void GeneralPanelRefreshStatus(ViewWindow* view) {
  if (view->panelKind != ViewPanelGeneral) return;
  GeneralPanelState* s = State(view);
  if (!s->status) return;
  CaptionBoxSetText(s->status, StatusText(view));
  ControlResize(s->status, 0, 0);  // the label chooses its size for the text
  const int16_t width = s->status->width;
  if (width == s->statusWidth) return;
  const bool grew = width > s->statusWidth;
  s->statusWidth = width;
  if (!s->relayoutTimer)
    s->relayoutTimer = TimerSchedule(RelayoutFired, view, grew ? GeneralRefitGrewMs : GeneralRefitShrankMs);
}

void GeneralPanelSliceTick(ViewWindow* view, int32_t sliceMs) {
  if (view->panelKind != ViewPanelGeneral) return;
  GeneralPanelState* s = State(view);
  s->busyAccumulated += std::max(sliceMs, GeneralBusyLeastSliceMs);
  while (s->busyAccumulated >= s->busyPeriod) {
    s->busyAccumulated -= s->busyPeriod;
    if (s->busy) BusyIndicatorStep(s->busy);
  }
}
