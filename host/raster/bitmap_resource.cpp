/*
 * Makes bitmaps from the program's built-in table, when no module is given, or from a packed DIB
 * in a module's resources. A DIB's header and sizes are checked against the byte count before its
 * colours or pixels are read; one-bit images are then copied by rows and deeper ones go to the
 * general decoder. An unknown id, a malformed image or one over the caller's limits gives null.
 */
#include "host/raster/bitmap_resource.h"

#include <algorithm>
#include <cstring>

#include "host/raster/device.h"
#include "host/raster/dib.h"
#include "host/resources/resources.h"
#include "res/res_bitmaps.h"

namespace {

// The binary search needs kResBitmaps in ascending order of id; an entry out of place may not be
// found.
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
  // Table rows are packed to whole bytes without a DIB's padding to four: 10 pixels take 2 bytes
  // in mono and 30 in colour.
  size_t rowBytes = mono ? (static_cast<size_t>(entry.width) + 7) / 8 : 3 * static_cast<size_t>(entry.width);
  for (int32_t y = 0; y < entry.height; ++y) {
    const uint8_t* row = entry.bits + static_cast<size_t>(y) * rowBytes;
    for (int32_t x = 0; x < entry.width; ++x) {
      // The highest bit is the leftmost pixel: x = 10 tests 0x20 in byte 1. Colour bytes come as
      // red, green, blue.
      HostColor c = mono ? ((row[x / 8] & (0x80 >> (x % 8))) ? HostWhite : HostBlack)
                         : HostRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
      HostSurfaceSetPixel(surface, x, y, c);
    }
  }
  return HostBitmapAdopt(surface, mono ? 1 : static_cast<uint16_t>(HostScreen()->caps[HostCapBitsPixel]));
}

// A one-bit DIB straight into a one-bit bitmap: each bit takes the lightness of its table colour (an index past
// a one-entry table reads as black, as in any decode), so a row is copied, inverted or filled; the bits past the
// width stay clear.
HostBitmap* MonoFromRows(const HostDibHeader& header, const uint8_t* table, const uint8_t* rows, uint32_t stride) {
  int32_t height = header.height < 0 ? -header.height : header.height;
  HostSurface* surface = HostSurfaceNew(header.width, height, HostFormatMono);
  if (!surface) return nullptr;
  // DIB colour entries are stored blue, green, red and a spare byte, hence the reversed indices.
  auto lightAt = [&](int i) { return HostColorIsLight(HostRgb(table[4 * i + 2], table[4 * i + 1], table[4 * i])); };
  // The count is tested first because in a one-entry table the bytes of entry 1 would already be
  // pixels.
  const bool light0 = lightAt(0), light1 = HostDibColorCount(&header) > 1 && lightAt(1);
  const int32_t bytes = (header.width + 7) / 8;
  // For a width of 10, 0xFF00 >> 2 is 0x3FC0, cut to 0xC0: the last byte keeps its top two bits.
  const uint8_t lastMask = (header.width & 7) ? static_cast<uint8_t>(0xFF00 >> (header.width & 7)) : 0xFF;
  for (int32_t s = 0; s < height; ++s) {
    const uint8_t* src = rows + static_cast<size_t>(s) * stride;
    // A positive height means the rows are stored bottom-up: of 5 rows, the first stored becomes
    // row 4.
    uint8_t* dst = HostSurfaceRow(surface, header.height < 0 ? s : height - 1 - s);
    for (int32_t i = 0; i < bytes; ++i) {
      // With only entry 0 light, 0xA0 becomes 0x5F; with both light, each byte becomes 0xFF.
      uint8_t ones = light1 ? src[i] : 0, zeros = light0 ? static_cast<uint8_t>(~src[i]) : 0;
      dst[i] = static_cast<uint8_t>(ones | zeros);
    }
    dst[bytes - 1] &= lastMask;
  }
  return HostBitmapAdopt(surface, 1);
}

}  // namespace

HostBitmap* HostBitmapFromPackedDib(const uint8_t* data, uint32_t size, int32_t maxWidth, int32_t maxHeight) {
  if (!data || size < sizeof(HostDibHeader)) return nullptr;
  HostDibHeader header;
  std::memcpy(&header, data, sizeof header);
  if (header.size < sizeof(HostDibHeader) || header.size > size || header.planes != 1 || header.compression != 0)
    return nullptr;
  uint32_t stride = HostDibStride(header.width, header.bitCount);
  // Widened before the sign is turned, since the lowest 32-bit value has no positive counterpart.
  int64_t height = header.height < 0 ? -static_cast<int64_t>(header.height) : header.height;
  if (!stride || height < 1 || height > HostSurfaceMaxSide) return nullptr;
  if (header.width > maxWidth || height > maxHeight) return nullptr;
  // Allows up to 16 colours at 4 bits and 256 at 8, the most that info.table below can hold.
  if (header.bitCount <= 8 ? header.clrUsed > (1u << header.bitCount) : header.clrUsed != 0) return nullptr;
  // Sizes are summed in 64 bits so that a huge image cannot wrap round and pass the check. A 10 x
  // 5 one-bit DIB with a 40-byte header and two colours needs 40 + 8 + 20 = 68 bytes.
  const uint64_t tableBytes = static_cast<uint64_t>(HostDibColorCount(&header)) * 4;
  const uint64_t pixelBytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
  if (header.size + tableBytes + pixelBytes > size) return nullptr;
  const uint8_t* table = data + header.size;
  const uint8_t* pixels = table + tableBytes;
  if (header.bitCount == 1) return MonoFromRows(header, table, pixels, stride);
  // Decode from a copy of header and table in the standard layout: the stored header may be longer.
  struct {
    HostDibHeader header;
    uint8_t table[256 * 4];
  } info;
  info.header = header;
  // The copied table follows directly after the standard header, so the size must say so even
  // where the stored header was longer.
  info.header.size = sizeof(HostDibHeader);
  std::memcpy(info.table, table, tableBytes);
  HostSurface* image = HostDibDecode(nullptr, pixels, &info.header, HostDibRgbColors);
  return HostBitmapAdopt(image, static_cast<uint16_t>(HostScreen()->caps[HostCapBitsPixel]));
}

HostBitmap* HostLoadBitmap(const HostModule* module, uint16_t id, int32_t maxWidth, int32_t maxHeight) {
  if (!module) {
    const ResBitmapEntry* entry = FindProgramBitmap(id);
    if (!entry || entry->width > maxWidth || entry->height > maxHeight) return nullptr;
    return FromProgramEntry(*entry);
  }
  HostResourceBytes bytes;
  if (!HostFindResource(module, HostResBitmap, id, &bytes)) return nullptr;
  return HostBitmapFromPackedDib(bytes.data, bytes.size, maxWidth, maxHeight);
}
