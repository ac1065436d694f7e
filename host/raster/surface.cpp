/*
 * Allocates pixel stores and reads, writes and fills them. Both formats live in one block of
 * 32-bit words, and the row functions turn a row number into an address in it without a range
 * check; the single-pixel functions check the position first and then use them. Writes here leave
 * the damage box alone.
 */
#include "host/raster/surface.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/kernel/heap.h"

bool HostColorIsLight(HostColor rgb) {
  // The weights add up to 100, so the limit is scaled by 100 instead of dividing: full green gives
  // 59 * 255 = 15045 and is light, full red gives 7650 and is dark.
  uint32_t luma = 30u * HostRed(rgb) + 59u * HostGreen(rgb) + 11u * HostBlue(rgb);
  return luma >= 128u * 100u;
}

HostSurface* HostSurfaceNew(int32_t width, int32_t height, HostPixelFormat format) {
  if (width < 1 || height < 1 || width > HostSurfaceMaxSide || height > HostSurfaceMaxSide) return nullptr;
  if (format != HostFormatMono && format != HostFormatRgb32) return nullptr;
  // Mono rows round up to whole words: width 33 gives (33 + 31) >> 5 = 2 words, so 8 bytes.
  int32_t stride = format == HostFormatMono ? ((width + 31) >> 5) << 2 : width * 4;
  size_t words = static_cast<size_t>(stride / 4) * static_cast<size_t>(height);
  auto* pixels = static_cast<uint32_t*>(HostHeapAlloc(words * sizeof(uint32_t)));
  if (!pixels) return nullptr;
  auto* surface = new (std::nothrow) HostSurface{width, height, format, stride, pixels, words};
  if (!surface) {
    HostHeapFree(pixels);
    return nullptr;
  }
  std::memset(pixels, 0, words * sizeof(uint32_t));
  return surface;
}

void HostSurfaceFree(HostSurface* surface) {
  if (!surface) return;
  // The pixels go back to the host heap and the struct to delete, each to where it came from;
  // damage is not freed.
  HostHeapFree(surface->words);
  delete surface;
}

uint8_t* HostSurfaceRow(HostSurface* surface, int32_t y) {
  return reinterpret_cast<uint8_t*>(HostSurfaceRow32(surface, y));
}

const uint8_t* HostSurfaceRow(const HostSurface* surface, int32_t y) {
  return reinterpret_cast<const uint8_t*>(HostSurfaceRow32(surface, y));
}

uint32_t* HostSurfaceRow32(HostSurface* surface, int32_t y) {
  return surface->words + static_cast<size_t>(y) * static_cast<size_t>(surface->stride / 4);
}

const uint32_t* HostSurfaceRow32(const HostSurface* surface, int32_t y) {
  return surface->words + static_cast<size_t>(y) * static_cast<size_t>(surface->stride / 4);
}

HostColor HostSurfaceGetPixel(const HostSurface* surface, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= surface->width || y >= surface->height) return HostColorInvalid;
  const uint8_t* row = HostSurfaceRow(surface, y);
  // For x = 10 this tests byte 1 with mask 0x80 >> 2 = 0x20.
  if (surface->format == HostFormatMono) return (row[x >> 3] & (0x80 >> (x & 7))) ? HostWhite : HostBlack;
  // The mask keeps a stored pixel from ever reading as HostColorInvalid.
  return HostSurfaceRow32(surface, y)[x] & 0xFFFFFF;
}

void HostSurfaceSetPixel(HostSurface* surface, int32_t x, int32_t y, HostColor rgb) {
  if (x < 0 || y < 0 || x >= surface->width || y >= surface->height) return;
  uint8_t* row = HostSurfaceRow(surface, y);
  if (surface->format == HostFormatMono) {
    uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    if (HostColorIsLight(rgb)) row[x >> 3] |= bit;
    else row[x >> 3] &= static_cast<uint8_t>(~bit);
    return;
  }
  HostSurfaceRow32(surface, y)[x] = rgb & 0xFFFFFF;
}

void HostSurfaceFill(HostSurface* surface, HostColor rgb) {
  if (surface->format == HostFormatMono) {
    // Whole words are filled, row padding included; pixel reads stop at the width and do not see
    // it.
    std::fill(surface->words, surface->words + surface->wordCount, HostColorIsLight(rgb) ? 0xFFFFFFFFu : 0u);
    return;
  }
  uint32_t value = rgb & 0xFFFFFF;
  for (int32_t y = 0; y < surface->height; ++y) {
    uint32_t* row = HostSurfaceRow32(surface, y);
    std::fill(row, row + surface->width, value);
  }
}
