#include "graphing/graph_task.h"

#include "graphing/cell_queue.h"
#include "graphing/line_queue.h"
#include "platform/bit_set.h"

void GraphTaskLevelFromBlock(GraphTask* task) {
  int16_t level = static_cast<int16_t>(BitIndexHighest(task->blockSize));
  GraphTaskSetLevel(task, task->blockSize, level);
}

void GraphTaskSetLevel(GraphTask* task, uint16_t blockSize, int16_t level) {
  task->blockSize = blockSize;
  task->level = level;
  bool ended = level == PassLevelFinished || level == PassLevelAborted;
  if (ended && task->hasEngine) {
    task->hasEngine = 0;
    if (task->installed) task->ops.stop(task, true, false);
    CellQueueFree(task->cellQueue);
    task->cellQueue = nullptr;
    LineQueueFree(task->lineQueue);
    task->lineQueue = nullptr;
  }
  PassKindInstall(task, PassKindForLevel(level, task->form), false);
}

uint16_t GraphTaskPictureHeight(const GraphTask* task) {
  if (task->cellQueue) return task->cellQueue->y.pixelCount;
  if (!task->lineQueue) return 0;
  if (task->form == TaskFormYOfX) return task->lineQueue->otherPixels;
  return task->lineQueue->axis.pixelCount;
}
