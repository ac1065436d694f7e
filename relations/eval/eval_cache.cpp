/*
 * Decides for each stage whether the interpreter can skip it, through two function pointers chosen
 * when the cache is made. EvalCacheSetKeys names the cell; a query then answers true if the
 * registers already hold its values or saved ones could be copied into them, and a store after a
 * run marks them as held and saves them. EvalCacheResize makes the room for saving; without it a
 * slot still remembers its current key through live. Clearing, resetting and resizing leave
 * constantDone alone, since constants depend on no key.
 */
#include "relations/eval/eval_cache.h"

#include <algorithm>

#include "platform/memory/memory.h"

namespace {

void SlotInit(EvalCacheSlot* slot, uint16_t first, uint16_t count) {
  slot->first = first;
  slot->count = count;
  slot->saved = nullptr;
  slot->savedFlags = nullptr;
  slot->key = 0;
  slot->keyCapacity = 0;
  // With no registers there is nothing to compute or give back, so such a slot starts live, until
  // a resize or a new key clears the flag.
  slot->live = count == 0;
}

void SlotFreeSaved(EvalCacheSlot* slot) {
  // The set count comes from keyCapacity, so the pieces must be freed before the arrays go and the
  // capacity is zeroed.
  uint32_t sets = static_cast<uint32_t>(slot->keyCapacity) * slot->count;
  for (uint32_t i = 0; i < sets; ++i) IntervalSetFreePieces(&slot->saved[i]);
  MemFree(slot->saved);
  MemFree(slot->savedFlags);
  slot->saved = nullptr;
  slot->savedFlags = nullptr;
  slot->keyCapacity = 0;
}

// The saved sets of the current key, or null when the slot keeps none for it.
IntervalSet* SlotSavedSets(EvalCacheSlot* slot) {
  if (!slot->saved || slot->key >= slot->keyCapacity) return nullptr;
  // With 3 registers, key 2 owns the saved sets 6 to 8.
  return slot->saved + static_cast<uint32_t>(slot->key) * slot->count;
}

// The slot's registers must lie within the context's; a slot that does not fit is never trusted.
bool SlotFits(const EvalCacheSlot* slot, const EvalRegisters* registers) {
  // The sum is taken in 32 bits: in 16 bits, first 65535 and count 2 would wrap to 1 and pass.
  return static_cast<uint32_t>(slot->first) + slot->count <= registers->count;
}

bool SlotQuery(EvalCacheSlot* slot, EvalRegisters* registers) {
  if (slot->live) return true;
  IntervalSet* saved = SlotSavedSets(slot);
  // The flag matters because a key within capacity has initialized but possibly empty or outdated
  // sets until SlotStore has filled them.
  if (!saved || !slot->savedFlags[slot->key] || !SlotFits(slot, registers)) return false;
  // Registers keep their storage (they only grow), so that giving back saved sets allocates nothing once
  // they have grown; the saved sets themselves are stored at their exact sizes.
  for (uint16_t i = 0; i < slot->count; ++i) IntervalSetCopy(&saved[i], &registers->sets[slot->first + i]);
  return true;
}

void SlotStore(EvalCacheSlot* slot, EvalRegisters* registers) {
  // Set even when nothing can be saved, so a key beyond the capacity is still reused until the key
  // changes.
  slot->live = 1;
  IntervalSet* saved = SlotSavedSets(slot);
  if (!saved || !SlotFits(slot, registers)) return;
  IntervalSetsCopy(registers->sets + slot->first, saved, slot->count);
  slot->savedFlags[slot->key] = 1;
}

void SlotResize(EvalCacheSlot* slot, uint16_t keys) {
  slot->live = 0;
  if (slot->count == 0) return;
  uint32_t oldSets = static_cast<uint32_t>(slot->keyCapacity) * slot->count;
  uint32_t newSets = static_cast<uint32_t>(keys) * slot->count;
  // Shrinking drops whole keys from the end, and their pieces must go before the reallocation
  // loses the records: from 10 keys to 4 with 3 registers, sets 12 to 29 are freed.
  for (uint32_t i = newSets; i < oldSets; ++i) IntervalSetFreePieces(&slot->saved[i]);
  if (keys == 0) {
    MemFree(slot->saved);
    MemFree(slot->savedFlags);
    slot->saved = nullptr;
    slot->savedFlags = nullptr;
    slot->keyCapacity = 0;
    return;
  }
  slot->saved = static_cast<IntervalSet*>(MemRealloc(slot->saved, static_cast<int32_t>(newSets * sizeof(IntervalSet))));
  // Records gained by growing hold no valid set yet; later copies into them and the final free
  // rely on this initialization.
  for (uint32_t i = oldSets; i < newSets; ++i) IntervalSetInit(&slot->saved[i]);
  slot->savedFlags = static_cast<uint8_t*>(MemRealloc(slot->savedFlags, keys));
  // Sets of surviving keys keep their storage, but no key counts as saved any more.
  std::fill(slot->savedFlags, slot->savedFlags + keys, uint8_t{0});
  slot->keyCapacity = keys;
}

void SlotClear(EvalCacheSlot* slot) {
  if (!slot->saved) return;
  slot->live = 0;
  // Only the flags are wiped; the sets keep their pieces for the next store.
  std::fill(slot->savedFlags, slot->savedFlags + slot->keyCapacity, uint8_t{0});
}

void SlotSetKey(EvalCacheSlot* slot, uint16_t key, uint8_t* unchanged) {
  // A repeated key costs nothing while the registers are live. Otherwise the slot's values must be
  // found again, so the stage that depends on both keys can't be skipped either.
  if (slot->live && slot->key == key) return;
  slot->key = key;
  slot->live = 0;
  *unchanged = 0;
}

// A slot's share of a resize: one set record and its first piece per key and register, and a byte per key.
void SlotSizeNeed(const EvalCacheSlot* slot, uint16_t keys, uint32_t* largest, uint32_t* total) {
  if (slot->count == 0) return;
  // Computed in 64 bits and capped at UINT32_MAX: 65535 keys of 65535 registers are already
  // 4294836225 sets, before the size of a record is counted.
  uint64_t block = static_cast<uint64_t>(keys) * slot->count * sizeof(IntervalSet);
  *largest = static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(*largest, block), UINT32_MAX));
  // Shrinking adds no bytes, and the unsigned total must not receive a negative difference.
  if (keys < slot->keyCapacity) return;
  uint64_t perKey = static_cast<uint64_t>(slot->count) * (sizeof(IntervalSet) + sizeof(IntervalPiece)) + 1;
  uint64_t added = static_cast<uint64_t>(keys - slot->keyCapacity) * perKey;
  *total = static_cast<uint32_t>(std::min<uint64_t>(*total + added, UINT32_MAX));
}

bool StagedQuery(EvalCache* cache, uint16_t stage, EvalRegisters* registers) {
  switch (stage) {
    case EvalStageConstant: return cache->constantDone;
    // Asking can write registers: a saved key is copied back before the answer is true.
    case EvalStageColumn: return SlotQuery(&cache->a, registers);
    case EvalStageRow: return SlotQuery(&cache->b, registers);
    case EvalStageBoth: return cache->keysUnchanged;
    default: return false;
  }
}

void StagedStore(EvalCache* cache, uint16_t stage, EvalRegisters* registers) {
  switch (stage) {
    case EvalStageConstant: cache->constantDone = 1; break;
    case EvalStageColumn: SlotStore(&cache->a, registers); break;
    case EvalStageRow: SlotStore(&cache->b, registers); break;
    case EvalStageBoth: cache->keysUnchanged = 1; break;  // its registers hold the values for these keys
    default: break;
  }
}

bool KeylessQuery(EvalCache* cache, uint16_t stage, EvalRegisters*) {
  if (stage == EvalStageConstant) return cache->constantDone;
  // ConstantStore never raises keysUnchanged, so here it comes from EvalCacheSetKeys alone.
  return stage == EvalStageColumn && cache->keysUnchanged;
}

bool ConstOnlyQuery(EvalCache* cache, uint16_t stage, EvalRegisters*) {
  return stage == EvalStageConstant && cache->constantDone;
}

void ConstantStore(EvalCache* cache, uint16_t stage, EvalRegisters*) {
  if (stage == EvalStageConstant) cache->constantDone = 1;
}

bool DisabledQuery(EvalCache*, uint16_t, EvalRegisters*) { return false; }
void DisabledStore(EvalCache*, uint16_t, EvalRegisters*) {}

EvalCache* NewCache(EvalStageQuery query, EvalStageStore store, uint16_t firstA, uint16_t countA, uint16_t firstB,
                    uint16_t countB) {
  auto* cache = static_cast<EvalCache*>(MemAlloc(sizeof(EvalCache)));
  // The own pair is never changed afterwards, which lets EvalCacheEnable undo any number of
  // disables.
  cache->query = cache->ownQuery = query;
  cache->store = cache->ownStore = store;
  SlotInit(&cache->a, firstA, countA);
  SlotInit(&cache->b, firstB, countB);
  cache->constantDone = 0;
  cache->keysUnchanged = 0;
  return cache;
}

}  // namespace

// The ranges are read here and not kept, so they need not outlive the call.
EvalCache* EvalCacheNewStaged(const StageRange* rangeA, const StageRange* rangeB) {
  return NewCache(StagedQuery, StagedStore, rangeA->first, rangeA->count, rangeB->first, rangeB->count);
}

EvalCache* EvalCacheNewKeyless() { return NewCache(KeylessQuery, ConstantStore, 0, 0, 0, 0); }

EvalCache* EvalCacheNewConstOnly() { return NewCache(ConstOnlyQuery, ConstantStore, 0, 0, 0, 0); }

void EvalCacheFree(EvalCache* cache) {
  if (!cache) return;
  SlotFreeSaved(&cache->a);
  SlotFreeSaved(&cache->b);
  MemFree(cache);
}

void EvalCacheResize(EvalCache* cache, uint16_t columns, uint16_t rows) {
  cache->keysUnchanged = 0;
  SlotResize(&cache->a, columns);
  SlotResize(&cache->b, rows);
}

void EvalCacheSizeNeed(const EvalCache* cache, uint16_t columns, uint16_t rows, uint32_t* largest, uint32_t* total) {
  SlotSizeNeed(&cache->a, columns, largest, total);
  SlotSizeNeed(&cache->b, rows, largest, total);
}

void EvalCacheClear(EvalCache* cache) {
  cache->keysUnchanged = 0;
  SlotClear(&cache->a);
  SlotClear(&cache->b);
}

void EvalCacheSetKeys(EvalCache* cache, uint16_t column, uint16_t row) {
  // Starts as unchanged, and either slot can only clear it. Going from cell (3, 5) to (3, 6) keeps
  // a live slot A, but slot B loses its registers and the flag drops to 0.
  cache->keysUnchanged = 1;
  SlotSetKey(&cache->a, column, &cache->keysUnchanged);
  SlotSetKey(&cache->b, row, &cache->keysUnchanged);
}

// Passes each slot the key it already has, so keysUnchanged ends as 1 only if both slots are live.
void EvalCacheSyncKeys(EvalCache* cache) { EvalCacheSetKeys(cache, cache->a.key, cache->b.key); }

// Drops only the claim that the registers are current. Saved sets and their flags stay, so a saved
// key is copied back at the next query instead of being computed.
void EvalCacheReset(EvalCache* cache) {
  cache->keysUnchanged = 0;
  cache->a.live = 0;
  cache->b.live = 0;
}

// Swaps the operations only; flags, keys and saved sets wait untouched for EvalCacheEnable.
void EvalCacheDisable(EvalCache* cache) {
  cache->query = DisabledQuery;
  cache->store = DisabledStore;
}

void EvalCacheEnable(EvalCache* cache) {
  cache->query = cache->ownQuery;
  cache->store = cache->ownStore;
}
