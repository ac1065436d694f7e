/*
 * Turns an element count into a checked signed 32-bit byte count.
 */
#include "platform/memory/alloc_size.h"

#include "platform/memory/memory.h"

int32_t AllocSize(uint64_t count, uint64_t elemSize) {
  // Dividing the limit keeps the test itself from overflowing; an elemSize of 0 gives 0 bytes.
  if (elemSize != 0 && count > AllocSizeLimit / elemSize) MemOutOfMemory();
  return static_cast<int32_t>(count * elemSize);
}
