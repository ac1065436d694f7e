#include "graphing/cell_mask.h"

#include <gtest/gtest.h>

#include "host/kernel/memory_figures.h"
#include "queue_testing.h"

namespace {

using CellMaskTest_ = QueueTest;

uint32_t Bits32(const char* pattern) {
  uint32_t bits = 0;
  for (int i = 0; i < 32 && pattern[i]; ++i)
    if (pattern[i] == '1') bits |= 0x80000000u >> i;
  return bits;
}

TEST_F(CellMaskTest_, FillSetsAndClearsExactlyItsRectangle) {
  CellMask* mask = CellMaskNew(70, 5, nullptr);
  ASSERT_NE(mask->bits, nullptr);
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
  EXPECT_EQ(CellMaskEstimate(70, 5), 9u * 5 + 14);
  CellMask* mask = CellMaskNew(70, 5, nullptr);
  EXPECT_EQ(CellMaskSize(mask), 12u * 5 + 14);
  CellMaskDropBits(mask);
  EXPECT_EQ(CellMaskSize(mask), 14u);
  CellMaskFill(mask, 0, 0, 70, 5, true);  // nothing without bits
  EXPECT_FALSE(CellMaskTest(mask, 0, 0)) << "no port reads are installed";
  CellMaskFree(mask);
}

TEST_F(CellMaskTest_, BitsNeedTheSizeFreeAndALargestBlockBeyondItByMoreThan64K) {
  // 64 x 64 pixels: 8 bytes a row, 512 bytes. Free memory and the largest block are both the host figure.
  struct Case {
    uint64_t available;
    bool bits;
  };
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
  FakeLayer layer(40, 3);
  FakeLayer::Install();
  std::fill(layer.pixels.begin(), layer.pixels.end(), 0);
  layer.pixels[0 * 40 + 1] = 1;   // top row: mask row 2
  layer.pixels[2 * 40 + 33] = 1;  // bottom row: mask row 0
  HostMemAvailableSetFake(1000);
  CellMask* mask = CellMaskNew(40, 3, layer.Port());
  ASSERT_EQ(mask->bits, nullptr);
  EXPECT_TRUE(CellMaskTest(mask, 1, 2));
  EXPECT_FALSE(CellMaskTest(mask, 1, 0));
  EXPECT_TRUE(CellMaskTest(mask, 33, 0));
  EXPECT_EQ(CellMaskRead32(mask, 2, 0), 0x80000000u >> 31);
  EXPECT_EQ(CellMaskRead32(mask, 0, 2), 0x40000000u);
  CellMaskFree(mask);
  CellMaskSetPortReads({nullptr, nullptr});
}

}  // namespace
