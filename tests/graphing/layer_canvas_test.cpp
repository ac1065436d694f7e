/*
 * Builds small canvases whose layers are drawn as rows of characters and compares the bitmaps,
 * colour table, byte counts and window pixels with results worked out by hand. A test makes a
 * canvas, adds layers front first, styles, sets and shows them, then reads the outcome back and
 * frees the canvas. A canvas that is inactive meanwhile paints nothing until it is activated,
 * while an active one draws as it changes. The table tests make a new canvas per case, whereas the
 * picture, cache and byte-count tests carry one canvas through successive states, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include "layer_canvas_fixture.h"

namespace {

constexpr Color16 kWhiteColor{0xFFFF, 0xFFFF, 0xFFFF};

// Three layers of an 8 x 4 picture: red in front, blue, then green.
const Rows kRedRows = {
    "####....",
    "####....",
    "........",
    "........",
};
// Columns 2 and 3 of the upper two rows overlap red, which is where first-wins and blend give
// different pictures; in row 2 blue has its columns to itself.
const Rows kBlueRows = {
    "..####..",
    "..####..",
    "..####..",
    "........",
};
// Column 2 of row 0 is set in all three layers, column 5 in blue and green, and column 0 of row 1
// in red and green. With red over blue in columns 2 and 3, the three layers produce every mix in
// the legend below.
const Rows kGreenRows = {
    "..#..###",
    "#....###",
    "#.......",
    "#.......",
};

// R red, B blue, G green, K the grey background, M red+blue, Y red+green, C blue+green, W all three.
Legend PictureLegend() {
  // The mixes are channel means cut to a byte: two layers give 0xFFFF / 2 = 0x7FFF, so 0x7F, and
  // three give 0xFFFF / 3 = 0x5555, so 0x55. The colours must stay distinct, because the map would
  // drop a second entry for the same key.
  return Legend{{HostOf(kRed), 'R'},
                {HostOf(kBlue), 'B'},
                {HostOf(kGreen), 'G'},
                {HostOf(kGrey), 'K'},
                {HostRgb(0x7F, 0, 0x7F), 'M'},
                {HostRgb(0x7F, 0x7F, 0), 'Y'},
                {HostRgb(0, 0x7F, 0x7F), 'C'},
                {HostRgb(0x55, 0x55, 0x55), 'W'},
                {kSentinel, 's'}};
}

// The window is a member and so outlives the canvas made on its port; TearDown frees the canvas
// before the base class takes the drawing environment down.
class LayerPictureTest : public LayerCanvasTest {
 protected:
  // The two offsets differ and are not zero, so mixing up x and y, or window and picture
  // coordinates, would shift the result. The picture covers columns 3 to 10 and rows 2 to 5 of the
  // 16 x 10 window.
  static constexpr int16_t kOriginX = 3;
  static constexpr int16_t kOriginY = 2;

  void SetUp() override {
    LayerCanvasTest::SetUp();
    FillWindow(window_, kSentinel);
    canvas_ = LayerCanvasNew(&window_.port, 1, kOriginX, kOriginY, 8, 4);
    // Made inactive before it has layers, so that styling, setting and showing them changes
    // bitmaps but leaves the window at the sentinel colour.
    LayerCanvasSetInactive(canvas_);
    const Color16 colors[] = {kRed, kBlue, kGreen};
    const Rows* rows[] = {&kRedRows, &kBlueRows, &kGreenRows};
    for (int i = 0; i < 3; ++i) {
      // Creation order is depth order: red at index 0 lies in front of blue, and blue in front of
      // green.
      layers_[i] = RelationLayerNew(canvas_);
      RelationLayerSetStyle(layers_[i], Solid(colors[i]));
      SetLayer(layers_[i], *rows[i]);
      RelationLayerShow(layers_[i]);
    }
    LayerCanvasSetBackground(canvas_, kGrey, false);
  }
  void TearDown() override {
    LayerCanvasFree(canvas_);
    LayerCanvasTest::TearDown();
  }
  // Rect16 takes top, left, bottom, right, so the y origin comes first.
  Rows Picture() { return WindowRows(window_, Rect16{kOriginY, kOriginX, kOriginY + 4, kOriginX + 8}, PictureLegend()); }

  FakeWindow window_{16, 10};
  LayerCanvas* canvas_ = nullptr;
  RelationLayer* layers_[3] = {};
};

// Row 0 under blend shows how the expected rows come about: columns 0 and 1 are red alone, column
// 2 has all three layers (W), column 3 red and blue (M), column 4 blue, column 5 blue and green
// (C), the rest green, hence RRWMBCGG. With red hidden, columns 0 and 1 fall back to the
// background, K.
TEST_F(LayerPictureTest, UnionCompositeAndWindowShowTheHandMadePicture) {
  struct Case {
    const char* name;
    uint8_t blend;
    bool hideFront;
    Rows expected;
  };
  const Case cases[] = {
      {"first wins", 0, false, {"RRRRBBGG", "RRRRBBGG", "GKBBBBKK", "GKKKKKKK"}},
      {"blend: channel means, rounded down", 1, false, {"RRWMBCGG", "YRMMBCGG", "GKBBBBKK", "GKKKKKKK"}},
      {"front hidden: the next layer shows", 0, true, {"KKBBBBGG", "GKBBBBGG", "GKBBBBKK", "GKKKKKKK"}},
      {"front hidden, blend", 1, true, {"KKCBBCGG", "GKBBBCGG", "GKBBBBKK", "GKKKKKKK"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases share one canvas, so each turn sets visibility and blend outright instead of
    // relying on what the turn before left behind.
    if (k.hideFront) RelationLayerHide(layers_[0]);
    else RelationLayerShow(layers_[0]);
    LayerCanvasSetBlend(canvas_, k.blend);
    FillWindow(window_, kSentinel);
    LayerCanvasActivate(canvas_, true);
    // An assertion that ends the test, since the next line reads the composite through its
    // pointer.
    ASSERT_TRUE(canvas_->ownsComposite);
    EXPECT_EQ(PortRows(canvas_->composite, PictureLegend()), k.expected);
    EXPECT_EQ(Picture(), k.expected);
    // Nothing is painted outside the picture.
    EXPECT_EQ(WindowRows(window_, Rect16{0, 0, 2, 16}, PictureLegend()), Rows(2, std::string(16, 's')));
    EXPECT_EQ(WindowRows(window_, Rect16{2, 0, 6, 3}, PictureLegend()), Rows(4, "sss"));
    EXPECT_EQ(WindowRows(window_, Rect16{2, 11, 6, 16}, PictureLegend()), Rows(4, "sssss"));
    // The union depends on which layers are visible and not on the blend, so two expectations
    // serve four cases. Without red, columns 0 and 1 of row 0 are clear.
    const Rows expectedUnion = k.hideFront ? Rows{"..######", "#.######", "#.####..", "#......."}
                                           : Rows{"########", "########", "#.####..", "#......."};
    EXPECT_EQ(PortRows(canvas_->unionBitmap), expectedUnion);
    // Going inactive again keeps the next turn's hide, show and blend from painting, so its
    // activation has to draw the whole picture over the refilled window.
    LayerCanvasSetInactive(canvas_);
  }
}

// Entry k of the table is the colour for one combination of layers, with bit i of k saying that
// layer i is set at the pixel. Two layers need 4 entries and three need 8; entry 0 is the
// background.
TEST_F(LayerCanvasTest, ColourTableGivesFirstVisibleOrMeanColourPerCombination) {
  struct Case {
    const char* name;
    std::vector<Color16> colors;
    uint32_t visible;  // bit i: layer i shown
    uint8_t blend;
    std::vector<Color16> expected;  // entry k
  };
  const Color16 bg = kGrey;
  const Color16 redBlue{0x7FFF, 0, 0x7FFF};
  // Values chosen so that the divisions leave remainders. For k = 7 the sums are 5, 7 and 8, and
  // dividing by 3 gives {1, 2, 2}; for k = 3 the sums 3, 4 and 5 halve to {1, 2, 2}.
  const Color16 odd1{1, 2, 3}, odd2{2, 2, 2}, odd3{2, 3, 3};
  // In the case with visible = 5 (binary 101) blue is hidden. Entry 2, blue alone, is then the
  // background, and entry 7 is the mean of red and green over two layers, not three.
  const Case cases[] = {
      {"first wins: the lowest index in k", {kRed, kBlue}, 3, 0, {bg, kRed, kBlue, kRed}},
      {"blend: the mean where both are set", {kRed, kBlue}, 3, 1, {bg, kRed, kBlue, redBlue}},
      {"blend rounds each channel down", {odd1, odd2, odd3}, 7, 1,
       {bg, odd1, odd2, Color16{1, 2, 2}, odd3, Color16{1, 2, 3}, Color16{2, 2, 2}, Color16{1, 2, 2}}},
      {"a hidden front layer gives way", {kRed, kBlue}, 2, 0, {bg, bg, kBlue, kBlue}},
      {"a hidden layer takes no part in the mean", {kRed, kBlue, kGreen}, 5, 1,
       {bg, kRed, bg, kRed, kGreen, Color16{0x7FFF, 0x7FFF, 0}, kGreen, Color16{0x7FFF, 0x7FFF, 0}}},
      {"nothing visible: background everywhere", {kRed, kBlue}, 0, 1, {bg, bg, bg, bg}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A null port gives a canvas without a window, which is enough for checking its tables and
    // bitmaps.
    LayerCanvas* c = LayerCanvasNew(nullptr, 1, 0, 0, 4, 4);
    LayerCanvasSetBackground(c, bg, false);
    LayerCanvasSetBlend(c, k.blend);
    for (size_t i = 0; i < k.colors.size(); ++i) {
      RelationLayer* layer = RelationLayerNew(c);
      RelationLayerSetStyle(layer, Solid(k.colors[i]));
      // The shift is done before the mask, so this tests bit i. Layers whose bit is clear stay as
      // created, which is hidden.
      if (k.visible >> i & 1) RelationLayerShow(layer);
    }
    ASSERT_NE(c->comboColors, nullptr);
    for (size_t i = 0; i < k.expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(ColorEqual(&c->comboColors[i], &k.expected[i]))
          << c->comboColors[i].red << "," << c->comboColors[i].green << "," << c->comboColors[i].blue;
    }
    LayerCanvasFree(c);
  }
}

// Storage follows from how the layers look. A single layer needs no union; two that look alike let
// the one-bit union serve as the picture; two that differ need a composite of their own. In colour
// mode the colours decide, in black and white the patterns.
TEST_F(LayerCanvasTest, LayersThatLookAlikeShareTheUnionAsTheirPicture) {
  struct Case {
    const char* name;
    uint8_t colorMode;
    std::vector<ColorStyle> styles;
    bool uniform;
    bool owned;  // a composite bitmap of its own
  };
  const Case cases[] = {
      {"one layer: neither union nor composite", 1, {Solid(kRed)}, false, false},
      {"two layers of one colour", 1, {Solid(kBlue), Solid(kBlue)}, true, false},
      {"two colours", 1, {Solid(kBlue), Solid(kRed)}, false, true},
      {"black and white, solid patterns (colours do not count)", 0, {Solid(kBlue), Solid(kRed)}, true, false},
      {"black and white with a pattern", 0, {Solid(kBlue), Patterned(4)}, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LayerCanvas* c = LayerCanvasNew(nullptr, k.colorMode, 0, 0, 4, 4);
    // A new layer starts solid black, so two blue layers differ for a moment until the second gets
    // its style. The checks below therefore also show that the canvas gives up a composite it no
    // longer needs.
    for (const ColorStyle& style : k.styles) RelationLayerSetStyle(RelationLayerNew(c), style);
    EXPECT_EQ(c->uniform != 0, k.uniform);
    EXPECT_EQ(c->ownsComposite != 0, k.owned);
    EXPECT_EQ(c->unionBitmap != nullptr, k.styles.size() >= 2);
    if (k.uniform) {
      // Compares addresses: the composite is the union itself here, not a copy with the same
      // pixels.
      EXPECT_EQ(c->composite, c->unionBitmap);
    }
    if (!k.uniform && !k.owned) {
      EXPECT_EQ(c->composite, nullptr);
    }
    if (k.owned) {
      // The composite's depth follows the mode: colour is 1 for a colour composite and 0 for a
      // one-bit one.
      EXPECT_EQ(c->composite->port.colour, k.colorMode);
    }
    // The colour table belongs to colour mode and exists even with a single layer; black and white
    // has none.
    EXPECT_EQ(c->comboColors != nullptr, k.colorMode == 1);
    LayerCanvasFree(c);
  }
}

// Without a composite of its own the canvas colours a one-bit bitmap straight into the window. For
// two blue layers that bitmap is the union: row 0 joins ##.. and .##. to ###., which appears as
// BBB.
TEST_F(LayerCanvasTest, OneLayerOrLayersOfOneColourAreDrawnThroughTheirBitmaps) {
  struct Case {
    const char* name;
    std::vector<Color16> colors;
    Rows expected;
  };
  const Rows a = {"##..", "##.."};
  const Rows b = {".##.", "...."};
  const Case cases[] = {
      {"one layer", {kRed}, {"RR..", "RR.."}},
      {"two layers of one colour", {kBlue, kBlue}, {"BBB.", "BB.."}},
  };
  const Legend legend{{HostOf(kRed), 'R'}, {HostOf(kBlue), 'B'}, {HostWhite, '.'}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FakeWindow window(4, 2);
    // The sentinel has no letter in the legend and would read back as '?', so the dots in the
    // expected rows prove that the white background was painted too.
    FillWindow(window, kSentinel);
    LayerCanvas* c = LayerCanvasNew(&window.port, 1, 0, 0, 4, 2);
    for (size_t i = 0; i < k.colors.size(); ++i) {
      RelationLayer* layer = RelationLayerNew(c);
      RelationLayerSetStyle(layer, Solid(k.colors[i]));
      SetLayer(layer, i == 0 ? a : b);
      RelationLayerShow(layer);
    }
    EXPECT_FALSE(c->ownsComposite);
    EXPECT_EQ(WindowRows(window, Rect16{0, 0, 2, 4}, legend), k.expected);
    LayerCanvasFree(c);
  }
}

// Row 0 shows the difference at column 3, where both layers are set but the checker is white.
// First wins keeps the front layer's white, giving #.#.####, while blend lets the solid layer's
// black through, giving #.######.
TEST_F(LayerCanvasTest, BlackAndWhitePatternsFirstWinsOrOverlay) {
  // The front layer is a checker (pattern 4) over columns 0-3; the back layer is solid over columns 2-7.
  struct Case {
    const char* name;
    uint8_t blend;
    Rows expected;
  };
  const Case cases[] = {
      {"first wins: the front checker hides the solid layer", 0, {"#.#.####", ".#.#####"}},
      {"blend: the patterns overlaid", 1, {"#.######", ".#######"}},
  };
  const Legend legend{{HostBlack, '#'}, {HostWhite, '.'}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FakeWindow window(8, 2);
    LayerCanvas* c = LayerCanvasNew(&window.port, 0, 0, 0, 8, 2);
    LayerCanvasSetInactive(c);
    LayerCanvasSetBlend(c, k.blend);
    RelationLayer* front = RelationLayerNew(c);
    RelationLayer* back = RelationLayerNew(c);
    RelationLayerSetStyle(front, Patterned(4));
    SetLayer(front, {"####....", "####...."});
    SetLayer(back, {"..######", "..######"});
    RelationLayerShow(front);
    RelationLayerShow(back);
    ASSERT_NE(front->patternBitmap, nullptr);
    // The layer's own bitmap keeps the full shape; what is shown is a second bitmap in which the
    // pattern has been cut into it.
    EXPECT_EQ(front->shown, front->patternBitmap);
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(PortRows(front->patternBitmap), (Rows{"#.#.....", ".#.#...."}));
    // A solid pattern would give the same pixels as the layer itself, so no second bitmap is made.
    EXPECT_EQ(back->patternBitmap, nullptr);
    LayerCanvasActivate(c, true);
    EXPECT_EQ(PortRows(c->composite), k.expected);
    EXPECT_EQ(WindowRows(window, Rect16{0, 0, 2, 8}, legend), k.expected);
    // Back to colour: the pattern bitmap goes and the layer is shown through its own bitmap.
    LayerCanvasSetColorMode(c, 1);
    EXPECT_EQ(front->patternBitmap, nullptr);
    EXPECT_EQ(front->shown, front->bitmap);
    LayerCanvasFree(c);
  }
}

// One fill has to reach the layer's bitmap, its pattern bitmap, the union and the window. The
// pattern is aligned to the picture and not to the filled rectangle: in row 1 the fill starts at
// column 2, but the first black pixel is at column 3.
TEST_F(LayerCanvasTest, FillingSetsTheLayerItsPatternAndTheUnion) {
  FakeWindow window(8, 2);
  LayerCanvas* c = LayerCanvasNew(&window.port, 0, 0, 0, 8, 2);
  RelationLayer* a = RelationLayerNew(c);
  RelationLayer* b = RelationLayerNew(c);
  RelationLayerSetStyle(a, Patterned(4));
  RelationLayerShow(a);
  RelationLayerShow(b);
  RelationLayerFill(a, Rect16{0, 2, 2, 6});
  RelationLayerFill(b, Rect16{1, 5, 9, 99});  // clipped to the picture
  EXPECT_EQ(PortRows(a->bitmap), (Rows{"..####..", "..####.."}));
  EXPECT_EQ(PortRows(a->patternBitmap), (Rows{"..#.#...", "...#.#.."}));
  EXPECT_EQ(PortRows(b->bitmap), (Rows{"........", ".....###"}));
  EXPECT_EQ(PortRows(c->unionBitmap), (Rows{"..####..", "..######"}));
  // In row 1 the front checker holds columns 2 to 5 and is black at 3 and 5. Column 5 is also set
  // in the back layer, which has columns 6 and 7 to itself.
  EXPECT_EQ(WindowRows(window, Rect16{0, 0, 2, 8}, {{HostBlack, '#'}, {HostWhite, '.'}}),
            (Rows{"..#.#...", "...#.###"}));
  LayerCanvasFree(c);
}

// The registry total stands for this canvas's composite alone, as the fixture starts with a fresh
// registry. It must go up when a composite is made, return to 0 when the union takes over, and not
// count a remade one twice.
TEST_F(LayerCanvasTest, TheCompositeIsRegisteredAsACacheWhileTheCanvasOwnsOne) {
  LayerCanvas* c = LayerCanvasNew(nullptr, 1, 0, 0, 40, 20);
  // Rows are padded to 32 bits: 40 pixels take (40 + 31) / 32 = 2 words, or 8 bytes. That makes 24
  // * 20 * 8 + 21 = 3861 bytes, against 20 * 8 + 21 = 181 for the one-bit composite.
  const int32_t composite = 24 * 20 * ((40 + 31) / 32) * 4 + 21;  // depth x height x row bytes + 21
  RelationLayer* a = RelationLayerNew(c);
  struct Step {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and get the canvas and layers as
    // arguments. The second layer is passed by address because steps create and free it.
    void (*apply)(LayerCanvas* c, RelationLayer* a, RelationLayer** b);
    uint32_t expected;
  };
  RelationLayer* b = nullptr;
  // Each step starts from the state the one before left, so they cannot be reordered. Layer a
  // stays solid black until the pattern step, which is why giving b the same black makes the two
  // alike.
  const Step steps[] = {
      {"one layer", [](LayerCanvas*, RelationLayer*, RelationLayer**) {}, 0},
      {"a second layer of another colour",
       [](LayerCanvas* c, RelationLayer*, RelationLayer** b) {
         *b = RelationLayerNew(c);
         RelationLayerSetStyle(*b, Solid(kRed));
       },
       static_cast<uint32_t>(composite)},
      {"the same colour: the union serves", [](LayerCanvas*, RelationLayer*, RelationLayer** b) {
         RelationLayerSetStyle(*b, Solid(kBlackColor));
       }, 0},
      {"different again", [](LayerCanvas*, RelationLayer*, RelationLayer** b) {
         RelationLayerSetStyle(*b, Solid(kGreen));
       }, static_cast<uint32_t>(composite)},
      {"a colour change remakes it, once", [](LayerCanvas*, RelationLayer*, RelationLayer** b) {
         RelationLayerSetStyle(*b, Solid(kBlue));
       }, static_cast<uint32_t>(composite)},
      {"black and white, solid", [](LayerCanvas* c, RelationLayer*, RelationLayer**) {
         LayerCanvasSetColorMode(c, 0);
       }, 0},
      {"black and white, a pattern: a one-bit composite", [](LayerCanvas*, RelationLayer* a, RelationLayer**) {
         RelationLayerSetStyle(a, Patterned(4));
       }, static_cast<uint32_t>(20 * ((40 + 31) / 32) * 4 + 21)},
      {"one layer left", [](LayerCanvas*, RelationLayer*, RelationLayer** b) {
         RelationLayerFree(*b);
         *b = nullptr;
       }, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.apply(c, a, &b);
    EXPECT_EQ(CacheRegistryTotal(), s.expected);
  }
  // The steps end in black and white with a patterned layer. Both are undone here so that a colour
  // composite is registered again, and freeing the canvas must then take its entry out of the
  // registry.
  RelationLayerSetStyle(a, Solid(kBlackColor));
  LayerCanvasSetColorMode(c, 1);
  b = RelationLayerNew(c);
  RelationLayerSetStyle(b, Solid(kRed));
  EXPECT_EQ(CacheRegistryTotal(), static_cast<uint32_t>(composite));
  LayerCanvasFree(c);
  EXPECT_EQ(CacheRegistryTotal(), 0u);
}

TEST_F(LayerCanvasTest, APurgedCompositeIsMadeAgainWhenThePictureIsDrawn) {
  FakeWindow window(8, 4);
  LayerCanvas* c = LayerCanvasNew(&window.port, 1, 0, 0, 8, 4);
  const Color16 colors[] = {kRed, kBlue};
  // SetLayer writes nothing for an empty string, so those rows stay clear as in a new bitmap.
  const Rows rows[] = {{"####....", "####....", "", ""}, {"..####..", "..####..", "..####..", ""}};
  for (int i = 0; i < 2; ++i) {
    RelationLayer* layer = RelationLayerNew(c);
    RelationLayerSetStyle(layer, Solid(colors[i]));
    SetLayer(layer, rows[i]);
    RelationLayerShow(layer);
  }
  LayerCanvasSetBlend(c, 1);
  // The canvas is active, so the window already holds the blended picture at this point.
  const std::vector<uint32_t> before = Pixels(window.surface);
  const uint32_t bytes = CacheRegistryTotal();
  // Without a registered composite the purge below would have nothing to drop and the test would
  // show nothing.
  ASSERT_GT(bytes, 0u);
  // Calls the canvas's registered callback directly with its own owner pointer. The composite must
  // go and its bytes must leave the registry, while the layers stay, since the redraw rebuilds the
  // picture from them.
  c->cache.purge(c->cache.owner);
  EXPECT_EQ(c->composite, nullptr);
  EXPECT_EQ(CacheRegistryTotal(), 0u);
  FillWindow(window, kSentinel);
  LayerCanvasRedrawRect(c, c->bounds);
  EXPECT_EQ(CacheRegistryTotal(), bytes);
  EXPECT_EQ(Pixels(window.surface), before);
  LayerCanvasFree(c);
}

TEST_F(LayerCanvasTest, ByteFiguresAndEstimates) {
  LayerCanvas* c = LayerCanvasNew(nullptr, 1, 0, 0, 64, 10);
  // One-bit bitmap of the 64 x 10 picture: 8 bytes a row, 80 for the rows, 101 with the fixed 21.
  // The other constants are 123 for the canvas and 27 for a layer, so one layer comes to 123 + 27
  // + 101 = 251.
  const int32_t mono = 10 * 8 + 21;
  EXPECT_EQ(LayerCanvasBytes(c), 123);
  RelationLayer* a = RelationLayerNew(c);
  EXPECT_EQ(LayerCanvasBytes(c), 123 + 27 + mono);
  RelationLayer* b = RelationLayerNew(c);
  RelationLayerSetStyle(b, Solid(kRed));
  const int32_t composite = BmpByteSize(c->composite);
  EXPECT_EQ(LayerCanvasBytes(c), 123 + composite + mono + 2 * (27 + mono));
  RelationLayerSetStyle(b, Solid(kBlackColor));  // uniform: the composite is the union, counted once
  EXPECT_EQ(LayerCanvasBytes(c), 123 + mono + 2 * (27 + mono));
  RelationLayerSetStyle(a, Patterned(4));
  LayerCanvasSetColorMode(c, 0);  // a pattern bitmap and a one-bit composite
  // In order: canvas, union, one-bit composite, two layers with their bitmaps, and the pattern
  // bitmap of the first layer, 682 bytes in total.
  EXPECT_EQ(LayerCanvasBytes(c), 123 + mono + mono + 2 * (27 + mono) + mono);
  LayerCanvasFree(c);

  struct Case {
    int16_t width, height;
    uint16_t layers;
    int32_t out, peak;
  };
  // The estimate counts pixels / 8 without row padding or fixed parts, and no layers count as one.
  // For two layers of 80 bytes it gives 160, with a peak of 5 * 80 = 400; for seven, 560 and 15 *
  // 80 = 1200. The last case is 32767 * 32767 / 8 = 134209536, times 8; its peak of 17 such
  // bitmaps would pass the 32-bit limit.
  const Case cases[] = {
      {64, 10, 0, 80, 80},
      {64, 10, 1, 80, 80},
      {64, 10, 2, 160, 400},
      {64, 10, 7, 560, 1200},
      {32767, 32767, 8, 1073676288, 2147483647},  // the peak is held to the field instead of wrapping
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.layers);
    int32_t out = 0, peak = 0;
    LayerBitmapEstimate(k.width, k.height, k.layers, &out, &peak);
    EXPECT_EQ(out, k.out);
    EXPECT_EQ(peak, k.peak);
  }
}

// The search looks at the point itself, then at square rings of growing distance. Within a ring it
// takes the bottom row, the top row, the right side and the left side, and the first set pixel
// wins. For (20, 20), ring 3 has its bottom row at v = 23, so h = 17 is met before h = 23.
TEST_F(LayerCanvasTest, NearestSetPixelSearchesRingsInOrder) {
  struct Case {
    const char* name;
    std::vector<Point16> set;
    Point16 point;
    Point16 exclude;
    bool found;
    Point16 expected;
  };
  // Lies outside the picture, so it excludes nothing.
  const Point16 none{-100, -100};
  const Case cases[] = {
      {"the point itself", {{20, 20}, {21, 20}}, {20, 20}, none, true, {20, 20}},
      {"the point excluded", {{20, 20}, {22, 20}}, {20, 20}, {20, 20}, true, {22, 20}},
      {"bottom row before top row", {{19, 19}, {19, 21}}, {20, 20}, none, true, {19, 21}},
      {"top row before the sides", {{21, 20}, {20, 19}}, {20, 20}, none, true, {20, 19}},
      {"right side before left side", {{19, 20}, {21, 20}}, {20, 20}, none, true, {21, 20}},
      {"left to right along a row", {{23, 23}, {17, 23}}, {20, 20}, none, true, {17, 23}},
      {"ring 31 is the last", {{51, 20}}, {20, 20}, none, true, {51, 20}},
      {"ring 32 is too far", {{52, 20}}, {20, 20}, none, false, {0, 0}},
      {"pixels past the edge are never set", {}, {0, 0}, none, false, {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LayerCanvas* c = LayerCanvasNew(nullptr, 1, 0, 0, 60, 60);
    RelationLayer* a = RelationLayerNew(c);
    RelationLayer* b = RelationLayerNew(c);
    RelationLayerShow(a);
    RelationLayerShow(b);
    for (size_t i = 0; i < k.set.size(); ++i) {
      // Pixels go to the two layers in turn, so the order of the results must come from the rings
      // and not from the order of the layers.
      RelationLayer* layer = i % 2 ? b : a;
      // Point16 is h, v while Rect16 starts with top, so the coordinates swap. The casts are
      // needed because adding 1 gives an int, which braces will not narrow.
      RelationLayerFill(layer, Rect16{k.set[i].v, k.set[i].h, static_cast<int16_t>(k.set[i].v + 1),
                                      static_cast<int16_t>(k.set[i].h + 1)});
    }
    Point16 out{0, 0};
    EXPECT_EQ(LayerCanvasNearestSetPixel(c, k.point, k.exclude, &out), k.found);
    if (k.found) {
      EXPECT_EQ(out.h, k.expected.h);
      EXPECT_EQ(out.v, k.expected.v);
    }
    LayerCanvasFree(c);
  }
}

// Layer a has (5, 5) and layer b has (4, 4), the point asked for. While b is hidden the answer
// must be 5, with b shown it is 4, and hiding b brings 5 back, whether or not the canvas is
// active.
TEST_F(LayerCanvasTest, NearestSetPixelLooksOnlyAtVisibleLayers) {
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active ? "active" : "inactive");
    LayerCanvas* c = LayerCanvasNew(nullptr, 1, 0, 0, 10, 10);
    if (!active) LayerCanvasSetInactive(c);
    RelationLayer* a = RelationLayerNew(c);
    RelationLayerFill(a, Rect16{5, 5, 6, 6});
    Point16 out{0, 0};
    const Point16 none{-1, -1};
    EXPECT_FALSE(LayerCanvasNearestSetPixel(c, Point16{4, 4}, none, &out));  // hidden
    RelationLayerShow(a);
    ASSERT_TRUE(LayerCanvasNearestSetPixel(c, Point16{4, 4}, none, &out));
    EXPECT_EQ(out.h, 5);
    RelationLayer* b = RelationLayerNew(c);  // the union holds only the visible layer
    RelationLayerFill(b, Rect16{4, 4, 5, 5});
    ASSERT_TRUE(LayerCanvasNearestSetPixel(c, Point16{4, 4}, none, &out));
    EXPECT_EQ(out.h, 5);
    RelationLayerShow(b);
    ASSERT_TRUE(LayerCanvasNearestSetPixel(c, Point16{4, 4}, none, &out));
    EXPECT_EQ(out.h, 4);
    RelationLayerHide(b);
    ASSERT_TRUE(LayerCanvasNearestSetPixel(c, Point16{4, 4}, none, &out));
    EXPECT_EQ(out.h, 5);
    LayerCanvasFree(c);
  }
}

// Overlay hooks: what they are told, in which order, and that everything stays inside the update rectangle.
struct HookLog {
  std::vector<std::string> calls;
  std::vector<LayerDrawRecord> records;
  int released = 0;
};

// Copies the record, so that the test can compare it once the redraw is over.
void LogBefore(LayerCanvas*, const LayerDrawRecord* record, void* data) {
  auto* log = static_cast<HookLog*>(data);
  log->calls.push_back("before");
  log->records.push_back(*record);
  PortUseStyle(StyleScratchB);
  PortSetForeColor(kGreen);
  DrawRectFillXY(0, 0, 100, 100);  // the whole window: the clip keeps it to the update
}

// Asks the canvas for the record instead of using the argument, to check what the getter returns
// while a paint is in progress.
void LogAfter(LayerCanvas* canvas, const LayerDrawRecord*, void* data) {
  auto* log = static_cast<HookLog*>(data);
  log->calls.push_back("after");
  LayerDrawRecord now;
  LayerCanvasDrawRecordGet(canvas, &now);
  log->records.push_back(now);
}

void Release(void* data) { static_cast<HookLog*>(data)->released++; }

// The canvas sits at column 2, row 3. The request covers picture rows 0 and 1 after cutting to the
// picture, and the clip's right edge at 9 drops picture column 7. That leaves window rows 3 and 4,
// columns 2 to 8: the update {3, 2, 5, 9}.
TEST_F(LayerCanvasTest, HooksDrawBeforeAndAfterThePictureInsideTheUpdate) {
  FakeWindow window(20, 12);
  FillWindow(window, kSentinel);
  LayerCanvas* c = LayerCanvasNew(&window.port, 1, 2, 3, 8, 4);
  RelationLayer* layer = RelationLayerNew(c);
  RelationLayerSetStyle(layer, Solid(kRed));
  SetLayer(layer, {"#.......", "........", "........", "......##"});
  RelationLayerShow(layer);
  HookLog log;
  LayerCanvasSetHooks(c, LayerHookBefore, LogBefore, Release, &log);
  LayerCanvasSetHooks(c, LayerHookAfter, LogAfter, Release, &log);
  EXPECT_FALSE(c->direct);
  LayerCanvasSetClip(c, Rect16{0, 0, 12, 9});  // window columns 0 to 8: picture columns 0 to 6
  // Wipes what showing the layer has painted, so that the rows read below come from the one redraw
  // that follows.
  FillWindow(window, kSentinel);
  LayerCanvasRedrawRect(c, Rect16{-5, -5, 2, 100});
  EXPECT_EQ(log.calls, (std::vector<std::string>{"before", "after"}));
  ASSERT_EQ(log.records.size(), 2u);
  const LayerDrawRecord& r = log.records[0];
  EXPECT_TRUE(RectEqual(r.update, Rect16{3, 2, 5, 9}));
  EXPECT_TRUE(RectEqual(r.picture, Rect16{3, 2, 7, 10}));
  EXPECT_TRUE(RectEqual(r.updateInPicture, Rect16{0, 0, 2, 7}));
  EXPECT_TRUE(RectEqual(r.clip, Rect16{0, 0, 12, 9}));
  EXPECT_TRUE(RectEqual(log.records[1].update, r.update));  // the record of the paint under way
  const Legend legend{{HostOf(kRed), 'R'}, {HostOf(kGreen), 'G'}, {kSentinel, 's'}, {HostWhite, 'w'}};
  // The hook's green shows through where the layer is clear; the picture's background is not drawn over it.
  EXPECT_EQ(WindowRows(window, Rect16{2, 0, 6, 11}, legend),
            (Rows{"sssssssssss", "ssRGGGGGGss", "ssGGGGGGGss", "sssssssssss"}));
  LayerDrawRecord idle;
  // Outside a paint the record describes the whole picture cut by the clip: rows 3 to 6, with
  // column 9 missing.
  LayerCanvasDrawRecordGet(c, &idle);
  EXPECT_TRUE(RectEqual(idle.update, Rect16{3, 2, 7, 9}));
  // Replacing a hook releases the old one; removing both makes the canvas direct again.
  LayerCanvasSetHooks(c, LayerHookBefore, nullptr, nullptr, nullptr);
  EXPECT_EQ(log.released, 1);
  EXPECT_FALSE(c->direct);
  LayerCanvasSetHooks(c, LayerHookAfter, nullptr, nullptr, nullptr);
  EXPECT_TRUE(c->direct);
  LayerCanvasSetHooks(c, LayerHookAfter, LogAfter, Release, &log);
  LayerCanvasFree(c);
  // One release for each replaced hook and one for the hook still set when the canvas is freed.
  EXPECT_EQ(log.released, 3);
}

TEST_F(LayerCanvasTest, DrawPictureDrawsTheWholePictureOverTheBackgroundIntoTheCurrentPort) {
  LayerCanvas* c = LayerCanvasNew(nullptr, 1, 0, 0, 4, 2);
  LayerCanvasSetBackground(c, kGrey, false);
  const Color16 colors[] = {kRed, kBlue};
  const Rows rows[] = {{"#...", "#..."}, {"##..", "...#"}};
  for (int i = 0; i < 2; ++i) {
    RelationLayer* layer = RelationLayerNew(c);
    RelationLayerSetStyle(layer, Solid(colors[i]));
    SetLayer(layer, rows[i]);
    RelationLayerShow(layer);
  }
  BitmapPort* target = BmpNew(12, 7, true);
  FillPort(target, kSentinel);
  // The picture goes to whatever port is current, so the target is selected first; it must still
  // be current after both calls.
  PortSetBitmap(target);
  LayerCanvasDrawPicture(c, Rect16{1, 1, 3, 5});
  // Eight columns by four rows for a 4 x 2 picture, so every pixel becomes a 2 x 2 block: row 0,
  // RBKK, turns into two rows of RRBBKKKK.
  LayerCanvasDrawPicture(c, Rect16{3, 3, 7, 11});  // twice the size
  EXPECT_EQ(PortCurrent(), &target->port);
  const Legend legend{{HostOf(kRed), 'R'}, {HostOf(kBlue), 'B'}, {HostOf(kGrey), 'K'}, {kSentinel, 's'}};
  EXPECT_EQ(PortRows(target, legend),
            (Rows{"ssssssssssss", "sRBKKsssssss", "sRKKBsssssss", "sssRRBBKKKKs", "sssRRBBKKKKs", "sssRRKKKKBBs",
                  "sssRRKKKKBBs"}));
  LayerCanvasFree(c);
}

}  // namespace
