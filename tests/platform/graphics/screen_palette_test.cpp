/*
 * Exercises the screen palette on a display that has none and on an 8-bit one, then the conversion
 * of a colour table to a logical palette. A ScreenPalette is edited with colours or whole tables,
 * and ScreenPaletteApply hands the result to the main port, where the drawing contexts and later
 * ScreenPalette objects find it. Slots are counted by distinct colour and references within a
 * slot. The paletted fixture changes the host screen and the main port for the whole process, so
 * it must restore both.
 */
#include <gtest/gtest.h>

#include "tests/platform/drawing_fixture.h"
#include "host/raster/device.h"
#include "platform/graphics/color_table.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/screen_palette.h"

namespace {

TEST_F(DrawingTest, WithoutAPaletteDisplayTheScreenPaletteRefusesEveryEdit) {
  ScreenPalette* p = ScreenPaletteNew(nullptr);
  EXPECT_FALSE(ScreenPaletteIsIndexed(p));
  EXPECT_FALSE(ScreenPaletteAddColor(p, Color16{1, 2, 3}));
  ColorTable* t = ColorTableNew(2);
  ColorTableAdd(t, Color16{1, 2, 3});
  EXPECT_FALSE(ScreenPaletteAddTable(p, t));
  EXPECT_FALSE(ScreenPaletteRemoveTable(p, t));
  ScreenPaletteApply(p);
  EXPECT_EQ(MainPortGet()->palette, nullptr);
  EXPECT_EQ(ScreenPaletteCapacity(p), 0);
  EXPECT_EQ(ScreenPaletteFreeSlots(p), 0);
  uint16_t index = 7;
  EXPECT_FALSE(ScreenPaletteNearest(p, Color16{1, 2, 3}, &index));
  ColorTableDelete(t);
  ScreenPaletteFree(p);
  uint32_t device;
  // Without a palette the device value is plain RGB, each 16-bit channel reduced to eight bits:
  // 0x1111 becomes 0x11.
  const Color16 c{0x1111, 0x2222, 0x3333};
  ColorToDevice(&c, &device);
  EXPECT_EQ(device, HostRgb(0x11, 0x22, 0x33));
}

class PalettedScreenTest : public DrawingTest {
 protected:
  // The screen is configured before the main port is reset, so that the port the test gets is made
  // for 8 bits, and both come before the base set-up.
  void SetUp() override {
    const HostScreenConfig paletted{640, 480, 8, 169, 127};
    HostScreenConfigure(&paletted);
    MainPortResetForTest();
    DrawingTest::SetUp();
  }
  // Runs in the reverse order of SetUp: the base class cleans up while the paletted port still
  // exists. The second reset makes sure that later tests do not meet a port made for the 8-bit
  // screen.
  void TearDown() override {
    DrawingTest::TearDown();
    MainPortResetForTest();
    const HostScreenConfig normal{1024, 768, 24, 271, 203};
    HostScreenConfigure(&normal);
    MainPortResetForTest();
  }
};

TEST_F(PalettedScreenTest, ColoursAreCountedAppliedAndSelectedIntoEveryContext) {
  MainPort* main = MainPortGet();
  ASSERT_TRUE(main->paletted);
  EXPECT_EQ(PortPixelDepth(), 8);
  ScreenPalette* p = ScreenPaletteNew(main);
  ASSERT_TRUE(ScreenPaletteIsIndexed(p));
  EXPECT_EQ(ScreenPaletteCapacity(p), 236);
  int16_t freeBefore = ScreenPaletteFreeSlots(p);  // the four UI colours are in (white, face, shadow, workspace)
  // Equal colours share one slot, so four UI colours take three.
  EXPECT_EQ(freeBefore, 236 - 3);                  // shadow and workspace are the same grey
  const Color16 teal{0, 0x8080, 0x8080}, pink{0xFFFF, 0x8080, 0x8080};
  ColorTable* layer = ColorTableNew(4);
  ColorTableRetain(layer, teal);
  // Teal is retained twice but is still one colour, so the table costs two slots, not three.
  ColorTableRetain(layer, teal);
  ColorTableRetain(layer, pink);
  EXPECT_TRUE(ScreenPaletteAddTable(p, layer));
  ScreenPaletteApply(p);
  EXPECT_EQ(ScreenPaletteFreeSlots(p), freeBefore - 2);
  EXPECT_EQ(PortCurrent(), nullptr);  // applying leaves no port current
  EXPECT_EQ(HostDcPalette(PortScreenDc()), main->palette);
  EXPECT_EQ(HostDcPalette(PortBitmapDc()), main->palette);
  EXPECT_EQ(HostDcPalette(PortReadDc()), main->palette);
  uint16_t index;
  // This is close to teal but not equal to it, so the search has to settle on the nearest entry.
  ASSERT_TRUE(ScreenPaletteNearest(p, Color16{0, 0x8000, 0x8100}, &index));
  EXPECT_EQ(HostPaletteColorAt(main->palette, index), HostRgb(0, 128, 128));

  // A palette-relative style draws the palette's entry.
  BitmapPort* b = BmpNew(1, 1, true);
  EXPECT_EQ(b->depth, 8);
  PortSetBitmap(b);
  PortUseStyle(StyleScratchA);
  PortSetForeColor(pink);
  // The top byte 1 marks a value that refers to the palette; the pixel drawn below still comes out
  // in pink's own colour.
  EXPECT_EQ(StyleScratchA->deviceFore >> 24, 1u);
  DrawPixel(0, 0);
  EXPECT_EQ(HostSurfaceGetPixel(HostBitmapSurface(b->bitmap), 0, 0), HostRgb(255, 128, 128));
  // StyleScratchA is shared, so the pink is taken out of it again.
  PortSetForeColor(Color16{0, 0, 0});

  // Removing takes the references away again; a colour missing from the table makes the answer false.
  ScreenPalette* q = ScreenPaletteNew(main);
  // q was created after p was applied, so it starts with the layer's colours and can remove them.
  EXPECT_TRUE(ScreenPaletteRemoveTable(q, layer));
  ColorTableRetain(layer, Color16{1, 1, 1});
  // (1, 1, 1) was never added, so the answer is false. The refusal must not cost the UI colours
  // their slots, which the free count below confirms.
  EXPECT_FALSE(ScreenPaletteRemoveTable(q, layer));
  ScreenPaletteApply(q);
  EXPECT_EQ(ScreenPaletteFreeSlots(q), freeBefore);
  ScreenPaletteFree(q);
  ColorTableDelete(layer);
  ScreenPaletteFree(p);
}

TEST_F(PalettedScreenTest, AddingStopsAtTheFirstColourThatDoesNotFit) {
  MainPort* main = MainPortGet();
  ScreenPalette* p = ScreenPaletteNew(main);
  int16_t room = ScreenPaletteFreeSlots(p);
  // The red channel runs from 1 to room, which makes each colour new and fills the palette
  // exactly.
  for (int16_t i = 0; i < room; ++i) EXPECT_TRUE(ScreenPaletteAddColor(p, Color16{static_cast<uint16_t>(i + 1), 7, 7}));
  EXPECT_FALSE(ScreenPaletteAddColor(p, Color16{9, 9, 9}));
  // A full palette refuses new colours but still takes a further reference to one it holds, here
  // the first one added by the loop.
  EXPECT_TRUE(ScreenPaletteAddColor(p, Color16{1, 7, 7}));  // already there: one more reference fits
  ScreenPaletteFree(p);
}

TEST(LogPalette, HoldsTheUsedColoursInTableOrder) {
  ColorTable* t = ColorTableNew(4);
  ColorTableInsert(t, Color16{0xFFFF, 0, 0});
  ColorTableInsert(t, Color16{0, 0xFFFF, 0});
  ColorTableInsert(t, Color16{0, 0, 0xFFFF});
  // Releasing green leaves a gap in the middle of the table. The logical palette closes it, so
  // blue moves up to entry 1 and the count is 2.
  ColorTableRelease(t, Color16{0, 0xFFFF, 0});
  LogPalette* log = ColorTableToLogPalette(t);
  EXPECT_EQ(log->version, 0x300);
  ASSERT_EQ(log->count, 2);
  EXPECT_EQ(log->entries[0].red, 255);
  EXPECT_EQ(log->entries[1].blue, 255);
  EXPECT_EQ(log->entries[1].flags, 0);
  LogPaletteFree(log);
  ColorTableDelete(t);
}

}  // namespace
