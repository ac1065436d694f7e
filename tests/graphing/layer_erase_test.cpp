/*
 * Checks that erasing layers piece by piece, with batched flushes in block, pixel or recompute
 * mode, ends in the same bitmaps and window pixels as drawing the final layers at once. A seeded
 * script of erasures is run on one view, while its outcome is computed separately as rows of
 * characters and set into a reference view. The flush mode and the batch of collected rectangles
 * are shared by all canvases, so a test picks the mode before it runs slices and flushes at the
 * end of each slice.
 */
#include <gtest/gtest.h>

#include <random>

#include "layer_canvas_fixture.h"

namespace {

constexpr int16_t kWidth = 40;  // not a multiple of 32: the blend's last pixels of a row go singly
constexpr int16_t kHeight = 24;
constexpr int16_t kBlock = 4;
constexpr int kLayers = 3;
constexpr int16_t kOriginX = 5;
constexpr int16_t kOriginY = 3;

struct Erasure {
  int layer;
  Rect16 rect;
};
using Slice = std::vector<Erasure>;  // one layer's erasures, flushed at the end

// A graphing run as the passes make it: coarse slices erase whole aligned blocks, so that every block has one
// content in every layer, then fine slices erase single pixels. Layer by layer, slice by slice.
struct Script {
  // Coarse has to run first: a fine erasure could leave a block with mixed pixels, and the coarse
  // slices count on blocks being uniform. A single pixel is uniform by itself, so the fine slices
  // can be run in block mode as well.
  std::vector<Slice> coarse;
  std::vector<Slice> fine;
};

Script MakeScript(uint32_t seed) {
  // The standard fixes the output of mt19937, and the plain remainders below avoid distributions,
  // whose results may differ between libraries, so a seed gives the same script everywhere.
  std::mt19937 random(seed);
  Script script;
  for (int round = 0; round < 4; ++round)
    for (int layer = 0; layer < kLayers; ++layer) {
      Slice slice;
      // Between 0 and 23 rectangles. An empty slice is skipped by Run; one of 23 fills a batch of
      // 16 and leaves 7 for the final flush.
      const int n = static_cast<int>(random() % 24);  // past 16 at times: a batch flushes on its own
      for (int i = 0; i < n; ++i) {
        // Picks one of 10 block columns and scales it: a remainder of 7 gives x = 28, a block over
        // columns 28 to 31.
        const int16_t bx = static_cast<int16_t>(random() % (kWidth / kBlock) * kBlock);
        const int16_t by = static_cast<int16_t>(random() % (kHeight / kBlock) * kBlock);
        slice.push_back({layer, Rect16{by, bx, static_cast<int16_t>(by + kBlock), static_cast<int16_t>(bx + kBlock)}});
      }
      script.coarse.push_back(slice);
    }
  for (int round = 0; round < 3; ++round)
    for (int layer = 0; layer < kLayers; ++layer) {
      Slice slice;
      // Forty pixels fill two batches and leave 8. Repeats and pixels already erased can occur, so
      // erasing must be harmless the second time.
      for (int i = 0; i < 40; ++i) {
        const int16_t x = static_cast<int16_t>(random() % kWidth);
        const int16_t y = static_cast<int16_t>(random() % kHeight);
        slice.push_back({layer, Rect16{y, x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 1)}});
      }
      script.fine.push_back(slice);
    }
  return script;
}

// The layers' rows once the script has run.
std::vector<Rows> FinalRows(const Script& script) {
  std::vector<Rows> rows(kLayers, Rows(kHeight, std::string(kWidth, '#')));
  for (const auto* slices : {&script.coarse, &script.fine})
    for (const Slice& slice : *slices)
      for (const Erasure& e : slice)
        for (int y = e.rect.top; y < e.rect.bottom; ++y)
          for (int x = e.rect.left; x < e.rect.right; ++x) rows[e.layer][y][x] = '.';
  return rows;
}

struct Setting {
  const char* name;
  uint8_t colorMode;
  uint8_t blend;
  uint16_t patterns[kLayers];
  int hidden;  // a layer left hidden, or -1
  bool hooked;
};

const Setting kSettings[] = {
    {"colour, first wins", 1, 0, {1, 1, 1}, -1, false},
    {"colour, blend", 1, 1, {1, 1, 1}, -1, false},
    {"colour, first wins, a hidden layer", 1, 0, {1, 1, 1}, 1, false},
    {"colour, blend, hooked", 1, 1, {1, 1, 1}, -1, true},
    {"black and white, first wins", 0, 0, {4, 1, 13}, -1, false},
    {"black and white, blend", 0, 1, {4, 1, 13}, 2, false},
};

const Color16 kColors[kLayers] = {kRed, kBlue, kGreen};

// The after-hook paints a fixed rectangle of the window: a full redraw and many partial ones agree on it.
void PaintMark(LayerCanvas*, const LayerDrawRecord*, void*) {
  PortUseStyle(StyleScratchB);
  PortSetPattern(1);
  PortSetForeColor(Color16{0x4040, 0x4040, 0x4040});
  DrawRectFillXY(10, 6, 22, 9);
}
// Gives the canvas a before-hook that paints nothing; a canvas with hooks is not direct, so its
// flushes cannot rely on direct painting.
void NoDraw(LayerCanvas*, const LayerDrawRecord*, void*) {}

class LayerEraseTest : public LayerCanvasTest {
 protected:
  // The canvas draws through the port of the window held here, so a View is passed by pointer and
  // its canvas is freed before it goes out of scope.
  struct View {
    FakeWindow window{kWidth + 20, kHeight + 10};
    LayerCanvas* canvas = nullptr;
    RelationLayer* layers[kLayers] = {};
  };

  // A canvas as a view makes it: built inactive, every layer filled, then activated and drawn.
  void Build(View* v, const Setting& s) {
    FillWindow(v->window, kSentinel);
    v->canvas = LayerCanvasNew(&v->window.port, s.colorMode, kOriginX, kOriginY, kWidth, kHeight);
    LayerCanvasSetInactive(v->canvas);
    LayerCanvasSetBlend(v->canvas, s.blend);
    LayerCanvasSetBackground(v->canvas, kGrey, false);
    if (s.hooked) {
      LayerCanvasSetHooks(v->canvas, LayerHookBefore, NoDraw, nullptr, nullptr);
      LayerCanvasSetHooks(v->canvas, LayerHookAfter, PaintMark, nullptr, nullptr);
    }
    LayerCanvasSetClip(v->canvas, Rect16{0, 0, 100, kOriginX + kWidth - 6});  // the picture's last 6 columns cut
    for (int i = 0; i < kLayers; ++i) {
      v->layers[i] = RelationLayerNew(v->canvas);
      RelationLayerSetStyle(v->layers[i], ColorStyle{kColors[i], s.patterns[i], {0, 0}});
      RelationLayerFill(v->layers[i], v->canvas->bounds);
      if (i != s.hidden) RelationLayerShow(v->layers[i]);
    }
    LayerCanvasActivate(v->canvas, true);
  }

  // A slice holds one layer's rectangles, so the first names the layer for all of them. The empty
  // check must come first, as front() needs an element, and the final flush applies what is left
  // of the last batch.
  static void Run(View* v, const std::vector<Slice>& slices) {
    for (const Slice& slice : slices) {
      if (slice.empty()) continue;
      RelationLayer* layer = v->layers[slice.front().layer];
      for (const Erasure& e : slice) LayerEraseRect(layer, e.rect);
      LayerFlushErased(layer);
    }
  }

  // The same picture the slow way: the final layers set at once and everything drawn.
  void BuildReference(View* v, const Setting& s, const std::vector<Rows>& rows) {
    Build(v, s);
    LayerCanvasSetInactive(v->canvas);
    for (int i = 0; i < kLayers; ++i) SetLayer(v->layers[i], rows[i]);
    FillWindow(v->window, kSentinel);
    LayerCanvasActivate(v->canvas, true);
  }

  // The bitmaps are compared as well as the window, since the clip hides the last columns and a
  // hidden layer does not show in the window at all.
  static void ExpectSamePicture(View* got, View* want) {
    for (int i = 0; i < kLayers; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Pixels(got->layers[i]->bitmap), Pixels(want->layers[i]->bitmap));
      if (want->layers[i]->patternBitmap) {
        EXPECT_EQ(Pixels(got->layers[i]->patternBitmap), Pixels(want->layers[i]->patternBitmap));
      }
    }
    EXPECT_EQ(Pixels(got->canvas->unionBitmap), Pixels(want->canvas->unionBitmap));
    // Returns from this helper on a mismatch, before a composite that one side may lack is read.
    ASSERT_EQ(got->canvas->ownsComposite, want->canvas->ownsComposite);
    if (want->canvas->ownsComposite) {
      EXPECT_EQ(Pixels(got->canvas->composite), Pixels(want->canvas->composite));
    }
    EXPECT_EQ(Pixels(got->window.surface), Pixels(want->window.surface));
  }
};

TEST_F(LayerEraseTest, EveryFlushModeGivesTheSamePictureAsDrawingTheFinalLayers) {
  struct Modes {
    const char* name;
    void (*coarse)();
    void (*fine)();
  };
  const Modes modes[] = {
      {"block, then pixel", LayerModeBlock, LayerModePixel},
      {"block throughout", LayerModeBlock, LayerModeBlock},
      {"pixel throughout", LayerModePixel, LayerModePixel},
      {"recompute throughout", LayerModeRecompute, LayerModeRecompute},
      {"block, then recompute", LayerModeBlock, LayerModeRecompute},
  };
  const Script script = MakeScript(7);
  const std::vector<Rows> rows = FinalRows(script);
  for (const Setting& s : kSettings) {
    SCOPED_TRACE(s.name);
    View reference;
    BuildReference(&reference, s, rows);
    for (const Modes& m : modes) {
      SCOPED_TRACE(m.name);
      View view;
      Build(&view, s);
      // Changing the mode applies what was collected, but Run has already flushed, so nothing of
      // one phase is carried into the next mode.
      m.coarse();
      Run(&view, script.coarse);
      m.fine();
      Run(&view, script.fine);
      EXPECT_EQ(LayerErasePending(), 0);
      ExpectSamePicture(&view, &reference);
      LayerCanvasFree(view.canvas);
    }
    LayerCanvasFree(reference.canvas);
  }
}

// Compares the canvas with itself: the window as the flushes painted it against a full redraw from
// the same bitmaps. No hooks are set, so the canvas is direct and cells are painted as they are
// erased.
TEST_F(LayerEraseTest, DirectPaintingOfErasedCellsMatchesAFullRedraw) {
  struct Case {
    const char* name;
    uint8_t blend;
    void (*mode)();
  };
  const Case cases[] = {
      {"block, first wins", 0, LayerModeBlock},
      {"block, blend", 1, LayerModeBlock},
      {"pixel, first wins", 0, LayerModePixel},
      {"pixel, blend", 1, LayerModePixel},
      {"recompute, blend", 1, LayerModeRecompute},
  };
  const Script script = MakeScript(21);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    View view;
    Build(&view, Setting{"", 1, k.blend, {1, 1, 1}, -1, false});
    ASSERT_TRUE(view.canvas->direct);
    // Needed in each turn because the case before may have left another mode; the coarse part is
    // the same for all cases and just the fine part varies.
    LayerModeBlock();
    Run(&view, script.coarse);
    k.mode();
    Run(&view, script.fine);
    const std::vector<uint32_t> painted = Pixels(view.window.surface);
    FillWindow(view.window, kSentinel);
    LayerCanvasRedrawRect(view.canvas, view.canvas->bounds);
    EXPECT_EQ(painted, Pixels(view.window.surface));
    // Nothing was painted past the extra clip or outside the picture.
    const Legend legend{{kSentinel, 's'}};
    // The clip ends at 5 + 40 - 6 = 39, so this covers columns 39 to 59 beside the picture. It
    // reads the redrawn window, and the comparison above extends the result to the painted one.
    const Rect16 cut{kOriginY, kOriginX + kWidth - 6, kOriginY + kHeight, kWidth + 20};
    EXPECT_EQ(WindowRows(view.window, cut, legend), Rows(kHeight, std::string(cut.right - cut.left, 's')));
    LayerCanvasFree(view.canvas);
  }
}

// While inactive, the erasures must leave the window untouched and still update layers, union and
// composite, so that activation alone brings up the final picture.
TEST_F(LayerEraseTest, AnInactiveCanvasKeepsItsBitmapsAndCatchesUpWhenActivated) {
  const Script script = MakeScript(3);
  const Setting s{"", 1, 1, {1, 1, 1}, -1, false};
  View view, reference;
  Build(&view, s);
  BuildReference(&reference, s, FinalRows(script));
  LayerCanvasSetInactive(view.canvas);
  FillWindow(view.window, kSentinel);
  LayerModeBlock();
  Run(&view, script.coarse);
  LayerModePixel();
  Run(&view, script.fine);
  EXPECT_EQ(Pixels(view.window.surface), std::vector<uint32_t>(view.window.surface->width *
                                                                view.window.surface->height, kSentinel));
  LayerCanvasActivate(view.canvas, true);
  ExpectSamePicture(&view, &reference);
  LayerCanvasFree(view.canvas);
  LayerCanvasFree(reference.canvas);
}

TEST_F(LayerEraseTest, TheBatchFlushesAtSixteenAtAModeChangeAndForAnotherLayer) {
  View view;
  Build(&view, Setting{"", 1, 0, {1, 1, 1}, -1, false});
  RelationLayer* a = view.layers[0];
  RelationLayer* b = view.layers[1];
  auto pixel = [](int16_t x) { return Rect16{0, x, 1, static_cast<int16_t>(x + 1)}; };
  auto erased = [](RelationLayer* layer, int16_t x) { return !BmpTestPixel(layer->bitmap, x, 0); };
  // Fifteen rectangles are merely collected and the bitmap is unchanged; the sixteenth applies the
  // whole batch.
  for (int16_t x = 0; x < 15; ++x) LayerEraseRect(a, pixel(x));
  EXPECT_EQ(LayerErasePending(), 15);
  EXPECT_FALSE(erased(a, 0));
  LayerEraseRect(a, pixel(15));
  EXPECT_EQ(LayerErasePending(), 0);
  for (int16_t x = 0; x < 16; ++x) EXPECT_TRUE(erased(a, x)) << x;

  struct Case {
    const char* name;
    void (*change)(RelationLayer* b);
    LayerFlushMode mode;
  };
  // The cases build on each other: the last one changes no mode and expects the pixel mode chosen
  // before it. Its rectangle for b pushes out the one collected for a and then waits itself.
  const Case cases[] = {
      {"choosing a mode applies what was collected", [](RelationLayer*) { LayerModeRecompute(); },
       LayerFlushRecompute},
      {"choosing pixel mode", [](RelationLayer*) { LayerModePixel(); }, LayerFlushPixel},
      {"another layer's rectangle", [](RelationLayer* b) { LayerEraseRect(b, Rect16{5, 5, 6, 6}); }, LayerFlushPixel},
  };
  int16_t x = 20;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LayerEraseRect(a, pixel(x));
    k.change(b);
    EXPECT_TRUE(erased(a, x));
    EXPECT_EQ(LayerFlushModeCurrent(), k.mode);
    ++x;
  }
  EXPECT_EQ(LayerErasePending(), 1);  // b's rectangle
  RelationLayerFree(b);               // a freed layer takes its rectangles with it
  view.layers[1] = nullptr;
  EXPECT_EQ(LayerErasePending(), 0);
  // Rectangles past the picture are cut to it, empty ones do nothing.
  LayerModeBlock();
  // Cut to the corner pixels (0, 0) to (1, 1). The next rectangle has top equal to bottom and must
  // leave (3, 3) set, and the last one shrinks to the single pixel in the bottom right corner.
  LayerEraseRect(a, Rect16{-4, -4, 2, 2});
  LayerEraseRect(a, Rect16{3, 3, 3, 9});
  LayerEraseRect(a, Rect16{kHeight - 1, kWidth - 1, kHeight + 5, kWidth + 5});
  LayerFlushErased(a);
  EXPECT_TRUE(!BmpTestPixel(a->bitmap, 1, 1));
  EXPECT_TRUE(BmpTestPixel(a->bitmap, 3, 3));
  EXPECT_TRUE(!BmpTestPixel(a->bitmap, kWidth - 1, kHeight - 1));
  LayerCanvasFree(view.canvas);
}

}  // namespace
