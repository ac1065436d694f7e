// The process heap: blocks that know their requested size, as the platform's memory accounting needs.
// Tests can make the next allocations fail to exercise the out-of-memory path.
#pragma once
#include <cstddef>

void* HostHeapAlloc(size_t bytes);                 // null on failure
void* HostHeapReAlloc(void* block, size_t bytes);  // null on failure, the block then stays as it was
void HostHeapFree(void* block);
size_t HostHeapSize(const void* block);            // the size last requested for the block

void HostHeapFailNext(int count);                  // the next `count` allocations and resizes fail
