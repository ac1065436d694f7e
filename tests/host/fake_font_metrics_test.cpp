// The fake font source: its documented numbers, its faces, and swapping sources while fonts are alive.
#include "host/fonts/fake_font_metrics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "font_request.h"

namespace {

TEST(FakeFontMetrics, GivesItsDocumentedNumbersForEachRequest) {
  FakeFontScope fake;
  struct Case {
    int32_t height;
    int32_t width;
    int32_t weight;
    HostTextMetrics want;  // height, ascent, descent, internal, external, average
    int32_t advance;
  };
  // A positive height is the cell and a negative one the em, with the cell 5/4 of it: -12 gives
  // 15. From a cell of 20, descent is 20 / 4 = 5, ascent the remaining 15, internal leading 20 /
  // 5, external 20 / 8 and average width 20 / 2, all rounded down. A given width replaces the
  // average. Bold adds 1 to the advance but not to the average. Cells stop at 4096, and widths
  // never fall below 1.
  const Case cases[] = {
      {20, 0, kHostWeightNormal, {20, 15, 5, 4, 2, 10}, 10},
      {20, 0, kHostWeightBold, {20, 15, 5, 4, 2, 10}, 11},
      {15, 0, kHostWeightBold, {15, 12, 3, 3, 1, 7}, 8},
      {-12, 0, kHostWeightNormal, {15, 12, 3, 3, 1, 7}, 7},
      {-16, 3, kHostWeightNormal, {20, 15, 5, 4, 2, 3}, 3},
      {0, 0, kHostWeightNormal, {20, 15, 5, 4, 2, 10}, 10},  // the default: a 16-pixel em
      {1, 0, kHostWeightNormal, {1, 1, 0, 0, 0, 1}, 1},
      {100000, 0, kHostWeightNormal, {4096, 3072, 1024, 819, 512, 2048}, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " x " + std::to_string(c.width) + " weight " + std::to_string(c.weight));
    FontPtr font = MakeFont("Times", c.height, c.weight, false, c.width);
    ASSERT_TRUE(font);
    HostTextMetrics m;
    HostFontGetMetrics(font.get(), &m);
    EXPECT_EQ(m.height, c.want.height);
    EXPECT_EQ(m.ascent, c.want.ascent);
    EXPECT_EQ(m.descent, c.want.descent);
    EXPECT_EQ(m.internalLeading, c.want.internalLeading);
    EXPECT_EQ(m.externalLeading, c.want.externalLeading);
    EXPECT_EQ(m.aveCharWidth, c.want.aveCharWidth);
    HostTextSize size;
    HostFontTextExtent(font.get(), "abc", 3, &size);
    EXPECT_EQ(size.cx, 3 * c.advance);
    EXPECT_EQ(size.cy, c.want.height);
    HostGlyphMetrics g;
    ASSERT_TRUE(HostFontGlyphMetrics(font.get(), 'p', &g));
    // The box follows the average width, not the advance, so bold does not widen it; the lower
    // bound matters for the 1-pixel cell.
    EXPECT_EQ(g.blackBoxX, std::max(1, c.want.aveCharWidth - 1));
    EXPECT_EQ(g.blackBoxY, c.want.height);
    EXPECT_EQ(g.originX, 0);
    // The box top is one ascent above the baseline, so a box of full cell height reaches down by
    // exactly the descent.
    EXPECT_EQ(g.originY, c.want.ascent);
    EXPECT_EQ(g.cellIncX, c.advance);
  }
}

TEST(FakeFontMetrics, KnowsOnlyItsFaces) {
  FakeFontScope fake;
  for (const char* face : {"Times", "symbol", "Helvetica", "MS Sans Serif"}) EXPECT_TRUE(MakeFont(face, 12)) << face;
  // Case may differ, as "symbol" shows above, but a prefix such as "Tim" is no match and nothing
  // is substituted.
  for (const char* face : {"Nimbus Roman", "", "Tim"}) EXPECT_FALSE(MakeFont(face, 12)) << face;

  struct Face {
    std::string name;
    uint8_t charSet;
  };
  std::vector<Face> faces;
  // A lambda without captures converts to the plain function pointer needed here, so the vector
  // travels through the data pointer.
  HostFontEnumFaces(
      [](void* data, const HostFaceInfo* face) {
        static_cast<std::vector<Face>*>(data)->push_back({face->name, face->charSet});
      },
      &faces);
  // Stops the test here on a mismatch, since the lines below index four entries.
  ASSERT_EQ(faces.size(), 4u);
  EXPECT_EQ(faces[0].name, "Helvetica");
  EXPECT_EQ(faces[1].name, "MS Sans Serif");
  EXPECT_EQ(faces[2].name, "Symbol");
  EXPECT_EQ(faces[2].charSet, kHostCharSetSymbol);
  EXPECT_EQ(faces[3].name, "Times");
  EXPECT_EQ(faces[3].charSet, kHostCharSetAnsi);

  // With "Symbol" gone the program sees it missing; the default GUI face needs "MS Sans Serif".
  const char* const onlyTimes[] = {"Times"};
  HostFakeFontsSetFaces(onlyTimes, 1);
  EXPECT_TRUE(MakeFont("Times", 12));
  EXPECT_FALSE(MakeFont("Symbol", 12));
  EXPECT_FALSE(MakeFont("MS Sans Serif", 12));
}

TEST(FakeFontMetrics, EachFontGoesBackToTheSourceThatMadeIt) {
  FontPtr real = MakeFont("Times", 20);
  ASSERT_TRUE(real);
  // Kept to show that the real default is the same object again after the fake scope ends.
  HostFont* realDefault = HostFontDefaultGui();
  {
    FakeFontScope fake;
    FontPtr fakeFont = MakeFont("Times", 20);
    ASSERT_TRUE(fakeFont);
    HostFont* fakeDefault = HostFontDefaultGui();
    ASSERT_NE(fakeDefault, nullptr);
    EXPECT_NE(fakeDefault, realDefault);
    HostTextMetrics m;
    HostFontGetMetrics(fakeDefault, &m);
    // 11 * 5 / 4 is 13.75, rounded down.
    EXPECT_EQ(m.height, 13);  // the fake's cell for an 11-pixel em

    // A real font made before the swap still measures and draws through the real faces.
    HostTextSize a;
    HostFontTextExtent(real.get(), "iiii", 4, &a);
    HostTextSize b;
    HostFontTextExtent(real.get(), "MMMM", 4, &b);
    // Real letters differ in width while the fake gives each letter the same advance, so comparing
    // "iiii" with "MMMM" tells which source measured.
    EXPECT_LT(a.cx, b.cx);
    HostFontTextExtent(fakeFont.get(), "iiii", 4, &a);
    HostFontTextExtent(fakeFont.get(), "MMMM", 4, &b);
    EXPECT_EQ(a.cx, b.cx);
    real.reset();  // deleted by its own source while the fake is current
  }
  EXPECT_EQ(HostFontDefaultGui(), realDefault);
  // Declared outside the scope so that the font outlives the period in which its source is
  // current.
  FontPtr fakeMadeLater;
  {
    FakeFontScope fake;
    fakeMadeLater = MakeFont("Times", 12);
  }
  HostTextSize size;
  HostFontTextExtent(fakeMadeLater.get(), "ab", 2, &size);
  // A cell of 12 gives an advance of 6, so two letters still measure 12 by the fake's rule.
  EXPECT_EQ(size.cx, 12);
}

}  // namespace
