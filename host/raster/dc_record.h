// Recording contexts: a device context whose drawing calls go to a recorder instead of a surface. The context
// keeps its selections and colours as any context does; each drawing call hands the recorder the context as it
// stands, so the recorder writes the state it needs first. A recording context has no surface: it reads no
// pixels, is no source of block transfers and has no clip of its own.
#pragma once
#include <cstdint>

#include "host/raster/dc.h"
#include "host/raster/dib.h"
#include "host/raster/shapes.h"

enum HostRecordFigure : uint8_t {
  HostRecordRectangle,
  HostRecordEllipse,
  HostRecordRoundRect,  // p[4], p[5] the corner size
  HostRecordArc,        // p[4..7] the start and end points
  HostRecordPie,
};

struct HostDcRecordOps {
  void (*destroy)(HostDc* dc);  // the context is being freed without being closed
  void (*realizePalette)(HostDc* dc);
  void (*setPixel)(HostDc* dc, int32_t x, int32_t y, HostColor color);
  void (*polyline)(HostDc* dc, const HostPoint* points, int32_t count);
  void (*polygon)(HostDc* dc, const HostPoint* points, int32_t count);
  // Contours filled together (HostPolyPolygon); null records each contour as a polygon of its own.
  void (*polyPolygon)(HostDc* dc, const HostPoint* points, const int32_t* counts, int32_t contours);
  // left, top, right, bottom, then the figure's own parameters.
  void (*figure)(HostDc* dc, HostRecordFigure figure, const int32_t* p);
  void (*fillRect)(HostDc* dc, const HostRect* rect, const HostBrush* brush);
  // A block transfer; src is null for operations without a source; sizes differ for a stretch.
  void (*blit)(HostDc* dc, int32_t x, int32_t y, int32_t w, int32_t h, const HostDc* src, int32_t sx, int32_t sy,
               int32_t sw, int32_t sh, uint32_t rop);
  // A transfer of a device-independent bitmap whose header the raster device has checked.
  void (*stretchDib)(HostDc* dc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sw,
                     int32_t sh, const void* bits, const HostDibHeader* info, HostDibUsage usage, uint32_t rop);
  void (*textOut)(HostDc* dc, int32_t x, int32_t y, const char* text, int32_t length);
};

// A context of the device that records through ops; data is the recorder's own.
HostDc* HostDcNewRecording(HostDevice* device, const HostDcRecordOps* ops, void* data);
// The recorder's data, or null for a context that draws.
void* HostDcRecordData(const HostDc* dc);
const HostDcRecordOps* HostDcRecordOpsOf(const HostDc* dc);  // null for a context that draws
bool HostDcIsRecording(const HostDc* dc);
// Where a source context's (0, 0) lies on its surface.
int32_t HostDcOriginX(const HostDc* dc);
int32_t HostDcOriginY(const HostDc* dc);
// Frees a recording context without calling its destroy entry (the recorder has closed it).
void HostDcFreeRecording(HostDc* dc);
