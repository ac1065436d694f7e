// PtrStack: a stack of pointers on a DynArray (growth 4). The stack does not own what it holds.
#pragma once
#include <cstdint>

#include "platform/containers/dyn_array.h"

struct PtrStack {
  DynArray items;
};

void PtrStackInit(PtrStack* stack);
void PtrStackPush(PtrStack* stack, void* item);
void* PtrStackTop(const PtrStack* stack);        // null when empty
void PtrStackPop(PtrStack* stack);               // drop the top; nothing when empty
void PtrStackPopN(PtrStack* stack, uint32_t n);  // at most the count
uint32_t PtrStackCount(const PtrStack* stack);
void PtrStackFree(PtrStack* stack);  // the storage
