#include "host/raster/bitmap_resource.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/raster/device.h"
#include "host/raster/dib.h"
#include "host/resources/resources.h"
#include "res/res_bitmaps.h"

namespace {

const ResBitmapEntry* FindProgramBitmap(uint16_t id) {
  const ResBitmapEntry* end = kResBitmaps + kResBitmapCount;
  const ResBitmapEntry* it =
      std::lower_bound(kResBitmaps, end, id, [](const ResBitmapEntry& e, int key) { return e.id < key; });
  return (it != end && it->id == id) ? it : nullptr;
}

HostBitmap* FromProgramEntry(const ResBitmapEntry& entry) {
  bool mono = entry.depth == 1;
  HostSurface* surface = HostSurfaceNew(entry.width, entry.height, mono ? HostFormatMono : HostFormatRgb32);
  if (!surface) return nullptr;
  size_t rowBytes = mono ? (static_cast<size_t>(entry.width) + 7) / 8 : 3 * static_cast<size_t>(entry.width);
  for (int32_t y = 0; y < entry.height; ++y) {
    const uint8_t* row = entry.bits + static_cast<size_t>(y) * rowBytes;
    for (int32_t x = 0; x < entry.width; ++x) {
      HostColor c = mono ? ((row[x / 8] & (0x80 >> (x % 8))) ? HostWhite : HostBlack)
                         : HostRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
      HostSurfaceSetPixel(surface, x, y, c);
    }
  }
  return HostBitmapAdopt(surface, mono ? 1 : static_cast<uint16_t>(HostScreen()->caps[HostCapBitsPixel]));
}

}  // namespace

HostBitmap* HostBitmapFromPackedDib(const uint8_t* data, uint32_t size) {
  if (!data || size < sizeof(HostDibHeader)) return nullptr;
  HostDibHeader header;
  std::memcpy(&header, data, sizeof header);
  if (header.size < sizeof(HostDibHeader) || header.size > size || header.planes != 1 || header.compression != 0)
    return nullptr;
  uint32_t stride = HostDibStride(header.width, header.bitCount);
  int64_t height = header.height < 0 ? -static_cast<int64_t>(header.height) : header.height;
  if (!stride || height < 1 || height > HostSurfaceMaxSide) return nullptr;
  if (header.bitCount <= 8 && header.clrUsed > (1u << header.bitCount)) return nullptr;
  const uint64_t tableBytes = static_cast<uint64_t>(HostDibColorCount(&header)) * 4;
  const uint64_t pixelBytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
  if (header.size + tableBytes + pixelBytes > size) return nullptr;
  // Decode from a copy of header and table in the standard layout: the stored header may be longer.
  const uint8_t* table = data + header.size;
  const uint8_t* pixels = table + tableBytes;
  std::vector<uint8_t> info(sizeof(HostDibHeader) + tableBytes);
  header.size = sizeof(HostDibHeader);
  std::memcpy(info.data(), &header, sizeof header);
  std::memcpy(info.data() + sizeof header, table, tableBytes);
  std::unique_ptr<HostSurface, void (*)(HostSurface*)> image(
      HostDibDecode(nullptr, pixels, reinterpret_cast<const HostDibHeader*>(info.data()), HostDibRgbColors),
      HostSurfaceFree);
  if (!image) return nullptr;
  if (header.bitCount != 1)
    return HostBitmapAdopt(image.release(), static_cast<uint16_t>(HostScreen()->caps[HostCapBitsPixel]));
  HostSurface* mono = HostSurfaceNew(image->width, image->height, HostFormatMono);
  for (int32_t y = 0; y < image->height; ++y)
    for (int32_t x = 0; x < image->width; ++x) HostSurfaceSetPixel(mono, x, y, HostSurfaceGetPixel(image.get(), x, y));
  return HostBitmapAdopt(mono, 1);
}

HostBitmap* HostLoadBitmap(const HostModule* module, uint16_t id) {
  if (!module) {
    const ResBitmapEntry* entry = FindProgramBitmap(id);
    return entry ? FromProgramEntry(*entry) : nullptr;
  }
  HostResourceBytes bytes;
  if (!HostFindResource(module, HostResBitmap, id, &bytes)) return nullptr;
  return HostBitmapFromPackedDib(bytes.data, bytes.size);
}
