/*
 * Keeps the state shared by the graphing tasks of one view: their common level, block sizes, work
 * total, and the status text with its code. GraphStatusRunTick lets only tasks at the highest
 * level run, so the tasks move through the levels together; once none runs, GraphStatusRefresh
 * works out the level anew. Changes to the task list or to a task's activity go through functions
 * here that refresh these values afterwards. A memory stall text, when present, takes the place of
 * the level text.
 */
#include "graphing/graph_status.h"

#include "graphing/cell_mask.h"
#include "graphing/cell_queue.h"
#include "graphing/graph_task.h"
#include "graphing/layer_canvas.h"
#include "platform/text/formatter.h"
#include "platform/memory/memory.h"
#include "platform/text/str.h"
#include "platform/resources/string_list.h"
#include "platform/events/deadline.h"

namespace {

// Levels fall as work proceeds, and these two lie at the bottom. Finished is the lower one, so a
// maximum over the active tasks is finished only if each of them is, and one aborted task among
// finished ones gives aborted.
constexpr int16_t kLevelAborted = -32767;
constexpr int16_t kLevelFinished = -32768;

// String-list entries of the status texts.
constexpr uint16_t kTextFinished = 160;
constexpr uint16_t kTextAborted = 161;
constexpr uint16_t kTextWaiting = 162;
constexpr uint16_t kTextVerifying = 163;
constexpr uint16_t kTextRefining = 164;
constexpr uint16_t kTextIdle = 165;
constexpr uint16_t kTextVerifyingHalted = 166;
constexpr uint16_t kTextHaltedAt = 189;
constexpr uint16_t kTextMemoryStall = 190;

struct LevelText {
  char* text;
  int32_t code;
};

// The text is a new string that the caller must free. The code is the level plus 100 while running
// or plus 200 while halted: level 5 gives 105 or 205, level -3 gives 97 or 197.
LevelText ComposeLevelText(const GraphStatus* status) {
  int16_t level = status->highestLevel;
  int32_t code = level + (status->running ? 100 : 200);
  if (level == kLevelFinished)
    return {StrDuplicate(StringListGet(status->running ? kTextFinished : kTextIdle)), code};
  if (level == kLevelAborted) return {StrDuplicate(StringListGet(kTextAborted)), code};
  if (!status->anyActive) {
    if (status->running) return {StrDuplicate(StringListGet(kTextWaiting)), GraphStatusCodeWaiting};
    return {StrDuplicate(StringListGet(kTextIdle)), GraphStatusCodeIdle};
  }
  // Negative levels are those of verifying, shown without their sign. The finished and aborted
  // values are negative too, so they have to be sorted out first.
  if (level < 0) {
    uint16_t entry = status->running ? kTextVerifying : kTextVerifyingHalted;
    return {FormatNewString(StringListGet(entry), static_cast<int32_t>(-level)), code};
  }
  uint16_t entry = status->running ? kTextRefining : kTextHaltedAt;
  return {FormatNewString(StringListGet(entry), status->maxBlock, status->maxBlock), code};
}

// A slice's erased blocks go straight to the layer while the task is alone at the finest block; beside a task
// at a finer block or an explicit one the canvas is recomputed, unless only one layer shows.
LayerModeFn SliceLayerMode(const GraphStatus* status, const GraphTask* task) {
  if (status->minBlock < task->blockSize || status->explicitActive)
    return status->canvas->visibleCount == 1 ? LayerModeBlock : LayerModeRecompute;
  return task->blockSize < 2 ? LayerModePixel : LayerModeBlock;
}

// One tick of a task: active tasks below the highest level wait for the others. True when the task ran.
bool TickTask(GraphStatus* status, GraphTask* task, SliceParams* params) {
  // With tasks at levels 5 and 4, only the first runs until it has come down to 4.
  if (!task->active || task->level < status->highestLevel) return false;
  uint8_t stalled = task->memoryStall;
  // totalWork is a running sum: activating a task adds its remaining work, a tick adds what
  // GraphTaskTick returns, and deactivating takes the remainder off.
  status->totalWork += GraphTaskTick(task, params, SliceLayerMode(status, task));
  if (task->memoryStall != stalled) GraphStatusStallText(status);
  return true;
}

}  // namespace

GraphStatus* GraphStatusNew(ViewWindow* view, LayerCanvas* canvas, double xLow, double xHigh, double yLow,
                            double yHigh, uint16_t refineLevels) {
  // Returns null for a level count outside 1 to GraphMaxRefineLevels or a picture that does not
  // fit; both tests come before the allocation, so nothing needs undoing.
  if (refineLevels < 1 || refineLevels > GraphMaxRefineLevels) return nullptr;
  if (canvas && !GraphPictureFits(canvas->width, canvas->height, refineLevels)) return nullptr;
  auto* status = static_cast<GraphStatus*>(MemAlloc(sizeof(GraphStatus)));
  *status = GraphStatus{};
  status->view = view;
  status->canvas = canvas;
  status->xLow = xLow;
  status->xHigh = xHigh;
  status->yLow = yLow;
  status->yHigh = yHigh;
  status->recordBytes = GraphStatusRecordBytes;
  // The starting block is two to the number of levels: 4 levels give blocks of 16.
  uint16_t block = static_cast<uint16_t>(1u << refineLevels);
  status->maxBlock = status->minBlock = status->initialBlock = block;
  status->initialLevel = status->highestLevel = static_cast<int16_t>(refineLevels);
  status->canvasBytes = canvas ? LayerCanvasBytes(canvas) : 0;
  status->levelText = StrDuplicate("");
  GraphStatusText(status);
  return status;
}

// Frees the array of task pointers but not the tasks, which GraphStatusRemoveTask releases; the
// canvas is left alone as well.
void GraphStatusFree(GraphStatus* status) {
  if (!status) return;
  MemFree(status->tasks);
  StrFree(status->stallText);
  StrFree(status->levelText);
  MemFree(status);
}

GraphTask* GraphStatusAddTask(GraphStatus* status, uint16_t index, const ExprNode* tree, int16_t xVar,
                              int16_t yVar) {
  const GraphTaskPlace place{status->canvas, status->xLow, status->xHigh, status->yLow, status->yHigh,
                             status->initialLevel};
  GraphTask* task = GraphTaskNew(&place, tree, xVar, yVar);
  if (!task) return nullptr;  // the picture does not fit the levels: the status is left unchanged
  task->status = status;
  // An index past the end appends the task.
  if (index > status->taskCount) index = status->taskCount;
  auto bytes = static_cast<int32_t>((status->taskCount + 1u) * sizeof(GraphTask*));
  status->tasks = static_cast<GraphTask**>(MemRealloc(status->tasks, bytes));
  // Moves the later entries up from the end, so none is overwritten before it has been copied.
  for (uint16_t i = status->taskCount; i > index; --i) status->tasks[i] = status->tasks[i - 1];
  status->tasks[index] = task;
  ++status->taskCount;
  GraphStatusRefresh(status);
  // The stall text needs every task stalled, so one more task can change the answer.
  GraphStatusStallText(status);
  status->canvasBytes = LayerCanvasBytes(status->canvas);
  return task;
}

void GraphStatusRemoveTask(GraphStatus* status, GraphTask* task) {
  // Comes first, while the task's remaining count can still be taken off totalWork.
  GraphStatusDeactivateTask(status, task);
  GraphTaskFree(task);
  uint16_t i = 0;
  while (i < status->taskCount && status->tasks[i] != task) ++i;
  if (i < status->taskCount) {
    for (; i + 1 < status->taskCount; ++i) status->tasks[i] = status->tasks[i + 1];
    --status->taskCount;
  }
  status->canvasBytes = LayerCanvasBytes(status->canvas);
  GraphStatusRefresh(status);
  GraphStatusStallText(status);
  // The record itself goes last, after the task has left the list and the totals no longer refer
  // to it. The caller's pointer is invalid from here on.
  MemFree(task);
}

void GraphStatusActivateTask(GraphStatus* status, GraphTask* task) {
  // A second activation would add the remaining work to the total twice.
  if (task->active) return;
  GraphTaskActivate(task);
  status->totalWork += task->remaining;
  if (status->running && task->hasEngine) GraphTaskStopwatchStart(task);
  GraphStatusRefresh(status);
}

void GraphStatusDeactivateTask(GraphStatus* status, GraphTask* task) {
  if (!task->active) return;
  GraphTaskDeactivate(task);
  status->totalWork -= task->remaining;
  GraphStatusRefresh(status);
}

void GraphStatusText(GraphStatus* status) {
  // The new text is composed before the old one is freed, and the status owns it. Pointers from
  // GraphStatusCurrentText do not survive this call.
  LevelText composed = ComposeLevelText(status);
  StrFree(status->levelText);
  status->levelText = composed.text;
  status->levelCode = composed.code;
}

void GraphStatusStart(GraphStatus* status) {
  status->running = 1;
  for (uint16_t i = 0; i < status->taskCount; ++i) {
    GraphTask* task = status->tasks[i];
    if (task->active && task->hasEngine) GraphTaskStopwatchStart(task);
  }
  // Text and code depend on running, and GraphStatusRefresh recomposes them only on a change of
  // level, so it is done here directly.
  GraphStatusText(status);
}

void GraphStatusStop(GraphStatus* status) {
  status->running = 0;
  for (uint16_t i = 0; i < status->taskCount; ++i) GraphTaskStopwatchStop(status->tasks[i]);
  GraphStatusText(status);
}

// The string stays the status's property; the caller must not free it.
const char* GraphStatusCurrentText(const GraphStatus* status) {
  return status->stallText ? status->stallText : status->levelText;
}

int32_t GraphStatusCode(const GraphStatus* status) {
  return status->stallText ? status->stallCode : status->levelCode;
}

void GraphStatusRefresh(GraphStatus* status) {
  // Starting values that the first active task replaces: a block of 8 sets both to 8, and a
  // further task with 4 lowers only the minimum.
  uint16_t maxBlock = 0, minBlock = 0x4000;
  int16_t highest = kLevelFinished;
  bool any = false, anyExplicit = false;
  for (uint16_t i = 0; i < status->taskCount; ++i) {
    const GraphTask* task = status->tasks[i];
    if (!task->active) continue;
    any = true;
    if (task->blockSize > maxBlock) maxBlock = task->blockSize;
    if (task->blockSize < minBlock) minBlock = task->blockSize;
    if (task->level > highest) highest = task->level;
    if (task->form != 0) anyExplicit = true;
  }
  // With no active task the starting block and level are reported, not the finished level the loop
  // began with.
  if (!any) {
    maxBlock = minBlock = status->initialBlock;
    highest = status->initialLevel;
  }
  status->maxBlock = maxBlock;
  status->minBlock = minBlock;
  status->anyActive = any ? 1 : 0;
  status->explicitActive = anyExplicit ? 1 : 0;
  // The block sizes and flags are already stored at this point, because SliceLayerMode and
  // GraphStatusRunTick need them even when the level stays the same.
  if (highest == status->highestLevel) return;
  status->highestLevel = highest;
  GraphStatusText(status);
}

void GraphStatusStallText(GraphStatus* status) {
  // Inactive tasks count too. An empty list is not a stall, and one task that is not stalled ends
  // the search and clears the text.
  bool all = status->taskCount > 0;
  for (uint16_t i = 0; i < status->taskCount && all; ++i) all = status->tasks[i]->memoryStall != 0;
  StrFree(status->stallText);
  status->stallText = all ? StrDuplicate(StringListGet(kTextMemoryStall)) : nullptr;
  status->stallCode = all ? GraphStatusCodeMemoryStall : 0;
}

void GraphStatusRunTick(GraphStatus* status, SliceParams* params) {
  // True for exactly the aborted and finished levels, where no task is left to run.
  if (status->highestLevel < kLevelAborted + 1) return;
  bool ran = false;
  // The counter is signed because the loop ends at -1.
  for (int32_t i = static_cast<int32_t>(status->taskCount) - 1; i >= 0; --i)
    if (TickTask(status, status->tasks[i], params)) ran = true;
  // If no task ran, each one is inactive or already below the highest level, so the level must be
  // worked out again before the next tick can do anything.
  if (ran) return;
  GraphStatusRefresh(status);
  // The canvas takes a new block size only when the active tasks agree on it; while they differ it
  // keeps the one it has.
  if (status->maxBlock == status->minBlock && status->maxBlock != 0)
    LayerCanvasSetBlockSize(status->canvas, static_cast<int16_t>(status->maxBlock),
                            static_cast<int16_t>(status->maxBlock));
}

void GraphStatusAbortAll(GraphStatus* status) {
  for (uint16_t i = 0; i < status->taskCount; ++i) GraphTaskAbort(status->tasks[i]);
  GraphStatusRefresh(status);
}

uint32_t GraphStatusEvaluations(const GraphStatus* status) {
  uint32_t sum = 0;
  for (uint16_t i = 0; i < status->taskCount; ++i) sum += status->tasks[i]->totalEvaluations;
  return sum;
}

int32_t GraphStatusBytes(const GraphStatus* status) {
  int64_t sum = status->recordBytes + status->canvasBytes;
  // The canvas bytes already include the layers, so each task's layer is taken off: with 1000 for
  // the canvas and a task of 500, of which 300 is its layer, the two add 1200.
  for (uint16_t i = 0; i < status->taskCount; ++i) sum += GraphTaskBytes(status->tasks[i]) - status->tasks[i]->layerBytes;
  return static_cast<int32_t>(sum);
}

bool GraphStatusMeanRate(const GraphStatus* status, double* rate) {
  *rate = 0.0;
  if (status->taskCount == 0) return false;
  double sum = 0.0;
  for (uint16_t i = 0; i < status->taskCount; ++i) {
    // One task with fewer than two slices makes the mean unavailable; the caller then gets false
    // and a rate of 0.
    if (status->tasks[i]->slices <= 1) return false;
    sum += status->tasks[i]->rate;
  }
  *rate = sum / status->taskCount;
  return true;
}

// Slice times are added up, while the graphing time is that of the longest task: slices of 300 and
// 200 ms give 500, graphing times of 300 and 500 ms give 500. A stopwatch still going is included.
void GraphStatusTimes(const GraphStatus* status, int32_t* sliceMs, int32_t* graphingMs) {
  *sliceMs = 0;
  *graphingMs = 0;
  for (uint16_t i = 0; i < status->taskCount; ++i) {
    const GraphTask* task = status->tasks[i];
    *sliceMs += task->sliceMs;
    int32_t ms = task->graphingMs + (task->stopwatch ? DeadlineElapsed(task->stopwatch) : 0);
    if (ms > *graphingMs) *graphingMs = ms;
  }
}

// Entry 0 counts tasks with a line queue or a cell queue outside mask mode, entry 1 those in mask
// mode. Entries 2 and 3 split entry 1 by whether the mask has no bits or has them, so the four do
// not add up to the number of tasks.
void GraphStatusQueueModes(const GraphStatus* status, uint16_t counts[4]) {
  for (int k = 0; k < 4; ++k) counts[k] = 0;
  for (uint16_t i = 0; i < status->taskCount; ++i) {
    const GraphTask* task = status->tasks[i];
    const CellQueue* queue = task->cellQueue;
    if (task->lineQueue || (queue && !queue->maskMode)) {
      ++counts[0];
    } else if (queue) {
      ++counts[1];
      const CellMask* mask = queue->walk.mask;
      ++counts[mask && mask->bits ? 3 : 2];
    }
  }
}

uint16_t GraphStatusMaxVariables(const GraphStatus* status) {
  uint16_t most = 0;
  for (uint16_t i = 0; i < status->taskCount; ++i) {
    const GraphTask* task = status->tasks[i];
    // The two axes count as variables, and a cell queue adds its dims: 3 of them give 5. A task
    // without a cell queue counts 2, and an empty status gives 0.
    uint16_t n = task->cellQueue ? static_cast<uint16_t>(2 + task->cellQueue->dims) : 2;
    if (n > most) most = n;
  }
  return most;
}

bool GraphStatusHasWork(const GraphStatus* status) {
  for (uint16_t i = 0; i < status->taskCount; ++i) {
    const GraphTask* task = status->tasks[i];
    // A memory stall is not looked at, so a stalled task still counts as work.
    if (task->active && task->level > PassLevelAborted) return true;
  }
  return false;
}
