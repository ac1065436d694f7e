/*
 * Hands out numbers from a stack of returned ids first, and from a rising counter when that stack
 * is empty.
 */
#include "platform/containers/id_allocator.h"

#include "platform/memory/memory.h"

namespace {
constexpr uint16_t kGrowBy = 16;
}

IdAllocator* IdAllocatorNew() {
  IdAllocator* allocator = static_cast<IdAllocator*>(MemAlloc(sizeof(IdAllocator)));
  DynArrayInit(&allocator->released, sizeof(int32_t), kGrowBy);
  allocator->last = 0;
  allocator->limit = -1;
  return allocator;
}

int32_t IdAllocatorTake(IdAllocator* allocator) {
  DynArray* released = &allocator->released;
  if (released->count > 0) {
    int32_t id;
    DynArrayCopyItem(released, released->count - 1, &id);
    DynArrayRemoveAt(released, released->count - 1);
    return id;
  }
  if (allocator->last == allocator->limit || allocator->last == INT32_MAX) return 0;
  return ++allocator->last;
}

void IdAllocatorRelease(IdAllocator* allocator, int32_t id) {
  // Giving back the highest id just lowers the counter: after 1, 2, 3, releasing 3 makes 3 the
  // next new id, with nothing stored.
  if (id == allocator->last) {
    --allocator->last;
    return;
  }
  DynArrayAppend(&allocator->released, &id);
}
