// Copying between ports with transfer modes and through masks, and pixel access to bitmap ports. A one-bit
// source copied onto a colour target takes the current style's foreground for its black bits and background
// for its white bits; copies from a bitmap onto a print page go through a device-independent bitmap and are
// always plain copies.
#pragma once
#include <cstdint>

#include "platform/graphics/graphics_port.h"
#include "platform/graphics/rect16.h"

enum TransferMode : uint16_t {
  TransferCopy = 1,
  TransferAnd = 2,
  TransferPlainCopy = 3,
  TransferOr = 4,
};

// Into the current port; stretches when the sizes differ. False when the source gives no context (a print
// page, a metafile) or the mode is not one of the four.
bool PortBlit(GraphicsPort* src, Rect16 srcRect, Rect16 dstRect, uint16_t mode);
void PortBlitMasked(GraphicsPort* src, GraphicsPort* mask, Rect16 srcRect, Rect16 maskRect, Rect16 dstRect);

// Pixels outside the bitmap read as white.
bool BmpTestPixel(BitmapPort* b, int16_t x, int16_t y);
// Pixels x to x + 31 of row y, pixel x in bit 31, a set bit meaning not white.
uint32_t BmpRead32Pixels(BitmapPort* b, int16_t x, int16_t y);
void BmpClearPixel(BitmapPort* b, int16_t x, int16_t y);
// The same for n pixels at once (points' h the column, v the row); the bitmap is made readable once for all.
void BmpTestPixels(BitmapPort* b, const Point16* points, int32_t n, bool* ink);
void BmpClearPixels(BitmapPort* b, const Point16* points, int32_t n);
void BmpMarkPixel(BitmapPort* b, int16_t x, int16_t y);
// dst gets src with every pixel black that is black in src or next to a black pixel; dst is left current.
void BmpDilateInto(BitmapPort* src, BitmapPort* dst);
