#include "app/doc_engine_state.h"

#include <bit>

#include "app/layer_bitmap_coder.h"
#include "graphing/graph_status.h"
#include "graphing/graph_task.h"
#include "graphing/layer_canvas.h"
#include "graphing/pass_kind.h"
#include "graphing/queue_state.h"
#include "graphing/task_after_load.h"
#include "platform/containers/byte_stream.h"

uint16_t DocTaskStateKind(const GraphTask* task) {
  if (!task->hasEngine) return QueueStateFinished;
  if (task->cellQueue) return CellQueueStateKind(task->cellQueue);
  if (task->lineQueue) return QueueStateLine;
  return QueueStateFinished;
}

void DocTaskStateWrite(ByteStream* out, GraphTask* task, const LayerBitmapProgress* progress) {
  uint16_t kind = DocTaskStateKind(task);
  ByteStreamWriteU16(out, kind);
  LayerBitmapEncodePort(out, task->layer->bitmap, progress);
  if (kind == QueueStateFinished) return;
  if (kind == QueueStateLine)
    LineQueueSaveState(out, task->lineQueue);
  else
    CellQueueSaveState(out, task->cellQueue, &LayerBitmapMaskCoder);
  ByteStreamWriteU16(out, task->blockSize);
  ByteStreamWriteU32(out, static_cast<uint32_t>(task->remaining));
  ByteStreamWriteI16(out, task->level);
  ByteStreamWriteU8(out, static_cast<uint8_t>(task->kind));
  task->ops.saveState(out, task);
}

namespace {

uint16_t QueueCellSize(const GraphTask* task) {
  return task->cellQueue ? task->cellQueue->x.cellSize : task->lineQueue->axis.cellSize;
}

// The header must name the level the loaded queue is at: refining, the queue's cell size as block and its
// log2 as level; verifying, block 0 and a level the verifying passes reach; the kind the level and form
// call for; no negative work.
bool TaskHeaderFits(const GraphTask* task, uint16_t block, int32_t remaining, int16_t level, uint8_t kind) {
  if (remaining < 0 || kind != PassKindForLevel(level, task->form)) return false;
  if (level >= 0) {
    uint16_t cellSize = QueueCellSize(task);
    return block == cellSize && level == std::countr_zero(cellSize);
  }
  return block == 0 && level >= -static_cast<int16_t>(VerifyMaxPiecesLog2);
}

}  // namespace

bool DocTaskStateRead(ByteStream* in, GraphTask* task) {
  uint16_t kind = ByteStreamReadU16(in);
  if (ByteStreamFailed(in) || kind > QueueStateLine || !task->layer) return false;
  // The kind must fit the queue the task was rebuilt with; a finished record fits every task.
  bool hasCell = task->hasEngine && task->cellQueue;
  bool hasLine = task->hasEngine && task->lineQueue;
  if ((kind == QueueStateCellList || kind == QueueStateCellMask) && !hasCell) return false;
  if (kind == QueueStateLine && !hasLine) return false;
  if (!LayerBitmapDecodePort(in, task->layer->bitmap)) return false;
  RelationLayerRefreshPattern(task->layer);
  if (kind == QueueStateFinished) {
    task->remaining = 0;
    GraphTaskSetLevel(task, 0, PassLevelFinished);
    GraphTaskAfterLoad(task);
    return true;
  }
  bool queueLoaded = kind == QueueStateLine
                         ? LineQueueLoadState(in, task->lineQueue)
                         : CellQueueLoadState(in, task->cellQueue, kind, task->layer->bitmap, &LayerBitmapMaskCoder);
  if (!queueLoaded) return false;
  uint16_t block = ByteStreamReadU16(in);
  int32_t remaining = static_cast<int32_t>(ByteStreamReadU32(in));
  int16_t level = ByteStreamReadI16(in);
  uint8_t passKind = ByteStreamReadU8(in);
  if (ByteStreamFailed(in) || !TaskHeaderFits(task, block, remaining, level, passKind)) return false;
  bool verifying = level < 0;
  bool fits = task->cellQueue ? CellQueueStateFits(task->cellQueue, verifying)
                              : LineQueueStateFits(task->lineQueue, verifying);
  if (!fits) return false;
  // The stored kind is installed directly, not through GraphTaskSetLevel, which would turn a verifying level
  // into the aborted one before its record was read.
  task->blockSize = block;
  task->level = level;
  task->remaining = remaining;
  PassKindInstall(task, passKind, true);
  if (!task->ops.loadState(in, task)) return false;
  if (verifying && !GraphTaskVerifyAllowed()) GraphTaskAbort(task);
  GraphTaskAfterLoad(task);
  return true;
}

void DocStatusTasksWrite(ByteStream* out, GraphStatus* status, DocTaskKeepFn keep, void* data,
                         const LayerBitmapProgress* progress) {
  for (uint16_t i = 0; i < status->taskCount; ++i) {
    GraphTask* task = status->tasks[i];
    if (!keep || keep(task, data)) DocTaskStateWrite(out, task, progress);
  }
}

bool DocStatusTasksRead(ByteStream* in, GraphStatus* status) {
  for (uint16_t i = 0; i < status->taskCount; ++i)
    if (!DocTaskStateRead(in, status->tasks[i])) return false;
  return true;
}
