// A one-bit picture of the pending area of a cell queue, one bit per pixel of the view, rows counted from the
// bottom of the picture. A mask gets bits of its own only when memory allows; without them it reads the
// relation's layer bitmap instead (a pixel still drawn counts as pending), and filling it does nothing.
#pragma once
#include <cstdint>

struct BitmapPort;
struct PixelBuffer;

struct CellMask {
  uint16_t width;
  uint16_t height;
  uint16_t rowBytes;  // ((width + 31) / 32) x 4
  uint8_t* bits;      // rowBytes x height, row 0 first, top bit the leftmost pixel; null without room
  BitmapPort* port;   // the relation's layer bitmap, read when bits is null
};

CellMask* CellMaskNew(uint16_t width, uint16_t height, BitmapPort* port);
void CellMaskFree(CellMask* mask);
// Gives up the mask's own bits: from then on it reads the layer bitmap.
void CellMaskDropBits(CellMask* mask);
uint32_t CellMaskSize(const CellMask* mask);                   // rowBytes x height + 14 with bits, 14 without
uint32_t CellMaskEstimate(uint16_t width, uint16_t height);    // ((width + 7) / 8) x height + 14
// Sets or clears the w by h pixels at x, y (clipped to the mask); nothing without bits.
void CellMaskFill(CellMask* mask, int32_t x, int32_t y, int32_t w, int32_t h, bool set);
// Pixels outside the mask read as clear. Without bits the layer is read at picture row height - y - 1.
bool CellMaskTest(const CellMask* mask, int32_t x, int32_t y);
uint32_t CellMaskRead32(const CellMask* mask, int32_t x, int32_t y);  // pixel x in the top bit
// Rows between the mask and a one-bit bottom-up pixel buffer of the mask's width, every bit inverted (a set
// mask bit is a black pixel): mask rows firstRow .. firstRow + rowCount - 1, counted from the bottom as the
// mask's own, are buffer rows 0 .. rowCount - 1. Nothing happens without bits or when the rows do not fit.
void CellMaskRowsToDib(const CellMask* mask, uint16_t firstRow, uint16_t rowCount, PixelBuffer* buffer);
void CellMaskRowsFromDib(CellMask* mask, uint16_t firstRow, uint16_t rowCount, const PixelBuffer* buffer);
