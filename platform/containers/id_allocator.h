// IdAllocator: hands out ids 1, 2, 3 ... and reuses released ones, the most recently released first.
// Taking answers 0 when no id is left: at the limit, or when the ids would pass 0x7FFFFFFF.
#pragma once
#include <cstdint>

#include "platform/containers/dyn_array.h"

struct IdAllocator {
  DynArray released;  // of int32_t, growth 16
  int32_t last;       // the highest id handed out; starts 0
  int32_t limit;      // -1 = no limit
};

IdAllocator* IdAllocatorNew();
int32_t IdAllocatorTake(IdAllocator* allocator);
void IdAllocatorRelease(IdAllocator* allocator, int32_t id);
