// Device-independent bitmaps: rows of 1, 4, 8, 24 or 32 bits per pixel, bottom row first, each row padded to 32
// bits, described by a 40-byte header followed in memory by its colour table (HostRgbQuad entries, or 16-bit
// indexes into the context's palette). Transfers into and out of bitmaps and onto contexts. Rows are written
// in 1, 8 and 24 bits; compressed rows are not handled (the calls fail).
#pragma once
#include <cstdint>

#include "host/raster/dc.h"

#pragma pack(push, 2)
struct HostDibHeader {
  uint32_t size;  // 40
  int32_t width;
  int32_t height;  // rows bottom-up; a negative height means top-down
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;  // 0: none
  uint32_t sizeImage;
  int32_t xPelsPerMeter;
  int32_t yPelsPerMeter;
  uint32_t clrUsed;
  uint32_t clrImportant;
};
#pragma pack(pop)
static_assert(sizeof(HostDibHeader) == 40);

struct HostRgbQuad {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t reserved;
};

enum HostDibUsage : uint8_t {
  HostDibRgbColors = 0,  // the colour table holds HostRgbQuad entries
  HostDibPalColors = 1,  // the colour table holds 16-bit indexes into the context's palette
};

constexpr int32_t HostGdiError = -1;

// Entries of the colour table: clrUsed when set, else 2^bitCount up to 8 bits, else 0. The transfers refuse a
// header whose clrUsed is above 2^bitCount, or set at all above 8 bits (such DIBs have no table to read).
uint32_t HostDibColorCount(const HostDibHeader* header);
// Bytes per row, or 0 when the width or the bit count is not valid.
uint32_t HostDibStride(int32_t width, uint16_t bitCount);

// Writes `count` rows of bits, the first being DIB row `start` (0 the bottom row), into the bitmap.
// Returns the rows written, 0 on failure.
int32_t HostSetDIBits(const HostDc* dc, HostBitmap* bitmap, uint32_t start, uint32_t count, const void* bits,
                      const HostDibHeader* info, HostDibUsage usage);
// Reads rows of the bitmap into bits in the format info describes, and fills info's colour table (black and
// white for one bit; the context's palette for eight). With null bits only sizeImage and the colour table are
// filled in. Returns the rows read (the bitmap's height for a header-only call), 0 on failure.
int32_t HostGetDIBits(const HostDc* dc, const HostBitmap* bitmap, uint32_t start, uint32_t count, void* bits,
                      HostDibHeader* info, HostDibUsage usage);
// Stretches the DIB's rectangle (srcX, srcY, srcWidth, srcHeight), srcY counted from the bottom row, onto the
// context's rectangle with a raster operation. Returns the rows drawn, HostGdiError when the device cannot
// stretch device-independent bitmaps or the DIB is not valid.
int32_t HostStretchDIBits(HostDc* dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
                          int32_t srcY, int32_t srcWidth, int32_t srcHeight, const void* bits,
                          const HostDibHeader* info, HostDibUsage usage, uint32_t rop);
// A bitmap compatible with the context, of the header's size, initialised from bits when init is set.
HostBitmap* HostCreateDIBitmap(const HostDc* dc, const HostDibHeader* header, bool init, const void* bits,
                               const HostDibHeader* info, HostDibUsage usage);

// The DIB decoded to a true-colour surface, top row first (palette-relative tables through the context's
// palette; the context may be null for RGB tables). Null when the DIB is not valid.
HostSurface* HostDibDecode(const HostDc* dc, const void* bits, const HostDibHeader* info, HostDibUsage usage);
