// Graph tasks for the fuzz targets: a view of their own (a canvas and a running status) and slices of one
// evaluation each, run as the scheduler runs a task, so that a bounded number of slices is bounded work.
#pragma once
#include <cstdint>

#include "graphing/graph_status.h"
#include "graphing/graph_task.h"
#include "graphing/layer_canvas.h"
#include "graphing/pass_kind.h"
#include "platform/events/clock_time.h"
#include "platform/events/deadline.h"
#include "platform/events/timer_queue.h"

struct FuzzView {
  LayerCanvas* canvas;
  GraphStatus* status;

  FuzzView(int16_t width, int16_t height, uint16_t levels, double xLow, double xHigh, double yLow, double yHigh) {
    canvas = LayerCanvasNew(nullptr, 1, 0, 0, width, height);
    LayerCanvasSetInactive(canvas);
    status = GraphStatusNew(nullptr, canvas, xLow, xHigh, yLow, yHigh, levels);
    if (status) GraphStatusStart(status);  // null: the picture does not fit its levels
  }
  FuzzView(const FuzzView&) = delete;
  FuzzView& operator=(const FuzzView&) = delete;
  ~FuzzView() {
    if (status) {
      while (status->taskCount > 0) GraphStatusRemoveTask(status, status->tasks[0]);
      GraphStatusFree(status);
    }
    LayerCanvasFree(canvas);
  }
};

// One slice whose deadline has passed before it starts: Work evaluates once and returns. False once the task
// has ended.
inline bool FuzzSlice(GraphTask* task) {
  if (task->level <= PassLevelAborted) return false;
  if (task->remaining == 0) {
    GraphTaskSetLevel(task, 0, PassLevelFinished);
    return false;
  }
  Deadline* deadline = task->sliceDeadline;
  uint32_t now = TimeNowMillis();
  deadline->start = static_cast<int32_t>(now - 2);
  deadline->end = static_cast<int32_t>(now - 1);
  task->evaluations = 0;
  LayerModeBlock();
  task->ops.work(task);
  LayerFlushErased(task->layer);
  return true;
}

inline void FuzzRunSlices(GraphTask* task, int slices) {
  for (int i = 0; i < slices && FuzzSlice(task); ++i) {
  }
}
