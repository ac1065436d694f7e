/*
 * Draws text into small canvases and compares the pixels, using a fake font whose glyphs are plain
 * blocks of known size. One part covers placement, clipping and the fallback font; the other
 * covers greyed text, where a callback paints into a memory context and half of its ink reaches
 * the target through a brush. The callback and the tests share a GrayCall record passed as the
 * data pointer.
 */
#include <gtest/gtest.h>

#include "font_request.h"
#include "host/raster/dc_text.h"
#include "raster_canvas.h"

namespace {

using Rows = std::vector<std::string>;

// Fake "Times" at cell height 8: ascent 6, glyphs 3 x 6 (3 x 8 for g), 4 pixels a byte.
class DcTextTest : public testing::Test {
 protected:
  // Must stay declared before font_: members are built in order and destroyed in reverse, so the
  // font is made and released while the fake source is current.
  FakeFontScope fakeFonts_;
  FontPtr font_ = MakeFont("Times", 8);
};

TEST_F(DcTextTest, ThePointIsTheCellTopOrWithBaselineAlignmentTheBaseline) {
  struct Case {
    uint32_t align;
    int32_t y;
  };
  // The glyphs start at x = 1 and x = 5, one advance of 4 apart. The ascent is 6, so a baseline at
  // y = 6 puts the cell top at 0 and both cases give this picture.
  const Rows want{".###.###.",
                  ".###.###.",
                  ".###.###.",
                  ".###.###.",
                  ".###.###.",
                  ".###.###.",
                  ".....###.",
                  ".....###.",
                  "........."};
  for (const Case& c : {Case{HostTaTop, 0}, Case{HostTaBaseline, 6}}) {
    SCOPED_TRACE(c.align);
    RasterCanvas canvas(9, 9, true);
    HostDcSelectFont(canvas.dc(), font_.get());
    HostDcSetTextAlign(canvas.dc(), c.align);
    HostDcSetBkMode(canvas.dc(), HostBkTransparent);
    EXPECT_TRUE(HostTextOut(canvas.dc(), 1, c.y, "ag", 2));
    EXPECT_EQ(canvas.Rows(), want);
    HostDcSelectFont(canvas.dc(), nullptr);
  }
}

TEST_F(DcTextTest, TextKeepsToTheClipAndWithoutAFontUsesTheDefaultGuiFont) {
  RasterCanvas canvas(9, 9, true);
  HostDcSelectFont(canvas.dc(), font_.get());
  HostRegion* clip = HostRegionNewRect(0, 2, 2, 4);
  HostDcSelectClip(canvas.dc(), clip);
  // Freed straight after being selected, yet the clip still holds below: the context does not
  // depend on the caller's region.
  HostRegionFree(clip);
  HostTextOut(canvas.dc(), 1, 0, "a", 1);
  EXPECT_EQ(canvas.CountColor(HostBlack), 2);  // (1, 2) and (1, 3)
  HostDcSelectClip(canvas.dc(), nullptr);
  HostDcSelectFont(canvas.dc(), nullptr);
  EXPECT_EQ(HostDcTextFont(canvas.dc()), HostFontDefaultGui());
  canvas.Clear(HostWhite);
  EXPECT_TRUE(HostTextOut(canvas.dc(), 0, 0, "a", 1));
  EXPECT_GT(canvas.CountColor(HostBlack), 0);
}

// Carries the wanted answer into the callback and brings back the number of calls and the font it
// saw.
struct GrayCall {
  int calls = 0;
  HostFont* font = nullptr;
  bool answer = true;
};

bool FillBlack(HostDc* memory, void* data) {
  auto* call = static_cast<GrayCall*>(data);
  call->calls++;
  call->font = HostDcFont(memory);
  // Far larger than the 4 x 2 box, so ink outside the box would show if the output were not
  // confined to it.
  HostRect all{0, 0, 100, 100};
  HostFillRect(memory, &all, HostStockBlackBrush());
  return call->answer;
}

TEST_F(DcTextTest, GreyingPaintsEveryOtherInkPixelWithTheBrushInTheBox) {
  struct Case {
    int32_t x;
    int32_t y;
    Rows rows;
  };
  // The pattern is fixed to the canvas, not to the box: a pixel is painted where x + y is even.
  // With the box at x = 1, row 0 therefore starts at x = 2 and row 1 at x = 1.
  const Case cases[] = {
      {0, 0, {"r.r.....", ".r.r....", "........"}},
      {1, 0, {"..r.r...", ".r.r....", "........"}},
      {3, 1, {"........", "...r.r..", "....r.r."}},
  };
  HostBrush* red = HostBrushNewSolid(HostRgb(255, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x * 10 + c.y);
    RasterCanvas canvas(8, 3, false);
    HostDcSelectFont(canvas.dc(), font_.get());
    GrayCall call;
    EXPECT_TRUE(HostGrayString(canvas.dc(), red, FillBlack, &call, c.x, c.y, 4, 2));
    EXPECT_EQ(call.calls, 1);
    EXPECT_EQ(call.font, font_.get());  // the memory context draws with the context's font
    EXPECT_EQ(canvas.Rows({{HostWhite, '.'}, {HostRgb(255, 0, 0), 'r'}}), c.rows);
    HostDcSelectFont(canvas.dc(), nullptr);
  }
  HostBrushFree(red);
}

TEST_F(DcTextTest, GreyingOfAnEmptyBoxOrAFailedOutputPaintsNothing) {
  struct Case {
    int32_t w;
    int32_t h;
    bool answer;
    int calls;
  };
  // The first three boxes are refused before the callback runs. In the last one the callback has
  // already filled the memory context, and its false answer discards that ink.
  for (const Case& c : {Case{0, 2, true, 0}, Case{4, -1, true, 0}, Case{40000, 2, true, 0}, Case{4, 2, false, 1}}) {
    SCOPED_TRACE(c.w);
    RasterCanvas canvas(8, 3, true);
    GrayCall call;
    call.answer = c.answer;
    EXPECT_FALSE(HostGrayString(canvas.dc(), HostStockBlackBrush(), FillBlack, &call, 0, 0, c.w, c.h));
    EXPECT_EQ(call.calls, c.calls);
    EXPECT_EQ(canvas.CountColor(HostBlack), 0);
  }
}

}  // namespace
