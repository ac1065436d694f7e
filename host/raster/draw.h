// The drawing primitives of a context, with its pen, brush and clip. Figures take a box (left, top, right,
// bottom) whose right and bottom are exclusive: with a pen the figure covers the box, its outline on the box's
// edge; with the null pen it is filled one pixel smaller at the right and bottom. A line leaves out its last
// pixel. Arcs and pies run counter-clockwise from the radial through the start point to the radial through the
// end point; equal radials give the whole ellipse.
#pragma once
#include <cstdint>

#include "host/raster/dc.h"
#include "host/raster/shapes.h"

// The colour the pixel got, or HostColorInvalid when it lies outside the clip.
HostColor HostSetPixel(HostDc* dc, int32_t x, int32_t y, HostColor color);
// The pixel's colour, or HostColorInvalid outside the clip.
HostColor HostGetPixel(const HostDc* dc, int32_t x, int32_t y);

bool HostPolyline(HostDc* dc, const HostPoint* points, int32_t count);
bool HostPolygon(HostDc* dc, const HostPoint* points, int32_t count);
// Several closed contours (counts[k] points each, one after another in points) filled together by the
// context's fill rule and each outlined with the pen; false for no contour or a negative count.
bool HostPolyPolygon(HostDc* dc, const HostPoint* points, const int32_t* counts, int32_t contours);
bool HostRectangle(HostDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool HostRoundRect(HostDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerW,
                   int32_t cornerH);
bool HostEllipse(HostDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool HostArc(HostDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t startX, int32_t startY,
             int32_t endX, int32_t endY);
bool HostPie(HostDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t startX, int32_t startY,
             int32_t endX, int32_t endY);
// Fills [left, right) x [top, bottom) with the brush, the context's pen aside.
bool HostFillRect(HostDc* dc, const HostRect* rect, const HostBrush* brush);

// Paints the set bits of a one-bit mask (rows of stride bytes, bit 7 of a byte the leftmost pixel) with its
// top-left at (x, y) in the text colour; in opaque background mode its clear bits take the background colour.
// For text drawing.
void HostDcPaintMask(HostDc* dc, int32_t x, int32_t y, const uint8_t* bits, int32_t stride, int32_t width,
                     int32_t height);
