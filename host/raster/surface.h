// Raster surfaces: the pixel stores that device contexts draw on. A surface is one-bit (bit 7 of a byte the
// leftmost pixel, 0 black, 1 white) or 32-bit true colour (one HostColor per pixel, red in the low byte).
// Sizes are checked when a surface is made: a surface is never larger than HostSurfaceMaxSide on a side. Its
// pixels come from the host heap: a surface that cannot be had is null, as a device bitmap that the system cannot
// make is, never an exception.
#pragma once
#include <cstddef>
#include <cstdint>

// A colour as the device services take it: 0x00BBGGRR, or 0x01000000 + index for a colour relative to the
// palette selected in the context.
using HostColor = uint32_t;

constexpr HostColor HostRgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<HostColor>(r) | static_cast<HostColor>(g) << 8 | static_cast<HostColor>(b) << 16;
}
constexpr uint8_t HostRed(HostColor c) { return static_cast<uint8_t>(c); }
constexpr uint8_t HostGreen(HostColor c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t HostBlue(HostColor c) { return static_cast<uint8_t>(c >> 16); }
constexpr HostColor HostPaletteIndex(uint16_t index) { return 0x01000000u | index; }
constexpr bool HostIsPaletteIndex(HostColor c) { return (c >> 24) == 1; }

constexpr HostColor HostBlack = 0x000000;
constexpr HostColor HostWhite = 0xFFFFFF;
constexpr HostColor HostColorInvalid = 0xFFFFFFFF;

// A colour seen on a one-bit surface: white when its luminance is at least half, else black.
bool HostColorIsLight(HostColor rgb);

enum HostPixelFormat : uint8_t {
  HostFormatMono = 1,
  HostFormatRgb32 = 32,
};

constexpr int32_t HostSurfaceMaxSide = 32767;

// Where a shown surface (a window's backing store, the screen) notes what drawing changed: the bounding box of
// every pixel written through a context since the window system last took it.
struct HostSurfaceDamage {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;  // right and bottom exclusive; empty when left >= right
};

struct HostSurface {
  int32_t width;
  int32_t height;
  HostPixelFormat format;
  int32_t stride;   // bytes per row, a multiple of 4: mono rows are padded to 32 bits
  uint32_t* words;  // the rows, one after another
  size_t wordCount;
  HostSurfaceDamage* damage = nullptr;  // null for surfaces nobody watches
};

inline void HostSurfaceNoteDamage(HostSurface* surface, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  HostSurfaceDamage* d = surface->damage;
  if (!d || left >= right || top >= bottom) return;
  if (d->left >= d->right) {
    *d = HostSurfaceDamage{left, top, right, bottom};
    return;
  }
  if (left < d->left) d->left = left;
  if (top < d->top) d->top = top;
  if (right > d->right) d->right = right;
  if (bottom > d->bottom) d->bottom = bottom;
}

// Null when a side is not in 1..HostSurfaceMaxSide or the memory cannot be had. A new mono surface is black, a
// colour one black too.
HostSurface* HostSurfaceNew(int32_t width, int32_t height, HostPixelFormat format);
void HostSurfaceFree(HostSurface* surface);

uint8_t* HostSurfaceRow(HostSurface* surface, int32_t y);
const uint8_t* HostSurfaceRow(const HostSurface* surface, int32_t y);
uint32_t* HostSurfaceRow32(HostSurface* surface, int32_t y);  // colour surfaces
const uint32_t* HostSurfaceRow32(const HostSurface* surface, int32_t y);

// Pixel access without clipping rules: outside the surface a read gives HostColorInvalid and a write nothing.
// Mono pixels read as HostBlack or HostWhite; a mono write stores white for light colours.
HostColor HostSurfaceGetPixel(const HostSurface* surface, int32_t x, int32_t y);
void HostSurfaceSetPixel(HostSurface* surface, int32_t x, int32_t y, HostColor rgb);
void HostSurfaceFill(HostSurface* surface, HostColor rgb);
