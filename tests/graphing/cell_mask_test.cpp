/*
 * Checks a mask with one bit per pixel: filling and clearing rectangles, reading 32 pixels at a
 * time, and moving rows to and from one-bit buffers. A mask normally owns its bits, but with too
 * little free memory it has none and reads the pixels of a drawing layer instead. The tests pick
 * one form or the other by setting the free memory figure before they create the mask.
 */
#include "graphing/cell_mask.h"

#include <gtest/gtest.h>

#include "host/kernel/memory_figures.h"
#include "platform/graphics/pixel_buffer.h"
#include "queue_testing.h"

namespace {

using CellMaskTest_ = QueueTest;

// The leftmost character becomes the highest bit, and a short pattern is filled up with zeros:
// "11111111" gives 0xFF000000.
uint32_t Bits32(const char* pattern) {
  uint32_t bits = 0;
  for (int i = 0; i < 32 && pattern[i]; ++i)
    if (pattern[i] == '1') bits |= 0x80000000u >> i;
  return bits;
}

TEST_F(CellMaskTest_, FillSetsAndClearsExactlyItsRectangle) {
  CellMask* mask = CellMaskNew(70, 5, nullptr);
  ASSERT_NE(mask->bits, nullptr);
  // Rows are padded to whole 32-bit words: 70 pixels need three words, 12 bytes.
  EXPECT_EQ(mask->rowBytes, 12);
  CellMaskFill(mask, 3, 1, 30, 3, true);
  CellMaskFill(mask, 10, 2, 4, 1, false);
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 70; ++x) {
      bool inside = x >= 3 && x < 33 && y >= 1 && y < 4;
      bool hole = x >= 10 && x < 14 && y == 2;
      ASSERT_EQ(CellMaskTest(mask, x, y), inside && !hole) << x << "," << y;
    }
  }
  CellMaskFree(mask);
}

TEST_F(CellMaskTest_, FillIsClippedToTheMask) {
  CellMask* mask = CellMaskNew(40, 4, nullptr);
  CellMaskFill(mask, -5, -5, 100, 100, true);
  EXPECT_TRUE(CellMaskTest(mask, 0, 0));
  EXPECT_TRUE(CellMaskTest(mask, 39, 3));
  EXPECT_FALSE(CellMaskTest(mask, 40, 3)) << "outside reads clear";
  EXPECT_EQ(CellMaskRead32(mask, 32, 0), Bits32("11111111")) << "no bits past the width";
  CellMaskFree(mask);
}

TEST_F(CellMaskTest_, Read32TakesThirtyTwoPixelsFromAnyColumn) {
  CellMask* mask = CellMaskNew(100, 1, nullptr);
  CellMaskFill(mask, 5, 0, 3, 1, true);
  CellMaskFill(mask, 36, 0, 2, 1, true);
  CellMaskFill(mask, 60, 0, 1, 1, true);
  struct Case {
    int32_t x;
    const char* bits;
  };
  // Pixels 5-7, 36, 37 and 60 are set. Reading from 29 puts 36 and 37 at places 7 and 8 and 60 at
  // place 31, the lowest bit. From 99 a single column is left, and the columns past the edge read
  // as zero.
  const Case cases[] = {
      {0, "00000111000000000000000000000000"},
      {5, "11100000000000000000000000000001"},
      {6, "11000000000000000000000000000011"},
      {29, "00000001100000000000000000000001"},
      {61, "00000000000000000000000000000000"},
      {99, "00000000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(CellMaskRead32(mask, c.x, 0), Bits32(c.bits));
  }
  CellMaskFree(mask);
}

TEST_F(CellMaskTest_, SizesCountTheBitsOnlyWhenTheMaskHasThem) {
  // The estimate counts whole bytes, 9 for 70 pixels, while the real rows take 12, so it can be
  // lower than the size. The 14 bytes remain when the bits are dropped.
  EXPECT_EQ(CellMaskEstimate(70, 5), 9u * 5 + 14);
  CellMask* mask = CellMaskNew(70, 5, nullptr);
  EXPECT_EQ(CellMaskSize(mask), 12u * 5 + 14);
  CellMaskDropBits(mask);
  EXPECT_EQ(CellMaskSize(mask), 14u);
  CellMaskFree(mask);
}

TEST_F(CellMaskTest_, BitsNeedTheSizeFreeAndALargestBlockBeyondItByMoreThan64K) {
  // 64 x 64 pixels: 8 bytes a row, 512 bytes. Free memory and the largest block are both the host figure.
  struct Case {
    uint64_t available;
    bool bits;
  };
  // The margin beyond the 512 bytes must be more than 65536, so exactly 65536 is still refused.
  const Case cases[] = {{512 + 65536, false}, {512 + 65537, true}, {1 << 20, true}, {100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.available);
    HostMemAvailableSetFake(c.available);
    CellMask* mask = CellMaskNew(64, 64, nullptr);
    EXPECT_EQ(mask->bits != nullptr, c.bits);
    CellMaskFree(mask);
  }
}

TEST_F(CellMaskTest_, WithoutBitsTheMaskReadsTheLayerUpsideDown) {
  TestLayer layer(40, 3);
  layer.EraseFromBottom(0, 0, 40, 3);
  BmpMarkPixel(layer.port, 1, 0);   // top row: mask row 2
  BmpMarkPixel(layer.port, 33, 2);  // bottom row: mask row 0
  // Far below the margin of 64K, so the mask gets no bits and has to use the layer.
  HostMemAvailableSetFake(1000);
  CellMask* mask = CellMaskNew(40, 3, layer.port);
  ASSERT_EQ(mask->bits, nullptr);
  EXPECT_TRUE(CellMaskTest(mask, 1, 2));
  EXPECT_FALSE(CellMaskTest(mask, 1, 0));
  EXPECT_TRUE(CellMaskTest(mask, 33, 0));
  EXPECT_FALSE(CellMaskTest(mask, 40, 0)) << "outside reads clear";
  // Pixel 33 is the last of the 32 pixels that start at column 2, hence the lowest bit.
  EXPECT_EQ(CellMaskRead32(mask, 2, 0), 1u);
  EXPECT_EQ(CellMaskRead32(mask, 0, 2), 0x40000000u);
  CellMaskFill(mask, 0, 0, 40, 3, false);
  EXPECT_TRUE(CellMaskTest(mask, 1, 2)) << "filling a mask without bits leaves the layer alone";
  CellMaskFree(mask);
}

TEST_F(CellMaskTest_, RowsTravelThroughOneBitBuffersInverted) {
  CellMask* mask = CellMaskNew(37, 6, nullptr);
  CellMaskFill(mask, 0, 1, 3, 1, true);    // row 1: pixels 0-2
  CellMaskFill(mask, 30, 2, 7, 2, true);   // rows 2 and 3: pixels 30-36
  PixelBuffer* buffer = PixBuf1New(37, 3);
  CellMaskRowsToDib(mask, 1, 3, buffer);
  // The stride counts 32-bit words, so each buffer row takes 8 bytes and the second row starts at
  // data[8].
  ASSERT_EQ(buffer->stride, 2);
  EXPECT_EQ(buffer->data[0], 0x1F) << "a set mask bit is a black (0) pixel";
  // Pixels 30 and 31 are the two low bits of byte 3, and pixels 32 to 36 are the five high bits of
  // byte 4.
  EXPECT_EQ(buffer->data[8 + 3], 0xFF ^ 0x03);
  EXPECT_EQ(buffer->data[8 + 4], 0xFF ^ 0xF8);
  CellMask* copy = CellMaskNew(37, 6, nullptr);
  std::fill(buffer->data + 16, buffer->data + 24, 0);  // a buffer row all black, bits past the width too
  // Buffer rows 0 to 2 land in rows 3 to 5 of the copy, which therefore hold the mask's rows 1 and
  // 2 and the black row.
  CellMaskRowsFromDib(copy, 3, 3, buffer);
  for (int32_t x = 0; x < 37; ++x) {
    EXPECT_EQ(CellMaskTest(copy, x, 3), x < 3);
    EXPECT_EQ(CellMaskTest(copy, x, 4), x >= 30);
    EXPECT_TRUE(CellMaskTest(copy, x, 5));
  }
  EXPECT_EQ(CellMaskRead32(copy, 32, 5), 0xF8000000u) << "nothing past the width";
  // Rows 4 to 6 reach past the last row, 5, so the whole call is refused. Had row 4, which is
  // empty, been written, the first byte would now be 0xFF.
  CellMaskRowsToDib(mask, 4, 3, buffer);  // past the mask's rows: nothing
  EXPECT_EQ(buffer->data[0], 0x1F);
  PixBuf1Free(buffer);
  CellMaskFree(copy);
  CellMaskFree(mask);
}

}  // namespace
