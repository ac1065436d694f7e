// The registry of purgeable caches: owners register the caches they keep (with their size in bytes) so that
// the total is known. The entry is embedded in, and owned by, the owner's record.
#pragma once
#include <cstdint>

using PurgeFn = void (*)(void* owner);

struct PurgeableCache {
  uint32_t bytes;
  PurgeFn purge;
  void* owner;
  PurgeableCache* next;  // registry link
};

void CacheRegistryInit();
void CacheRegistryAdd(PurgeableCache* entry, PurgeFn purge, void* owner, uint32_t bytes);
void CacheRegistryRemove(PurgeableCache* entry);
uint32_t CacheRegistryTotal();
