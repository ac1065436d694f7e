/*
 * Keeps the one screen device, with its surface, capability table and, at 8 bits per pixel, a
 * system palette, and answers colour questions about devices. HostScreen builds it at first use
 * and HostScreenConfigure rebuilds it in place, so pointers to the device stay good while earlier
 * pointers to its surface or palette do not. The system palette has fixed colours at both ends;
 * HostDeviceRealize refills the slots between them, and HostDeviceNearestColor matches against the
 * result.
 */
#include "host/raster/device.h"

#include <algorithm>

namespace {

// The position is the index HostSysColor takes, so the order must not change on its own.
constexpr HostColor kSysColors[HostSysColorCount] = {
    HostRgb(192, 192, 192),  // scroll bar
    HostRgb(0, 128, 128),    // desktop
    HostRgb(0, 0, 128),      // active caption
    HostRgb(128, 128, 128),  // inactive caption
    HostRgb(255, 255, 255),  // menu
    HostRgb(255, 255, 255),  // window
    HostRgb(0, 0, 0),        // window frame
    HostRgb(0, 0, 0),        // menu text
    HostRgb(0, 0, 0),        // window text
    HostRgb(255, 255, 255),  // caption text
    HostRgb(192, 192, 192),  // active border
    HostRgb(192, 192, 192),  // inactive border
    HostRgb(128, 128, 128),  // application workspace
    HostRgb(0, 0, 128),      // highlight
    HostRgb(255, 255, 255),  // highlight text
    HostRgb(192, 192, 192),  // button face
    HostRgb(128, 128, 128),  // button shadow
    HostRgb(128, 128, 128),  // grey text
    HostRgb(0, 0, 0),        // button text
    HostRgb(192, 192, 192),  // inactive caption text
    HostRgb(255, 255, 255),  // button highlight
};

// The size in millimetres fits the 96 pixels per inch that SetCaps reports: 1024 / 96 * 25.4 is
// about 271, and 768 gives 203.
constexpr HostScreenConfig kDefaultScreen{1024, 768, 24, 271, 203};
constexpr uint32_t kSystemPaletteSize = 256;
constexpr uint32_t kStaticHalf = 10;

void SetCaps(HostDevice* device, const HostScreenConfig& config) {
  // Only a depth of exactly 8 is paletted; any other is reported as 24 bits.
  bool paletted = config.bitsPerPixel == 8;
  int32_t* caps = device->caps;
  caps[HostCapHorzSize] = config.mmWidth;
  caps[HostCapVertSize] = config.mmHeight;
  caps[HostCapHorzRes] = config.width;
  caps[HostCapVertRes] = config.height;
  caps[HostCapBitsPixel] = paletted ? 8 : 24;
  caps[HostCapPlanes] = 1;
  // The 20 colours are the two halves of ten static ones, the same number reported as reserved
  // below.
  caps[HostCapNumColors] = paletted ? 20 : 1 << 24;
  caps[HostCapRasterCaps] =
      HostRcBitBlt | HostRcBitmap64 | HostRcDiBitmap | HostRcStretchBlt | HostRcStretchDib | (paletted ? HostRcPalette : 0);
  caps[HostCapSizePalette] = paletted ? static_cast<int32_t>(kSystemPaletteSize) : 0;
  caps[HostCapNumReserved] = paletted ? static_cast<int32_t>(2 * kStaticHalf) : 0;
  caps[HostCapLogPixelsX] = caps[HostCapLogPixelsY] = 96;
}

// The system palette of a paletted screen: the ten first static colours, free slots, the ten last.
HostPalette* NewSystemPalette() {
  const HostPalette* statics = HostPaletteDefault();
  std::vector<HostPaletteEntry> entries(kSystemPaletteSize, HostPaletteEntry{0, 0, 0, 0});
  for (uint32_t i = 0; i < kStaticHalf; ++i) {
    entries[i] = statics->entries[i];
    // The second half goes to the top end: static colour 10 lands in entry 256 - 10 + 0 = 246.
    entries[kSystemPaletteSize - kStaticHalf + i] = statics->entries[kStaticHalf + i];
  }
  return HostPaletteNew(entries.data(), kSystemPaletteSize);
}

void Configure(HostDevice* device, const HostScreenConfig& config) {
  HostSurfaceFree(device->surface);
  // The surface is 32-bit even for a paletted screen; the palette only limits which colours
  // HostDeviceNearestColor answers.
  device->surface = HostSurfaceNew(config.width, config.height, HostFormatRgb32);
  if (device->systemPalette) HostPaletteFree(device->systemPalette);
  device->systemPalette = config.bitsPerPixel == 8 ? NewSystemPalette() : nullptr;
  if (device->systemPalette) device->systemPalette->stock = true;
  SetCaps(device, config);
}

}  // namespace

HostDevice* HostScreen() {
  // A static local is built once, on the first call, and the device then lasts until the program
  // ends.
  static HostDevice* screen = [] {
    auto* device = new HostDevice{};
    Configure(device, kDefaultScreen);
    return device;
  }();
  return screen;
}

void HostScreenConfigure(const HostScreenConfig* config) {
  HostDevice* screen = HostScreen();
  // Configure marks the system palette as stock; the mark is lifted so that the palette is an
  // ordinary one when Configure frees it.
  if (screen->systemPalette) screen->systemPalette->stock = false;
  Configure(screen, *config);
}

// Copies only the capabilities, as they are now: a later HostScreenConfigure does not reach this
// device. It has no surface and no system palette, so realizing places nothing and colours come
// back unmatched.
HostDevice* HostDeviceNewLikeScreen() {
  auto* device = new HostDevice{};
  std::copy(HostScreen()->caps, HostScreen()->caps + HostCapCount, device->caps);
  return device;
}

void HostDeviceFree(HostDevice* device) { delete device; }

uint32_t HostDeviceRealize(HostDevice* device, const HostPalette* palette) {
  HostPalette* system = device->systemPalette;
  if (!system || !palette) return 0;
  const uint32_t firstFree = kStaticHalf, endFree = kSystemPaletteSize - kStaticHalf;
  const HostPalette* statics = HostPaletteDefault();
  // Clears all 236 free slots, so no colour of the palette realized before remains.
  for (uint32_t i = firstFree; i < endFree; ++i) system->entries[i] = HostPaletteEntry{0, 0, 0, 0};
  uint32_t next = firstFree;
  for (const HostPaletteEntry& e : palette->entries) {
    // Once the slots are full, the remaining colours are dropped; earlier entries therefore take
    // precedence.
    if (next == endFree) break;
    HostColor rgb = HostRgb(e.red, e.green, e.blue);
    // A colour that equals a static one is already in the system palette and takes no slot: 240
    // entries, 5 of them static, place 235. Other colours take a slot each time they occur.
    if (HostPaletteColorAt(statics, HostPaletteNearestIndex(statics, rgb)) == rgb) continue;
    system->entries[next++] = HostPaletteEntry{e.red, e.green, e.blue, 0};
  }
  return next - firstFree;
}

HostColor HostDeviceNearestColor(const HostDevice* device, HostColor rgb) {
  // Drops the top byte so that only RGB is compared or returned.
  rgb &= 0xFFFFFF;
  if (!device->systemPalette) return rgb;
  return HostPaletteColorAt(device->systemPalette, HostPaletteNearestIndex(device->systemPalette, rgb));
}

HostColor HostSysColor(int32_t index) {
  // An index outside the table gives black instead of reading past it.
  if (index < 0 || index >= HostSysColorCount) return HostBlack;
  return kSysColors[index];
}
