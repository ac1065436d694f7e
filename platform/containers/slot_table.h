// SlotTable: hands out small integer indices for pointers (the native control ids of a window). Free slots
// form a chain through the table; a fresh table hands out 3, 2, 1, 0, then 7, 6, 5, 4, and a released index
// is handed out next. Indices are not checked: pass only indices the table handed out.
#pragma once
#include <cstdint>

struct SlotTable {
  int32_t slotCount;
  int32_t growStep;  // 4
  int32_t freeHead;  // -1 when no slot is free
  intptr_t* slots;   // a used slot holds a pointer, a free one the index of the next free slot
};

void SlotTableInit(SlotTable* table);
SlotTable* SlotTableNew();
void SlotTableFreeSlots(SlotTable* table);  // the storage; the table is left empty
void SlotTableDelete(SlotTable* table);     // the storage and a record from SlotTableNew
int32_t SlotTableStore(SlotTable* table, void* pointer);
void* SlotTableGet(const SlotTable* table, int32_t index);
void SlotTableRelease(SlotTable* table, int32_t index);
