/*
 * Keeps temporary blocks and marks on one growing stack, so that freeing to a mark releases
 * whatever was pushed after it, newest first. With A, mark, B, C on the stack, TempPoolPopMark
 * frees C and B, drops the mark and leaves A.
 */
#include "platform/memory/temp_pool.h"

#include "platform/memory/memory.h"

namespace {

// A stack of owned blocks with marks; its count is not bounded by 16 bits, since one step may make many blocks.
void* const kMark = reinterpret_cast<void*>(~static_cast<uintptr_t>(0));

struct TempPool {
  void** entries = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
};

TempPool gPool;

void Push(void* entry) {
  if (gPool.count == gPool.capacity) {
    // Starts at 64 entries and doubles, so pushes seldom reallocate.
    uint32_t grown = gPool.capacity ? gPool.capacity * 2 : 64;
    gPool.entries = static_cast<void**>(MemRealloc(gPool.entries, static_cast<int32_t>(grown * sizeof(void*))));
    gPool.capacity = grown;
  }
  gPool.entries[gPool.count++] = entry;
}

}  // namespace

void TempPoolInit() { gPool.count = 0; }

void* TempPoolAlloc(int32_t bytes) {
  void* block = MemAlloc(bytes);
  Push(block);
  return block;
}

void TempPoolAdopt(void* block) { Push(block); }
void TempPoolPushMark() { Push(kMark); }

void TempPoolFreeToMark() {
  // Without a mark the loop empties the whole stack.
  while (gPool.count > 0 && gPool.entries[gPool.count - 1] != kMark) {
    void* block = gPool.entries[--gPool.count];
    MemFree(block);
  }
}

void TempPoolPopMark() {
  TempPoolFreeToMark();
  // The count is 0 here when no mark was found, and it must not go below that.
  if (gPool.count > 0) --gPool.count;
}

uint32_t TempPoolCount() { return gPool.count; }
