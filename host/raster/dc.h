// Device contexts: where drawing goes and with what. A context draws on a surface (the screen's, the bitmap
// selected into a memory context, or a surface a window or page hands it) through the intersection of its
// system clip (visible area and update region, set by the window system) and its application clip. It holds
// one selected pen, brush, font, palette and, for memory contexts, bitmap; selecting one returns the one it
// replaces, which the caller selects back before freeing what it selected.
#pragma once
#include <cstdint>

#include "host/raster/device.h"
#include "host/raster/gdi_objects.h"
#include "host/raster/palette.h"
#include "host/raster/region.h"

struct HostDc;
struct HostFont;  // made by the font services; null stands for the device's default font

enum HostBkMode : int32_t {
  HostBkTransparent = 1,
  HostBkOpaque = 2,
};

// Which pixels a polygon fill covers: alternate (odd crossings) or winding (non-zero winding number, so a
// figure that overlaps itself is filled throughout).
enum HostPolyFillMode : int32_t {
  HostPolyFillAlternate = 1,
  HostPolyFillWinding = 2,
};

enum HostTextAlign : uint32_t {
  HostTaTop = 0,
  HostTaBaseline = 24,
};

// A context on the whole screen.
HostDc* HostDcNewScreen();
// A memory context compatible with reference (null: the screen); it holds the stock 1 x 1 one-bit bitmap.
HostDc* HostDcNewMemory(const HostDc* reference);
// A context on a surface owned by the caller, whose pixel (originX, originY) is the context's (0, 0).
HostDc* HostDcNewOnSurface(HostSurface* surface, HostDevice* device, int32_t originX, int32_t originY);
// Frees the context; what it holds selected counts as selected no longer.
void HostDcFree(HostDc* dc);

HostSurface* HostDcSurface(const HostDc* dc);
HostDevice* HostDcDevice(const HostDc* dc);
int32_t HostDcDeviceCaps(const HostDc* dc, HostCap cap);

// Each returns the object replaced; null (and nothing changed) for a null object. A bitmap can be selected
// only into a memory context and only into one context at a time.
HostPen* HostDcSelectPen(HostDc* dc, HostPen* pen);
HostBrush* HostDcSelectBrush(HostDc* dc, HostBrush* brush);
HostBitmap* HostDcSelectBitmap(HostDc* dc, HostBitmap* bitmap);
HostPalette* HostDcSelectPalette(HostDc* dc, HostPalette* palette, bool background);
HostFont* HostDcSelectFont(HostDc* dc, HostFont* font);  // null selects the default font
HostPen* HostDcPen(const HostDc* dc);
HostBrush* HostDcBrush(const HostDc* dc);
HostBitmap* HostDcBitmap(const HostDc* dc);
HostPalette* HostDcPalette(const HostDc* dc);
HostFont* HostDcFont(const HostDc* dc);
// Realizes the selected palette on a paletted device; the number of entries placed.
uint32_t HostDcRealizePalette(HostDc* dc);
// Entries [start, start + count) of the device's system palette; the number copied (0 without a palette).
uint32_t HostDcSystemPaletteEntries(const HostDc* dc, uint32_t start, uint32_t count, HostPaletteEntry* out);

HostColor HostDcSetTextColor(HostDc* dc, HostColor color);  // the previous colour
HostColor HostDcSetBkColor(HostDc* dc, HostColor color);
HostColor HostDcTextColor(const HostDc* dc);
HostColor HostDcBkColor(const HostDc* dc);
HostBkMode HostDcSetBkMode(HostDc* dc, HostBkMode mode);
HostBkMode HostDcBkMode(const HostDc* dc);
HostPolyFillMode HostDcSetPolyFillMode(HostDc* dc, HostPolyFillMode mode);  // the previous mode; others ignored
HostPolyFillMode HostDcPolyFillMode(const HostDc* dc);
uint32_t HostDcSetTextAlign(HostDc* dc, uint32_t align);
uint32_t HostDcTextAlign(const HostDc* dc);
// A device colour resolved to RGB: a palette-relative colour through the selected palette.
HostColor HostDcResolveColor(const HostDc* dc, HostColor color);
HostColor HostDcNearestColor(const HostDc* dc, HostColor color);

// The application clip becomes a copy of region (null: no application clip). Returns the type of the clip
// now in effect.
HostRegionType HostDcSelectClip(HostDc* dc, const HostRegion* region);
// Copies the application clip into out; false (out unchanged) when there is none.
bool HostDcGetClip(const HostDc* dc, HostRegion* out);
// The bounding box of what can be drawn on now (surface, system clip and application clip together).
HostRegionType HostDcClipBox(const HostDc* dc, HostRect* out);
// The window system's part of the clip, in the context's coordinates (null: none).
void HostDcSetSystemClip(HostDc* dc, const HostRegion* region);
