/*
 * Checks pixel transfers on small canvases whose results can be written as rows of characters. The
 * operations are tested first by formula, then through conversion between one-bit and colour
 * surfaces, stretching, source bounds, pattern fills and clipping. Most tests draw a few pixels,
 * make one transfer and compare the whole canvas, so a pixel changed outside the target also
 * shows. A new canvas starts out white, which many expected rows rely on.
 */
#include <gtest/gtest.h>

#include <random>

#include "host/raster/raster_ops.h"
#include "raster_canvas.h"

namespace {

using Rows = std::vector<std::string>;

TEST(RasterRop, EachOperationTheProgramUsesGivesItsFormula) {
  // The pattern, source and destination differ in every channel, so taking one operand for another
  // changes the result.
  const HostColor p = HostRgb(0x0F, 0xF0, 0x3C), s = HostRgb(0x55, 0x33, 0xF0), d = HostRgb(0xA5, 0x0F, 0x99);
  struct Case {
    const char* name;
    uint32_t rop;
    HostColor expected;
  };
  const Case cases[] = {
      {"source copy", HostRopSrcCopy, s},
      {"source and", HostRopSrcAnd, s & d},
      {"source paint", HostRopSrcPaint, s | d},
      {"source invert", HostRopSrcInvert, s ^ d},
      {"pattern or source", HostRopPatOrSrc, p | s},
      {"merge copy", HostRopMergeCopy, p & s},
      {"pattern copy", HostRopPatCopy, p},
      {"pattern invert", HostRopPatInvert, p ^ d},
      {"destination invert", HostRopDstInvert, ~d & 0xFFFFFF},
      {"blackness", HostRopBlackness, HostBlack},
      {"whiteness", HostRopWhiteness, HostWhite},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RasterCanvas src(1, 1, false), dst(1, 1, false);
    src.Clear(s);
    dst.Clear(d);
    HostBrush* brush = HostBrushNewSolid(p);
    HostDcSelectBrush(dst.dc(), brush);
    ASSERT_TRUE(HostBitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, k.rop));
    EXPECT_EQ(HostSurfaceGetPixel(dst.surface(), 0, 0), k.expected);
    // Another brush is selected first, so that the one being freed is no longer in use by the
    // context.
    HostDcSelectBrush(dst.dc(), HostStockWhiteBrush());
    EXPECT_TRUE(HostBrushFree(brush));
  }
}

// Compares the fast row functions with a slow bit-by-bit calculation for all 256 operation codes.
// The fixed seed gives the same pixels on every run, so a failure can be repeated.
TEST(RasterRop, RowKernelsAgreeWithTheMintermDefinitionForEveryOperation) {
  std::mt19937 random(7);
  uint32_t p[16], s[16], d[16];
  for (int i = 0; i < 16; ++i) p[i] = random() & 0xFFFFFF, s[i] = random() & 0xFFFFFF, d[i] = random() & 0xFFFFFF;
  for (int op = 0; op < 256; ++op) {
    uint32_t row[16];
    // The row function overwrites its destination, so each operation starts from a fresh copy of
    // d.
    std::copy(d, d + 16, row);
    RopRowFor(static_cast<uint8_t>(op))(row, s, p, 16);
    for (int i = 0; i < 16; ++i) {
      uint32_t expected = 0;
      for (int bit = 0; bit < 24; ++bit) {
        // The operation code is a truth table indexed by pattern * 4 + source * 2 + destination.
        // For source copy, 0xCC, bits 2, 3, 6 and 7 are set: with pattern 1, source 1 and
        // destination 0 the index is 6 and the result 1, equal to the source.
        int index = ((p[i] >> bit) & 1) << 2 | ((s[i] >> bit) & 1) << 1 | ((d[i] >> bit) & 1);
        expected |= static_cast<uint32_t>((op >> index) & 1) << bit;
      }
      ASSERT_EQ(row[i], expected) << "op " << op << " pixel " << i;
    }
    // Entries with source 1 are bits 2, 3, 6 and 7; shifting by 2 lays them over their partners
    // with source 0, which 0x33 selects. If the halves differ, the source matters: 0xCC gives 0x33
    // against 0, so yes; pattern copy, 0xF0, gives 0x30 on both sides, so no.
    EXPECT_EQ(RopUsesSource(static_cast<uint8_t>(op)), ((op >> 2) & 0x33) != (op & 0x33)) << op;
  }
}

TEST(RasterConversion, OneBitSourceTakesTextColourForBlackAndBackgroundForWhite) {
  RasterCanvas src(4, 1, true), dst(4, 1, false);
  HostSurfaceSetPixel(src.surface(), 0, 0, HostBlack);
  HostSurfaceSetPixel(src.surface(), 2, 0, HostBlack);
  const HostColor red = HostRgb(255, 0, 0), blue = HostRgb(0, 0, 255);
  // The two colours are set on the destination context, since a one-bit source has none of its own
  // to give.
  HostDcSetTextColor(dst.dc(), red);
  HostDcSetBkColor(dst.dc(), blue);
  HostBitBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, HostRopSrcCopy);
  EXPECT_EQ(dst.Rows({{red, 'r'}, {blue, 'b'}}), Rows{"rbrb"});
}

TEST(RasterConversion, ColourSourceGivesWhiteWhereItEqualsTheSourceBackground) {
  RasterCanvas src(4, 1, false), dst(4, 1, true);
  const HostColor green = HostRgb(0, 255, 0);
  HostSurfaceSetPixel(src.surface(), 0, 0, green);
  HostSurfaceSetPixel(src.surface(), 1, 0, HostWhite);
  HostSurfaceSetPixel(src.surface(), 2, 0, green);
  HostSurfaceSetPixel(src.surface(), 3, 0, HostBlack);
  // Here it is the source context's background that decides. Pixels equal to green become white
  // and all others black, even the white one, hence ".#.#".
  HostDcSetBkColor(src.dc(), green);
  HostBitBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, HostRopSrcCopy);
  EXPECT_EQ(dst.Rows(), Rows{".#.#"});
}

TEST(RasterConversion, OneBitToOneBitCopiesTheBits) {
  RasterCanvas src(3, 1, true), dst(3, 1, true);
  src.Clear(HostBlack);
  HostSurfaceSetPixel(src.surface(), 1, 0, HostWhite);
  // Swapped on purpose: if they were applied, the result would be the inverse, ".#.".
  HostDcSetTextColor(dst.dc(), HostWhite);  // colours play no part between one-bit surfaces
  HostDcSetBkColor(dst.dc(), HostBlack);
  HostBitBlt(dst.dc(), 0, 0, 3, 1, src.dc(), 0, 0, HostRopSrcCopy);
  EXPECT_EQ(dst.Rows(), Rows{"#.#"});
}

TEST(RasterStretch, ShrinksBlackOnWhiteAndRepeatsWhenGrowing) {
  struct Case {
    const char* name;
    Rows source;
    int width, height;
    Rows expected;
  };
  // When shrinking, a target pixel is black if any source pixel it covers is: "#.....#." splits
  // into "#.", "..", ".." and "#.", giving "#..#". When growing, target column x takes source
  // column x * 2 / 3 rounded down, so columns 0, 1 and 2 of three read 0, 0 and 1.
  const Case cases[] = {
      {"halve a row", {"#.....#."}, 4, 1, {"#..#"}},
      {"halve both ways", {"#...", "....", "....", "...#"}, 2, 2, {"#.", ".#"}},
      {"one black pixel survives a shrink to one", {"......", "..#...", "......"}, 1, 1, {"#"}},
      {"double", {"#.", ".#"}, 4, 4, {"##..", "##..", "..##", "..##"}},
      {"grow by one and a half", {"#.", ".."}, 3, 3, {"##.", "##.", "..."}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int sw = static_cast<int>(k.source[0].size()), sh = static_cast<int>(k.source.size());
    RasterCanvas src(sw, sh, true), dst(k.width, k.height, true);
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) HostSurfaceSetPixel(src.surface(), x, y, k.source[y][x] == '#' ? HostBlack : HostWhite);
    ASSERT_TRUE(HostStretchBlt(dst.dc(), 0, 0, k.width, k.height, src.dc(), 0, 0, sw, sh, HostRopSrcCopy));
    EXPECT_EQ(dst.Rows(), k.expected);
  }
}

// The same rule on colours, bit by bit in each channel: 0xF0 & 0x3C = 0x30, 0xFF & 0x0F = 0x0F and
// 0x0F & 0xFF = 0x0F.
TEST(RasterStretch, ColourShrinkCombinesChannelsByAnd) {
  RasterCanvas src(2, 1, false), dst(1, 1, false);
  HostSurfaceSetPixel(src.surface(), 0, 0, HostRgb(0xF0, 0xFF, 0x0F));
  HostSurfaceSetPixel(src.surface(), 1, 0, HostRgb(0x3C, 0x0F, 0xFF));
  HostStretchBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 1, HostRopSrcCopy);
  EXPECT_EQ(HostSurfaceGetPixel(dst.surface(), 0, 0), HostRgb(0x30, 0x0F, 0x0F));
}

TEST(RasterBlit, SourcePixelsOffTheSourceAreNotTransferred) {
  RasterCanvas src(3, 3, true), dst(3, 3, true);
  src.Clear(HostBlack);
  // Target (x, y) reads source (x - 1, y + 1), so the left column and the bottom row have no
  // source pixel and keep their white.
  HostBitBlt(dst.dc(), 0, 0, 3, 3, src.dc(), -1, 1, HostRopSrcCopy);
  EXPECT_EQ(dst.Rows(), (Rows{".##", ".##", "..."}));
}

TEST(RasterBlit, OverlappingCopyWithinOneSurfaceReadsTheOriginal) {
  RasterCanvas c(5, 1, true);
  HostSurfaceSetPixel(c.surface(), 0, 0, HostBlack);
  HostSurfaceSetPixel(c.surface(), 1, 0, HostBlack);
  // Source columns 0 to 3 go to 1 to 4. Copying from left to right in place would read pixels
  // already written and smear black across the row as "#####".
  HostBitBlt(c.dc(), 1, 0, 4, 1, c.dc(), 0, 0, HostRopSrcCopy);
  EXPECT_EQ(c.Rows(), Rows{"###.."});
}

TEST(RasterBlit, OperationWithASourceFailsWithoutOne) {
  RasterCanvas c(2, 2, true);
  EXPECT_FALSE(HostBitBlt(c.dc(), 0, 0, 2, 2, nullptr, 0, 0, HostRopSrcCopy));
  // HostPatBlt has no source to offer, so it accepts only operations that need none, such as
  // blackness.
  EXPECT_FALSE(HostPatBlt(c.dc(), 0, 0, 2, 2, HostRopSrcAnd));
  EXPECT_TRUE(HostPatBlt(c.dc(), 0, 0, 1, 2, HostRopBlackness));
  EXPECT_EQ(c.Rows(), (Rows{"#.", "#."}));
}

// A pattern with one ink dot at the top-left of each 8 x 8 tile.
HostBrush* DotBrush() {
  HostBitmap* tile = HostBitmapNewMono(8, 8);
  HostSurfaceFill(HostBitmapSurface(tile), HostWhite);
  HostSurfaceSetPixel(HostBitmapSurface(tile), 0, 0, HostBlack);
  HostBrush* brush = HostBrushNewPattern(tile);
  // The tile goes away at once, while the callers keep filling with the brush; they own the brush
  // and free it.
  HostBitmapFree(tile);
  return brush;
}

TEST(RasterPattern, RepeatsFromTheContextOriginWhereverTheFillStarts) {
  HostBrush* brush = DotBrush();
  RasterCanvas c(20, 20, true);
  // Two fills meeting at column 11, neither starting on a multiple of 8. A pattern restarted at
  // each fill would put a dot at (3, 2); the right result is dots only at 8 and 16 in both
  // directions.
  HostRect a{3, 2, 11, 20}, b{11, 2, 20, 20};
  HostFillRect(c.dc(), &a, brush);
  HostFillRect(c.dc(), &b, brush);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      bool inFill = x >= 3 && y >= 2;
      bool dot = x % 8 == 0 && y % 8 == 0;
      EXPECT_EQ(HostSurfaceGetPixel(c.surface(), x, y) == HostBlack, inFill && dot) << x << "," << y;
    }

  // A context whose origin lies inside its surface repeats from that origin.
  HostSurface* surface = HostSurfaceNew(20, 20, HostFormatMono);
  HostSurfaceFill(surface, HostWhite);
  HostDc* dc = HostDcNewOnSurface(surface, HostScreen(), 5, 3);
  // In context coordinates, where the surface's top-left pixel is (-5, -3), this covers the whole
  // 20 x 20 surface.
  HostRect all{-5, -3, 15, 17};
  HostFillRect(dc, &all, brush);
  // Dots are due at columns 5 and 13 and rows 3, 11 and 19. Left of the origin the remainder is
  // negative, but it is still zero only on multiples of 8.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(HostSurfaceGetPixel(surface, x, y) == HostBlack, (x - 5) % 8 == 0 && (y - 3) % 8 == 0) << x << "," << y;
  HostDcFree(dc);
  HostSurfaceFree(surface);
  EXPECT_TRUE(HostBrushFree(brush));
}

TEST(RasterPattern, OneBitPatternTakesTextAndBackgroundColoursWhenUsed) {
  HostBrush* brush = DotBrush();
  RasterCanvas c(2, 1, false);
  const HostColor red = HostRgb(255, 0, 0), blue = HostRgb(0, 0, 255);
  HostRect r{0, 0, 2, 1};
  HostDcSetTextColor(c.dc(), red);
  HostDcSetBkColor(c.dc(), blue);
  HostFillRect(c.dc(), &r, brush);
  EXPECT_EQ(c.Rows({{red, 'r'}, {blue, 'b'}}), Rows{"rb"});
  // The brush is unchanged, so the second result shows that the colours are looked up at each fill
  // and not fixed when the brush is made.
  HostDcSetTextColor(c.dc(), blue);
  HostFillRect(c.dc(), &r, brush);
  EXPECT_EQ(c.Rows({{red, 'r'}, {blue, 'b'}}), Rows{"bb"});
  EXPECT_TRUE(HostBrushFree(brush));
}

TEST(RasterClip, SystemClipAndApplicationClipBothApply) {
  HostSurface* surface = HostSurfaceNew(8, 4, HostFormatMono);
  HostSurfaceFill(surface, HostWhite);
  HostDc* dc = HostDcNewOnSurface(surface, HostScreen(), 1, 0);  // the context starts at surface column 1
  HostRegion* visible = HostRegionNewRect(0, 0, 4, 4);
  HostRegion* app = HostRegionNewRect(2, 1, 10, 3);
  // Both regions are in context coordinates. Columns 0 to 4 and 2 to 10 share 2 to 4, right edge
  // excluded, which are surface columns 3 and 4 because of the origin at 1.
  HostDcSetSystemClip(dc, visible);
  HostDcSelectClip(dc, app);
  HostRect box;
  EXPECT_EQ(HostDcClipBox(dc, &box), HostRegionSimple);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(box.top, 1);
  EXPECT_EQ(box.bottom, 3);
  // Far larger than the surface, so that the clip alone decides what turns black.
  HostPatBlt(dc, -10, -10, 30, 30, HostRopBlackness);
  HostSurface* seen = surface;
  auto rows = [&] {
    Rows out;
    for (int y = 0; y < 4; ++y) {
      std::string row;
      for (int x = 0; x < 8; ++x) row += HostSurfaceGetPixel(seen, x, y) == HostBlack ? '#' : '.';
      out.push_back(row);
    }
    return out;
  };
  EXPECT_EQ(rows(), (Rows{"........", "...##...", "...##...", "........"}));
  HostDcSelectClip(dc, nullptr);  // the system clip stays
  HostPatBlt(dc, -10, -10, 30, 30, HostRopBlackness);
  EXPECT_EQ(rows(), (Rows{".####...", ".####...", ".####...", ".####..."}));
  // An empty region is not the same as no region: null lifts the application's clip, while this
  // one leaves nothing to draw on.
  HostRegion* none = HostRegionNewRect(0, 0, 0, 0);
  EXPECT_EQ(HostDcSelectClip(dc, none), HostRegionNull);
  HostRegionFree(none);
  HostRegionFree(visible);
  HostRegionFree(app);
  HostDcFree(dc);
  HostSurfaceFree(surface);
}

}  // namespace
