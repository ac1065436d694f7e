/*
 * Keeps the registered caches in a singly linked list, in order of registration, with a running
 * byte total. Entries are linked in place, so each must stay at its address until it is removed.
 */
#include "platform/memory/cache_registry.h"

namespace {
PurgeableCache* gFirst = nullptr;
uint32_t gTotal = 0;
}  // namespace

void CacheRegistryInit() {
  gFirst = nullptr;
  gTotal = 0;
}

void CacheRegistryAdd(PurgeableCache* entry, PurgeFn purge, void* owner, uint32_t bytes) {
  entry->bytes = bytes;
  entry->purge = purge;
  entry->owner = owner;
  entry->next = nullptr;
  gTotal += bytes;
  PurgeableCache** link = &gFirst;
  while (*link) link = &(*link)->next;
  *link = entry;
}

void CacheRegistryRemove(PurgeableCache* entry) {
  for (PurgeableCache** link = &gFirst; *link; link = &(*link)->next) {
    if (*link == entry) {
      *link = entry->next;
      // Subtracts what the entry holds now, so bytes must not change while it is registered.
      gTotal -= entry->bytes;
      return;
    }
  }
}

uint32_t CacheRegistryTotal() { return gTotal; }
