// Drawing objects that contexts select: pens, brushes and bitmaps, and the stock ones every context starts with.
// An object knows how many contexts it is selected into; freeing a selected or stock object fails and frees
// nothing, so the owner must select the initial object back first.
#pragma once
#include <cstdint>

#include "host/raster/surface.h"

struct HostDc;

enum HostPenStyle : uint8_t {
  HostPenSolid = 0,
  HostPenNull = 5,
};

struct HostPen {
  HostPenStyle style;
  int32_t width;  // 0 and 1 draw one pixel wide
  HostColor color;
  bool stock;
  int32_t selectCount;
};

enum HostBrushKind : uint8_t {
  HostBrushSolid,
  HostBrushPattern,
  HostBrushNull,
};

// An 8 x 8 pattern repeats from the context's origin. A one-bit pattern takes the context's text colour for
// its 0 bits and its background colour for its 1 bits, at the time it is used; a colour pattern keeps its own.
struct HostBrush {
  HostBrushKind kind;
  HostColor color;          // solid brushes
  bool monoPattern;
  uint8_t monoRows[8];      // top row first, bit 7 the leftmost pixel
  HostColor colors[8][8];   // colour patterns: [row][column]
  bool stock;
  int32_t selectCount;
};

struct HostBitmap {
  HostSurface* surface;
  uint16_t bitsPixel;  // reported depth: 1, or the depth of the screen it is compatible with
  HostDc* selectedIn;  // the memory context holding it, or null
  bool stock;
};

struct HostBitmapInfo {
  int32_t width;
  int32_t height;
  uint16_t planes;
  uint16_t bitsPixel;
};

HostPen* HostPenNew(HostPenStyle style, int32_t width, HostColor color);
bool HostPenFree(HostPen* pen);
HostBrush* HostBrushNewSolid(HostColor color);
// The top-left 8 x 8 pixels of the bitmap, repeated when it is smaller; null for a null bitmap.
HostBrush* HostBrushNewPattern(const HostBitmap* bitmap);
bool HostBrushFree(HostBrush* brush);

// Null when a side is outside 1..HostSurfaceMaxSide. New bitmaps are black.
HostBitmap* HostBitmapNewMono(int32_t width, int32_t height);
// A bitmap in the format of the context's surface: one-bit when the context draws on a one-bit bitmap.
HostBitmap* HostBitmapNewCompatible(const HostDc* dc, int32_t width, int32_t height);
bool HostBitmapFree(HostBitmap* bitmap);
bool HostBitmapGetInfo(const HostBitmap* bitmap, HostBitmapInfo* out);
// The pixels, for the device's own code and for tests and dumps.
HostSurface* HostBitmapSurface(HostBitmap* bitmap);
// Wraps a surface (taken over) as a bitmap of the given reported depth.
HostBitmap* HostBitmapAdopt(HostSurface* surface, uint16_t bitsPixel);

HostPen* HostStockNullPen();
HostPen* HostStockBlackPen();
HostBrush* HostStockNullBrush();
HostBrush* HostStockBlackBrush();
HostBrush* HostStockWhiteBrush();
HostBitmap* HostStockBitmap();  // the 1 x 1 one-bit bitmap of a new memory context
