#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/drawing_fixture.h"
#include "host/raster/blit.h"
#include "host/raster/dib.h"
#include "platform/graphics/dib.h"
#include "platform/memory/memory.h"

namespace {

TEST(Dib, ColourTableSizeByHeaderKind) {
  struct Case {
    uint32_t size;
    uint16_t bits;
    uint32_t compression;
    uint32_t used;
    uint32_t bytes;
  };
  const Case cases[] = {{40, 1, 0, 0, 8},   {40, 4, 0, 0, 64},  {40, 8, 0, 0, 1024}, {40, 8, 0, 16, 64},
                        {40, 24, 0, 0, 0},  {12, 8, 0, 0, 768}, {40, 16, 3, 0, 12},  {40, 32, 3, 0, 12},
                        {40, 9, 0, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.size << "/" << k.bits << "/" << k.compression);
    HostDibHeader h{};
    h.size = k.size;
    h.bitCount = k.bits;
    h.compression = k.compression;
    h.clrUsed = k.used;
    EXPECT_EQ(DibColorTableSize(&h), k.bytes);
  }
}

class DibTest : public DrawingTest {};

TEST_F(DibTest, OneBitBitmapBecomesAPackedDibAndBack) {
  BitmapPort* b = BmpNewMono(3, 2);
  FillPort(b, HostWhite);
  HostSurfaceSetPixel(HostBitmapSurface(b->bitmap), 0, 0, HostBlack);  // top-left
  uint8_t* dib = DibFromBitmap(b->bitmap, 0, 0, nullptr);
  ASSERT_NE(dib, nullptr);
  const auto* h = reinterpret_cast<const HostDibHeader*>(dib);
  EXPECT_EQ(h->size, 40u);
  EXPECT_EQ(h->width, 3);
  EXPECT_EQ(h->height, 2);
  EXPECT_EQ(h->bitCount, 1);
  EXPECT_EQ(h->sizeImage, 8u);
  const uint8_t* table = dib + 40;
  EXPECT_EQ(table[0], 0);  // black, then white
  EXPECT_EQ(table[4], 255);
  const uint8_t* bits = DibBits(dib);
  EXPECT_EQ(bits[0], 0xE0);  // bottom row all white
  EXPECT_EQ(bits[4], 0x60);  // top row: black, white, white
  HostBitmap* back = DibToBitmap(dib, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(back), 0, 0), HostBlack);
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(back), 1, 1), HostWhite);
  HostBitmapFree(back);
  MemFree(dib);
}

TEST_F(DibTest, ColourBitmapsUseTheirOwnDepthAndSixteenBitsBecomeTwentyFour) {
  BitmapPort* b = BmpNew(2, 1, true);
  HostSurfaceSetPixel(HostBitmapSurface(b->bitmap), 1, 0, HostRgb(10, 20, 30));
  for (uint16_t asked : {0, 16, 24}) {
    SCOPED_TRACE(asked);
    uint8_t* dib = DibFromBitmap(b->bitmap, 0, asked, nullptr);
    ASSERT_NE(dib, nullptr);
    const auto* h = reinterpret_cast<const HostDibHeader*>(dib);
    EXPECT_EQ(h->bitCount, 24);
    EXPECT_EQ(DibBits(dib), dib + 40);
    EXPECT_EQ(DibBits(dib)[3], 30);  // blue, green, red
    EXPECT_EQ(DibBits(dib)[5], 10);
    MemFree(dib);
  }
  EXPECT_EQ(DibFromBitmap(b->bitmap, 1, 8, nullptr), nullptr);  // compressed rows are not made
}

TEST_F(DibTest, RemapGivesThePaletteColours) {
  BitmapPort* b = BmpNew(1, 1, true);
  HostSurfaceSetPixel(HostBitmapSurface(b->bitmap), 0, 0, HostRgb(250, 5, 5));
  uint8_t* dib = DibFromBitmap(b->bitmap, 0, 8, nullptr);
  ASSERT_NE(dib, nullptr);
  HostPaletteEntry entries[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};
  HostPalette* palette = HostPaletteNew(entries, 2);
  EXPECT_TRUE(DibRemapToPalette(dib, palette));
  const uint8_t* table = dib + 40;
  EXPECT_EQ(table[2], 0);  // entry 0 is now the palette's blue {blue 255, green 0, red 0}
  EXPECT_EQ(table[0], 255);
  EXPECT_EQ(DibBits(dib)[0], 1);  // the pixel is the palette's red
  EXPECT_TRUE(HostPaletteFree(palette));
  MemFree(dib);
}

TEST_F(DibTest, DrawWithoutADibPaintsWithTheBrush) {
  BitmapPort* b = BmpNewMono(3, 1);
  FillPort(b, HostWhite);
  PortSetBitmap(b);
  PortUseStyle(StyleStandard);
  EXPECT_EQ(DibDraw(PortCurrentDc(), 1, 0, 2, 1, nullptr, 0, 0, 0, 0, HostRopPatCopy), 1);
  EXPECT_EQ(PortRows(b), (std::vector<std::string>{".##"}));
  EXPECT_EQ(DibDraw(nullptr, 0, 0, 1, 1, nullptr, 0, 0, 0, 0, HostRopPatCopy), 0);
}

}  // namespace
