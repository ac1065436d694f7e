/*
 * Hands out fixed-size blocks by threading a free list through the unused blocks themselves, so a
 * take pops freeHead and a give pushes onto it. BlockPoolTake adds a chunk only when the list is
 * empty, and the give that brings inUse to 0 drops chunks and list together, leaving the pool
 * ready to start over. The size-class functions pick a BlockPool by class index, or go to the heap
 * from classCount up. Blocks carry no record of their class, so the caller must pass the right one
 * back.
 */
#include "platform/memory/block_pool.h"

#include <algorithm>
#include <cstring>

#include "platform/memory/memory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Under AddressSanitizer free blocks are poisoned: a use after the give is reported, and a block given back
// twice is recognised (and refused) by its poison.
#if defined(__SANITIZE_ADDRESS__)
void MarkFree(BlockPool* pool, void* block) { ASAN_POISON_MEMORY_REGION(block, pool->blockSize); }
void MarkInUse(BlockPool* pool, void* block) { ASAN_UNPOISON_MEMORY_REGION(block, pool->blockSize); }
bool IsMarkedFree(const void* block) { return __asan_address_is_poisoned(block); }
#else
void MarkFree(BlockPool*, void*) {}
void MarkInUse(BlockPool*, void*) {}
// Plain builds keep no mark on a block, so BlockPoolGive relies on its null and inUse tests.
bool IsMarkedFree(const void*) { return false; }
#endif

// A free block holds the link to the next free block in its first pointer-sized bytes.
void* NextFree(BlockPool* pool, void* block) {
  // The link lies inside a poisoned block, so the poison is lifted for the read and put back after
  // it.
  MarkInUse(pool, block);
  void* next;
  std::memcpy(&next, block, sizeof next);
  MarkFree(pool, block);
  return next;
}

void SetNextFree(BlockPool* pool, void* block, void* next) {
  // The link is written before the block is poisoned; the other order would be reported as a bad
  // write.
  std::memcpy(block, &next, sizeof next);
  MarkFree(pool, block);
}

// Expects an empty free list: freeHead is overwritten, so free blocks still on it would be lost to
// the pool.
void BlockPoolAddChunk(BlockPool* pool) {
  char* chunk = static_cast<char*>(MemAlloc(static_cast<int32_t>(pool->chunkBytes)));
  // The pointer array grows by 32 entries at a time, apart from the chunks, so blocks already
  // handed out do not move.
  if (pool->chunkCount == pool->chunkCapacity) {
    uint32_t grown = pool->chunkCapacity + 32;
    pool->chunks = static_cast<void**>(MemRealloc(pool->chunks, static_cast<int32_t>(grown * sizeof(void*))));
    pool->chunkCapacity = grown;
  }
  pool->chunks[pool->chunkCount++] = chunk;
  for (uint16_t i = 0; i < pool->perChunk; ++i) {
    char* block = chunk + static_cast<size_t>(i) * pool->blockSize;
    // Links the blocks in address order. With 3 blocks of 16 bytes the offsets run 0, 16, 32, and
    // the block at 32 ends the list.
    SetNextFree(pool, block, i + 1 < pool->perChunk ? block + pool->blockSize : nullptr);
  }
  pool->freeHead = chunk;
}

// The loop counts chunkCount down to 0 itself. Since the free list lives in the chunks, freeHead
// must be cleared along with them.
void BlockPoolReleaseChunks(BlockPool* pool) {
  while (pool->chunkCount > 0) MemFree(pool->chunks[--pool->chunkCount]);
  MemFree(pool->chunks);
  pool->chunks = nullptr;
  pool->chunkCapacity = 0;
  pool->freeHead = nullptr;
}

bool IsHeapClass(const SizeClassPool* pool, uint16_t sizeClass) { return sizeClass >= pool->classCount; }

}  // namespace

BlockPool* BlockPoolNew(uint16_t perChunk, uint16_t blockSize) {
  BlockPool* pool = static_cast<BlockPool*>(MemAlloc(sizeof(BlockPool)));
  pool->perChunk = std::max<uint16_t>(perChunk, 1);
  // Blocks are rounded to pointer alignment so that the free link and the records stored in them are aligned.
  uint16_t align = alignof(void*);
  uint16_t size = std::max<uint16_t>(blockSize, sizeof(void*));
  // Rounds up to a multiple of the alignment: with 8-byte pointers a request of 10 gives (10 + 7)
  // / 8 * 8 = 16.
  pool->blockSize = static_cast<uint16_t>((size + align - 1) / align * align);
  pool->chunkBytes = static_cast<uint32_t>(pool->perChunk) * pool->blockSize;
  pool->inUse = 0;
  pool->chunks = nullptr;
  pool->chunkCount = 0;
  pool->chunkCapacity = 0;
  pool->freeHead = nullptr;
  return pool;
}

void* BlockPoolTake(BlockPool* pool) {
  if (!pool->freeHead) BlockPoolAddChunk(pool);
  ++pool->inUse;
  void* block = pool->freeHead;
  // The link is read before the block goes to the caller, whose data will overwrite it.
  pool->freeHead = NextFree(pool, block);
  MarkInUse(pool, block);
  return block;
}

// A give to a pool with no block in use, or of a block already free, is refused: taking it would free the
// chunks under blocks still handed out.
void BlockPoolGive(BlockPool* pool, void* block) {
  if (!block || pool->inUse <= 0 || IsMarkedFree(block)) return;
  SetNextFree(pool, block, pool->freeHead);
  pool->freeHead = block;
  // Other free blocks may still be listed here, but with none in use no caller holds an address
  // inside the chunks.
  if (--pool->inUse == 0) BlockPoolReleaseChunks(pool);
}

SizeClassPool* SizeClassPoolNew(uint16_t base, uint16_t step, uint16_t perChunk, uint16_t classCount) {
  SizeClassPool* pool = static_cast<SizeClassPool*>(MemAlloc(sizeof(SizeClassPool)));
  pool->base = base;
  pool->step = step;
  pool->classCount = classCount;
  pool->classes = static_cast<BlockPool**>(MemAlloc(static_cast<int32_t>(sizeof(BlockPool*) * classCount)));
  for (uint16_t i = 0; i < classCount; ++i)
    pool->classes[i] = BlockPoolNew(perChunk, static_cast<uint16_t>(SizeClassBytes(pool, i)));
  return pool;
}

uint32_t SizeClassBytes(const SizeClassPool* pool, uint16_t sizeClass) {
  // Widened before multiplying; the largest result, 65535 + 65535 * 65535 = 4294901760, still fits
  // in 32 bits.
  return pool->base + static_cast<uint32_t>(pool->step) * sizeClass;
}

void* SizeClassAlloc(SizeClassPool* pool, uint16_t sizeClass) {
  if (IsHeapClass(pool, sizeClass)) return MemAlloc(static_cast<int32_t>(SizeClassBytes(pool, sizeClass)));
  return BlockPoolTake(pool->classes[sizeClass]);
}

void SizeClassFree(SizeClassPool* pool, uint16_t sizeClass, void* block) {
  if (IsHeapClass(pool, sizeClass)) {
    MemFree(block);
    return;
  }
  BlockPoolGive(pool->classes[sizeClass], block);
}

// Changes a block's class and keeps its contents up to the smaller of the two sizes. The old
// pointer must not be used afterwards unless the classes are equal.
void* SizeClassResize(SizeClassPool* pool, uint16_t fromClass, void* block, uint16_t toClass) {
  if (fromClass == toClass) return block;
  if (IsHeapClass(pool, fromClass) && IsHeapClass(pool, toClass))
    return MemRealloc(block, static_cast<int32_t>(SizeClassBytes(pool, toClass)));
  void* moved = SizeClassAlloc(pool, toClass);
  // Copies before the free, because giving a block back writes a link into its first bytes and may
  // release its chunk. From class 2 to class 5 with base 8 and step 8, 24 bytes are copied.
  std::memcpy(moved, block, SizeClassBytes(pool, std::min(fromClass, toClass)));
  SizeClassFree(pool, fromClass, block);
  return moved;
}

// Like SizeClassResize but without the copy, so the caller must treat the contents as lost and
// fill the block again.
void* SizeClassMove(SizeClassPool* pool, uint16_t fromClass, void* block, uint16_t toClass) {
  if (fromClass == toClass) return block;
  if (IsHeapClass(pool, fromClass) && IsHeapClass(pool, toClass))
    return MemRealloc(block, static_cast<int32_t>(SizeClassBytes(pool, toClass)));
  void* moved = SizeClassAlloc(pool, toClass);
  SizeClassFree(pool, fromClass, block);
  return moved;
}
