/*
 * Checks how rows of device-independent bitmaps are copied into raster bitmaps and contexts and
 * read back. The tests build a header and colour table with Info, pass rows written out byte by
 * byte, and compare the canvas as text, single pixels or the returned bytes. Rows are stored
 * bottom row first and padded to four bytes, so the byte arrays run upside down next to the
 * expected pictures. Calls that need no palette pass a null context; the palette and stretch tests
 * go through a real one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/raster/dib.h"
#include "raster_canvas.h"

namespace {

using Rows = std::vector<std::string>;

// A header with room for a 256-entry colour table after it.
struct DibInfo {
  // The calls receive only the address of this header and find the colour table behind it, so
  // colors has to follow it directly.
  HostDibHeader header;
  HostRgbQuad colors[256];
};

// Everything not set here stays zero: no compression, no image size, clrUsed 0 for the default
// number of colours, and a table that is all black. Tests overwrite just the fields they are
// about.
DibInfo Info(int width, int height, uint16_t bits) {
  DibInfo info{};
  info.header.size = 40;
  info.header.width = width;
  info.header.height = height;
  info.header.planes = 1;
  info.header.bitCount = bits;
  return info;
}

TEST(RasterDib, RowStrideIsPaddedToThirtyTwoBits) {
  struct Case {
    int width;
    uint16_t bits;
    uint32_t stride;
  };
  // The bits of a row are rounded up to a multiple of 32: 33 one-bit pixels take 64 bits or 8
  // bytes, and 5 pixels of 24 bits take 120, rounded to 128 or 16 bytes. The last three cases are
  // refused with 0: an empty width, 16 bits per pixel, and a width of 40000, although its row
  // would need just 5000 bytes.
  const Case cases[] = {{1, 1, 4},  {32, 1, 4},  {33, 1, 8},  {5, 8, 8},  {4, 8, 4},   {5, 24, 16},
                        {1, 24, 4}, {3, 4, 4},   {9, 4, 8},   {0, 8, 0},  {10, 16, 0}, {40000, 1, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.width << " x " << k.bits);
    EXPECT_EQ(HostDibStride(k.width, k.bits), k.stride);
  }
}

TEST(RasterDib, OneBitRowsAreBottomUpAndMapThroughTheColourTable) {
  RasterCanvas c(8, 2, true);
  DibInfo info = Info(8, 2, 1);
  info.colors[0] = {0, 0, 0, 0};
  info.colors[1] = {255, 255, 255, 0};
  // A set bit picks entry 1, white. 0xF0 therefore gives four white and four black pixels in the
  // lower row, and 0x81 leaves white only at the two ends of the upper one.
  const uint8_t rows[8] = {0xF0, 0, 0, 0, 0x81, 0, 0, 0};  // bottom row first
  ASSERT_EQ(HostSetDIBits(nullptr, c.bitmap(), 0, 2, rows, &info.header, HostDibRgbColors), 2);
  EXPECT_EQ(c.Rows(), (Rows{".######.", "....####"}));

  // Reading back gives the same rows and a black-and-white table.
  DibInfo back = Info(8, 2, 1);
  // Start with a colour that is neither black nor white, so the checks below pass only if the read
  // really writes the table.
  back.colors[0] = back.colors[1] = {1, 2, 3, 0};
  uint8_t read[8] = {};
  ASSERT_EQ(HostGetDIBits(nullptr, c.bitmap(), 0, 2, read, &back.header, HostDibRgbColors), 2);
  EXPECT_EQ(0, std::memcmp(read, rows, 8));
  EXPECT_EQ(back.colors[0].red, 0);
  EXPECT_EQ(back.colors[1].red, 255);
  // Two rows of eight one-bit pixels, each padded to four bytes.
  EXPECT_EQ(back.header.sizeImage, 8u);
}

TEST(RasterDib, OneBitReadsOfAnyWidthGiveThePixelsAndZeroPadding) {
  struct Case {
    Rows pixels;  // top row first
    std::vector<uint8_t> expected;  // DIB rows, bottom first
  };
  // White reads as 1 and black as 0. In the 13-pixel case the upper row becomes 1111 0000 and 1111
  // 1000, that is 0xF0 0xF8: five pixels in the second byte and three zero bits after them. The
  // 37-pixel case needs a fifth byte and so a second group of four.
  const Case cases[] = {
      {{"#"}, {0x00, 0, 0, 0}},
      {{"."}, {0x80, 0, 0, 0}},
      {{".#.#.#."}, {0xAA, 0, 0, 0}},
      {{"....####.....", "#############"}, {0x00, 0x00, 0, 0, 0xF0, 0xF8, 0, 0}},
      {{"...............................#....."}, {0xFF, 0xFF, 0xFF, 0xFE, 0xF8, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    const int width = static_cast<int>(k.pixels[0].size());
    const int height = static_cast<int>(k.pixels.size());
    SCOPED_TRACE(width);
    RasterCanvas c(width, height, true);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        HostSurfaceSetPixel(c.surface(), x, y, k.pixels[y][x] == '#' ? HostBlack : HostWhite);
    DibInfo info = Info(width, height, 1);
    // The filler is not zero, so padding bytes and spare bits that the read leaves alone show up
    // as a mismatch.
    std::vector<uint8_t> read(k.expected.size(), 0x5A);
    ASSERT_EQ(HostGetDIBits(nullptr, c.bitmap(), 0, height, read.data(), &info.header, HostDibRgbColors), height);
    EXPECT_EQ(read, k.expected);
  }
}

TEST(RasterDib, OneBitRowsOntoAOneBitBitmapFollowTheTableAndKeepTheBitsPastTheWidth) {
  struct Case {
    const char* name;
    HostRgbQuad table[2];
    uint32_t used;  // colour entries, 0 for two
    Rows expected;
  };
  const HostRgbQuad black = {0, 0, 0, 0};
  const HostRgbQuad white = {255, 255, 255, 0};
  const HostRgbQuad grey = {200, 200, 200, 0};
  // The lower bytes 0x00 0x78 are nine zeros and four ones, the upper ones 0x55 0x25 alternate and
  // end in 00100. With black at index 0 the zeros come out as ink; swapping the table inverts both
  // rows. In the last case clrUsed is 1, so the white second entry is not looked at and index 1
  // falls back to black.
  const Case cases[] = {
      {"black and white", {black, white}, 0, {"#.#.#.#.##.##", "#########...."}},
      {"white and black", {white, black}, 0, {".#.#.#.#..#..", ".........####"}},
      {"light grey counts as white", {grey, black}, 0, {".#.#.#.#..#..", ".........####"}},
      {"one entry: index 1 is black", {white, white}, 1, {".#.#.#.#..#..", ".........####"}},
  };
  // Bottom row first: 13 pixels of each row in two bytes, then padding.
  const uint8_t rows[8] = {0x00, 0x78, 0, 0, 0x55, 0x25, 0, 0};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RasterCanvas c(13, 2, true);
    uint8_t* top = HostSurfaceRow(c.surface(), 0);
    // Thirteen pixels use the upper five bits of the second byte. The lower three belong to no
    // pixel, and the pattern 101 put there must survive the write.
    top[1] = 0x05;  // bits past the width
    DibInfo info = Info(13, 2, 1);
    info.header.clrUsed = k.used;
    info.colors[0] = k.table[0];
    info.colors[1] = k.table[1];
    ASSERT_EQ(HostSetDIBits(nullptr, c.bitmap(), 0, 2, rows, &info.header, HostDibRgbColors), 2);
    EXPECT_EQ(c.Rows(), k.expected);
    EXPECT_EQ(top[1] & 0x07, 0x05);
  }
}

TEST(RasterDib, TwentyFourBitRowsWriteEveryPixelOfAColourBitmap) {
  RasterCanvas c(5, 2, false);
  DibInfo info = Info(5, 2, 24);
  // Bytes run blue, green, red, so 1, 2, 3 is the colour (3, 2, 1). Five pixels fill 15 bytes and
  // the sixteenth is padding.
  const uint8_t rows[32] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 1, 2, 3, 9, 8, 7, 0,  // bottom: r g b (3,2,1) (7,8,9)
                            255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 20, 30, 0};
  ASSERT_EQ(HostSetDIBits(nullptr, c.bitmap(), 0, 2, rows, &info.header, HostDibRgbColors), 2);
  const std::map<HostColor, char> legend{{HostRgb(255, 0, 0), 'r'}, {HostRgb(0, 255, 0), 'g'},
                                         {HostRgb(0, 0, 255), 'b'}, {HostRgb(3, 2, 1), '1'},
                                         {HostRgb(7, 8, 9), '2'},   {HostWhite, '.'},
                                         {HostBlack, '#'},          {HostRgb(30, 20, 10), '3'}};
  EXPECT_EQ(c.Rows(legend), (Rows{".###3", "rgb12"}));
}

TEST(RasterDib, PartialTransfersLandOnTheRowsCountedFromTheBottom) {
  RasterCanvas c(1, 4, false);
  DibInfo info = Info(1, 4, 24);
  // The buffer holds only the row being transferred: its first byte belongs to the start row, not
  // to row 0 of the image. With height 4, row 1 from the bottom is canvas row 4 - 1 - 1 = 2.
  const uint8_t red[4] = {0, 0, 255, 0};
  // Row 1 from the bottom is the third row from the top.
  ASSERT_EQ(HostSetDIBits(nullptr, c.bitmap(), 1, 1, red, &info.header, HostDibRgbColors), 1);
  EXPECT_EQ(c.Rows({{HostWhite, '.'}, {HostRgb(255, 0, 0), 'r'}}), (Rows{".", ".", "r", "."}));
  uint8_t read[8] = {};
  ASSERT_EQ(HostGetDIBits(nullptr, c.bitmap(), 1, 2, read, &info.header, HostDibRgbColors), 2);
  EXPECT_EQ(read[2], 255);  // DIB row 1: red
  EXPECT_EQ(read[4], 255);  // DIB row 2: white
  EXPECT_EQ(read[6], 255);
}

TEST(RasterDib, EightBitRowsUseTheTableOrTheContextPalette) {
  HostPaletteEntry entries[3] = {{10, 20, 30, 0}, {200, 100, 50, 0}, {0, 255, 0, 0}};
  HostPalette* palette = HostPaletteNew(entries, 3);
  RasterCanvas c(3, 1, false);
  HostPalette* old = HostDcSelectPalette(c.dc(), palette, false);

  DibInfo info = Info(3, 1, 8);
  info.header.clrUsed = 3;
  const uint8_t row[4] = {2, 0, 1, 0};
  // With HostDibPalColors the table holds 16-bit indexes into the selected palette instead of
  // colours, which is why they are copied over the colour entries. The first pixel has the value
  // 2, indexes[2] is 0, and palette entry 0 is (10, 20, 30).
  uint16_t indexes[3] = {1, 2, 0};
  std::memcpy(info.colors, indexes, sizeof indexes);
  ASSERT_EQ(HostSetDIBits(c.dc(), c.bitmap(), 0, 1, row, &info.header, HostDibPalColors), 1);
  EXPECT_EQ(HostSurfaceGetPixel(c.surface(), 0, 0), HostRgb(10, 20, 30));
  EXPECT_EQ(HostSurfaceGetPixel(c.surface(), 1, 0), HostRgb(200, 100, 50));
  EXPECT_EQ(HostSurfaceGetPixel(c.surface(), 2, 0), HostRgb(0, 255, 0));

  // The same pixel values now go through real colours, given as blue, green, red: the first pixel
  // picks entry 2, {9, 8, 7}, which is the colour (7, 8, 9).
  info.colors[0] = {3, 2, 1, 0};
  info.colors[1] = {6, 5, 4, 0};
  info.colors[2] = {9, 8, 7, 0};
  HostSetDIBits(c.dc(), c.bitmap(), 0, 1, row, &info.header, HostDibRgbColors);
  EXPECT_EQ(HostSurfaceGetPixel(c.surface(), 0, 0), HostRgb(7, 8, 9));

  // Reading into eight bits gives the nearest palette entries and the palette as the table.
  HostSurfaceSetPixel(c.surface(), 0, 0, HostRgb(190, 110, 40));
  DibInfo back = Info(3, 1, 8);
  back.header.clrUsed = 3;
  uint8_t read[4] = {};
  ASSERT_EQ(HostGetDIBits(c.dc(), c.bitmap(), 0, 1, read, &back.header, HostDibRgbColors), 1);
  EXPECT_EQ(read[0], 1);
  EXPECT_EQ(back.colors[2].green, 255);

  // A palette that is still selected cannot be freed, so the old one goes back first.
  HostDcSelectPalette(c.dc(), old, false);
  EXPECT_TRUE(HostPaletteFree(palette));
}

TEST(RasterDib, HeaderOnlyReadFillsTheImageSizeAndRejectsWhatItCannotWrite) {
  RasterCanvas c(33, 3, true);
  DibInfo info = Info(33, 3, 1);
  // A null buffer asks for the header alone. A row of 33 one-bit pixels takes 8 bytes, so three
  // rows make 24, and the return value is still the row count.
  EXPECT_EQ(HostGetDIBits(nullptr, c.bitmap(), 0, 3, nullptr, &info.header, HostDibRgbColors), 3);
  EXPECT_EQ(info.header.sizeImage, 24u);
  // HostDibStride accepts four bits, but reading into that depth is refused with 0, as is a
  // compressed format.
  DibInfo four = Info(33, 3, 4);
  EXPECT_EQ(HostGetDIBits(nullptr, c.bitmap(), 0, 3, nullptr, &four.header, HostDibRgbColors), 0);
  DibInfo packed = Info(33, 3, 8);
  packed.header.compression = 1;
  EXPECT_EQ(HostGetDIBits(nullptr, c.bitmap(), 0, 3, nullptr, &packed.header, HostDibRgbColors), 0);
}

TEST(RasterDib, StretchCountsTheSourceRectangleFromTheBottom) {
  DibInfo info = Info(1, 2, 24);
  const uint8_t rows[8] = {0, 0, 255, 0, 255, 0, 0, 0};  // bottom red, top blue
  const HostColor red = HostRgb(255, 0, 0), blue = HostRgb(0, 0, 255);
  RasterCanvas c(2, 2, false);
  // Source y counts from the bottom row: y 0 fetches red and y 1 blue. The result is the number of
  // source rows, so the third call returns 2 although it draws a single row.
  EXPECT_EQ(HostStretchDIBits(c.dc(), 0, 0, 1, 1, 0, 0, 1, 1, rows, &info.header, HostDibRgbColors, HostRopSrcCopy), 1);
  EXPECT_EQ(HostStretchDIBits(c.dc(), 1, 0, 1, 1, 0, 1, 1, 1, rows, &info.header, HostDibRgbColors, HostRopSrcCopy), 1);
  EXPECT_EQ(HostStretchDIBits(c.dc(), 0, 1, 2, 1, 0, 0, 1, 2, rows, &info.header, HostDibRgbColors, HostRopSrcCopy), 2);
  // Shrinking red over blue ANDs them to black.
  EXPECT_EQ(c.Rows({{red, 'r'}, {blue, 'b'}, {HostBlack, '#'}}), (Rows{"rb", "##"}));
}

TEST(RasterDib, StretchFailsOnADeviceWithoutTheCapabilityAndOffTheSurfaceDrawsNothing) {
  DibInfo info = Info(1, 1, 1);
  info.colors[1] = {255, 255, 255, 0};
  const uint8_t row[4] = {0};
  HostDevice* device = HostDeviceNewLikeScreen();
  HostSurface* surface = HostSurfaceNew(2, 2, HostFormatRgb32);
  HostDc* dc = HostDcNewOnSurface(surface, device, 0, 0);
  // A target far outside the surface is no failure: the call still reports its one source row.
  EXPECT_EQ(HostStretchDIBits(dc, -4000, -4000, 1, 1, 0, 0, 1, 1, row, &info.header, HostDibRgbColors, HostRopSrcCopy), 1);
  // The context already exists when the bit is cleared, so the call has to consult the device each
  // time.
  device->caps[HostCapRasterCaps] &= ~HostRcStretchDib;
  EXPECT_EQ(HostStretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, row, &info.header, HostDibRgbColors, HostRopSrcCopy),
            HostGdiError);
  HostDcFree(dc);
  HostSurfaceFree(surface);
  HostDeviceFree(device);
}

TEST(RasterDib, CreateDibitmapMakesABitmapLikeTheContext) {
  DibInfo info = Info(2, 1, 24);
  const uint8_t row[8] = {0, 0, 255, 255, 0, 0};
  HostDc* screen = HostDcNewScreen();
  // The first header gives the size of the new bitmap, the second describes the rows that fill it.
  // The bitmap belongs to the caller, who frees it below.
  HostBitmap* bitmap = HostCreateDIBitmap(screen, &info.header, true, row, &info.header, HostDibRgbColors);
  HostBitmapInfo bi;
  ASSERT_TRUE(HostBitmapGetInfo(bitmap, &bi));
  EXPECT_EQ(bi.bitsPixel, 24);
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(bitmap), 0, 0), HostRgb(255, 0, 0));
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(bitmap), 1, 0), HostRgb(0, 0, 255));
  EXPECT_TRUE(HostBitmapFree(bitmap));
  HostDcFree(screen);
}

}  // namespace
