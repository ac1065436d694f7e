#include "graphing/graph_status.h"

#include "platform/formatter.h"
#include "platform/memory.h"
#include "platform/str.h"
#include "platform/string_list.h"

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

GraphStatus* GraphStatusNew(ViewWindow* view, LayerCanvas* canvas, double xLow, double xHigh, double yLow,
                            double yHigh, uint16_t refineLevels) {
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
  GraphStatusText(status);
}

void GraphStatusStop(GraphStatus* status) {
  status->running = 0;
  GraphStatusText(status);
}

const char* GraphStatusCurrentText(const GraphStatus* status) {
  return status->stallText ? status->stallText : status->levelText;
}

int32_t GraphStatusCode(const GraphStatus* status) {
  return status->stallText ? status->stallCode : status->levelCode;
}
