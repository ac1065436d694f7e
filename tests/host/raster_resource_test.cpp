/*
 * Checks how bitmaps and surfaces are made from bytes: pattern ids, packed DIBs and portable PNM
 * images. PackedDib assembles a DIB in memory, the decoder under test turns it into a bitmap, and
 * Rows turns that into text to compare. Damaged or oversized input has to give a null bitmap or a
 * false parse. Where an allocation is made to fail, the failure is armed just before the call and
 * cleared right after it, so that it cannot reach later code. The PNM tests also look at the
 * capacity of the pixel vector, which shows whether memory was taken before a header was refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/kernel/heap.h"
#include "host/raster/bitmap_resource.h"
#include "host/raster/dib.h"
#include "host/raster/pnm.h"
#include "host/raster/surface_file.h"

namespace {

// Only exact black becomes '#'; any other colour, a dark grey included, becomes '.'.
std::vector<std::string> Rows(HostBitmap* bitmap) {
  const HostSurface* s = HostBitmapSurface(bitmap);
  std::vector<std::string> rows;
  for (int y = 0; y < s->height; ++y) {
    std::string row;
    for (int x = 0; x < s->width; ++x) row += HostSurfaceGetPixel(s, x, y) == HostBlack ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(RasterResource, PatternBitmapsAreEightByEightWithInkAsBlack) {
  struct Case {
    uint16_t id;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {260, {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"}},
      {269, {"#.......", "........", "........", "........", "........", "........", "........", "........"}},
      {276, std::vector<std::string>(8, "........")},
      {131, {"########", "........", "........", "........", "########", "........", "........", "........"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    HostBitmap* bitmap = HostLoadBitmap(nullptr, k.id, 8, 8);
    ASSERT_NE(bitmap, nullptr);
    HostBitmapInfo info;
    HostBitmapGetInfo(bitmap, &info);
    EXPECT_EQ(info.bitsPixel, 1);
    EXPECT_EQ(Rows(bitmap), k.rows);
    HostBitmapFree(bitmap);
  }
  // An id without a pattern has to give null, not a blank bitmap like that of 276.
  EXPECT_EQ(HostLoadBitmap(nullptr, 302, 8, 8), nullptr);
  EXPECT_EQ(HostLoadBitmap(nullptr, 0, 8, 8), nullptr);
}

constexpr int32_t kAnySize = HostSurfaceMaxSide;

// A packed DIB: header, colour table, rows.
std::vector<uint8_t> PackedDib(int32_t width, int32_t height, uint16_t bits, uint32_t colors,
                               const std::vector<uint8_t>& pixels) {
  // Value-initialised, so the header fields not set below are zero.
  HostDibHeader h{};
  h.size = 40;
  h.width = width;
  h.height = height;
  h.planes = 1;
  h.bitCount = bits;
  h.clrUsed = colors;
  std::vector<uint8_t> out(40);
  std::memcpy(out.data(), &h, 40);
  // Entry 0 is black and each later one white, four bytes apiece. A count of 0 writes no table, so
  // the pixels follow the header directly, as in the 24-bit images.
  for (uint32_t i = 0; i < colors; ++i) {
    uint8_t v = i ? 255 : 0;
    out.insert(out.end(), {v, v, v, 0});
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

TEST(RasterResource, PackedDibFromALibraryIsCheckedBeforeItIsRead) {
  // Rows are padded to 4 bytes and the bottom one is stored first. 0x80 sets x = 0 of the bottom
  // row and 0x40 sets x = 1 of the top row; a set bit picks the white entry 1, so the top reads
  // "#." and the bottom ".#".
  std::vector<uint8_t> good = PackedDib(2, 2, 1, 2, {0x80, 0, 0, 0, 0x40, 0, 0, 0});
  HostBitmap* bitmap = HostBitmapFromPackedDib(good.data(), static_cast<uint32_t>(good.size()), kAnySize, kAnySize);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(Rows(bitmap), (std::vector<std::string>{"#.", ".#"}));
  HostBitmapFree(bitmap);

  // A negative height means that the top row is stored first, so the same pixel bytes come out
  // upside down.
  std::vector<uint8_t> topDown = PackedDib(2, -2, 1, 2, {0x80, 0, 0, 0, 0x40, 0, 0, 0});
  bitmap = HostBitmapFromPackedDib(topDown.data(), static_cast<uint32_t>(topDown.size()), kAnySize, kAnySize);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(Rows(bitmap), (std::vector<std::string>{".#", "#."}));
  HostBitmapFree(bitmap);

  // 24-bit pixels are stored as blue, green, red, so 10, 20, 30 has red 30. The fourth byte pads
  // the row to 4.
  std::vector<uint8_t> colour = PackedDib(1, 1, 24, 0, {10, 20, 30, 0});
  bitmap = HostBitmapFromPackedDib(colour.data(), static_cast<uint32_t>(colour.size()), kAnySize, kAnySize);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(bitmap), 0, 0), HostRgb(30, 20, 10));
  HostBitmapFree(bitmap);

  struct Bad {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Each entry breaks one rule. The first needs 2 rows of 4 bytes and has one; the second has 3
  // colours where one bit can index 2. A row of 100000 pixels takes 12500 bytes and gets 12504, so
  // its refusal is due to the width and not to missing data.
  std::vector<Bad> bad = {
      {"rows cut short", PackedDib(2, 2, 1, 2, {0x80, 0, 0, 0})},
      {"more colours than the depth has", PackedDib(2, 1, 1, 3, {0, 0, 0, 0})},
      {"width too large", PackedDib(100000, 1, 1, 2, std::vector<uint8_t>(12504))},
      {"zero height", PackedDib(2, 0, 1, 2, {})},
      {"sixteen bits", PackedDib(1, 1, 16, 0, {0, 0, 0, 0})},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
  };
  bad.push_back({"header longer than the data", good});
  // The first header field is its size. 1000 is far more than the 40 + 8 + 8 = 56 bytes that the
  // image has.
  uint32_t huge = 1000;
  std::memcpy(bad.back().bytes.data(), &huge, 4);
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(HostBitmapFromPackedDib(b.bytes.data(), static_cast<uint32_t>(b.bytes.size()), kAnySize, kAnySize), nullptr);
  }
}

// One-bit images are decoded straight into one-bit bitmaps through their two table colours; the caller's
// bound for the kind of bitmap (patterns are 8 x 8) is checked before anything is allocated; a DIB above 8 bits
// with a colour count is refused; and a failed allocation gives no bitmap, never an exception.
TEST(RasterResource, OneBitImagesDecodeDirectlyWithinTheirBoundAndFailuresGiveNoBitmap) {
  struct Case {
    const char* name;
    uint8_t color0, color1;  // grey levels of table entries 0 and 1
    std::vector<std::string> rows;  // top row first
  };
  // The pixel bits are the same in each case and only the table differs. That shows that a set bit
  // does not simply mean white: with the entries swapped the picture is inverted, and with two
  // equal entries it is uniform.
  const Case cases[] = {
      {"black and white", 0, 255, {"#.", ".#"}},
      {"white and black", 255, 0, {".#", "#."}},
      {"both black", 0, 0, {"##", "##"}},
      {"both light", 200, 128, {"..", ".."}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<uint8_t> dib = PackedDib(2, 2, 1, 2, {0x80, 0, 0, 0, 0x40, 0, 0, 0});
    // The table starts right after the 40-byte header. Three colour bytes of each entry are set
    // and its fourth stays 0.
    std::memset(dib.data() + 40, k.color0, 3);
    std::memset(dib.data() + 44, k.color1, 3);
    HostBitmap* bitmap = HostBitmapFromPackedDib(dib.data(), static_cast<uint32_t>(dib.size()), 8, 8);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(HostBitmapSurface(bitmap)->format, HostFormatMono);
    EXPECT_EQ(Rows(bitmap), k.rows);
    HostBitmapFree(bitmap);
  }
  // The row is complete, 9 bits padded to 4 bytes, so only the bound of 8 can refuse it. The same
  // bytes are accepted below with a bound of 9 x 1.
  std::vector<uint8_t> wide = PackedDib(9, 1, 1, 2, std::vector<uint8_t>(4));
  EXPECT_EQ(HostBitmapFromPackedDib(wide.data(), static_cast<uint32_t>(wide.size()), 8, 8), nullptr);
  // The bound has to apply to the magnitude of a top-down height: -9 means 9 rows, for which all
  // 36 bytes are present.
  std::vector<uint8_t> tall = PackedDib(1, -9, 1, 2, std::vector<uint8_t>(36));
  EXPECT_EQ(HostBitmapFromPackedDib(tall.data(), static_cast<uint32_t>(tall.size()), 8, 8), nullptr);
  HostBitmap* fits = HostBitmapFromPackedDib(wide.data(), static_cast<uint32_t>(wide.size()), 9, 1);
  EXPECT_NE(fits, nullptr);
  HostBitmapFree(fits);
  std::vector<uint8_t> tabled = PackedDib(1, 1, 24, 2, {0, 0, 0, 0});
  EXPECT_EQ(HostBitmapFromPackedDib(tabled.data(), static_cast<uint32_t>(tabled.size()), 8, 8), nullptr);

  std::vector<uint8_t> colour = PackedDib(1, 1, 24, 0, {10, 20, 30, 0});
  for (const std::vector<uint8_t>* dib : {&wide, &colour}) {
    // Both images fit the 9 x 1 bound, so a null result here comes from the failed allocation and
    // not from a check. The one-bit and the 24-bit image are both tried.
    HostHeapFailNext(1);
    EXPECT_EQ(HostBitmapFromPackedDib(dib->data(), static_cast<uint32_t>(dib->size()), 9, 1), nullptr);
    HostHeapFailNext(0);
  }
  HostHeapFailNext(1);
  EXPECT_EQ(HostSurfaceNew(4, 4, HostFormatRgb32), nullptr);
  HostHeapFailNext(0);
}

TEST(RasterImageFile, PortableImagesRoundTripAndDamagedOnesAreRefused) {
  // Ten pixels do not fill whole bytes when packed, and the black one at x = 9 falls into the
  // second byte of the last row.
  HostSurface* mono = HostSurfaceNew(10, 3, HostFormatMono);
  HostSurfaceFill(mono, HostWhite);
  HostSurfaceSetPixel(mono, 9, 2, HostBlack);
  HostSurface* colour = HostSurfaceNew(2, 2, HostFormatRgb32);
  HostSurfaceSetPixel(colour, 1, 0, HostRgb(1, 2, 3));
  for (HostSurface* s : {mono, colour}) {
    SCOPED_TRACE(s->format);
    std::vector<uint8_t> bytes = PnmEncode(HostSurfaceToImage(s));
    PnmImage image;
    ASSERT_TRUE(PnmParse(bytes.data(), bytes.size(), &image));
    HostSurface* back = HostSurfaceFromImage(image);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->format, s->format);
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x) EXPECT_EQ(HostSurfaceGetPixel(back, x, y), HostSurfaceGetPixel(s, x, y));
    HostSurfaceFree(back);
    // The header stays valid but the pixels are now one byte short.
    bytes.pop_back();
    EXPECT_FALSE(PnmParse(bytes.data(), bytes.size(), &image));
  }
  HostSurfaceFree(mono);
  HostSurfaceFree(colour);

  struct Case {
    std::string text;
    bool ok;
  };
  // P1 and P3 are text forms, P4 and P6 binary ones. A maximum of 15 is refused, as is P2 even
  // when complete. "P1 2 1 1" holds one of its two pixels, and a P4 row of 9 pixels needs 2 bytes
  // but has 1.
  const Case cases[] = {
      {"P1\n# a comment\n3 1\n1 0 1\n", true}, {"P3 1 1 255 1 2 3", true}, {"P3 1 1 15 1 2 3", false},
      {"P1 2 1 1", false},                     {"P6 0 1 255\n", false},     {"P6 99999 1 255\n", false},
      {"P2 1 1 255 7", false},                 {"P4 9 1\n\x80", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    PnmImage image;
    EXPECT_EQ(PnmParse(reinterpret_cast<const uint8_t*>(k.text.data()), k.text.size(), &image), k.ok);
  }
  PnmImage ascii;
  const std::string p1 = "P1 3 1 1 0 1";
  ASSERT_TRUE(PnmParse(reinterpret_cast<const uint8_t*>(p1.data()), p1.size(), &ascii));
  EXPECT_EQ(ascii.rgb[0], 0);  // a set bit is black
  // The image holds three bytes a pixel, so index 3 begins the second pixel.
  EXPECT_EQ(ascii.rgb[3], 255);
}

TEST(RasterImageFile, HeadersWhosePixelsTheBytesCannotHoldAreRefusedBeforeRoomIsTaken) {
  for (const char* header : {"P1 2000 2000\n", "P3 2000 2000 255\n", "P4 2000 2000\n", "P6 2000 2000 255\n"}) {
    SCOPED_TRACE(header);
    PnmImage image;
    EXPECT_FALSE(PnmParse(reinterpret_cast<const uint8_t*>(header), std::strlen(header), &image));
    // Capacity is checked because a vector that was resized and then cleared would have size 0 but
    // keep its memory, here 2000 x 2000 x 3 = 12 million bytes.
    EXPECT_EQ(image.rgb.capacity(), 0u);
  }
  // Just enough bytes, and one too few.
  struct Case {
    std::string text;
    bool ok;
  };
  // P1 digits may stand without spaces, so "101" is three pixels. P3 needs 3 samples a pixel, 6
  // for two pixels. P4 at 9 x 2 takes 2 bytes a row, so 4 bytes are enough and 3 are not.
  const Case cases[] = {
      {"P1 3 1\n101", true},      {"P1 3 1\n10", false},          {"P3 1 1 255 1 2 3", true},
      {"P3 2 1 255 1 2 3 4 5", false}, {"P4 9 2\n\x80\x80\x80\x80", true}, {"P4 9 2\n\x80\x80\x80", false},
      {"P6 1 1 255\nabc", true},  {"P6 1 1 255\nab", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    PnmImage image;
    EXPECT_EQ(PnmParse(reinterpret_cast<const uint8_t*>(k.text.data()), k.text.size(), &image), k.ok);
  }
}

// Sides of 32767 in a 13-byte file, as fuzzing found it: no room for 3 GB of pixels may be asked for.
TEST(RasterImageFile, AHugeHeaderWithoutPixelsIsRefused) {
  std::ifstream file(std::string(CURVIX_TEST_DATA_DIR) + "/host/data/pnm_sides_without_pixels.pbm", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A file that could not be opened would read as empty, and the refusal below would then prove
  // nothing about its header.
  ASSERT_EQ(bytes.size(), 13u);
  PnmImage image;
  EXPECT_FALSE(PnmParse(bytes.data(), bytes.size(), &image));
  EXPECT_EQ(image.rgb.capacity(), 0u);
}

}  // namespace
