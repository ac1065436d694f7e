// Packed device-independent bitmaps as a resource library holds them: decoded into a bitmap, which is then
// packed again at every depth the program writes and decoded back.
#include "host/raster/bitmap_resource.h"
#include "host/raster/dib.h"
#include "host/raster/gdi_objects.h"
#include "platform/graphics/dib.h"
#include "platform/graphics/bitmap_port.h"
#include "tests/fuzz/fuzz_support.h"

constexpr uint16_t kDepths[] = {1, 8, 24};

void FuzzSetUp() { FuzzDrawingSetUp(); }

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  // The program's own fill patterns and a colour image, packed at each depth.
  std::vector<HostBitmap*> bitmaps = {HostLoadBitmap(nullptr, 257, BmpResourceMaxSide, BmpResourceMaxSide), HostLoadBitmap(nullptr, 272, BmpResourceMaxSide, BmpResourceMaxSide)};
  HostSurface* colour = HostSurfaceNew(13, 5, HostFormatRgb32);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 13; ++x) HostSurfaceSetPixel(colour, x, y, HostRgb(static_cast<uint8_t>(x * 20), 0, static_cast<uint8_t>(y * 50)));
  bitmaps.push_back(HostBitmapAdopt(colour, 24));
  for (HostBitmap* bitmap : bitmaps) {
    for (uint16_t depth : kDepths)
      if (uint8_t* dib = DibFromBitmap(bitmap, 0, depth, nullptr, nullptr)) seeds->push_back(FuzzPackedDibBytes(dib));
    HostBitmapFree(bitmap);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  HostBitmap* bitmap = HostBitmapFromPackedDib(data, static_cast<uint32_t>(size), BmpResourceMaxSide, BmpResourceMaxSide);
  if (!bitmap) return 0;
  for (uint16_t depth : kDepths) {
    uint8_t* dib = DibFromBitmap(bitmap, 0, depth, nullptr, nullptr);
    if (!dib) continue;
    FuzzBytes packed = FuzzPackedDibBytes(dib);
    HostBitmap* again = HostBitmapFromPackedDib(packed.data(), static_cast<uint32_t>(packed.size()), BmpResourceMaxSide, BmpResourceMaxSide);
    if (!again) std::abort();
    HostBitmapFree(again);
  }
  HostBitmapFree(bitmap);
  return 0;
}
