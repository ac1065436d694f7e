// Block pools for the many small records of the expression and refinement code: fixed-size blocks carved from
// chunks, and size-class pools with one block pool per class (classes past the last are plain heap blocks).
// A pool holds no memory while none of its blocks is in use: the last block given back frees every chunk. A
// give to a pool with none in use is refused, and under AddressSanitizer free blocks are poisoned, so a block
// given back twice is refused too (and a use after the give is reported).
#pragma once
#include <cstdint>

struct BlockPool {
  uint16_t perChunk;
  uint16_t blockSize;
  uint32_t chunkBytes;
  int32_t inUse;
  void** chunks;         // every chunk, in order of allocation (count widened past 16 bits)
  uint32_t chunkCount;
  uint32_t chunkCapacity;
  void* freeHead;
};

struct SizeClassPool {
  uint16_t base;
  uint16_t step;
  uint16_t classCount;
  BlockPool** classes;
};

BlockPool* BlockPoolNew(uint16_t perChunk, uint16_t blockSize);
void* BlockPoolTake(BlockPool* pool);
void BlockPoolGive(BlockPool* pool, void* block);

SizeClassPool* SizeClassPoolNew(uint16_t base, uint16_t step, uint16_t perChunk, uint16_t classCount);
uint32_t SizeClassBytes(const SizeClassPool* pool, uint16_t sizeClass);
void* SizeClassAlloc(SizeClassPool* pool, uint16_t sizeClass);
void SizeClassFree(SizeClassPool* pool, uint16_t sizeClass, void* block);
void* SizeClassResize(SizeClassPool* pool, uint16_t fromClass, void* block, uint16_t toClass);
void* SizeClassMove(SizeClassPool* pool, uint16_t fromClass, void* block, uint16_t toClass);
