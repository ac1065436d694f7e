/*
 * Counts the holders of each shared bitmap, so callers try PictureCacheGet first, add the bitmap
 * when it returns null, and pair each success with a release.
 */
#include "controls/picture_cache.h"

#include "platform/graphics/bitmap_port.h"
#include "platform/memory/memory.h"

namespace {

PictureCacheEntry* Find(const PictureCache* cache, uint32_t key) {
  return reinterpret_cast<PictureCacheEntry*>(KeyValueListGet(&cache->entries, static_cast<intptr_t>(key)));
}

}  // namespace

PictureCache* PictureCacheNew() {
  auto* cache = static_cast<PictureCache*>(MemAlloc(sizeof(PictureCache)));
  KeyValueListInit(&cache->entries);
  return cache;
}

BitmapPort* PictureCacheGet(PictureCache* cache, uint32_t key) {
  PictureCacheEntry* e = Find(cache, key);
  if (!e) return nullptr;
  ++e->references;
  return e->bitmap;
}

// The cache takes over the bitmap and the caller becomes its first holder; the last release frees
// it.
void PictureCacheAdd(PictureCache* cache, uint32_t key, BitmapPort* bitmap) {
  auto* e = static_cast<PictureCacheEntry*>(MemAlloc(sizeof(PictureCacheEntry)));
  *e = PictureCacheEntry{bitmap, 1};
  KeyValueListAdd(&cache->entries, static_cast<intptr_t>(key), reinterpret_cast<intptr_t>(e));
}

void PictureCacheRelease(PictureCache* cache, uint32_t key) {
  PictureCacheEntry* e = Find(cache, key);
  if (!e || --e->references > 0) return;
  BmpFree(e->bitmap);
  // The pair is found by key and entry pointer, so it is removed before the entry is freed.
  KeyValueListRemovePair(&cache->entries, static_cast<intptr_t>(key), reinterpret_cast<intptr_t>(e));
  MemFree(e);
}

int32_t PictureCacheReferences(const PictureCache* cache, uint32_t key) {
  const PictureCacheEntry* e = Find(cache, key);
  return e ? e->references : 0;
}
