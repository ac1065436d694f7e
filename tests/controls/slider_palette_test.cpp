// The slider's layout, steps and drops; the drawing palette from screen formats; the colour picker's grids,
// nearest cells, hit tests and choosing.
#include <gtest/gtest.h>

#include <vector>

#include "controls/color_picker.h"
#include "controls/draw_palette.h"
#include "controls/slider.h"
#include "kit_fixture.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/memory/memory.h"

namespace {

std::vector<int> gSteps;
void OnRelease(ControlRecord*, int16_t step) { gSteps.push_back(step); }
void OnDrag(ControlRecord*, int16_t step) { gSteps.push_back(1000 + step); }

class Sliders : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    gSteps.clear();
  }
  ControlRecord* Make(int16_t w, int16_t h, int16_t steps = 3) {
    ControlRecord* c = ControlCreate(Slider, window_, 40, 30);
    SliderSetMax(c, steps);
    ControlResize(c, w, h);
    ControlShow(c);
    SliderSetOnRelease(c, OnRelease);
    SliderSetOnDrag(c, OnDrag);
    Settle();
    return c;
  }
  SliderData* D(ControlRecord* c) { return static_cast<SliderData*>(c->classData); }
};

TEST_F(Sliders, LayoutOfThe3DLook) {
  ControlRecord* c = Make(0, 0);
  SliderData* d = D(c);
  EXPECT_EQ(Place(c), "40,30 21x63");
  EXPECT_EQ(d->bodyRadius, 4);
  EXPECT_EQ(d->knobRadius, 3);
  EXPECT_EQ(d->knobHeight, 7);
  EXPECT_EQ(d->trackTop, 30 + 11);
  EXPECT_EQ(d->trackBottom, 30 + 51);
  EXPECT_EQ(d->knobX, 40 + 4 - 3 + 2);
  EXPECT_EQ(d->knobWidth, 21 + 6 - 8 - 4);
  EXPECT_TRUE(d->ticksShown);  // spacing 13
  EXPECT_EQ(d->tickHalf, (7 + 4) / 13 / 2 + 1);
  EXPECT_NE(d->knobPicture, nullptr);
  // Step and position both ways, step 0 at the top; above the track is step 0, below it the last step.
  // Positions truncate: a step's own position may read as the step before it.
  struct Case {
    int16_t step, y, stepAtY;
  };
  for (const Case& k : {Case{0, 41, 0}, Case{1, 54, 0}, Case{2, 67, 1}, Case{3, 81, 3}}) {
    SCOPED_TRACE(k.step);
    EXPECT_EQ(SliderStepToY(c, k.step), k.y);
    EXPECT_EQ(SliderYToStep(c, k.y), k.stepAtY);
    EXPECT_EQ(SliderYToStep(c, static_cast<int16_t>(k.y + 1)), k.step);
  }
  EXPECT_EQ(SliderYToStep(c, 39), 0);
  EXPECT_EQ(SliderYToStep(c, 120), 3);
  SliderSetValue(c, 9);
  EXPECT_EQ(SliderValue(c), 3);
  EXPECT_EQ(d->knobY, 81 - 3);
  SliderSetValue(c, -2);
  EXPECT_EQ(SliderValue(c), 0);
  SliderSetTicks(c, false);
  EXPECT_FALSE(d->ticksShown);
}

TEST_F(Sliders, FlatLookAndDegenerateTracks) {
  ControlRecord* flat = ControlCreate(Slider, window_, 10, 10);
  static_cast<SliderData*>(flat->classData)->look3D = 0;
  ControlSizeToFit(flat);
  EXPECT_EQ(Place(flat), "10,10 16x48");
  EXPECT_EQ(D(flat)->trackInset, 2 + 3 - 2);
  EXPECT_EQ(D(flat)->trackTop, 10 + 5);
  EXPECT_EQ(D(flat)->knobPicture, nullptr);
  // 88 steps on a 40-pixel track, or no steps at all: no ticks, every position at a valid step.
  struct Case {
    int16_t steps, height;
  };
  for (const Case& k : {Case{88, 0}, Case{0, 0}, Case{3, 18}, Case{-4, 0}}) {
    SCOPED_TRACE(k.steps);
    ControlRecord* c = Make(0, k.height, k.steps);
    EXPECT_FALSE(D(c)->ticksShown);
    EXPECT_EQ(D(c)->tickHalf, 0);
    for (int16_t y = 20; y < 110; y += 7) {
      const int16_t s = SliderYToStep(c, y);
      EXPECT_GE(s, 0);
      EXPECT_LE(s, std::max<int16_t>(k.steps, 0));
    }
    SliderSetValue(c, 50);
    EXPECT_EQ(SliderValue(c), std::clamp<int16_t>(50, 0, std::max<int16_t>(k.steps, 0)));
    ControlDispose(c);
  }
}

TEST_F(Sliders, DragSnapsAndReportsTheSnappedStep) {
  ControlRecord* c = Make(0, 0);
  // Press on the knob at step 0 (centre 41), drag down by 13: the knob crosses into step 1.
  Press(50, 41);
  EXPECT_TRUE(D(c)->dragging);
  MoveTo(50, 50);
  MoveTo(50, 56);
  Release(50, 56);
  // The drag reports the step the knob would snap to.
  EXPECT_EQ(gSteps, (std::vector<int>{1001, 1}));
  EXPECT_EQ(SliderValue(c), 1);
  EXPECT_EQ(D(c)->knobY, 54 - 3);
  // Half-way between steps 1 (54) and 2 (67) stays on the lower step; a pixel past it goes up.
  struct Case {
    int16_t centre;
    int16_t value;
  };
  for (const Case& k : {Case{60, 1}, Case{61, 1}, Case{62, 2}, Case{74, 2}, Case{75, 3}}) {
    SCOPED_TRACE(k.centre);
    SliderSetValue(c, 1);
    Press(50, 54);
    MoveTo(50, k.centre);
    Release(50, k.centre);
    EXPECT_EQ(SliderValue(c), k.value);
    EXPECT_EQ(D(c)->knobY, SliderStepToY(c, k.value) - 3);
  }
  // A press beside the knob does nothing; releasing on the same step calls nothing.
  gSteps.clear();
  SliderSetValue(c, 1);
  Press(50, 70);
  EXPECT_FALSE(D(c)->dragging);
  Release(50, 70);
  Press(50, 54);
  MoveTo(50, 55);
  Release(50, 55);
  EXPECT_EQ(gSteps, std::vector<int>{1001});
}

TEST_F(Sliders, KnobPicturesAreSharedBySize) {
  ControlRecord* a = Make(0, 0);
  ControlRecord* b = Make(0, 0);
  EXPECT_EQ(D(a)->knobPicture, D(b)->knobPicture);
  ControlResize(b, 21, 80);
  EXPECT_NE(D(a)->knobPicture, D(b)->knobPicture);
  ControlDispose(a);
  ControlDispose(b);
}

// --- drawing palette ---

BitmapFormat Indexed(uint32_t count) {
  BitmapFormat f{};
  f.kind = BitmapFormatIndexed;
  f.colors.count = count;
  f.colors.colors = static_cast<Color16*>(MemAlloc(static_cast<int32_t>(count * sizeof(Color16))));
  for (uint32_t i = 0; i < count; ++i)
    f.colors.colors[i] = Color16{static_cast<uint16_t>((count - i) * 257 % 65536), static_cast<uint16_t>(i * 97),
                                 static_cast<uint16_t>(i * 31)};
  return f;
}

TEST(DrawPaletteFormats, SizesFromTheScreen) {
  struct Case {
    const char* what;
    uint16_t kind;
    uint32_t colours;
    int32_t freeEntries;
    uint32_t count;
  };
  const Case cases[] = {
      {"direct", BitmapFormatDirect, 0, -1, 64},   {"256, none free", BitmapFormatIndexed, 256, 0, 64},
      {"256, 40 free", BitmapFormatIndexed, 256, 40, 32}, {"256, 10 free", BitmapFormatIndexed, 256, 10, 8},
      {"256, 3 free", BitmapFormatIndexed, 256, 3, 256},  {"256, 62 free", BitmapFormatIndexed, 256, 62, 64},
      {"16 colours", BitmapFormatIndexed, 16, -1, 16},    {"16, 29 free", BitmapFormatIndexed, 16, 29, 8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    BitmapFormat f = k.kind == BitmapFormatDirect ? BitmapFormat{BitmapFormatDirect, {0, nullptr}, 0, 24, 1}
                                                  : Indexed(k.colours);
    ColorList out{0, nullptr};
    DrawPaletteBuildFor(&f, k.freeEntries, nullptr, &out);
    EXPECT_EQ(out.count, k.count);
    for (uint32_t i = 1; i < out.count; ++i) EXPECT_LE(DrawPaletteSortKey(out.colors[i - 1]), DrawPaletteSortKey(out.colors[i]));
    if (k.count == k.colours) {
      // The screen's own colours, every one of them.
      for (uint32_t i = 0; i < k.colours; ++i) EXPECT_GE(ColorListIndexOf(&out, f.colors.colors[i]), 0);
    }
    ColorListFreeItems(&out);
    ColorListFreeItems(&f.colors);
  }
}

TEST(DrawPaletteFormats, CubeOrderAndKeys) {
  ColorList cube{0, nullptr};
  DrawPaletteCube(2, 2, 1, nullptr, &cube);
  ASSERT_EQ(cube.count, 32u);
  EXPECT_EQ(cube.colors[1].blue, 0xffff);  // red outermost, blue innermost before sorting
  DrawPaletteSort(&cube);
  // Sorted by red, then blue, then green.
  EXPECT_EQ(cube.colors[0].green, 0);
  EXPECT_EQ(cube.colors[1].green, 0x5555);
  EXPECT_EQ(cube.colors[4].blue, 0xffff);
  EXPECT_EQ(cube.colors[8].red, 0x5555);
  ColorListFreeItems(&cube);
  // The key needs 32 bits; equal keys end reversed.
  EXPECT_EQ(DrawPaletteSortKey(Color16{0xffff, 0xffff, 0xffff}), 0xffffu * 73u);
  Color16 colours[] = {{0, 8, 0}, {0, 0, 1}, {0, 0, 0}};
  ColorList list{3, colours};
  DrawPaletteSort(&list);
  EXPECT_EQ(colours[0].green, 0);
  EXPECT_EQ(colours[0].blue, 0);
  EXPECT_EQ(colours[1].blue, 1);   // equal keys (8): the later one first
  EXPECT_EQ(colours[2].green, 8);
}

// --- colour picker ---

std::vector<ColorStyle> gStyles;
void OnStyle(ControlRecord*, ColorStyle s) { gStyles.push_back(s); }

class Pickers : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    gStyles.clear();
  }
  ControlRecord* Make(int16_t x, int16_t y) {
    ControlRecord* c = ControlCreate(ColorPicker, window_, x, y);
    ControlSizeToFit(c);
    ControlShow(c);
    ColorPickerSetCallback(c, OnStyle);
    Settle();
    return c;
  }
  ColorPickerData* D(ControlRecord* c) { return static_cast<ColorPickerData*>(c->classData); }
};

TEST_F(Pickers, GridSizes) {
  ControlRecord* c = Make(100, 100);
  EXPECT_EQ(Place(c), "100,100 15x15");
  ASSERT_EQ(DrawPalette.count, 64u);  // the headless screen is direct
  EXPECT_EQ(D(c)->columns, 8);
  EXPECT_EQ(D(c)->rows, 8);
  ColorPickerSetMonoOnly(c, true);
  EXPECT_EQ(D(c)->columns, 1);
  EXPECT_EQ(D(c)->rows, 2);
  ColorPickerSetMonoOnly(c, false);
  ColorPickerBuildGrid(c, true);  // a tint cube on a deep screen
  EXPECT_EQ(D(c)->cells, 64);
  EXPECT_TRUE(D(c)->ownsColours);
  ColorPickerSetColorMode(c, false);
  EXPECT_EQ(D(c)->columns, 4);
  EXPECT_EQ(D(c)->rows, 7);
  ColorPickerBuildGrid(c, true);
  EXPECT_EQ(D(c)->columns, 6);
  EXPECT_EQ(D(c)->rows, 6);
  EXPECT_FALSE(D(c)->ownsColours);
}

TEST_F(Pickers, NearestCellTiesAndPatternCells) {
  ControlRecord* c = Make(100, 100);
  Color16 colours[] = {{0, 0, 0}, {100, 0, 0}, {300, 0, 0}, {100, 0, 0}};
  ColorPickerData* d = D(c);
  d->colours = colours;
  d->colourCount = 4;
  EXPECT_EQ(ColorPickerNearestCell(c, Color16{200, 0, 0}), 3);  // 1, 2 and 3 tie at 100: the last stays
  EXPECT_EQ(ColorPickerNearestCell(c, Color16{20, 0, 0}), 0);
  EXPECT_EQ(ColorPickerNearestCell(c, Color16{290, 0, 0}), 2);
  d->colours = nullptr;
  d->colourCount = 0;
  ColorPickerSetColorMode(c, false);
  EXPECT_EQ(ColorPickerPatternCell(c, 20), 3);
  EXPECT_EQ(ColorPickerPatternCell(c, 74), 27);
  EXPECT_EQ(ColorPickerPatternCell(c, 5), 0);  // not offered
  Color16 tint[64];
  TintCube(Color16{0xffff, 0, 0x8000}, tint);
  EXPECT_EQ(tint[0].red, 0xffff * 3 / 4);
  EXPECT_EQ(tint[63].red, 0xffff * 3 / 4 + 3 * 0xffff / 12);
  EXPECT_EQ(tint[1].blue, 0x8000 * 3 / 4 + 0xffff / 12);
}

TEST_F(Pickers, GridHitTest) {
  ControlRecord* c = Make(100, 100);
  ColorPickerSetMonoOnly(c, false);
  struct Case {
    int16_t x, y;
    bool inside;
    int16_t column, row;
  };
  // Cells are 15 x 15 with a one-pixel line between; the ring is one cell wide.
  const Case cases[] = {{17, 17, true, 0, 0},  {31, 31, true, 0, 0},  {32, 17, true, 0, 0}, {33, 17, true, 1, 0}, {16, 17, false, 0, 0},
                        {17, 16, false, 0, 0}, {129, 129, true, 7, 7}, {145, 20, false, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
    int16_t col = -1, row = -1;
    EXPECT_EQ(ColorGridCellAt(c, k.x, k.y, &col, &row), k.inside);
    if (k.inside) {
      EXPECT_EQ(col, k.column);
      EXPECT_EQ(row, k.row);
    }
  }
  // Three patterns short of a full last row: its missing cells are outside.
  ColorPickerData* d = D(c);
  d->cells = static_cast<uint16_t>(d->cells - 3);
  int16_t col = 0, row = 0;
  EXPECT_FALSE(ColorGridCellAt(c, 129, 129, &col, &row));
  EXPECT_TRUE(ColorGridCellAt(c, 81, 129, &col, &row));
}

TEST_F(Pickers, OpenPlacesTheCurrentCellOverThePickerAndChooses) {
  ControlRecord* c = Make(200, 150);
  ColorPickerSetColor(c, DrawPalette.colors[10]);  // column 2, row 1
  Press(205, 155);
  WindowRecord* w = ColorPickerOpenGrid(c);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->geometry.contentWidth, 16 * 10 + 1);
  EXPECT_EQ(w->geometry.contentX + 3 * 16 + 1, window_->geometry.contentX + 200);
  EXPECT_EQ(w->geometry.contentY + 2 * 16 + 1, window_->geometry.contentY + 150);
  // Release on the current cell: nothing.
  Release(205, 155);
  EXPECT_EQ(ColorPickerOpenGrid(c), nullptr);
  EXPECT_TRUE(gStyles.empty());
  // Drag one cell right and release: that colour, reported once.
  Press(205, 155);
  MoveTo(221, 155);
  Release(221, 155);
  ASSERT_EQ(gStyles.size(), 1u);
  EXPECT_EQ(gStyles[0].color.red, DrawPalette.colors[11].red);
  EXPECT_EQ(gStyles[0].color.blue, DrawPalette.colors[11].blue);
  ColorStyle now{};
  ColorPickerGetStyle(c, &now);
  EXPECT_EQ(now.color.green, DrawPalette.colors[11].green);
  // Released in the ring: nothing.
  Press(205, 155);
  MoveTo(205, 155 - 2 * 16);
  Release(205, 155 - 2 * 16);
  EXPECT_EQ(gStyles.size(), 1u);
  // With Ctrl held the tint grid opens and its list is freed when it closes.
  ControlDispose(c);
}

}  // namespace
