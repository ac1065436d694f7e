/*
 * Converts between bitmaps and packed DIBs and draws the latter. Conversions in both directions
 * run on the screen context, with the wanted palette selected by a ScreenPaletteScope. DibToBitmap
 * and DibDraw pass a block through DibIsSound before they use its header, and DibRemapToPalette
 * relies on DibToBitmap for that check. DibBits and DibColorTableSize work from the header as it
 * stands, so the check has to come first for a block from elsewhere.
 */
#include "platform/graphics/dib.h"

#include <algorithm>
#include <cstring>

#include "host/raster/blit.h"
#include "host/raster/dc.h"
#include "host/raster/dib.h"
#include "platform/graphics/draw_context.h"
#include "platform/memory/memory.h"
#include "host/window/cursor.h"

namespace {

constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kBitFields = 3;
constexpr int64_t kMaxBlock = INT32_MAX;

// The palette selected and realized on the screen context for the duration of a conversion.
class ScreenPaletteScope {
 public:
  // Without a screen context previous_ stays null and the destructor does nothing; callers test
  // dc() before they convert.
  explicit ScreenPaletteScope(HostPalette* palette) : dc_(PortScreenDc()) {
    if (!dc_) return;
    previous_ = HostDcSelectPalette(dc_, palette ? palette : HostPaletteDefault(), false);
    HostDcRealizePalette(dc_);
  }
  ~ScreenPaletteScope() {
    if (dc_ && previous_) HostDcSelectPalette(dc_, previous_, false);
  }
  ScreenPaletteScope(const ScreenPaletteScope&) = delete;
  ScreenPaletteScope& operator=(const ScreenPaletteScope&) = delete;
  HostDc* dc() const { return dc_; }

 private:
  HostDc* dc_;
  HostPalette* previous_ = nullptr;
};

}  // namespace

uint64_t DibColorTableSize(const HostDibHeader* header) {
  // The two header layouts share only this first field, so it is read before anything else is
  // interpreted.
  uint32_t size;
  std::memcpy(&size, header, sizeof size);
  if (size == kCoreHeaderSize) {  // {size, 16-bit width, height, planes, bit count}: no used-colour count
    uint16_t bits;
    std::memcpy(&bits, reinterpret_cast<const uint8_t*>(header) + 10, sizeof bits);
    return bits <= 8 ? (uint64_t{1} << bits) * 3 : 0;
  }
  uint64_t colors = 0;
  if (header->bitCount <= 8) {
    uint64_t most = uint64_t{1} << header->bitCount;
    // A used-colour count of 0 means the full table: 4 bits give 16 entries, 64 bytes. A count of
    // 300 at 8 bits is cut to 256 entries, 1024 bytes.
    colors = header->clrUsed ? std::min<uint64_t>(header->clrUsed, most) : most;
  }
  // Bit fields put three 4-byte colour masks after the header, hence the 12 bytes.
  if (header->compression == kBitFields) return colors * 4 + 12;
  return colors * 4;
}

bool DibIsSound(const uint8_t* dib, uint64_t bytes) {
  if (!dib || bytes < sizeof(HostDibHeader)) return false;
  HostDibHeader h;
  // Copied to a local, so the block needs no particular alignment for the checks.
  std::memcpy(&h, dib, sizeof h);
  if (h.size < sizeof h || h.size > bytes || h.planes != 1 || h.compression != 0) return false;
  // Widened before the sign is changed, because the lowest 32-bit value has no positive
  // counterpart in 32 bits.
  int64_t height = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
  uint32_t stride = HostDibStride(h.width, h.bitCount);
  if (!stride || height < 1 || height > HostSurfaceMaxSide) return false;
  if (h.bitCount <= 8 ? h.clrUsed > (1u << h.bitCount) : h.clrUsed != 0) return false;
  // Summed in 64 bits so that large sides cannot wrap to a small need.
  uint64_t need = uint64_t{h.size} + DibColorTableSize(&h) + uint64_t{stride} * static_cast<uint64_t>(height);
  return need <= bytes;
}

// Steps over the header by its own size field, so headers longer than 40 bytes work too.
const uint8_t* DibBits(const uint8_t* dib) {
  const auto* header = reinterpret_cast<const HostDibHeader*>(dib);
  return dib + header->size + DibColorTableSize(header);
}

uint8_t* DibFromBitmap(HostBitmap* bitmap, uint32_t compression, uint16_t bitCount, HostPalette* palette,
                       uint32_t* bytes) {
  // Works in two passes: the first HostGetDIBits call, without a pixel buffer, lets the header
  // report the image size; the block is then grown and the second call fills in the rows.
  HostBitmapInfo info;
  if (!HostBitmapGetInfo(bitmap, &info)) return nullptr;
  if (bitCount == 0) bitCount = static_cast<uint16_t>(info.planes * info.bitsPixel);
  if (bitCount == 16) bitCount = 24;
  HostDibHeader header{};
  header.size = sizeof(HostDibHeader);
  header.width = info.width;
  header.height = info.height;
  header.planes = 1;
  header.bitCount = bitCount;
  header.compression = compression;
  ScreenPaletteScope scope(palette);
  if (!scope.dc()) return nullptr;

  // The used-colour count is still 0 here, so the full table is reserved: 40 + 1024 = 1064 bytes
  // at 8 bits.
  const int64_t prefix = header.size + DibColorTableSize(&header);
  auto* block = static_cast<uint8_t*>(MemAlloc(static_cast<int32_t>(prefix)));
  std::memset(block, 0, static_cast<size_t>(prefix));
  std::memcpy(block, &header, sizeof header);
  auto* h = reinterpret_cast<HostDibHeader*>(block);
  HostGetDIBits(scope.dc(), bitmap, 0, static_cast<uint32_t>(info.height), nullptr, h, HostDibRgbColors);
  int64_t image = h->sizeImage;
  if (image == 0) {
    // Rows are rounded up to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) >> 5 = 8
    // words, 32 bytes. With compression half as much again is reserved.
    image = static_cast<int64_t>(info.height) * ((((static_cast<int64_t>(info.width) * bitCount) + 31) >> 5) << 2);
    if (compression) image = image * 3 / 2;
  }
  // The allocator takes a 32-bit signed size, so a larger total must be refused before the cast
  // below.
  if (prefix + image > kMaxBlock) {
    MemFree(block);
    return nullptr;
  }
  block = static_cast<uint8_t*>(MemRealloc(block, static_cast<int32_t>(prefix + image)));
  // The block may have moved, so the header pointer is taken again.
  h = reinterpret_cast<HostDibHeader*>(block);
  if (HostGetDIBits(scope.dc(), bitmap, 0, static_cast<uint32_t>(info.height), block + prefix, h, HostDibRgbColors) == 0) {
    MemFree(block);
    return nullptr;
  }
  if (bytes) *bytes = static_cast<uint32_t>(prefix + image);
  return block;
}

HostBitmap* DibToBitmap(const uint8_t* dib, uint64_t bytes, HostPalette* palette) {
  if (!DibIsSound(dib, bytes)) return nullptr;
  ScreenPaletteScope scope(palette);
  if (!scope.dc()) return nullptr;
  const auto* header = reinterpret_cast<const HostDibHeader*>(dib);
  // The wait pointer while the bitmap is made.
  HostCursor* previous = HostSetCursor(HostLoadCursor(nullptr, HostIdcWait));
  HostBitmap* bitmap = HostCreateDIBitmap(scope.dc(), header, true, DibBits(dib), header, HostDibRgbColors);
  // With no earlier pointer to put back, the arrow replaces the wait pointer.
  HostSetCursor(previous ? previous : HostLoadCursor(nullptr, HostIdcArrow));
  return bitmap;
}

bool DibRemapToPalette(uint8_t* dib, uint64_t bytes, HostPalette* palette) {
  HostBitmap* bitmap = DibToBitmap(dib, bytes, palette);
  if (!bitmap) return false;
  auto* header = reinterpret_cast<HostDibHeader*>(dib);
  bool ok;
  {
    ScreenPaletteScope scope(palette);
    // The negation cannot overflow, as DibToBitmap has already refused heights beyond
    // HostSurfaceMaxSide.
    int32_t height = header->height < 0 ? -header->height : header->height;
    ok = HostGetDIBits(scope.dc(), bitmap, 0, static_cast<uint32_t>(height), const_cast<uint8_t*>(DibBits(dib)),
                       header, HostDibRgbColors) > 0;
  }
  HostBitmapFree(bitmap);
  return ok;
}

int32_t DibDraw(HostDc* dc, int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* dib, uint64_t bytes,
                int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
  if (!dc) return 0;
  if (!dib) return HostPatBlt(dc, x, y, w, h, rop) ? 1 : 0;
  if (!DibIsSound(dib, bytes)) return 0;
  const auto* header = reinterpret_cast<const HostDibHeader*>(dib);
  // The stretch's own result is passed on, whereas the brush path above gives just 1 or 0.
  return HostStretchDIBits(dc, x, y, w, h, sx, sy, sw, sh, DibBits(dib), header, HostDibRgbColors, rop);
}
