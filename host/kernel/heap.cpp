/*
 * Wraps malloc so that each block carries its requested size in a header just before it. BlockOf
 * and RawOf step over that header in either direction, so a block made here must also be resized
 * and freed here. One failure counter, shared by allocation and resizing, makes them return null
 * on demand.
 */
#include "host/kernel/heap.h"

#include <cstdlib>
#include <cstring>

namespace {

// Each block is preceded by a header holding its requested size; 16 bytes keep the block aligned for any type.
constexpr size_t kHeader = 16;
int gFailCount = 0;

bool ShouldFail() {
  if (gFailCount <= 0) return false;
  --gFailCount;
  return true;
}

void* BlockOf(void* raw) { return static_cast<char*>(raw) + kHeader; }
void* RawOf(const void* block) { return const_cast<char*>(static_cast<const char*>(block)) - kHeader; }

}  // namespace

void* HostHeapAlloc(size_t bytes) {
  // The bound keeps bytes + kHeader from wrapping round to a small size.
  if (ShouldFail() || bytes > static_cast<size_t>(-1) - kHeader) return nullptr;
  void* raw = std::malloc(bytes + kHeader);
  if (!raw) return nullptr;
  std::memcpy(raw, &bytes, sizeof bytes);
  return BlockOf(raw);
}

void* HostHeapReAlloc(void* block, size_t bytes) {
  if (!block) return HostHeapAlloc(bytes);
  if (ShouldFail() || bytes > static_cast<size_t>(-1) - kHeader) return nullptr;
  void* raw = std::realloc(RawOf(block), bytes + kHeader);
  if (!raw) return nullptr;
  // realloc carried the old size along in the header, so it is overwritten.
  std::memcpy(raw, &bytes, sizeof bytes);
  return BlockOf(raw);
}

void HostHeapFree(void* block) {
  if (block) std::free(RawOf(block));
}

size_t HostHeapSize(const void* block) {
  if (!block) return 0;
  size_t bytes;
  std::memcpy(&bytes, RawOf(block), sizeof bytes);
  return bytes;
}

void HostHeapFailNext(int count) { gFailCount = count; }
