#include "graphing/cell_mask.h"

#include <algorithm>
#include <cstring>

#include "platform/memory.h"

namespace {

constexpr uint32_t kMaskRecordBytes = 14;
constexpr uint64_t kLargestBlockMargin = 65536;

CellMaskPortReads gPortReads = {nullptr, nullptr};

uint8_t* Row(const CellMask* mask, int32_t y) { return mask->bits + static_cast<size_t>(y) * mask->rowBytes; }

// Sets or clears the bits [from, to) of one row.
void FillRowBits(uint8_t* row, int32_t from, int32_t to, bool set) {
  while (from < to) {
    int32_t byte = from >> 3;
    int32_t first = from & 7;
    int32_t last = std::min(8, first + (to - from));
    uint8_t bits = static_cast<uint8_t>((0xFF >> first) & (0xFF << (8 - last)));
    row[byte] = set ? static_cast<uint8_t>(row[byte] | bits) : static_cast<uint8_t>(row[byte] & ~bits);
    from += last - first;
  }
}

}  // namespace

void CellMaskSetPortReads(CellMaskPortReads reads) { gPortReads = reads; }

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
  int32_t left = std::max(x, 0);
  int32_t right = std::min(x + w, static_cast<int32_t>(mask->width));
  int32_t bottom = std::max(y, 0);
  int32_t top = std::min(y + h, static_cast<int32_t>(mask->height));
  for (int32_t row = bottom; row < top; ++row) FillRowBits(Row(mask, row), left, right, set);
}

bool CellMaskTest(const CellMask* mask, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= mask->width || y >= mask->height) return false;
  if (!mask->bits) {
    if (!gPortReads.testPixel) return false;
    return gPortReads.testPixel(mask->port, static_cast<int16_t>(x),
                                static_cast<int16_t>(mask->height - y - 1));
  }
  return (Row(mask, y)[x >> 3] & (0x80 >> (x & 7))) != 0;
}

uint32_t CellMaskRead32(const CellMask* mask, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= mask->width || y >= mask->height) return 0;
  if (!mask->bits) {
    if (!gPortReads.read32) return 0;
    return gPortReads.read32(mask->port, static_cast<int16_t>(x), static_cast<int16_t>(mask->height - y - 1));
  }
  const uint8_t* row = Row(mask, y);
  int32_t byte = x >> 3;
  uint64_t window = 0;
  for (int32_t i = 0; i < 5; ++i) {
    window <<= 8;
    if (byte + i < mask->rowBytes) window |= row[byte + i];
  }
  return static_cast<uint32_t>(window >> (8 - (x & 7)));
}
