/*
 * Creates and frees the pens, brushes and bitmaps that contexts select, and keeps one shared set
 * of stock objects. Bitmaps own their surface: the constructors all pass it through
 * HostBitmapAdopt, and HostBitmapFree releases the two together. Stock objects are function-local
 * statics built on first use, and their stock flag is what makes the free functions refuse them.
 */
#include "host/raster/gdi_objects.h"

#include <new>

#include "host/raster/dc.h"
#include "host/raster/device.h"

HostPen* HostPenNew(HostPenStyle style, int32_t width, HostColor color) {
  return new HostPen{style, width < 0 ? 0 : width, color, false, 0};
}

bool HostPenFree(HostPen* pen) {
  if (!pen || pen->stock || pen->selectCount > 0) return false;
  delete pen;
  return true;
}

HostBrush* HostBrushNewSolid(HostColor color) {
  auto* brush = new HostBrush{};
  brush->kind = HostBrushSolid;
  brush->color = color;
  return brush;
}

// Copies the pixels, so the brush keeps no pointer to the bitmap. Both forms are filled whatever
// the format: a monoRows bit is set only for an exactly white pixel. A bitmap 2 wide with white in
// column 0 wraps to the row byte 0xAA.
HostBrush* HostBrushNewPattern(const HostBitmap* bitmap) {
  if (!bitmap) return nullptr;
  const HostSurface* s = bitmap->surface;
  auto* brush = new HostBrush{};
  brush->kind = HostBrushPattern;
  brush->monoPattern = s->format == HostFormatMono;
  for (int32_t y = 0; y < 8; ++y) {
    uint8_t bits = 0;
    for (int32_t x = 0; x < 8; ++x) {
      HostColor c = HostSurfaceGetPixel(s, x % s->width, y % s->height);
      brush->colors[y][x] = c;
      if (c == HostWhite) bits |= static_cast<uint8_t>(0x80 >> x);
    }
    brush->monoRows[y] = bits;
  }
  return brush;
}

bool HostBrushFree(HostBrush* brush) {
  if (!brush || brush->stock || brush->selectCount > 0) return false;
  delete brush;
  return true;
}

// Owns the surface from the call on, even when the allocation fails, so callers must not free it
// afterwards. A null surface gives null, which lets the constructors pass on a failed
// HostSurfaceNew unchecked.
HostBitmap* HostBitmapAdopt(HostSurface* surface, uint16_t bitsPixel) {
  if (!surface) return nullptr;
  auto* bitmap = new (std::nothrow) HostBitmap{surface, bitsPixel, nullptr, false};
  if (!bitmap) HostSurfaceFree(surface);
  return bitmap;
}

HostBitmap* HostBitmapNewMono(int32_t width, int32_t height) {
  return HostBitmapAdopt(HostSurfaceNew(width, height, HostFormatMono), 1);
}

HostBitmap* HostBitmapNewCompatible(const HostDc* dc, int32_t width, int32_t height) {
  const HostSurface* target = dc ? HostDcSurface(dc) : nullptr;
  if (target && target->format == HostFormatMono) return HostBitmapNewMono(width, height);
  const HostDevice* device = dc ? HostDcDevice(dc) : HostScreen();
  // Pixels are stored as 32-bit values whatever depth the device reports; bitsPixel only records
  // that depth.
  return HostBitmapAdopt(HostSurfaceNew(width, height, HostFormatRgb32),
                         static_cast<uint16_t>(device->caps[HostCapBitsPixel]));
}

bool HostBitmapFree(HostBitmap* bitmap) {
  if (!bitmap || bitmap->stock || bitmap->selectedIn) return false;
  HostSurfaceFree(bitmap->surface);
  delete bitmap;
  return true;
}

// Clears out before the null test, so a failed call leaves zeros; out itself must not be null.
bool HostBitmapGetInfo(const HostBitmap* bitmap, HostBitmapInfo* out) {
  *out = HostBitmapInfo{};
  if (!bitmap) return false;
  *out = HostBitmapInfo{bitmap->surface->width, bitmap->surface->height, 1, bitmap->bitsPixel};
  return true;
}

HostSurface* HostBitmapSurface(HostBitmap* bitmap) { return bitmap ? bitmap->surface : nullptr; }

HostPen* HostStockNullPen() {
  static HostPen pen{HostPenNull, 0, HostBlack, true, 0};
  return &pen;
}

HostPen* HostStockBlackPen() {
  static HostPen pen{HostPenSolid, 0, HostBlack, true, 0};
  return &pen;
}

namespace {

HostBrush StockBrush(HostBrushKind kind, HostColor color) {
  HostBrush brush{};
  brush.kind = kind;
  brush.color = color;
  brush.stock = true;
  return brush;
}

}  // namespace

HostBrush* HostStockNullBrush() {
  static HostBrush brush = StockBrush(HostBrushNull, HostBlack);
  return &brush;
}

HostBrush* HostStockBlackBrush() {
  static HostBrush brush = StockBrush(HostBrushSolid, HostBlack);
  return &brush;
}

HostBrush* HostStockWhiteBrush() {
  static HostBrush brush = StockBrush(HostBrushSolid, HostWhite);
  return &brush;
}

HostBitmap* HostStockBitmap() {
  static HostBitmap* bitmap = [] {
    HostBitmap* b = HostBitmapNewMono(1, 1);
    b->stock = true;
    return b;
  }();
  return bitmap;
}
