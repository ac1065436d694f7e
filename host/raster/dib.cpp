/*
 * Converts between packed DIB rows and the host's surfaces, and draws DIBs onto contexts. Incoming
 * pixels go through a header check first; the colour table is then resolved once into a vector in
 * which palette-based pixels are looked up. Row numbers count in stored order and one helper turns
 * them into top-down surface rows. HostStretchDIBits decodes the whole image into a temporary
 * surface for the blit code, unless the context has a recorder, which gets the DIB itself.
 * HostGetDIBits works the other way and fills in the caller's header and table as well as the
 * bits.
 */
#include "host/raster/dib.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/raster/blit.h"
#include "host/raster/dc_record.h"
#include "host/raster/paint.h"
#include "host/raster/raster_ops.h"

namespace {

bool ValidBitCount(uint16_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }
// The depths EncodePixel has a layout for. 4 and 32 bits can be decoded but not written, so
// HostGetDIBits refuses them.
bool WritableBitCount(uint16_t bits) { return bits == 1 || bits == 8 || bits == 24; }

// The table is found through the header's own size field, not sizeof, so a header longer than 40
// bytes still leads to the right place.
const uint8_t* ColorTable(const HostDibHeader* info) { return reinterpret_cast<const uint8_t*>(info) + info->size; }
uint8_t* ColorTable(HostDibHeader* info) { return reinterpret_cast<uint8_t*>(info) + info->size; }

bool ValidHeader(const HostDibHeader* info) {
  // Widened to 64 bits because negating -2147483648 would overflow 32 bits.
  int64_t height = info->height < 0 ? -static_cast<int64_t>(info->height) : info->height;
  // clrUsed is bounded because TableColors reads that many entries from the caller's memory: at
  // most 2, 16 or 256 for 1, 4 or 8 bits.
  return info->size >= 40 && info->width > 0 && info->width <= HostSurfaceMaxSide && height > 0 &&
         height <= HostSurfaceMaxSide && info->planes == 1 && ValidBitCount(info->bitCount) &&
         info->compression == 0 && (info->bitCount > 8 ? info->clrUsed == 0 : info->clrUsed <= (1u << info->bitCount));
}

int32_t Height(const HostDibHeader* info) { return info->height < 0 ? -info->height : info->height; }

// Top-down index of DIB row s (0 the first row stored).
int32_t RowFromTop(const HostDibHeader* info, int32_t s) { return info->height < 0 ? s : Height(info) - 1 - s; }

// The colours of a DIB's table, resolved.
std::vector<HostColor> TableColors(const HostDc* dc, const HostDibHeader* info, HostDibUsage usage) {
  uint32_t count = HostDibColorCount(info);
  std::vector<HostColor> colors(count, HostBlack);
  const uint8_t* table = ColorTable(info);
  for (uint32_t i = 0; i < count; ++i) {
    if (usage == HostDibPalColors) {
      uint16_t index;
      // Copied bytewise, since nothing here guarantees that the table is aligned for 16-bit reads.
      std::memcpy(&index, table + 2 * i, 2);
      // Palette indexes mean nothing without a context, so they all become black then.
      colors[i] = dc ? HostPaletteColorAt(HostDcPalette(dc), index) : HostBlack;
    } else {
      // Table entries are stored blue, green, red, so the bytes are picked in reverse.
      colors[i] = HostRgb(table[4 * i + 2], table[4 * i + 1], table[4 * i]);
    }
  }
  return colors;
}

HostColor DecodePixel(const uint8_t* row, int32_t x, uint16_t bits, const std::vector<HostColor>& table) {
  // clrUsed may make the table shorter than the depth allows; a pixel index past its end gives
  // black instead of reading beyond the vector.
  auto lookup = [&](uint32_t index) { return index < table.size() ? table[index] : HostBlack; };
  switch (bits) {
    // The leftmost pixel is the highest bit: x = 10 is byte 1, shifted right by 5.
    case 1: return lookup((row[x >> 3] >> (7 - (x & 7))) & 1);
    // Even pixels sit in the high half of the byte, odd ones in the low half: x = 3 is the low
    // half of byte 1.
    case 4: return lookup((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
    case 8: return lookup(row[x]);
    case 24: return HostRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    // 32 bits: the fourth byte of each pixel is ignored.
    default: return HostRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
  }
}

// The value is a table index for 1 and 8 bits but a colour for 24, so the caller must convert it
// first.
void EncodePixel(uint8_t* row, int32_t x, uint16_t bits, uint32_t value) {
  switch (bits) {
    case 1: {
      // Only this pixel's bit is changed, so its seven neighbours keep their values: x = 10 gives
      // mask 0x20 in byte 1.
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      if (value) row[x >> 3] |= bit;
      else row[x >> 3] &= static_cast<uint8_t>(~bit);
      return;
    }
    case 8: row[x] = static_cast<uint8_t>(value); return;
    default:
      row[3 * x] = HostBlue(value);
      row[3 * x + 1] = HostGreen(value);
      row[3 * x + 2] = HostRed(value);
  }
}

// A one-bit surface row as a one-bit DIB row with the table {black, white}: the same bits; those past the
// width read as zero.
void CopyMonoRow(const uint8_t* src, uint8_t* dst, int32_t width) {
  const int32_t full = width >> 3;
  std::memcpy(dst, src, static_cast<size_t>(full));
  // Width 13 copies one whole byte, then masks the next with 0xFF00 >> 5, whose low byte 0xF8
  // keeps the top five bits. A width divisible by 8 has no tail, and the byte after it is not
  // touched.
  if (width & 7) dst[full] = static_cast<uint8_t>(src[full] & (0xFF00 >> (width & 7)));
}

// A one-bit DIB row onto a one-bit surface row, a byte at a time: each bit becomes the lightness of its table
// colour (an index past the table is black, as for single pixels); the surface's bits past the width stay.
void SetMonoRow(const uint8_t* src, uint8_t* dst, int32_t width, const std::vector<HostColor>& table) {
  auto bitsOf = [&](uint32_t index) -> uint8_t {
    return index < table.size() && HostColorIsLight(table[index]) ? 0xFF : 0x00;
  };
  const uint8_t zero = bitsOf(0);
  const uint8_t one = bitsOf(1);
  // Both table colours are spread to full bytes so eight pixels are mapped at once. With the table
  // {white, black}, zero is 0xFF and one is 0x00, so 0xA5 becomes 0x5A.
  auto map = [&](uint8_t b) { return static_cast<uint8_t>((b & one) | (~b & zero)); };
  const int32_t full = width >> 3;
  for (int32_t i = 0; i < full; ++i) dst[i] = map(src[i]);
  if (width & 7) {
    // The mask covers the pixels inside the width; the rest of the byte is taken from the old
    // destination.
    const uint8_t inside = static_cast<uint8_t>(0xFF00 >> (width & 7));
    dst[full] = static_cast<uint8_t>((dst[full] & ~inside) | (map(src[full]) & inside));
  }
}

}  // namespace

uint32_t HostDibColorCount(const HostDibHeader* header) {
  if (header->clrUsed) return header->clrUsed;
  return header->bitCount <= 8 ? 1u << header->bitCount : 0;
}

uint32_t HostDibStride(int32_t width, uint16_t bitCount) {
  if (width <= 0 || width > HostSurfaceMaxSide || !ValidBitCount(bitCount)) return 0;
  uint64_t bits = static_cast<uint64_t>(width) * bitCount;
  // Rounds up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, (240 + 31) >> 5 is 8
  // words, so 32 bytes.
  return static_cast<uint32_t>(((bits + 31) >> 5) << 2);
}

HostSurface* HostDibDecode(const HostDc* dc, const void* bits, const HostDibHeader* info, HostDibUsage usage) {
  if (!bits || !ValidHeader(info)) return nullptr;
  // The result belongs to the caller, who releases it with HostSurfaceFree.
  HostSurface* out = HostSurfaceNew(info->width, Height(info), HostFormatRgb32);
  if (!out) return nullptr;
  std::vector<HostColor> table = TableColors(dc, info, usage);
  uint32_t stride = HostDibStride(info->width, info->bitCount);
  for (int32_t s = 0; s < out->height; ++s) {
    const uint8_t* row = static_cast<const uint8_t*>(bits) + static_cast<size_t>(s) * stride;
    // Stored row 0 of a bottom-up DIB four rows high lands on surface row 3; with a negative
    // height it lands on row 0.
    uint32_t* dst = HostSurfaceRow32(out, RowFromTop(info, s));
    for (int32_t x = 0; x < out->width; ++x) dst[x] = DecodePixel(row, x, info->bitCount, table);
  }
  return out;
}

int32_t HostSetDIBits(const HostDc* dc, HostBitmap* bitmap, uint32_t start, uint32_t count, const void* bits,
                      const HostDibHeader* info, HostDibUsage usage) {
  if (!bitmap || !bits || !ValidHeader(info)) return 0;
  HostSurface* surface = bitmap->surface;
  std::vector<HostColor> table = TableColors(dc, info, usage);
  uint32_t stride = HostDibStride(info->width, info->bitCount);
  // Only the width common to both is transferred; bitmap pixels further right keep their values.
  int32_t width = std::min(info->width, surface->width);
  int32_t written = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Added in 64 bits so that a large start cannot wrap round to a valid row.
    int64_t s = static_cast<int64_t>(start) + i;
    if (s >= Height(info)) break;
    // The buffer begins with row start, so the offset uses i while the place in the image uses s.
    // With start 2 and a bottom-up height of 8, the first buffer row goes to y = 5.
    const uint8_t* row = static_cast<const uint8_t*>(bits) + static_cast<size_t>(i) * stride;
    int32_t y = RowFromTop(info, static_cast<int32_t>(s));
    // Skips instead of stopping, since later rows of a bottom-up DIB move up: ten rows into a
    // bitmap of six skip the first four and write the other six.
    if (y >= surface->height) continue;
    if (info->bitCount == 1 && surface->format == HostFormatMono) {
      SetMonoRow(row, HostSurfaceRow(surface, y), width, table);
    } else if (info->bitCount == 24 && surface->format == HostFormatRgb32) {
      uint32_t* dst = HostSurfaceRow32(surface, y);
      for (int32_t x = 0; x < width; ++x) dst[x] = HostRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    } else {
      for (int32_t x = 0; x < width; ++x)
        HostSurfaceSetPixel(surface, x, y, DecodePixel(row, x, info->bitCount, table));
    }
    ++written;
  }
  return written;
}

int32_t HostGetDIBits(const HostDc* dc, const HostBitmap* bitmap, uint32_t start, uint32_t count, void* bits,
                      HostDibHeader* info, HostDibUsage usage) {
  if (!bitmap || info->size < 40 || !WritableBitCount(info->bitCount) || info->compression != 0) return 0;
  const HostSurface* surface = bitmap->surface;
  // A width of zero or less, or a height of zero, is a request for the bitmap's own size, written
  // back for the caller. This must precede the stride and sizeImage, which are computed from it.
  if (info->width <= 0) info->width = surface->width;
  if (info->height == 0) info->height = surface->height;
  uint32_t stride = HostDibStride(info->width, info->bitCount);
  if (!stride) return 0;
  info->sizeImage = stride * static_cast<uint32_t>(Height(info));

  const HostPalette* palette = dc ? HostDcPalette(dc) : HostPaletteDefault();
  uint8_t* table = ColorTable(info);
  if (info->bitCount == 1) {
    // Index 0 is black and 1 is white, matching the pixel step below, which stores 1 for light
    // colours.
    const HostRgbQuad bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    std::memcpy(table, bw, sizeof bw);
  } else if (info->bitCount == 8) {
    uint32_t entries = std::min<uint32_t>(256, HostDibColorCount(info));
    for (uint32_t i = 0; i < entries; ++i) {
      if (usage == HostDibPalColors) {
        // Entry i simply holds i, so a pixel's value serves directly as an index into the palette.
        uint16_t index = static_cast<uint16_t>(i);
        std::memcpy(table + 2 * i, &index, 2);
      } else {
        // Entries beyond the palette's count repeat its first colour, so the whole table is
        // filled.
        HostColor c = HostPaletteColorAt(palette, i < HostPaletteCount(palette) ? i : 0);
        HostRgbQuad q{HostBlue(c), HostGreen(c), HostRed(c), 0};
        std::memcpy(table + 4 * i, &q, 4);
      }
    }
  }
  // Stops after the header and table are complete, so a caller can size its buffer from sizeImage
  // before a second call.
  if (!bits) return Height(info);

  int32_t width = std::min(info->width, surface->width);
  int32_t read = 0;
  for (uint32_t i = 0; i < count; ++i) {
    int64_t s = static_cast<int64_t>(start) + i;
    if (s >= Height(info)) break;
    int32_t y = RowFromTop(info, static_cast<int32_t>(s));
    if (y >= surface->height) continue;
    uint8_t* row = static_cast<uint8_t*>(bits) + static_cast<size_t>(i) * stride;
    std::memset(row, 0, stride);  // the padding (and any width past the bitmap) reads as zero
    if (info->bitCount == 1 && surface->format == HostFormatMono) {
      CopyMonoRow(HostSurfaceRow(surface, y), row, width);
      ++read;
      continue;
    }
    for (int32_t x = 0; x < width; ++x) {
      HostColor c = HostSurfaceGetPixel(surface, x, y);
      uint32_t value = c;
      // A one-bit pixel is reduced by lightness; an eight-bit one is matched against the same
      // palette that filled the table. For 24 bits the colour itself is passed on.
      if (info->bitCount == 1) value = HostColorIsLight(c) ? 1 : 0;
      else if (info->bitCount == 8) value = HostPaletteNearestIndex(palette, c);
      EncodePixel(row, x, info->bitCount, value);
    }
    ++read;
  }
  return read;
}

int32_t HostStretchDIBits(HostDc* dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
                          int32_t srcY, int32_t srcWidth, int32_t srcHeight, const void* bits,
                          const HostDibHeader* info, HostDibUsage usage, uint32_t rop) {
  if (!(HostDcDeviceCaps(dc, HostCapRasterCaps) & HostRcStretchDib)) return HostGdiError;
  if (dc->record) {
    // Nothing is decoded on the recording path, so the header has to be checked here before the
    // recorder receives it.
    if (!bits || !ValidHeader(info)) return HostGdiError;
    dc->record->stretchDib(dc, x, y, width, height, srcX, srcY, srcWidth, srcHeight, bits, info, usage, rop);
    return srcHeight;
  }
  std::unique_ptr<HostSurface, void (*)(HostSurface*)> image(HostDibDecode(dc, bits, info, usage), HostSurfaceFree);
  if (!image) return HostGdiError;
  // For a one-bit context the image is reduced to one bit up front, so both the plain copy and the
  // stretch start from mono pixels. The reset releases the true-colour image only after it has
  // been copied.
  if (DcIsMono(dc)) {
    HostSurface* mono = HostSurfaceNew(image->width, image->height, HostFormatMono);
    for (int32_t j = 0; j < image->height; ++j)
      for (int32_t i = 0; i < image->width; ++i) HostSurfaceSetPixel(mono, i, j, HostSurfaceGetPixel(image.get(), i, j));
    image.reset(mono);
  }
  // In a DIB 100 rows high, srcY 10 and srcHeight 30 give top row 60 of the decoded image.
  int32_t top = Height(info) - srcY - srcHeight;  // the source rectangle's top row, counted from the top
  uint8_t op = RopByte(rop);
  if (width == srcWidth && height == srcHeight) {
    BlitSource from{image.get(), srcX, top, HostWhite};
    DcRop(dc, x, y, width, height, &from, op);
    return srcHeight;
  }
  int32_t cutX, cutY;
  const HostRect visible = DcVisibleFrom(dc, x, y);
  std::unique_ptr<HostSurface, void (*)(HostSurface*)> stretched(
      HostStretchSurface(image.get(), srcX, top, srcWidth, srcHeight, width, height, &cutX, &cutY, &visible),
      HostSurfaceFree);
  if (stretched) {
    BlitSource from{stretched.get(), 0, 0, HostWhite};
    // The stretched surface may hold only part of the target, given the visible rectangle, so cutX
    // and cutY move the drawing to where that part begins.
    DcRop(dc, x + cutX, y + cutY, stretched->width, stretched->height, &from, op);
  }
  return srcHeight;
}

HostBitmap* HostCreateDIBitmap(const HostDc* dc, const HostDibHeader* header, bool init, const void* bits,
                               const HostDibHeader* info, HostDibUsage usage) {
  if (header->width <= 0 || header->height == 0) return nullptr;
  HostBitmap* bitmap = HostBitmapNewCompatible(dc, header->width, Height(header));
  // The header sets the bitmap's size and info describes the pixels, so the two may differ;
  // HostSetDIBits then fills only the area they share.
  if (bitmap && init && info) HostSetDIBits(dc, bitmap, 0, static_cast<uint32_t>(Height(info)), bits, info, usage);
  return bitmap;
}
