// PBM and PPM images as the program reads bitmap sources and image files: parsed, made into a surface, and
// written and read back, which must give the same image.
#include <cstdlib>

#include "host/raster/bitmap_resource.h"
#include "host/raster/gdi_objects.h"
#include "host/raster/pnm.h"
#include "host/raster/surface_file.h"
#include "platform/graphics/bitmap_port.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/graph_harness/graph_harness.h"

void FuzzSetUp() {}

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  // Fill patterns of the program's own bitmaps, binary and plain.
  for (uint16_t id : {257, 265, 272}) {
    HostBitmap* bitmap = HostLoadBitmap(nullptr, id, BmpResourceMaxSide, BmpResourceMaxSide);
    PnmImage image = HostSurfaceToImage(HostBitmapSurface(bitmap));
    HostBitmapFree(bitmap);
    seeds->push_back(PnmEncode(image));
    std::vector<uint8_t> pixels;
    for (size_t i = 0; i < image.rgb.size(); i += 3) pixels.push_back(image.rgb[i] < 128 ? 1 : 0);
    seeds->push_back(FuzzBytesOf(HarnessPbm(image.width, image.height, pixels)));
  }
  // Images of the largest side the format takes, one pixel across.
  for (bool tall : {true, false}) {
    HostSurface* line = HostSurfaceNew(tall ? 1 : PnmMaxSide, tall ? PnmMaxSide : 1, HostFormatMono);
    seeds->push_back(PnmEncode(HostSurfaceToImage(line)));
    HostSurfaceFree(line);
  }
  // Colour images of odd sizes.
  for (int32_t side : {1, 3, 13}) {
    HostSurface* surface = HostSurfaceNew(side, side + 2, HostFormatRgb32);
    for (int32_t y = 0; y < side + 2; ++y)
      for (int32_t x = 0; x < side; ++x)
        HostSurfaceSetPixel(surface, x, y, HostRgb(static_cast<uint8_t>(x * 19), static_cast<uint8_t>(y * 7), 200));
    seeds->push_back(PnmEncode(HostSurfaceToImage(surface)));
    HostSurfaceFree(surface);
  }
}

void FuzzDictionary(std::vector<std::string>* words) {
  for (const char* word : {"P1", "P3", "P4", "P6", "255", "32767", "# ", "\n"}) words->push_back(word);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PnmImage image;
  if (!PnmParse(data, size, &image)) return 0;
  HostSurface* surface = HostSurfaceFromImage(image);
  if (!surface) return 0;
  PnmImage written = HostSurfaceToImage(surface);
  HostSurfaceFree(surface);
  std::vector<uint8_t> bytes = PnmEncode(written);
  PnmImage again;
  if (!PnmParse(bytes.data(), bytes.size(), &again) || again.width != written.width ||
      again.height != written.height || again.rgb != written.rgb)
    std::abort();
  return 0;
}
