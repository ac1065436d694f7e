// The General panel of a view: the graphing status with its busy indicator and the Active switch. The
// status label is refitted on a delay (100 ms when it grew, 2000 ms when it shrank) so a text that changes
// every slice does not relayout the window each time.
#pragma once
#include <cstdint>

struct ControlRecord;
struct TimerEntry;
struct ViewWindow;

constexpr int32_t GeneralBusyPeriodMs = 333;
constexpr int32_t GeneralBusyLeastSliceMs = 75;
constexpr int32_t GeneralRefitGrewMs = 100;
constexpr int32_t GeneralRefitShrankMs = 2000;

struct GeneralPanelState {
  ControlRecord* busy;
  ControlRecord* status;
  ControlRecord* activeBox;
  TimerEntry* relayoutTimer;
  int16_t statusWidth;
  int32_t busyPeriod;
  int32_t busyAccumulated;
  int32_t relayouts;  // refits run, for the panel's owner to observe
};

void GeneralPanel(ViewWindow* view);
void GeneralPanelRefreshStatus(ViewWindow* view);
// The busy indicator's share of a scheduler tick: every 333 ms of slices (each counted as at least 75) one step.
void GeneralPanelSliceTick(ViewWindow* view, int32_t sliceMs);
