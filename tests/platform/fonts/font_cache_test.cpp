/*
 * Tests how font specs are shared and how long the host fonts behind them live. A spec carries two
 * counts: useCount for its holders, raised by FontSpecGet and FontSpecRetain, and selectCount for
 * the contexts that have it selected. The spec outlives its host font: once more than six fonts
 * are listed the oldest unselected one is deleted, and selecting its spec makes it again. Tests
 * select through a port with DrawOnPort and end the selection with PortSetNone. FakeFacesOnly
 * takes faces away, so that making a font fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "tests/platform/text_fixture.h"
#include "host/fonts/fonts.h"
#include "platform/fonts/font_cache.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_select.h"
#include "platform/fonts/font_spec.h"
#include "platform/fonts/text_measure.h"

namespace {

class FontCacheTest : public TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    // Kept apart from the style because some tests give the style another font and still have to
    // look at this spec's counts.
    standard_ = StyleStandard->font;
    ASSERT_NE(standard_, nullptr);
    port_ = BmpNewMono(16, 16);
  }
  // The bitmap port current with the standard style: the standard font spec selected in the port's context.
  void DrawOnPort() {
    PortSetBitmap(port_);
    PortUseStyle(StyleStandard);
  }
  // A null face stands for the default face. Each call adds a use to the spec it returns, whether
  // that spec is new or shared.
  static FontSpec* DescOf(int16_t size, uint16_t style = 0, double scale = 1.0) {
    return FontSpecGet(nullptr, size, style, scale);
  }

  FontSpec* standard_ = nullptr;
  BitmapPort* port_ = nullptr;
};

TEST_F(FontCacheTest, EveryStyleSharesTheStandardSpecAndItsOneFont) {
  EXPECT_STREQ(standard_->face->name, "MS Sans Serif");
  EXPECT_EQ(standard_->size, 15);
  EXPECT_EQ(standard_->style, FontStyleBold);
  EXPECT_EQ(standard_->widthScale, 1.0);
  EXPECT_EQ(standard_->useCount, 11);  // the eleven standard styles
  EXPECT_EQ(StyleDialogText->font, standard_);
  EXPECT_EQ(FontCacheCount(), 1u);
}

TEST_F(FontCacheTest, AskingAgainSharesTheSpecAndCountsTheUse) {
  FontSpec* a = DescOf(20);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->useCount, 1);
  // The default face asked for by its name is the same face as null, so this is the same spec with
  // a second use.
  EXPECT_EQ(FontSpecGet(FontFaceFind("MS Sans Serif"), 20, 0, 1.0), a);
  EXPECT_EQ(a->useCount, 2);
  // Each request differs from the first in one part alone: size, bold, italic, width scale or
  // face. One difference is enough for a separate spec.
  for (FontSpec* other : {DescOf(21), DescOf(20, FontStyleBold), DescOf(20, FontStyleItalic), DescOf(20, 0, 2.0),
                          FontSpecGet(FontFaceFind("Times"), 20, 0, 1.0)}) {
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, a);
    EXPECT_EQ(other->useCount, 1);
  }
  // The uses go from 2 to 1, back to 2 and down to 1. The count never reaches zero, so the spec
  // stays valid to read.
  FontSpecRelease(a);
  FontSpecRetain(a);
  FontSpecRelease(a);
  EXPECT_EQ(a->useCount, 1);
}

TEST_F(FontCacheTest, ReplacingTakesTheNewSpecAndReleasesTheOldOnlyOnSuccess) {
  FontFace* times = FontFaceFind("Times");
  struct Case {
    const char* name;
    std::function<FontSpec*(FontSpec*)> replace;
    FontFace* face;
    int16_t size;
    uint16_t style;
    double scale;
  };
  FontFace* standard = FontFaceFind(nullptr);
  // Each row changes the part it names and expects the others carried over from the old spec: size
  // 20, scale 0.5 and the style 1, which is the italic it was made with.
  const Case cases[] = {
      {"size", [](FontSpec* old) { return FontSpecWithSize(old, 22); }, standard, 22, 1, 0.5},
      {"style", [](FontSpec* old) { return FontSpecWithStyle(old, FontStyleBold); }, standard, 20, FontStyleBold, 0.5},
      {"scale", [](FontSpec* old) { return FontSpecWithScale(old, 3.0); }, standard, 20, 1, 3.0},
      {"face", [times](FontSpec* old) { return FontSpecWithFace(old, times); }, times, 20, 1, 0.5},
      {"all", [times](FontSpec* old) { return FontSpecReplace(old, times, 9, 0, 1.0); }, times, 9, 0, 1.0},
  };
  FontSpec* old = DescOf(20, FontStyleItalic, 0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A successful replacement gives up one use of the old spec. The extra use taken here is the
    // one it spends, so the count goes 1, 2, 1 and the old spec survives for the next row.
    FontSpecRetain(old);
    int32_t before = old->useCount;
    FontSpec* spec = c.replace(old);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->face, c.face);
    EXPECT_EQ(spec->size, c.size);
    EXPECT_EQ(spec->style, c.style);
    EXPECT_EQ(spec->widthScale, c.scale);
    EXPECT_EQ(spec->useCount, 1);
    EXPECT_EQ(old->useCount, before - 1);
  }
  FakeFacesOnly({"Times"});  // no new font of the default face can be made now
  FontSpecRetain(old);
  int32_t before = old->useCount;
  // Size 23 has not been asked for before, so a new font would be needed and cannot be made. The
  // caller gets null and keeps its use of the old spec; giving that up too would leave it with
  // neither.
  EXPECT_EQ(FontSpecWithSize(old, 23), nullptr);
  EXPECT_EQ(old->useCount, before);
  EXPECT_EQ(FontSpecWithSize(nullptr, 23), nullptr);
}

TEST_F(FontCacheTest, AWidthScaleMakesTheFontAtTheScaledAverageWidthTruncatedAndAtLeastOne) {
  // Size 14 has an average width of 7 in the fake.
  struct Case {
    double scale;
    int32_t width;
  };
  // The width is 7 times the scale with the fraction dropped: 0.5 gives 3.5 and so 3, 1.5 gives
  // 10.5 and so 10. Results below one, negative scales and NaN become 1, and a huge scale stops at
  // kHostFontMaxPixels. A scale of 1.0 is stored as width 0, which leaves the font its natural 7.
  const Case cases[] = {{1.0, 0},  {0.01, 1}, {0.5, 3},   {1.5, 10},   {2.0, 14},
                        {-2.0, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}, {1e12, kHostFontMaxPixels}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    FontSpec* spec = DescOf(14, 0, c.scale);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->fontWidth, c.width);
    HostTextMetrics metrics;
    HostFontGetMetrics(spec->font, &metrics);
    EXPECT_EQ(metrics.aveCharWidth, c.width == 0 ? 7 : c.width);
  }
}

TEST_F(FontCacheTest, TheHeightsComeFromTheFontAndTheExternalLeadingIsSplit) {
  // The fake's external leading is a cell height's eighth.
  struct Case {
    int16_t size;
    FontHeights heights;
  };
  // The half above the text is rounded down and the rest goes below. Size 24 has a leading of 24 /
  // 8 = 3, split into 1 and 2; size 8 has a leading of 1, split into 0 and 1.
  const Case cases[] = {{8, {6, 2, 0, 1}}, {16, {12, 4, 1, 1}}, {24, {18, 6, 1, 2}}, {40, {30, 10, 2, 3}}};
  DrawOnPort();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    PortSetFontSize(c.size);
    FontHeights h;
    FontCurrentMetrics(&h);
    EXPECT_EQ(h.ascent, c.heights.ascent);
    EXPECT_EQ(h.descent, c.heights.descent);
    EXPECT_EQ(h.leadingAbove, c.heights.leadingAbove);
    EXPECT_EQ(h.leadingBelow, c.heights.leadingBelow);
    EXPECT_EQ(FontCurrentSize(), c.size);
  }
}

TEST_F(FontCacheTest, TheSeventhUnselectedFontDeletesTheOldestWhichIsMadeAgainWhenSelected) {
  // The standard font must be unselected to be a candidate for deletion. It is also the oldest in
  // the list, so it is the one expected to go.
  PortSetNone();
  ASSERT_EQ(standard_->selectCount, 0);
  std::vector<FontSpec*> specs;
  for (int16_t size = 10; size < 15; ++size) specs.push_back(DescOf(size));
  EXPECT_EQ(FontCacheCount(), 6u);
  EXPECT_NE(standard_->font, nullptr);
  // The standard font and sizes 10 to 14 fill the six places. This one pushes the standard font
  // out, while its spec stays valid with a null font.
  FontSpec* seventh = DescOf(30);
  EXPECT_EQ(FontCacheCount(), 6u);
  EXPECT_EQ(standard_->font, nullptr);
  EXPECT_NE(seventh->font, nullptr);
  for (FontSpec* spec : specs) EXPECT_NE(spec->font, nullptr);

  // Selecting the standard spec makes its font again as the newest entry, which in turn costs the
  // oldest unselected one its place.
  DrawOnPort();
  EXPECT_NE(standard_->font, nullptr);
  EXPECT_EQ(HostDcFont(PortCurrentDc()), standard_->font);
  EXPECT_EQ(standard_->selectCount, 1);
  EXPECT_EQ(FontCacheCount(), 6u);
  EXPECT_EQ(specs[0]->font, nullptr);  // now the oldest unselected
  EXPECT_NE(specs[1]->font, nullptr);
}

TEST_F(FontCacheTest, ASelectedFontIsNeverDeleted) {
  DrawOnPort();
  std::vector<FontSpec*> specs;
  // Ten more fonts compete for the five places the selected one leaves, so sizes 10 to 14 lose
  // their fonts and 15 to 19, from index 5 on, keep them.
  for (int16_t size = 10; size < 20; ++size) specs.push_back(DescOf(size));
  EXPECT_NE(standard_->font, nullptr);
  EXPECT_EQ(FontCacheCount(), 6u);  // the selected one and the five newest
  for (size_t i = 0; i < specs.size(); ++i) EXPECT_EQ(specs[i]->font != nullptr, i >= 5) << i;

  // Dropping, trimming and freeing all pass over a font that a context still has selected;
  // deleting it would leave the context with a dead handle. Once PortSetNone has ended the
  // selection, the same FontCacheFreeAll removes it.
  FontCacheDrop(standard_);
  FontCacheTrim(100);
  EXPECT_EQ(HostDcFont(PortCurrentDc()), standard_->font);
  ASSERT_NE(standard_->font, nullptr);
  EXPECT_EQ(FontCacheCount(), 1u);
  FontCacheFreeAll();
  EXPECT_NE(standard_->font, nullptr);
  PortSetNone();
  FontCacheFreeAll();
  EXPECT_EQ(standard_->font, nullptr);
  EXPECT_EQ(FontCacheCount(), 0u);
}

TEST_F(FontCacheTest, AFontJustMadeIsKeptWhenEveryOtherListedFontIsSelected) {
  PortSetNone();
  std::vector<FontSpec*> held{standard_};
  for (int16_t size = 10; size < 15; ++size) held.push_back(DescOf(size));
  for (FontSpec* spec : held) spec->selectCount++;  // as if six contexts had them selected
  // With six selected fonts listed, the new one is the only candidate for deletion. Deleting it
  // would hand the caller a spec without a font, so the list grows to seven instead. The same
  // holds below, when FontSpecRealize makes the dropped font again.
  FontSpec* made = DescOf(30);
  EXPECT_NE(made->font, nullptr);
  EXPECT_EQ(FontCacheCount(), 7u);
  FontCacheDrop(made);
  EXPECT_EQ(FontCacheCount(), 6u);
  FontSpecRealize(made);
  EXPECT_NE(made->font, nullptr);
  EXPECT_EQ(FontCacheCount(), 7u);
  for (FontSpec* spec : held) {
    // No context will ever undo the counts raised by hand, so they are lowered here; otherwise
    // these fonts would go on counting as selected.
    spec->selectCount--;
    EXPECT_NE(spec->font, nullptr);
  }
}

TEST_F(FontCacheTest, AFailedSelectionLeavesTheContextsFontAndEveryCountAsTheyWere) {
  DrawOnPort();
  HostDc* dc = PortCurrentDc();
  HostFont* before = HostDcFont(dc);
  FontSpec* lost = DescOf(20);
  // The spec is kept and only its font goes, so each selection below has to make the font again
  // and fails.
  FontCacheDrop(lost);
  FakeFacesOnly({"Times"});  // its font cannot be made again
  // Repeated because a count that slipped by one on each failure would add up and show.
  for (int attempt = 0; attempt < 3; ++attempt) {
    FontSelect(lost);
    EXPECT_EQ(lost->font, nullptr);
    EXPECT_EQ(lost->selectCount, 0);
    EXPECT_EQ(HostDcFont(dc), before);
    EXPECT_EQ(PortFontState()->selected, standard_);
    EXPECT_EQ(standard_->selectCount, 1);
  }
  PortSetFont(lost);  // the style takes the font spec; the context keeps its font
  EXPECT_EQ(StyleStandard->font, lost);
  EXPECT_EQ(HostDcFont(dc), before);
  EXPECT_EQ(lost->selectCount, 0);
  // Leaving the port ends the selection that was really made, the standard spec's, even though the
  // style now holds the lost one.
  PortSetNone();
  EXPECT_EQ(standard_->selectCount, 0);
  EXPECT_EQ(lost->selectCount, 0);
}

TEST_F(FontCacheTest, LeavingAPortPutsItsContextsOwnFontBackAndEndsTheSelection) {
  DrawOnPort();
  HostDc* dc = PortCurrentDc();
  EXPECT_EQ(HostDcFont(dc), standard_->font);
  // The style moves to the spec of size 20 and the context follows: the new spec gains the
  // selection that the standard one loses.
  PortSetFontSize(20);
  FontSpec* twenty = StyleStandard->font;
  EXPECT_EQ(twenty->selectCount, 1);
  EXPECT_EQ(standard_->selectCount, 0);
  EXPECT_EQ(HostDcFont(dc), twenty->font);
  PortSetNone();
  // The bitmap's context had no font of its own, so null is what is put back.
  EXPECT_EQ(HostDcFont(dc), nullptr);
  EXPECT_EQ(twenty->selectCount, 0);
  EXPECT_EQ(PortFontState()->selected, nullptr);
  EXPECT_FALSE(PortFontState()->initialKept);
}

TEST_F(FontCacheTest, AContextLeftWithoutDeselectingGivesNoFontToTheNextOne) {
  FakeDeviceHosts hosts;
  FakeDevicePort picture(PortKindMetafile, 8, 8);
  HostFont* own = HostFontDefaultGui();
  ASSERT_NE(own, nullptr);
  // Gives this context a font of its own, so that one wrongly carried over to the bitmap's context
  // would be seen there as something other than null.
  HostDcSelectFont(picture.dc, own);  // the metafile context's own font
  PortSetMetafile(reinterpret_cast<MetafilePort*>(picture.port()));
  PortUseStyle(StyleStandard);
  EXPECT_EQ(HostDcFont(picture.dc), standard_->font);
  EXPECT_EQ(standard_->selectCount, 1);
  DrawOnPort();  // metafiles keep their fonts when left
  HostDc* dc = PortCurrentDc();
  // Both contexts now have the font, but the count is 1: leaving the metafile ended its selection
  // without touching the context.
  EXPECT_EQ(standard_->selectCount, 1);
  PortSetNone();
  EXPECT_EQ(HostDcFont(dc), nullptr);  // its own font, not the metafile's
  EXPECT_EQ(standard_->selectCount, 0);
  // The metafile's context still has the standard font. It is taken out by hand, since leaving the
  // port did not do so.
  HostDcSelectFont(picture.dc, nullptr);
}

}  // namespace
