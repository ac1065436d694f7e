// The device context record, shared by the raster device's own modules (contexts, painting, primitives,
// blits, device-independent rows). Nothing outside host/raster includes it.
#pragma once
#include <cstdint>
#include <vector>

#include "host/raster/dc.h"

enum class HostDcKind : uint8_t { Screen, Memory, Surface, Record };

struct HostDcRecordOps;

struct HostDc {
  HostDcKind kind;
  HostDevice* device;
  HostSurface* surface;  // Surface kind: the caller's surface
  HostBitmap* bitmap;    // Memory kind: the selected bitmap
  int32_t originX;
  int32_t originY;
  HostPen* pen;
  HostBrush* brush;
  HostFont* font;
  HostPalette* palette;
  HostColor textColor;
  HostColor bkColor;
  HostBkMode bkMode;
  HostPolyFillMode polyFillMode;
  uint32_t textAlign;
  HostRegion* clip;        // application clip, or null
  HostRegion* systemClip;  // window system's clip, or null
  const HostDcRecordOps* record;  // Record kind: the recorder and its data
  void* recordData;
  // The clip in effect, as rectangles in surface coordinates, and the surface they were made for.
  mutable std::vector<HostRect> clipRects;
  mutable HostRect clipBounds;  // their bounding box, in the context's coordinates
  mutable bool clipValid;
  mutable const HostSurface* clipSurface;
  mutable int32_t clipWidth;
  mutable int32_t clipHeight;
};

// The clip in effect as rectangles in surface coordinates, made again when anything it depends on changed.
const std::vector<HostRect>& DcClipRects(const HostDc* dc);
// Their bounding box in the context's coordinates ({0, 0, 0, 0} when nothing can be drawn).
HostRect DcClipBounds(const HostDc* dc);
// The same in the context's own coordinates, as a region.
void DcClipRegion(const HostDc* dc, HostRegion* out);
void DcInvalidateClip(HostDc* dc);
