// The graphing scheduler: one self-re-arming timer that gives the registered views time slices in turn, the
// slice length and rate threshold chosen from how long the user has been idle. Views reach it through the
// view operations they install; a paused scheduler only re-arms itself until every pause is lifted.
#pragma once
#include <cstdint>

#include "graphing/graph_status.h"

struct TimerEntry;

struct GraphScheduler {
  uint16_t pauseCount;
  TimerEntry* timer;
  uint16_t viewCount;
  uint16_t current;  // index of the last view served
  ViewWindow** views;
};

// How the scheduler reaches a view: its status (started on registration, stopped on removal), the slice
// the tick gives it, and whether it has work left (null: always). While some registered view has work the
// next tick comes at once; otherwise the scheduler polls every GraphSchedulerIdleTickMs, so the loop waits.
struct GraphSchedulerViewOps {
  GraphStatus* (*status)(ViewWindow* view);
  void (*sliceTick)(ViewWindow* view, SliceParams* params);
  bool (*hasWork)(ViewWindow* view);
};
constexpr int32_t GraphSchedulerIdleTickMs = 100;
void GraphSchedulerSetViewOps(const GraphSchedulerViewOps* ops);

// Milliseconds since the user's last input; read only while the application is active (else idle is 0).
using InputIdleFn = uint32_t (*)();
void GraphSchedulerSetIdleSource(InputIdleFn fn);  // null: idle counts as 0

void GraphSchedulerAddView(ViewWindow* view);
void GraphSchedulerRemoveView(ViewWindow* view);
void GraphSchedulerPause();   // raised for the length of a print job
void GraphSchedulerResume();  // lowers the pause count raised by GraphSchedulerPause
const GraphScheduler* GraphSchedulerState();

// Below 1000 ms of idle: threshold 15.0 and 100 ms slices; below 2500 ms: 6.0 and 250 ms; else 0.0 and 500 ms.
SliceParams GraphSliceParamsForIdle(uint32_t idleMs);
