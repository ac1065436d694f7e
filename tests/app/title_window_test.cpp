#include "app/title_window.h"
#include "controls/draw_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/raster/gdi_objects.h"
#include "host/raster/surface_file.h"
#include "host/window/keyboard.h"
#include "platform/events/cursor_state.h"
#include "platform/events/input_state.h"
#include "platform/events/key_events.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/color_table.h"
#include "platform/graphics/port_blit.h"
#include "platform/graphics/screen_palette.h"
#include "platform/resources/string_list.h"
#include "tests/app/title_window_fixture.h"

namespace {

constexpr int32_t kW = 444, kH = 246;

class TitleWindowTest : public HeadlessAppTest {
 protected:
  // The kit's drawing palette enters its colours into an 8-bit screen's palette at start-up; here it keeps
  // off it, so that the title finds the free entries each case sets up.
  void SetUp() override { DrawPaletteUseScreenPalette(false); }
  ~TitleWindowTest() override { DrawPaletteUseScreenPalette(true); }
  void Open(int32_t bits = 24, uint16_t splashIndex = 1) {
    Start(bits);
    PrefsRecord()->splashColours = splashIndex;
    TitleSetHourForTest(0);
    TitleWindowShow(nullptr);
    Settle();
  }
  void TearDown() override {
    if (T()) WindowRequestClose(T()->window);
    TitleSetStartup(false);
    TitleSetHourForTest(-1);
    HeadlessAppTest::TearDown();
  }

  static TitleWindow* T() { return TitleWindowCurrent(); }

  // Event steps until the reveal ended (or a bound of steps).
  static int32_t RunReveal() {
    int32_t steps = 0;
    while (T() && T()->level >= 0 && steps < 20000) {
      EventPumpOnceAny();
      ++steps;
    }
    return steps;
  }

  // The window's pixels against the display port's (the picture as it stands when finished).
  static int32_t PixelsDifferingFromPicture() {
    HostDisplayFlush();
    const HostSurface* picture = HostBitmapSurface(T()->display->bitmap);
    int32_t differing = 0;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        HostColor want = HostSurfaceGetPixel(picture, x, y);
        if (picture->format == HostFormatMono) want = want == HostWhite ? HostWhite : HostBlack;
        differing += ScreenPixel(T()->window, x, y) != want;
      }
    return differing;
  }
};

TEST_F(TitleWindowTest, TheFirstRevealPaintsEightByEightBlocksOf64Pixels) {
  Open();
  ASSERT_NE(T(), nullptr);
  EXPECT_EQ(T()->largerSide, kW);
  EXPECT_EQ(T()->window->geometry.contentWidth, kW);
  EXPECT_EQ(T()->window->geometry.contentHeight, kH);
  // The first tick ran in the Draw handler: the 28 blocks of the 8 x 8 grid that meet the picture filled, the
  // order exhausted, level 5 on a 16 x 16 grid next.
  EXPECT_EQ(T()->level, 5);
  EXPECT_EQ(T()->order.levels, 4);
  EXPECT_NE(T()->timer, nullptr);
  HostDisplayFlush();
  for (int32_t by = 0; by < 4; ++by)
    for (int32_t bx = 0; bx < 7; ++bx) {
      SCOPED_TRACE(testing::Message() << "block " << bx << "," << by);
      const HostColor c = ScreenPixel(T()->window, bx * 64, by * 64);
      int32_t other = 0;
      for (int32_t y = by * 64; y < std::min(by * 64 + 64, kH); ++y)
        for (int32_t x = bx * 64; x < std::min(bx * 64 + 64, kW); ++x) other += ScreenPixel(T()->window, x, y) != c;
      EXPECT_EQ(other, 0);
    }
  EXPECT_NE(ScreenPixel(T()->window, 0, 0), ScreenPixel(T()->window, 192, 128));  // not one flat colour
}

TEST_F(TitleWindowTest, TheRevealRunsOneTickPerStepWithoutWaitingThePoll) {
  Open();
  HostHeadlessRecord().waits.clear();
  bool pointerHid = false;
  int32_t steps = 0;
  while (T()->level >= 0 && steps < 20000) {
    EventPumpOnceAny();
    ++steps;
    pointerHid = pointerHid || !CursorIsShown();
  }
  // Levels 5 to 0 in blocks of 33 that meet the picture: about 3300 ticks at level 0 alone.
  EXPECT_GT(steps, 3000);
  EXPECT_LT(steps, 6000);
  const auto& waits = HostHeadlessRecord().waits;
  EXPECT_LE(*std::max_element(waits.begin(), waits.end()), 1);  // never the 100 ms poll while a tick is due
  EXPECT_TRUE(pointerHid);  // no input for over 2000 ms hides the pointer...
  EXPECT_TRUE(CursorIsShown());  // ...and the end of the reveal shows it again
  EXPECT_EQ(T()->timer, nullptr);
  EXPECT_EQ(PixelsDifferingFromPicture(), 0);  // level 0 draws every pixel as it is
}

TEST_F(TitleWindowTest, TheFirstKeyFinishesTheSecondCloses) {
  struct Case {
    bool startup;
    const char* prompt;
  };
  for (const Case& c : {Case{true, "Press any key again to begin."}, Case{false, "Press any key to resume."}}) {
    SCOPED_TRACE(c.startup);
    Open();
    const uint32_t windows = WindowCount();
    TitleSetStartup(c.startup);
    EXPECT_STREQ(T()->prompt, "Press any key to continue.");
    Key('A');
    ASSERT_NE(T(), nullptr);
    EXPECT_TRUE(T()->finished);
    EXPECT_EQ(T()->timer, nullptr);  // the reveal stopped
    EXPECT_STREQ(T()->prompt, c.prompt);
    EXPECT_EQ(PixelsDifferingFromPicture(), 0);  // the whole picture at once
    Key('B');
    EXPECT_EQ(T(), nullptr);
    EXPECT_EQ(WindowCount(), windows - 2);  // the caption went with it
    EXPECT_FALSE(TitleIsStartup());
    EXPECT_TRUE(CursorIsShown());
    TearDown();
  }
}

TEST_F(TitleWindowTest, SlashRotatesInColourAndClosesInBlackAndWhite) {
  Open(8, 2);  // 16 bits asked, 8 shown: black and white
  ASSERT_NE(T(), nullptr);
  EXPECT_FALSE(T()->colour);
  Key('A');
  Key(HostVkOem2);
  EXPECT_EQ(T(), nullptr);
  TearDown();

  Open();
  EXPECT_TRUE(T()->colour);
  Key('A');
  const uint8_t before = HostSurfaceGetPixel(HostBitmapSurface(T()->display->bitmap), 5, 5) & 0xFF;
  Key(HostVkOem2);
  ASSERT_NE(T(), nullptr);
  EXPECT_TRUE(T()->rotating);
  for (int i = 0; i < 5; ++i) EventPumpOnceAny();
  EXPECT_NEAR(T()->angle, 0.5, 0.11);
  EXPECT_NE(T()->timer, nullptr);
  (void)before;
  EXPECT_EQ(PixelsDifferingFromPicture(), 0);  // each tick shows the re-rendered picture
  Key(HostVkOem2);  // a second "/" does not start another rotation
  Key('C');
  EXPECT_EQ(T(), nullptr);
  EXPECT_EQ(TimerQueueCount(), 0u);
}

std::vector<KeyRecord> gRouted;
void RecordRoute(bool, KeyRecord* key, int16_t, int16_t) { gRouted.push_back(*key); }

// At start-up the closing input goes on to the main window as one key: the New Graph shortcut, or the Alt key
// itself (never both); later closings pass nothing on.
TEST_F(TitleWindowTest, ClosingAtStartUpPassesOneKeyOn) {
  struct Case {
    const char* name;
    bool startup;
    void (*close)(const WinGeometry& g);
    std::vector<uint8_t> routedChars;  // with their modifiers all Alt
  };
  const Case cases[] = {
      {"two keys", true, [](const WinGeometry&) { Key('A'); Key('B'); }, {'N'}},
      {"a click during the reveal", true, [](const WinGeometry& g) { Click(g.contentX + 10, g.contentY + 10); }, {'N'}},
      {"an Alt key", true, [](const WinGeometry&) { Key('Q', {HostVkControl, HostVkMenu}); }, {'q'}},
      {"two keys later", false, [](const WinGeometry&) { Key('A'); Key('B'); }, {}},
      {"an Alt key later", false, [](const WinGeometry&) { Key('Q', {HostVkControl, HostVkMenu}); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    TitleSetStartup(c.startup);
    TitleSetKeyRouteForTest(RecordRoute);
    gRouted.clear();
    c.close(T()->window->geometry);
    EXPECT_EQ(T(), nullptr);
    EXPECT_FALSE(TitleIsStartup());
    ASSERT_EQ(gRouted.size(), c.routedChars.size());
    for (size_t i = 0; i < gRouted.size(); ++i) {
      EXPECT_EQ(gRouted[i].ch, c.routedChars[i]);
      EXPECT_TRUE(gRouted[i].modifiers & KeyModAlt);
    }
    TitleSetKeyRouteForTest(nullptr);
    TearDown();
  }
}

TEST_F(TitleWindowTest, BlackAndWhiteRevealsTheCombinedMasksInWhite) {
  Open(8, 2);
  ASSERT_FALSE(T()->colour);
  HostDisplayFlush();
  EXPECT_EQ(ScreenPixel(T()->window, 300, 200), HostBlack);  // filled black before the white blocks come
  RunReveal();
  EXPECT_EQ(PixelsDifferingFromPicture(), 0);
  // Black exactly where either mask has ink.
  BitmapPort* a = BmpLoadMonoResource(500);
  BitmapPort* b = BmpLoadMonoResource(501);
  int32_t wrong = 0, black = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const bool ink = BmpTestPixel(a, static_cast<int16_t>(x), static_cast<int16_t>(y)) ||
                       BmpTestPixel(b, static_cast<int16_t>(x), static_cast<int16_t>(y));
      wrong += ink != (ScreenPixel(T()->window, x, y) == HostBlack);
      black += ink;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(black, 5000);
  BmpFree(a);
  BmpFree(b);
}

TEST_F(TitleWindowTest, ThePaletteGridDecidesBetweenTheEightAndTwentyFourBitPaths) {
  struct Case {
    int16_t freeEntries;  // free palette entries before the title opens
    int16_t grid;
    bool eightBit;
  };
  for (const Case& c : {Case{233, 8, true}, Case{20, 2, false}}) {
    SCOPED_TRACE(c.freeEntries);
    Start(8);
    ScreenPalette* p = ScreenPaletteNew(MainPortGet());
    ColorTable* filler = nullptr;
    const int16_t fill = static_cast<int16_t>(ScreenPaletteFreeSlots(p) - c.freeEntries);
    if (fill > 0) {
      filler = ColorTableNew(static_cast<uint16_t>(fill));
      for (int16_t i = 0; i < fill; ++i) ColorTableInsert(filler, Color16{static_cast<uint16_t>(i * 257), 7, 9});
      ScreenPaletteAddTable(p, filler);
      ScreenPaletteApply(p);
    }
    ScreenPaletteFree(p);
    p = ScreenPaletteNew(MainPortGet());
    ASSERT_EQ(ScreenPaletteFreeSlots(p), c.freeEntries);
    ScreenPaletteFree(p);
    TitleSetHourForTest(0);
    TitleWindowShow(nullptr);
    Settle();
    ASSERT_NE(T(), nullptr);
    EXPECT_TRUE(T()->colour);
    EXPECT_EQ(T()->grid, c.grid);
    EXPECT_EQ(static_cast<bool>(T()->eightBit), c.eightBit);
    EXPECT_EQ(T()->display != T()->picturePort, !c.eightBit);  // 24 bits shown on 8 through a second port
    p = ScreenPaletteNew(MainPortGet());
    // Samples that coincide share an entry: at most 3 x 64 are taken, and some are.
    if (c.eightBit) {
      EXPECT_LT(ScreenPaletteFreeSlots(p), c.freeEntries);
      EXPECT_GE(ScreenPaletteFreeSlots(p), c.freeEntries - 3 * 64);
    } else {
      EXPECT_EQ(ScreenPaletteFreeSlots(p), c.freeEntries);
    }
    ScreenPaletteFree(p);
    Key('A');
    Key(HostVkOem2);  // the rotation gives its colours back and takes new ones at every tick: never more
    for (int i = 0; i < 4; ++i) EventPumpOnceAny();
    p = ScreenPaletteNew(MainPortGet());
    EXPECT_GE(ScreenPaletteFreeSlots(p), c.freeEntries - 3 * 64);
    ScreenPaletteFree(p);
    Key('B');
    p = ScreenPaletteNew(MainPortGet());
    EXPECT_EQ(ScreenPaletteFreeSlots(p), c.freeEntries);  // the colours were given back
    ScreenPaletteFree(p);
    ColorTableDelete(filler);
    TearDown();
  }
}

// The display port of each path against its reference image.
TEST_F(TitleWindowTest, PicturesMatchTheirReferenceImages) {
  struct Case {
    const char* name;
    int32_t bits;
    uint16_t splash;
  };
  for (const Case& c : {Case{"title_colour24", 24, 1}, Case{"title_colour8", 8, 1}, Case{"title_mono", 8, 2}}) {
    SCOPED_TRACE(c.name);
    Open(c.bits, c.splash);
    ASSERT_NE(T(), nullptr);
    const HostSurface* actual = HostBitmapSurface(T()->display->bitmap);
    const std::string ext = c.splash == 2 ? ".pbm" : ".ppm";
    const std::string path = std::string(CURVIX_TEST_DATA_DIR) + "/app/data/" + c.name + ext;
    HostSurface* reference = HostSurfaceReadFile(path.c_str());
    bool same = reference && reference->width == actual->width && reference->height == actual->height;
    for (int32_t y = 0; same && y < actual->height; ++y)
      for (int32_t x = 0; same && x < actual->width; ++x)
        same = HostSurfaceGetPixel(reference, x, y) == HostSurfaceGetPixel(actual, x, y);
    if (!same) HostSurfaceWriteFile(actual, (std::string(c.name) + "_actual" + ext).c_str());
    EXPECT_TRUE(same) << "the picture differs from " << path << "; it was written to " << c.name << "_actual" << ext;
    if (reference) HostSurfaceFree(reference);
    TearDown();
  }
}

}  // namespace
