/*
 * Holds the shared storage in one file-wide record. Every getter calls EngineQueuesInit first, and
 * since that makes just the members still null, it can run repeatedly and the getters can come in
 * any order.
 */
#include "graphing/engine_queues.h"

#include "graphing/cell_queue.h"
#include "graphing/line_queue.h"
#include "platform/memory/block_pool.h"
#include "relations/interval/interval_set.h"

namespace {

constexpr uint16_t kPoolBlocksPerChunk = 64;
// Class n - 1 holds 4 + 4 x (n - 1) bytes, so 32 classes reach 128 bytes.
constexpr uint16_t kSpanArrayBase = 4;
constexpr uint16_t kSpanArrayStep = 4;
constexpr uint16_t kSpanArrayClasses = 32;
constexpr uint16_t kSpanArraysPerChunk = 5;

struct EngineQueueStorage {
  BlockPool* cells = nullptr;
  BlockPool* spanNodes = nullptr;
  SizeClassPool* spanArrays = nullptr;
  IntervalSet* spanScratch = nullptr;
};

EngineQueueStorage gStorage;

}  // namespace

void EngineQueuesInit() {
  // Without these tests a second call would replace a pool whose blocks are still in use.
  if (!gStorage.cells) gStorage.cells = BlockPoolNew(kPoolBlocksPerChunk, sizeof(Cell));
  if (!gStorage.spanNodes) gStorage.spanNodes = BlockPoolNew(kPoolBlocksPerChunk, sizeof(SpanNode));
  if (!gStorage.spanArrays)
    gStorage.spanArrays = SizeClassPoolNew(kSpanArrayBase, kSpanArrayStep, kSpanArraysPerChunk, kSpanArrayClasses);
  if (!gStorage.spanScratch) gStorage.spanScratch = IntervalSetNew();
}

BlockPool* EngineCellPool() {
  EngineQueuesInit();
  return gStorage.cells;
}

BlockPool* EngineSpanNodePool() {
  EngineQueuesInit();
  return gStorage.spanNodes;
}

SizeClassPool* EngineSpanArrayPool() {
  EngineQueuesInit();
  return gStorage.spanArrays;
}

IntervalSet* EngineSpanScratch() {
  EngineQueuesInit();
  return gStorage.spanScratch;
}
