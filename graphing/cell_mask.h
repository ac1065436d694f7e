// A one-bit picture of the pending area of a cell queue, one bit per pixel of the view, rows counted from the
// bottom of the picture. A mask gets bits of its own only when memory allows; without them it reads the
// relation's layer bitmap instead (a pixel still drawn counts as pending), and filling it does nothing.
#pragma once
#include <cstdint>

struct BitmapPort;

struct CellMask {
  uint16_t width;
  uint16_t height;
  uint16_t rowBytes;  // ((width + 31) / 32) x 4
  uint8_t* bits;      // rowBytes x height, row 0 first, top bit the leftmost pixel; null without room
  BitmapPort* port;   // the relation's layer bitmap, read when bits is null
};

// The reads of the layer bitmap that a mask without bits makes, at picture row height - y - 1: whether a
// pixel is drawn, and 32 pixels from x on with the first in the top bit.
struct CellMaskPortReads {
  bool (*testPixel)(BitmapPort* port, int16_t x, int16_t y);
  uint32_t (*read32)(BitmapPort* port, int16_t x, int16_t y);
};
void CellMaskSetPortReads(CellMaskPortReads reads);

CellMask* CellMaskNew(uint16_t width, uint16_t height, BitmapPort* port);
void CellMaskFree(CellMask* mask);
// Gives up the mask's own bits: from then on it reads the layer bitmap.
void CellMaskDropBits(CellMask* mask);
uint32_t CellMaskSize(const CellMask* mask);                   // rowBytes x height + 14 with bits, 14 without
uint32_t CellMaskEstimate(uint16_t width, uint16_t height);    // ((width + 7) / 8) x height + 14
// Sets or clears the w by h pixels at x, y (clipped to the mask); nothing without bits.
void CellMaskFill(CellMask* mask, int32_t x, int32_t y, int32_t w, int32_t h, bool set);
// Pixels outside the mask read as clear.
bool CellMaskTest(const CellMask* mask, int32_t x, int32_t y);
uint32_t CellMaskRead32(const CellMask* mask, int32_t x, int32_t y);
