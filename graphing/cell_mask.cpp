/*
 * Stores a one-bit picture, with the leftmost pixel in the top bit of a byte and row 0 at the
 * bottom. When memory is short the record exists without bits: tests and reads then go to the
 * bitmap port, with y flipped, while fills and row copies do nothing. The writers here leave the
 * bits past the width zero. CellMaskRowsToDib and CellMaskRowsFromDib move bands of rows to and
 * from a pixel buffer with the bits inverted.
 */
#include "graphing/cell_mask.h"

#include <algorithm>
#include <cstring>

#include "platform/memory/memory.h"
#include "platform/memory/memory_status.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/graphics/port_blit.h"

namespace {

constexpr uint32_t kMaskRecordBytes = 14;
constexpr uint64_t kLargestBlockMargin = 65536;

uint8_t* Row(const CellMask* mask, int32_t y) { return mask->bits + static_cast<size_t>(y) * mask->rowBytes; }

// Sets or clears the bits [from, to) of one row.
void FillRowBits(uint8_t* row, int32_t from, int32_t to, bool set) {
  while (from < to) {
    int32_t byte = from >> 3;
    int32_t first = from & 7;
    int32_t last = std::min(8, first + (to - from));
    // The range 3 to 10 takes 0x1F in byte 0 (pixels 3 to 7), then 0xC0 in byte 1 (pixels 8 and
    // 9).
    uint8_t bits = static_cast<uint8_t>((0xFF >> first) & (0xFF << (8 - last)));
    row[byte] = set ? static_cast<uint8_t>(row[byte] | bits) : static_cast<uint8_t>(row[byte] & ~bits);
    from += last - first;
  }
}

// The rows fit the mask and the buffer, and the buffer is one-bit rows of the mask's width.
bool DibRowsFit(const CellMask* mask, uint16_t firstRow, uint16_t rowCount, const PixelBuffer* buffer) {
  // Width 0 is refused because CellMaskRowsFromDib would compute a last byte of -1 from it.
  if (!mask->bits || !buffer || mask->width == 0 || buffer->width != mask->width) return false;
  if (static_cast<uint32_t>(buffer->stride) * 4 != mask->rowBytes) return false;
  return rowCount <= buffer->height && static_cast<uint32_t>(firstRow) + rowCount <= mask->height;
}

// The bits of a row's last byte that lie past the width.
uint8_t TailMask(const CellMask* mask) {
  int32_t used = mask->width & 7;
  // Width 13 uses 5 bits of its last byte, so the mask is 0x07.
  return used == 0 ? 0 : static_cast<uint8_t>(0xFF >> used);
}

}  // namespace

CellMask* CellMaskNew(uint16_t width, uint16_t height, BitmapPort* port) {
  CellMask* mask = static_cast<CellMask*>(MemAlloc(sizeof(CellMask)));
  mask->width = width;
  mask->height = height;
  mask->rowBytes = static_cast<uint16_t>((width + 31u) / 32u * 4u);
  mask->port = port;
  mask->bits = nullptr;
  uint64_t size = static_cast<uint64_t>(mask->rowBytes) * height;
  MemoryStatus status;
  MemGetStatus(&status);
  // A 640 x 480 mask needs 80 x 480 = 38400 bytes, so the largest free block must exceed 103936;
  // otherwise bits stays null.
  if (size < status.free && status.largestFree > size + kLargestBlockMargin) {
    mask->bits = static_cast<uint8_t*>(MemAlloc(static_cast<int32_t>(size)));
    std::memset(mask->bits, 0, size);
  }
  return mask;
}

void CellMaskFree(CellMask* mask) {
  if (!mask) return;
  MemFree(mask->bits);
  MemFree(mask);
}

// What the bits held is lost, so the port must already show the same picture for later tests to
// agree.
void CellMaskDropBits(CellMask* mask) {
  MemFree(mask->bits);
  mask->bits = nullptr;
}

uint32_t CellMaskSize(const CellMask* mask) {
  if (!mask->bits) return kMaskRecordBytes;
  return static_cast<uint32_t>(mask->rowBytes) * mask->height + kMaskRecordBytes;
}

uint32_t CellMaskEstimate(uint16_t width, uint16_t height) {
  return (width + 7u) / 8u * height + kMaskRecordBytes;
}

void CellMaskFill(CellMask* mask, int32_t x, int32_t y, int32_t w, int32_t h, bool set) {
  if (!mask->bits) return;
  // Clipping keeps FillRowBits inside the row: x = -2 with w = 5 fills pixels 0 to 2.
  int32_t left = std::max(x, 0);
  int32_t right = std::min(x + w, static_cast<int32_t>(mask->width));
  int32_t bottom = std::max(y, 0);
  int32_t top = std::min(y + h, static_cast<int32_t>(mask->height));
  for (int32_t row = bottom; row < top; ++row) FillRowBits(Row(mask, row), left, right, set);
}

bool CellMaskTest(const CellMask* mask, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= mask->width || y >= mask->height) return false;
  if (!mask->bits) return BmpTestPixel(mask->port, static_cast<int16_t>(x), static_cast<int16_t>(mask->height - y - 1));
  return (Row(mask, y)[x >> 3] & (0x80 >> (x & 7))) != 0;
}

uint32_t CellMaskRead32(const CellMask* mask, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= mask->width || y >= mask->height) return 0;
  if (!mask->bits) {
    return BmpRead32Pixels(mask->port, static_cast<int16_t>(x), static_cast<int16_t>(mask->height - y - 1));
  }
  const uint8_t* row = Row(mask, y);
  int32_t byte = x >> 3;
  uint64_t window = 0;
  // 32 pixels from an unaligned x span five bytes. At x = 13 the window starts at byte 1; the
  // shift by 3 drops the surplus low bits and the cast drops the 5 pixels before x, leaving x in
  // bit 31. Bytes past the row count as zero.
  for (int32_t i = 0; i < 5; ++i) {
    window <<= 8;
    if (byte + i < mask->rowBytes) window |= row[byte + i];
  }
  return static_cast<uint32_t>(window >> (8 - (x & 7)));
}

void CellMaskRowsToDib(const CellMask* mask, uint16_t firstRow, uint16_t rowCount, PixelBuffer* buffer) {
  if (!DibRowsFit(mask, firstRow, rowCount, buffer)) return;
  for (uint16_t i = 0; i < rowCount; ++i) {
    const uint8_t* from = Row(mask, firstRow + i);
    uint8_t* to = buffer->data + static_cast<size_t>(i) * mask->rowBytes;
    for (uint16_t b = 0; b < mask->rowBytes; ++b) to[b] = static_cast<uint8_t>(~from[b]);
  }
}

void CellMaskRowsFromDib(CellMask* mask, uint16_t firstRow, uint16_t rowCount, const PixelBuffer* buffer) {
  if (!DibRowsFit(mask, firstRow, rowCount, buffer)) return;
  int32_t lastByte = (mask->width - 1) >> 3;
  for (uint16_t i = 0; i < rowCount; ++i) {
    const uint8_t* from = buffer->data + static_cast<size_t>(i) * mask->rowBytes;
    uint8_t* to = Row(mask, firstRow + i);
    for (uint16_t b = 0; b < mask->rowBytes; ++b) to[b] = b > lastByte ? 0 : static_cast<uint8_t>(~from[b]);
    // Padding in the buffer can hold anything, so it is cleared here; otherwise CellMaskRead32
    // could report set pixels past the width.
    to[lastByte] = static_cast<uint8_t>(to[lastByte] & ~TailMask(mask));
  }
}
