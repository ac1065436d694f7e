// Stage caches of the interval evaluator: before each stage of a staged program the interpreter asks the cache
// whether the stage's registers already hold (or have just been given back) the values for the current cell,
// and skips the stage when they do; after a stage it stores them. Slot A keeps the column-only stage per column
// key, slot B the row-only stage per row key; the stage of both stays in its registers until the keys change, so
// runs that bind only other variables skip it. Set the keys for every cell before running.
#pragma once
#include <cstdint>

#include "relations/eval/compiled_relation.h"
#include "relations/eval/eval_context.h"

struct EvalCache;

using EvalStageQuery = bool (*)(EvalCache* cache, uint16_t stage, EvalRegisters* registers);
using EvalStageStore = void (*)(EvalCache* cache, uint16_t stage, EvalRegisters* registers);

enum EvalStage : uint16_t {
  EvalStageConstant = 0,
  EvalStageColumn = 1,  // depends only on the column variable
  EvalStageRow = 2,     // depends only on the row variable
  EvalStageBoth = 3,    // depends on both: skipped while both keys are unchanged since it last ran
};

struct EvalCacheSlot {
  uint16_t first;          // first register
  uint16_t count;          // registers
  IntervalSet* saved;      // keyCapacity x count sets, key-major; null before the first resize
  uint8_t* savedFlags;     // one byte per key: its sets are saved
  uint16_t key;
  uint16_t keyCapacity;
  uint8_t live;            // the registers hold the values for the current key
};

struct EvalCache {
  EvalStageQuery query;  // the current operations
  EvalStageStore store;
  EvalStageQuery ownQuery;  // the cache's own, restored by EvalCacheEnable
  EvalStageStore ownStore;
  EvalCacheSlot a;  // keyed by column
  EvalCacheSlot b;  // keyed by row
  uint8_t constantDone;
  uint8_t keysUnchanged;
};

EvalCache* EvalCacheNewStaged(const StageRange* rangeA, const StageRange* rangeB);
EvalCache* EvalCacheNewKeyless();
EvalCache* EvalCacheNewConstOnly();
void EvalCacheFree(EvalCache* cache);

inline bool EvalCacheQuery(EvalCache* cache, uint16_t stage, EvalRegisters* registers) {
  return cache->query(cache, stage, registers);
}
inline void EvalCacheStore(EvalCache* cache, uint16_t stage, EvalRegisters* registers) {
  cache->store(cache, stage, registers);
}

// Room for that many keys in each slot with registers; every saved set is forgotten.
void EvalCacheResize(EvalCache* cache, uint16_t columns, uint16_t rows);
// What a resize to that many keys would take: the largest single block, and the bytes added in total.
void EvalCacheSizeNeed(const EvalCache* cache, uint16_t columns, uint16_t rows, uint32_t* largest, uint32_t* total);
void EvalCacheClear(EvalCache* cache);
void EvalCacheSetKeys(EvalCache* cache, uint16_t column, uint16_t row);
void EvalCacheSyncKeys(EvalCache* cache);
void EvalCacheReset(EvalCache* cache);
void EvalCacheDisable(EvalCache* cache);  // queries answer false, stores do nothing
void EvalCacheEnable(EvalCache* cache);
