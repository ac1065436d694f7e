/*
 * Checks that blended relation layers compose to the same picture whether the work goes in bands
 * of rows or one row at a time. A stub memory check picks the path, and a progress observer logs
 * the steps, which show the path taken. The tests fill layers with seeded random pixels, activate
 * the canvas to compose it, and compare the composite with the color table indexed by layer
 * combination. One fixture uses the normal screen, the other an 8-bit palette screen.
 */
#include <gtest/gtest.h>

#include <random>

#include "controls/progress_window.h"
#include "host/raster/device.h"
#include "layer_canvas_fixture.h"
#include "platform/graphics/main_port.h"
#include "platform/graphics/screen_palette.h"

namespace {

// memoryEnough is the answer a test chooses in advance; the other fields record what the blend
// asked for and reported. Assigning a fresh ServiceLog empties the records and sets the answer
// back to true.
struct ServiceLog {
  bool memoryEnough = true;
  std::vector<std::pair<int32_t, int32_t>> checks;
  std::vector<uint32_t> begins;
  std::vector<uint32_t> steps;
  int ends = 0;
};
ServiceLog gLog;

bool MemCheck(int32_t block, int32_t total) {
  gLog.checks.emplace_back(block, total);
  return gLog.memoryEnough;
}
const LayerBlendServices kServices{MemCheck};
// The kit's progress records the blend opens, steps and closes.
const ProgressObserver kProgress{
    [](const ProgressWindow* p) {
      gLog.begins.push_back(p->total);
      EXPECT_STREQ(p->title, "Smoothly blending layers");
    },
    [](const ProgressWindow*, uint32_t n) { gLog.steps.push_back(n); },
    [](const ProgressWindow*) { gLog.ends++; },
};

class LayerBlendTest : public LayerCanvasTest {
 protected:
  static constexpr int16_t kWidth = 45;  // one 32-pixel step and 13 single pixels a row
  static constexpr int16_t kHeight = 21;  // bands of 8, 8 and 5 rows

  void SetUp() override {
    LayerCanvasTest::SetUp();
    gLog = ServiceLog{};
    LayerBlendSetServices(&kServices);
    ProgressSetObserver(&kProgress);
    canvas_ = LayerCanvasNew(nullptr, 1, 0, 0, kWidth, kHeight);
    LayerCanvasSetInactive(canvas_);
    LayerCanvasSetBlend(canvas_, 1);
    // Four layers give 16 combinations of set and clear pixels; the fixed seed repeats the same
    // bitmaps for each test.
    const Color16 colors[] = {kRed, kBlue, kGreen, Color16{0x1234, 0x5678, 0x9ABC}};
    std::mt19937 random(5);
    for (const Color16& color : colors) {
      RelationLayer* layer = RelationLayerNew(canvas_);
      RelationLayerSetStyle(layer, Solid(color));
      Rows rows(kHeight, std::string(kWidth, '.'));
      for (std::string& row : rows)
        for (char& pixel : row) pixel = random() % 2 ? '#' : '.';
      SetLayer(layer, rows);
      RelationLayerShow(layer);
    }
  }
  void TearDown() override {
    ProgressSetObserver(nullptr);
    LayerCanvasFree(canvas_);
    LayerCanvasTest::TearDown();
  }

  LayerCanvas* canvas_ = nullptr;
};

TEST_F(LayerBlendTest, BandsAndRowsComposeTheSamePicture) {
  struct Case {
    const char* name;
    bool memoryEnough;
    std::vector<uint32_t> steps;
  };
  const Case cases[] = {
      {"bands of 8 rows, the last shorter", true, {8, 8, 5}},
      {"memory short: row by row", false, std::vector<uint32_t>(kHeight, 1)},
  };
  std::vector<std::vector<uint32_t>> pictures;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    gLog = ServiceLog{};
    gLog.memoryEnough = k.memoryEnough;
    LayerCanvasActivate(canvas_, false);
    // For 45 pixels f is 48 + 80 = 128, so the expected request is a block of 32 * 128 = 4096 and
    // a total of 36 * 128 + 80 = 4688.
    const int32_t f = ((kWidth + 7) / 8) * 8 + 80;
    ASSERT_EQ(gLog.checks.size(), 1u);
    EXPECT_EQ(gLog.checks[0], std::make_pair(32 * f, (4 + 32) * f + 80));
    // Progress is counted in rows, so both paths announce 21 and their steps add up to it: 8 + 8 +
    // 5, or 21 times 1.
    EXPECT_EQ(gLog.begins, std::vector<uint32_t>{kHeight});
    EXPECT_EQ(gLog.steps, k.steps);
    EXPECT_EQ(gLog.ends, 1);
    pictures.push_back(Pixels(canvas_->composite));
    // Made inactive so that the next round's activation composes the picture again.
    LayerCanvasSetInactive(canvas_);
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  // And both agree with the table, pixel by pixel.
  for (int16_t y = 0; y < kHeight; ++y)
    for (int16_t x = 0; x < kWidth; ++x) {
      // Bit i of k stands for layer i: a pixel set only in layers 0 and 2 gives k = 5.
      uint32_t k = 0;
      for (int i = 0; i < canvas_->count; ++i)
        if (BmpTestPixel(canvas_->layerBitmaps[i], x, y)) k |= 1u << i;
      ASSERT_EQ(pictures[0][y * kWidth + x], HostOf(canvas_->comboColors[k])) << x << "," << y;
    }
}

TEST_F(LayerBlendTest, APartOfThePictureIsComposedRowByRowWithoutProgress) {
  LayerCanvasActivate(canvas_, false);
  const std::vector<uint32_t> whole = Pixels(canvas_->composite);
  // Drops the records of the full activation, so that the empty logs below speak for the partial
  // recompose alone.
  gLog = ServiceLog{};
  // Paint the rectangle over, then compose it again.
  PortSetBitmap(canvas_->composite);
  PortUseStyle(StyleScratchA);
  PortSetForeColor(kBlackColor);
  const Rect16 part{3, 30, 17, 44};
  DrawRectFill(part);
  LayerCanvasRecomposeRect(canvas_, part);
  EXPECT_TRUE(gLog.checks.empty());
  EXPECT_TRUE(gLog.begins.empty());
  EXPECT_TRUE(gLog.steps.empty());
  // Comparing the whole picture also shows that pixels outside the rectangle were left as they
  // were.
  EXPECT_EQ(Pixels(canvas_->composite), whole);
}

// On an 8-bit palette screen the bands hold palette indexes: the picture is the same as row by row.
class PalettedBlendTest : public LayerCanvasTest {
 protected:
  // The 8-bit screen is configured and the main port reset before the base fixture is set up.
  // TearDown goes the other way: the base fixture first, then the normal screen.
  void SetUp() override {
    const HostScreenConfig paletted{640, 480, 8, 169, 127};
    HostScreenConfigure(&paletted);
    MainPortResetForTest();
    LayerCanvasTest::SetUp();
    gLog = ServiceLog{};
    LayerBlendSetServices(&kServices);
    ProgressSetObserver(&kProgress);
  }
  void TearDown() override {
    ProgressSetObserver(nullptr);
    LayerCanvasTest::TearDown();
    MainPortResetForTest();
    const HostScreenConfig normal{1024, 768, 24, 271, 203};
    HostScreenConfigure(&normal);
    MainPortResetForTest();
  }
};

TEST_F(PalettedBlendTest, BandsOfPaletteIndexesGiveTheRowByRowPicture) {
  ASSERT_EQ(PortPixelDepth(), 8);
  // 37 by 11 leaves 5 pixels after a 32-pixel step and a last band of 3 rows.
  LayerCanvas* c = LayerCanvasNew(nullptr, 1, 0, 0, 37, 11);
  LayerCanvasSetInactive(c);
  LayerCanvasSetBlend(c, 1);
  const Color16 colors[] = {kRed, kBlue, kGreen};
  std::mt19937 random(9);
  for (const Color16& color : colors) {
    RelationLayer* layer = RelationLayerNew(c);
    RelationLayerSetStyle(layer, Solid(color));
    Rows rows(11, std::string(37, '.'));
    for (std::string& row : rows)
      for (char& pixel : row) pixel = random() % 2 ? '#' : '.';
    SetLayer(layer, rows);
    RelationLayerShow(layer);
  }
  LayerCanvasColorTable(c);
  ScreenPalette* palette = ScreenPaletteNew(MainPortGet());
  // Three layers give 8 combinations. Each one's color gets a palette entry, so that the composite
  // can match comboColors exactly on an indexed screen.
  for (uint32_t k = 0; k < 8; ++k) ASSERT_TRUE(ScreenPaletteAddColor(palette, c->comboColors[k]));
  ScreenPaletteApply(palette);
  std::vector<std::vector<uint32_t>> pictures;
  for (const bool memoryEnough : {true, false}) {
    SCOPED_TRACE(memoryEnough ? "bands" : "rows");
    gLog.memoryEnough = memoryEnough;
    LayerCanvasActivate(c, false);
    EXPECT_EQ(gLog.steps.empty(), false);
    pictures.push_back(Pixels(c->composite));
    LayerCanvasSetInactive(c);
    // Cleared so that the second round's check cannot pass on the steps of the first.
    gLog.steps.clear();
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  for (int16_t y = 0; y < 11; ++y)
    for (int16_t x = 0; x < 37; ++x) {
      uint32_t k = 0;
      for (int i = 0; i < 3; ++i)
        if (BmpTestPixel(c->layerBitmaps[i], x, y)) k |= 1u << i;
      ASSERT_EQ(pictures[0][y * 37 + x], HostOf(c->comboColors[k])) << x << "," << y;
    }
  LayerCanvasFree(c);
  ScreenPaletteFree(palette);
}

}  // namespace
