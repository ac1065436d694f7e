/*
 * Builds palettes, looks up their entries and finds the closest match for a colour. A palette
 * holds its own copy of the entries, and its stock flag and selectCount decide whether
 * HostPaletteFree may delete it.
 */
#include "host/raster/palette.h"

namespace {

constexpr HostPaletteEntry kStaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

}  // namespace

HostPalette* HostPaletteNew(const HostPaletteEntry* entries, uint32_t count) {
  if (count == 0 || count > HostPaletteMaxEntries) return nullptr;
  return new HostPalette{std::vector<HostPaletteEntry>(entries, entries + count), false, 0};
}

bool HostPaletteFree(HostPalette* palette) {
  if (!palette || palette->stock || palette->selectCount > 0) return false;
  delete palette;
  return true;
}

uint32_t HostPaletteCount(const HostPalette* palette) { return static_cast<uint32_t>(palette->entries.size()); }

HostColor HostPaletteColorAt(const HostPalette* palette, uint32_t index) {
  // Tested first because the fallback to entry 0 below needs at least one entry.
  if (palette->entries.empty()) return HostBlack;
  if (index >= palette->entries.size()) index = 0;
  const HostPaletteEntry& e = palette->entries[index];
  return HostRgb(e.red, e.green, e.blue);
}

uint32_t HostPaletteNearestIndex(const HostPalette* palette, HostColor rgb) {
  uint32_t best = HostColorInvalid;
  int32_t bestDistance = 0;
  for (uint32_t i = 0; i < palette->entries.size(); ++i) {
    const HostPaletteEntry& e = palette->entries[i];
    int32_t dr = e.red - HostRed(rgb), dg = e.green - HostGreen(rgb), db = e.blue - HostBlue(rgb);
    int32_t distance = dr * dr + dg * dg + db * db;
    // HostColorInvalid in best marks that no entry has been taken yet. The strict comparison keeps
    // the earlier entry on ties: in the default palette (64, 0, 0) is 4096 away from both entries
    // 0 and 1, and 0 is returned. Distances reach at most 3 * 255 * 255 = 195075.
    if (best == HostColorInvalid || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

HostPalette* HostPaletteDefault() {
  static HostPalette* palette = [] {
    auto* p = new HostPalette{std::vector<HostPaletteEntry>(kStaticColors, kStaticColors + 20), true, 0};
    return p;
  }();
  return palette;
}
