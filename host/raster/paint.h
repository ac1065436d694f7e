// Painting through a context's clip: the raster device's own core under the primitives, blits and
// device-independent rows. Values are in the representation of the context's surface: colours as 0x00BBGGRR,
// one-bit pixels as 0 (black) or 0xFFFFFFFF (white). Coordinates are the context's own; the clip applies.
#pragma once
#include <cstdint>

#include "host/raster/dc_state.h"

struct PaintSource {
  bool patterned;
  uint32_t solid;
  uint32_t rows[8][8];  // [y & 7][x & 7] in the context's coordinates
};

bool DcIsMono(const HostDc* dc);
// A device colour as the context's surface stores it.
uint32_t DcPixelValue(const HostDc* dc, HostColor color);
// A one-bit value (0 black, anything with bit 0 set white) or colour as an RGB colour.
HostColor DcValueColor(const HostDc* dc, uint32_t value);
// The paint of a brush in this context now; false for a null brush.
bool DcBrushPaint(const HostDc* dc, const HostBrush* brush, PaintSource* out);
PaintSource DcSolidPaint(uint32_t value);

void DcFillSpan(HostDc* dc, int32_t y, int32_t x0, int32_t x1, const PaintSource& paint);  // [x0, x1)
void DcPlot(HostDc* dc, int32_t x, int32_t y, uint32_t value);
bool DcIsVisible(const HostDc* dc, int32_t x, int32_t y);
// The clip's bounding box seen from (x, y): in coordinates whose origin is that point.
HostRect DcVisibleFrom(const HostDc* dc, int32_t x, int32_t y);
// The pixel's colour, or HostColorInvalid outside the clip.
HostColor DcReadPixel(const HostDc* dc, int32_t x, int32_t y);

// The source of a block transfer: a surface, the surface pixel that lands on the destination rectangle's
// top-left, and the source context's background colour (a colour source on a one-bit destination gives white
// where it equals that colour, black elsewhere).
struct BlitSource {
  const HostSurface* surface;
  int32_t x;
  int32_t y;
  HostColor bkColor;
};

// The ternary operation op over the destination rectangle (x, y, w, h), with the context's brush as pattern.
// A one-bit source on a colour destination gives the text colour for black and the background colour for white.
// Source pixels outside the source surface are not transferred. Nothing when op needs a pattern and the brush is
// null, or a source and src is null.
void DcRop(HostDc* dc, int32_t x, int32_t y, int32_t w, int32_t h, const BlitSource* src, uint8_t op);
