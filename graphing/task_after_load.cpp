/*
 * Resizes a loaded task's evaluation cache and then rebuilds its status's work sum; each half is
 * skipped when the objects it needs are absent.
 */
#include "graphing/task_after_load.h"

#include "graphing/graph_status.h"
#include "graphing/graph_task.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"

void GraphTaskAfterLoad(GraphTask* task) {
  if (task->cellQueue && task->context && task->context->cache) {
    if (task->level >= 0)
      EvalCacheResize(task->context->cache, task->cellQueue->x.parts, task->cellQueue->y.parts);
    else if (task->cellWork.pieces > 0)
      EvalCacheResize(task->context->cache, task->cellWork.pieces, task->cellWork.pieces);
  }
  GraphStatus* status = task->status;
  if (!status) return;
  // Summed from zero rather than adjusted, so a repeated call gives the same total.
  int32_t total = 0;
  for (uint16_t i = 0; i < status->taskCount; ++i)
    if (status->tasks[i]->active) total += status->tasks[i]->remaining;
  status->totalWork = total;
  GraphStatusRefresh(status);
}
