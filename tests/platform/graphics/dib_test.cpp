/*
 * Checks packed device-independent bitmaps: one memory block that holds a header, a colour table
 * and rows stored bottom first. Blocks are made from bitmaps, turned back into bitmaps, remapped
 * to a palette and drawn, and their bytes are compared at known offsets. The calls that check,
 * convert, remap or draw take the size of the block as well, because the header's own numbers may
 * be wrong and must be measured against it. Blocks are released with MemFree and host bitmaps with
 * HostBitmapFree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/drawing_fixture.h"
#include "host/raster/blit.h"
#include "host/raster/dib.h"
#include "platform/graphics/dib.h"
#include "platform/memory/memory.h"

namespace {

// Core headers are laid out differently: see the next test.
TEST(Dib, ColourTableSizeByHeaderKind) {
  struct Case {
    uint32_t size;
    uint16_t bits;
    uint32_t compression;
    uint32_t used;
    uint32_t bytes;
  };
  // A table entry takes 4 bytes, so one bit gives 2 * 4 = 8 and eight bits give 256 * 4 = 1024,
  // unless a used count of 16 lowers that to 64. With compression 3, the 16 and 32-bit headers are
  // followed by three 4-byte colour masks, or 12 bytes. A bit count of 9 is no valid depth and
  // gives 0.
  const Case cases[] = {{40, 1, 0, 0, 8},   {40, 4, 0, 0, 64},  {40, 8, 0, 0, 1024}, {40, 8, 0, 16, 64},
                        {40, 24, 0, 0, 0},  {40, 16, 3, 0, 12},  {40, 32, 3, 0, 12},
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

// A 12-byte core header has its own layout (16-bit width, height, planes and bit count, no used-colour count):
// read from a block of exactly its size. Counts are taken in 64 bits and held to what the bit count allows.
TEST(Dib, ColourTableSizeReadsCoreHeadersByTheirOwnLayoutAndNeverWraps) {
  struct CoreCase {
    uint16_t bits;
    uint64_t bytes;
  };
  // Entries after a core header take 3 bytes, with no reserved byte, so eight bits give 256 * 3 =
  // 768.
  for (CoreCase k : {CoreCase{1, 6}, CoreCase{4, 48}, CoreCase{8, 768}, CoreCase{24, 0}}) {
    SCOPED_TRACE(k.bits);
    std::vector<uint8_t> core(12, 0);
    const uint32_t size = 12;
    std::memcpy(core.data(), &size, 4);
    // The bit count comes after the 4-byte size and three 16-bit fields, at 4 + 3 * 2 = 10.
    std::memcpy(core.data() + 10, &k.bits, 2);
    EXPECT_EQ(DibColorTableSize(reinterpret_cast<const HostDibHeader*>(core.data())), k.bytes);
  }
  struct Case {
    uint16_t bits;
    uint32_t used;
    uint64_t bytes;
  };
  // In 32 bits 0x40000001 * 4 would wrap to 4 and make the table look tiny. The count is held at
  // 256 first, which gives 1024. In the same way, 17 colours in four bits are held at 16, or 64
  // bytes.
  for (Case k : {Case{8, 0x40000001u, 1024}, Case{1, 0xFFFFFFFFu, 8}, Case{4, 17, 64}, Case{24, 0x40000000u, 0}}) {
    SCOPED_TRACE(testing::Message() << k.bits << "/" << k.used);
    HostDibHeader h{};
    h.size = 40;
    h.bitCount = k.bits;
    h.clrUsed = k.used;
    EXPECT_EQ(DibColorTableSize(&h), k.bytes);
  }
}

class DibTest : public DrawingTest {};

TEST_F(DibTest, OneBitBitmapBecomesAPackedDibAndBack) {
  BitmapPort* b = BmpNewMono(3, 2);
  FillPort(b, HostWhite);
  HostSurfaceSetPixel(HostBitmapSurface(b->bitmap), 0, 0, HostBlack);  // top-left
  uint32_t bytes = 0;
  // A depth of 0 keeps the bitmap's own, and the last argument receives the size of the block,
  // which the way back needs.
  uint8_t* dib = DibFromBitmap(b->bitmap, 0, 0, nullptr, &bytes);
  ASSERT_NE(dib, nullptr);
  const auto* h = reinterpret_cast<const HostDibHeader*>(dib);
  EXPECT_EQ(h->size, 40u);
  EXPECT_EQ(h->width, 3);
  EXPECT_EQ(h->height, 2);
  EXPECT_EQ(h->bitCount, 1);
  // A row of 3 bits is padded to 4 bytes, times 2 rows.
  EXPECT_EQ(h->sizeImage, 8u);
  const uint8_t* table = dib + 40;
  EXPECT_EQ(table[0], 0);  // black, then white
  EXPECT_EQ(table[4], 255);
  const uint8_t* bits = DibBits(dib);
  EXPECT_EQ(bits[0], 0xE0);  // bottom row all white
  // The leftmost pixel is the highest bit and white is 1, so 011 gives 0x60, as 111 gave 0xE0 for
  // the row before.
  EXPECT_EQ(bits[4], 0x60);  // top row: black, white, white
  HostBitmap* back = DibToBitmap(dib, bytes, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(back), 0, 0), HostBlack);
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(back), 1, 1), HostWhite);
  HostBitmapFree(back);
  MemFree(dib);
}

TEST_F(DibTest, ColourBitmapsUseTheirOwnDepthAndSixteenBitsBecomeTwentyFour) {
  BitmapPort* b = BmpNew(2, 1, true);
  HostSurfaceSetPixel(HostBitmapSurface(b->bitmap), 1, 0, HostRgb(10, 20, 30));
  // Asking for 0 means the bitmap's own depth, and 16 is raised to 24, so all three requests give
  // the same layout, without a colour table.
  for (uint16_t asked : {0, 16, 24}) {
    SCOPED_TRACE(asked);
    uint8_t* dib = DibFromBitmap(b->bitmap, 0, asked, nullptr, nullptr);
    ASSERT_NE(dib, nullptr);
    const auto* h = reinterpret_cast<const HostDibHeader*>(dib);
    EXPECT_EQ(h->bitCount, 24);
    EXPECT_EQ(DibBits(dib), dib + 40);
    // Byte 3 begins the second pixel, the one that was set above.
    EXPECT_EQ(DibBits(dib)[3], 30);  // blue, green, red
    EXPECT_EQ(DibBits(dib)[5], 10);
    MemFree(dib);
  }
  EXPECT_EQ(DibFromBitmap(b->bitmap, 1, 8, nullptr, nullptr), nullptr);  // compressed rows are not made
}

TEST_F(DibTest, RemapGivesThePaletteColours) {
  BitmapPort* b = BmpNew(1, 1, true);
  HostSurfaceSetPixel(HostBitmapSurface(b->bitmap), 0, 0, HostRgb(250, 5, 5));
  uint32_t bytes = 0;
  uint8_t* dib = DibFromBitmap(b->bitmap, 0, 8, nullptr, &bytes);
  ASSERT_NE(dib, nullptr);
  // Neither entry equals the pixel's colour, so the remap has to settle for a close one: 250, 5, 5
  // goes to entry 1.
  HostPaletteEntry entries[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};
  HostPalette* palette = HostPaletteNew(entries, 2);
  EXPECT_TRUE(DibRemapToPalette(dib, bytes, palette));
  // Table entries start with blue, while the palette entries above start with red, so the order is
  // turned round on the way.
  const uint8_t* table = dib + 40;
  EXPECT_EQ(table[2], 0);  // entry 0 is now the palette's blue {blue 255, green 0, red 0}
  EXPECT_EQ(table[0], 255);
  EXPECT_EQ(DibBits(dib)[0], 1);  // the pixel is the palette's red
  EXPECT_TRUE(HostPaletteFree(palette));
  MemFree(dib);
}

// Packed DIBs come with the size of their block: one whose header, colour table or rows would lie past it, or
// whose counts its bit count does not allow, is refused before anything is read from it.
TEST_F(DibTest, DamagedPackedDibsAreRefusedWithoutReadingPastTheirBlock) {
  struct Case {
    const char* name;
    uint32_t size;
    int32_t width, height;
    uint16_t bits;
    uint32_t used;
    uint32_t blockBytes;
  };
  // The sizes are chosen so that the named fault decides. The block for 300 colours has room for
  // all of them, so the count alone is wrong. The negative width has 12 bytes of rows, enough for
  // 4 pixels of 3 bytes, so the sign alone is wrong. For 0x40000000 colours, four times the count
  // wraps to 0 in 32 bits and would seem to fit.
  const Case cases[] = {
      {"a colour count above eight bits", 40, 1, 1, 24, 0x40000000u, 52},
      {"more colours than eight bits hold", 40, 1, 1, 8, 300, 40 + 300 * 4 + 4},
      {"rows past the block", 40, 100, 100, 8, 0, 40 + 1024 + 10},
      {"a header past the block", 0x7FFFFFFFu, 1, 1, 1, 0, 52},
      {"a block shorter than a header", 40, 1, 1, 1, 0, 20},
      {"a core header without its table", 12, 1, 1, 8, 0, 16},
      {"a negative width", 40, -4, 1, 24, 0, 52},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* block = static_cast<uint8_t*>(MemAlloc(static_cast<int32_t>(k.blockBytes)));
    std::memset(block, 0, k.blockBytes);
    if (k.size == 12) {
      // The core fields are 16 bits wide, so filling a HostDibHeader would put them at other
      // offsets.
      const uint16_t core[4] = {static_cast<uint16_t>(k.width), static_cast<uint16_t>(k.height), 1, k.bits};
      std::memcpy(block, &k.size, 4);
      std::memcpy(block + 4, core, sizeof core);
    } else if (k.blockBytes >= sizeof(HostDibHeader)) {
      HostDibHeader h{};
      h.size = k.size;
      h.width = k.width;
      h.height = k.height;
      h.planes = 1;
      h.bitCount = k.bits;
      h.clrUsed = k.used;
      std::memcpy(block, &h, sizeof h);
    } else {
      // The block is shorter than the header, so copying a whole one would write past its end.
      // Just the size field goes in.
      std::memcpy(block, &k.size, 4);
    }
    EXPECT_FALSE(DibIsSound(block, k.blockBytes));
    EXPECT_EQ(DibToBitmap(block, k.blockBytes, nullptr), nullptr);
    EXPECT_FALSE(DibRemapToPalette(block, k.blockBytes, nullptr));
    BitmapPort* b = BmpNewMono(2, 2);
    FillPort(b, HostWhite);
    PortSetBitmap(b);
    PortUseStyle(StyleStandard);
    // Zero or less means that nothing was drawn, and the rows compared next must still be white.
    EXPECT_LE(DibDraw(PortCurrentDc(), 0, 0, 2, 2, block, k.blockBytes, 0, 0, 1, 1, HostRopSrcCopy), 0);
    EXPECT_EQ(PortRows(b), (std::vector<std::string>{"..", ".."}));
    MemFree(block);
  }
  // A sound one of the same kind draws.
  BitmapPort* b = BmpNewMono(1, 1);
  uint32_t bytes = 0;
  uint8_t* dib = DibFromBitmap(b->bitmap, 0, 24, nullptr, &bytes);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(bytes, 40u + 4u);
  EXPECT_TRUE(DibIsSound(dib, bytes));
  // The single row is a 3-byte pixel padded to 4, so what is cut off here is padding, and the
  // block is refused all the same.
  EXPECT_FALSE(DibIsSound(dib, bytes - 1));
  HostBitmap* back = DibToBitmap(dib, bytes, nullptr);
  EXPECT_NE(back, nullptr);
  HostBitmapFree(back);
  MemFree(dib);
}

TEST_F(DibTest, DrawWithoutADibPaintsWithTheBrush) {
  BitmapPort* b = BmpNewMono(3, 1);
  FillPort(b, HostWhite);
  PortSetBitmap(b);
  PortUseStyle(StyleStandard);
  // With a null DIB the brush fills the target instead, 2 pixels from x = 1. Without a context, as
  // in the last call, nothing is drawn and the result is 0.
  EXPECT_EQ(DibDraw(PortCurrentDc(), 1, 0, 2, 1, nullptr, 0, 0, 0, 0, 0, HostRopPatCopy), 1);
  EXPECT_EQ(PortRows(b), (std::vector<std::string>{".##"}));
  EXPECT_EQ(DibDraw(nullptr, 0, 0, 1, 1, nullptr, 0, 0, 0, 0, 0, HostRopPatCopy), 0);
}

}  // namespace
