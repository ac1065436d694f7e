/*
 * Keeps pointers in an array whose index is the handle, with the free slots linked through the
 * same array. Storing pops the head of that chain, and the table grows only when the chain is
 * empty. Releasing pushes the slot back as the new head.
 */
#include "platform/containers/slot_table.h"

#include "platform/memory/alloc_size.h"
#include "platform/memory/memory.h"

namespace {

constexpr int32_t kGrowStep = 4;

// New slots are chained from the top down, so that the highest new index is handed out first.
void Grow(SlotTable* table) {
  int64_t newEnd = static_cast<int64_t>(table->slotCount) + table->growStep;
  table->slots =
      static_cast<intptr_t*>(MemRealloc(table->slots, AllocSize(static_cast<uint64_t>(newEnd), sizeof(intptr_t))));
  int32_t end = static_cast<int32_t>(newEnd);
  // From 4 slots to 8, slot 4 ends the chain with -1, 5 links to 4, 6 to 5, 7 to 6, and 7 becomes
  // the head.
  table->slots[table->slotCount] = -1;
  for (int32_t i = table->slotCount + 1; i < end; ++i) table->slots[i] = i - 1;
  table->freeHead = end - 1;
  table->slotCount = end;
}

}  // namespace

void SlotTableInit(SlotTable* table) {
  table->slotCount = 0;
  table->growStep = kGrowStep;
  table->freeHead = -1;
  table->slots = nullptr;
}

SlotTable* SlotTableNew() {
  SlotTable* table = static_cast<SlotTable*>(MemAlloc(sizeof(SlotTable)));
  SlotTableInit(table);
  return table;
}

void SlotTableFreeSlots(SlotTable* table) {
  MemFree(table->slots);
  SlotTableInit(table);
}

void SlotTableDelete(SlotTable* table) {
  if (!table) return;
  MemFree(table->slots);
  MemFree(table);
}

int32_t SlotTableStore(SlotTable* table, void* pointer) {
  if (table->freeHead < 0) Grow(table);
  int32_t index = table->freeHead;
  // The link must be read before the pointer overwrites it.
  table->freeHead = static_cast<int32_t>(table->slots[index]);
  table->slots[index] = reinterpret_cast<intptr_t>(pointer);
  return index;
}

void* SlotTableGet(const SlotTable* table, int32_t index) { return reinterpret_cast<void*>(table->slots[index]); }

void SlotTableRelease(SlotTable* table, int32_t index) {
  // Release an index only once: a second release right after the first would link the slot to
  // itself.
  table->slots[index] = table->freeHead;
  table->freeHead = index;
}
