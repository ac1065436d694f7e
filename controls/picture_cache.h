// The picture cache: prepared bitmaps shared by key with a reference count; a bitmap is freed when its last
// holder releases it. Releasing a key that is not in the cache does nothing.
#pragma once
#include <cstdint>

#include "platform/containers/key_value_list.h"

struct BitmapPort;

struct PictureCache {
  KeyValueList entries;  // key -> PictureCacheEntry*
};

struct PictureCacheEntry {
  BitmapPort* bitmap;
  int32_t references;
};

PictureCache* PictureCacheNew();
BitmapPort* PictureCacheGet(PictureCache* cache, uint32_t key);  // one more reference when found
void PictureCacheAdd(PictureCache* cache, uint32_t key, BitmapPort* bitmap);  // one reference
void PictureCacheRelease(PictureCache* cache, uint32_t key);
int32_t PictureCacheReferences(const PictureCache* cache, uint32_t key);  // 0 when absent
