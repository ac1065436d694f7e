#include "graphing/graph_status.h"

#include "graphing/cell_mask.h"
#include "graphing/cell_queue.h"
#include "graphing/graph_task.h"
#include "graphing/layer_canvas.h"
#include "platform/formatter.h"
#include "platform/memory.h"
#include "platform/str.h"
#include "platform/string_list.h"
#include "platform/timer_queue.h"

namespace {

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
  if (level < 0) {
    uint16_t entry = status->running ? kTextVerifying : kTextVerifyingHalted;
    return {FormatNewString(StringListGet(entry), static_cast<int32_t>(-level)), code};
  }
  uint16_t entry = status->running ? kTextRefining : kTextHaltedAt;
  return {FormatNewString(StringListGet(entry), status->maxBlock, status->maxBlock), code};
}

}  // namespace

bool GraphPictureFits(int32_t width, int32_t height, uint16_t refineLevels) {
  if (refineLevels < 1 || refineLevels > GraphMaxRefineLevels) return false;
  int32_t block = 1 << refineLevels;
  return width > 0 && height > 0 && width % block == 0 && height % block == 0;
}

GraphStatus* GraphStatusNew(ViewWindow* view, LayerCanvas* canvas, double xLow, double xHigh, double yLow,
                            double yHigh, uint16_t refineLevels) {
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
  uint16_t block = static_cast<uint16_t>(1u << refineLevels);
  status->maxBlock = status->minBlock = status->initialBlock = block;
  status->initialLevel = status->highestLevel = static_cast<int16_t>(refineLevels);
  status->canvasBytes = canvas ? LayerCanvasBytes(canvas) : 0;
  status->levelText = StrDuplicate("");
  GraphStatusText(status);
  return status;
}

void GraphStatusFree(GraphStatus* status) {
  if (!status) return;
  MemFree(status->tasks);
  StrFree(status->stallText);
  StrFree(status->levelText);
  MemFree(status);
}

void GraphStatusText(GraphStatus* status) {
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
  GraphStatusText(status);
}

void GraphStatusStop(GraphStatus* status) {
  status->running = 0;
  for (uint16_t i = 0; i < status->taskCount; ++i) GraphTaskStopwatchStop(status->tasks[i]);
  GraphStatusText(status);
}

const char* GraphStatusCurrentText(const GraphStatus* status) {
  return status->stallText ? status->stallText : status->levelText;
}

int32_t GraphStatusCode(const GraphStatus* status) {
  return status->stallText ? status->stallCode : status->levelCode;
}

void GraphStatusRefresh(GraphStatus* status) {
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
  if (!any) {
    maxBlock = minBlock = status->initialBlock;
    highest = status->initialLevel;
  }
  status->maxBlock = maxBlock;
  status->minBlock = minBlock;
  status->anyActive = any ? 1 : 0;
  status->explicitActive = anyExplicit ? 1 : 0;
  if (highest == status->highestLevel) return;
  status->highestLevel = highest;
  GraphStatusText(status);
}

void GraphStatusStallText(GraphStatus* status) {
  bool all = status->taskCount > 0;
  for (uint16_t i = 0; i < status->taskCount && all; ++i) all = status->tasks[i]->memoryStall != 0;
  StrFree(status->stallText);
  status->stallText = all ? StrDuplicate(StringListGet(kTextMemoryStall)) : nullptr;
  status->stallCode = all ? GraphStatusCodeMemoryStall : 0;
}

void GraphStatusRunTick(GraphStatus* status, SliceParams* params) {
  if (status->highestLevel < kLevelAborted + 1) return;
  bool ran = false;
  for (int32_t i = static_cast<int32_t>(status->taskCount) - 1; i >= 0; --i)
    if (GraphTaskTick(status->tasks[i], params)) ran = true;
  if (ran) return;
  GraphStatusRefresh(status);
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
  for (uint16_t i = 0; i < status->taskCount; ++i) sum += GraphTaskBytes(status->tasks[i]) - status->tasks[i]->layerBytes;
  return static_cast<int32_t>(sum);
}

bool GraphStatusMeanRate(const GraphStatus* status, double* rate) {
  *rate = 0.0;
  if (status->taskCount == 0) return false;
  double sum = 0.0;
  for (uint16_t i = 0; i < status->taskCount; ++i) {
    if (status->tasks[i]->slices <= 1) return false;
    sum += status->tasks[i]->rate;
  }
  *rate = sum / status->taskCount;
  return true;
}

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
    uint16_t n = task->cellQueue ? static_cast<uint16_t>(2 + task->cellQueue->dims) : 2;
    if (n > most) most = n;
  }
  return most;
}
