// Logical palettes: ordered lists of colours that contexts select, that palette-relative colours
// (0x01000000 + index) refer to, and that a paletted screen realizes into its system palette.
#pragma once
#include <cstdint>
#include <vector>

#include "host/raster/surface.h"

struct HostPaletteEntry {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t flags;
};

struct HostPalette {
  std::vector<HostPaletteEntry> entries;
  bool stock;
  int32_t selectCount;  // contexts it is selected into
};

constexpr uint32_t HostPaletteMaxEntries = 1024;

// Null when count is 0 or above HostPaletteMaxEntries.
HostPalette* HostPaletteNew(const HostPaletteEntry* entries, uint32_t count);
// False (and nothing freed) for a stock palette or one still selected into a context.
bool HostPaletteFree(HostPalette* palette);
uint32_t HostPaletteCount(const HostPalette* palette);
HostColor HostPaletteColorAt(const HostPalette* palette, uint32_t index);  // entry 0 for an index past the end
// The index of the entry nearest to rgb (least squared distance, first on ties); HostColorInvalid when empty.
uint32_t HostPaletteNearestIndex(const HostPalette* palette, HostColor rgb);

// The stock default palette: the 20 static colours of a paletted screen.
HostPalette* HostPaletteDefault();
