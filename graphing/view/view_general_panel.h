// The General panel of a view: the view's name, the graphing status with its busy indicator, Active, Stop after
// this pass and Abort, and a button per relation and per custom tick set that opens its window. The status label is refitted on a
// delay (100 ms when it grew, 2000 ms when it shrank) so a text that changes every slice does not relayout
// the window each time. Stop after this pass and Abort are offered only when GeneralPanelSetOptions says so.
#pragma once
#include <cstdint>

struct ControlRecord;
struct CustomTicks;
struct Relation;
struct TimerEntry;
struct ViewWindow;

constexpr int32_t GeneralBusyPeriodMs = 333;
constexpr int32_t GeneralBusyLeastSliceMs = 75;
constexpr int32_t GeneralRefitGrewMs = 100;
constexpr int32_t GeneralRefitShrankMs = 2000;
constexpr uint16_t GeneralPanelMostRelations = 16;
constexpr uint16_t GeneralPanelMostTickSets = 32;  // further sets are reached from the Graph menu

struct GeneralPanelState {
  ControlRecord* nameField;
  ControlRecord* statusRow;  // the busy indicator and the status label
  ControlRecord* busy;
  ControlRecord* status;
  ControlRecord* checkColumn;  // Active and Stop after this pass
  ControlRecord* activeBox;
  ControlRecord* stopBox;      // null unless offered
  ControlRecord* abortButton;  // null unless offered
  TimerEntry* relayoutTimer;
  uint16_t relationCount;
  Relation* relations[GeneralPanelMostRelations];
  ControlRecord* relationButtons[GeneralPanelMostRelations];
  uint16_t tickCount;
  CustomTicks* ticks[GeneralPanelMostTickSets];
  ControlRecord* tickButtons[GeneralPanelMostTickSets];
  int16_t statusWidth;
  int32_t busyPeriod;
  int32_t busyAccumulated;
  int32_t relayouts;  // refits run, for the panel's owner to observe
};

// Whether the panel offers "Stop after this pass" and "Abort" (both off at start).
void GeneralPanelSetOptions(bool stopAfterPass, bool abort);

void GeneralPanel(ViewWindow* view);
void GeneralPanelRefreshStatus(ViewWindow* view);
// The busy indicator's share of a scheduler tick: every 333 ms of slices (each counted as at least 75) one step.
void GeneralPanelSliceTick(ViewWindow* view, int32_t sliceMs);

// The panel's forwarders (view_panel_forwarders.h): a button for a new relation or tick set, its new name, the view's name
// in the name field, the status refreshed when a relation goes on or off.
