// Devices: what a context draws on and reports through its capabilities. The screen is one device with a
// true-colour surface (24 bits per pixel, no palette); tests may configure it as a simulated 8-bit paletted
// screen, which reports a palette and realizes palettes into its system palette but still stores true colour.
#pragma once
#include <cstdint>

#include "host/raster/palette.h"
#include "host/raster/surface.h"

enum HostCap : uint8_t {
  HostCapHorzSize,     // millimetres
  HostCapVertSize,
  HostCapHorzRes,      // pixels
  HostCapVertRes,
  HostCapBitsPixel,
  HostCapPlanes,
  HostCapNumColors,    // 2^24 on the true-colour screen
  HostCapRasterCaps,   // HostRasterCap bits
  HostCapSizePalette,  // 0 without a palette
  HostCapNumReserved,
  HostCapLogPixelsX,   // pixels per inch
  HostCapLogPixelsY,
  HostCapCount,
};

enum HostRasterCap : int32_t {
  HostRcBitBlt = 0x0001,
  HostRcBitmap64 = 0x0008,
  HostRcDiBitmap = 0x0080,
  HostRcPalette = 0x0100,
  HostRcStretchBlt = 0x0800,
  HostRcStretchDib = 0x2000,
};

struct HostDevice {
  int32_t caps[HostCapCount];
  HostSurface* surface;         // the device's own pixels (the screen), or null
  HostPalette* systemPalette;   // the hardware palette of a paletted device, else null
};

struct HostScreenConfig {
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;  // 24, or 8 for the simulated paletted screen
  int32_t mmWidth;
  int32_t mmHeight;
};

// The screen device, made on first use as 1024 x 768 true colour at 96 pixels per inch.
HostDevice* HostScreen();
// Remakes the screen's surface and capabilities (start-up of a backend, or a test); contexts on the screen keep
// working and see the new surface.
void HostScreenConfigure(const HostScreenConfig* config);

// A device of its own, for contexts that draw on other surfaces (a window's backing store, a page): the
// screen's capabilities with no surface. The caller may change its capabilities.
HostDevice* HostDeviceNewLikeScreen();
void HostDeviceFree(HostDevice* device);

// Realizes a logical palette on a paletted device: the free system slots (all but the static colours) are
// filled with the palette's colours that are not static colours, in order, as far as they go. Returns the number
// of entries placed; 0 on a device without a palette.
uint32_t HostDeviceRealize(HostDevice* device, const HostPalette* palette);
// The nearest colour the device can show: rgb itself on a true-colour device.
HostColor HostDeviceNearestColor(const HostDevice* device, HostColor rgb);

enum HostSysColorIndex : int32_t {
  HostSysScrollBar = 0,
  HostSysBackground = 1,
  HostSysActiveCaption = 2,
  HostSysInactiveCaption = 3,
  HostSysMenu = 4,
  HostSysWindow = 5,
  HostSysWindowFrame = 6,
  HostSysMenuText = 7,
  HostSysWindowText = 8,
  HostSysCaptionText = 9,
  HostSysActiveBorder = 10,
  HostSysInactiveBorder = 11,
  HostSysAppWorkspace = 12,
  HostSysHighlight = 13,
  HostSysHighlightText = 14,
  HostSysButtonFace = 15,
  HostSysButtonShadow = 16,
  HostSysGrayText = 17,
  HostSysButtonText = 18,
  HostSysInactiveCaptionText = 19,
  HostSysButtonHighlight = 20,
  HostSysColorCount = 21,
};

// The system colour of an index; black for an index outside the table.
HostColor HostSysColor(int32_t index);
