/*
 * Keeps pointers by value in a DynArray, the top being the last element; popping only lowers the
 * count, so the storage stays for later pushes.
 */
#include "platform/containers/ptr_stack.h"

namespace {
constexpr uint16_t kGrowBy = 4;
}

void PtrStackInit(PtrStack* stack) { DynArrayInit(&stack->items, sizeof(void*), kGrowBy); }

void PtrStackPush(PtrStack* stack, void* item) { DynArrayAppend(&stack->items, &item); }

void* PtrStackTop(const PtrStack* stack) {
  if (stack->items.count == 0) return nullptr;
  void* top;
  DynArrayCopyItem(&stack->items, stack->items.count - 1, &top);
  return top;
}

void PtrStackPop(PtrStack* stack) {
  if (stack->items.count > 0) --stack->items.count;
}

void PtrStackPopN(PtrStack* stack, uint32_t n) {
  // Popping 5 from a stack of 3 gives 0; the test keeps the unsigned subtraction from wrapping.
  stack->items.count = n >= stack->items.count ? 0 : stack->items.count - n;
}

uint32_t PtrStackCount(const PtrStack* stack) { return stack->items.count; }

void PtrStackFree(PtrStack* stack) { DynArrayFreeItems(&stack->items); }
