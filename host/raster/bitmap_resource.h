// Bitmap resources: the program's own (compiled in from res/bitmaps) or a resource library's (a packed
// device-independent bitmap, checked in every size before it is read). One-bit images become one-bit bitmaps,
// others bitmaps compatible with the screen.
#pragma once
#include <cstdint>

#include "host/raster/gdi_objects.h"

struct HostModule;

// Null when the module has no such bitmap, its data is not a valid image, it is larger than the caller's bound
// for its kind (checked before anything is allocated) or the memory for it cannot be had.
HostBitmap* HostLoadBitmap(const HostModule* module, uint16_t id, int32_t maxWidth, int32_t maxHeight);
// The same from the bytes of a packed device-independent bitmap.
HostBitmap* HostBitmapFromPackedDib(const uint8_t* data, uint32_t size, int32_t maxWidth, int32_t maxHeight);
