#include "graphing/view/custom_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphing/view/panels_fixture.h"
#include "graphing/view/tick_instance.h"
#include "platform/graphics/port_blit.h"

namespace {

struct TicksHolder {
  CustomTicks* ticks = nullptr;
  explicit TicksHolder(const char* keys, int16_t labels = TickLabelsNone, int16_t outline = 0) {
    CustomTicksCreate(&ticks, nullptr);
    CustomTicksSetKeyText(ticks, keys);
    TickSettingsChange change{};
    change.flags = TickChangeLabels | TickChangeOutline;
    change.labels = labels;
    change.outline = outline;
    CustomTicksApplySettings(ticks, &change);
    valid = CustomTicksParseFormula(ticks);
  }
  ~TicksHolder() { CustomTicksFree(ticks); }
  bool valid = false;
};

// The columns of the picture whose every pixel is black.
std::vector<int16_t> FullColumns(BitmapPort* b, int16_t w, int16_t h) {
  std::vector<int16_t> out;
  for (int16_t x = 0; x < w; ++x) {
    bool full = true;
    for (int16_t y = 0; y < h && full; ++y) full = BmpTestPixel(b, x, y);
    if (full) out.push_back(x);
  }
  return out;
}

int32_t BlackPixels(BitmapPort* b, int16_t w, int16_t h) {
  int32_t n = 0;
  for (int16_t y = 0; y < h; ++y)
    for (int16_t x = 0; x < w; ++x) n += BmpTestPixel(b, x, y) ? 1 : 0;
  return n;
}

}  // namespace

TEST(CustomTicks, FormulaShapes) {
  struct Case {
    const char* keys;
    bool valid;
  };
  const Case cases[] = {
      {"x=k", true},
      {"x=k\t0<=k<=10", true},
      {"y=2k+1\tk>=0\tk<4", true},
      {"x=k+x", false},        // its own variable on the right
      {"2=k", false},          // the left side is not a variable
      {"x+1=k", false},
      {"x<k", false},
      {"x=k\tx>0", false},     // a constraint on the variable itself
      {"x=k\t0<=", false},     // a constraint that does not parse
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TicksHolder t(c.keys);
    EXPECT_EQ(t.valid, c.valid);
    EXPECT_EQ(t.ticks->formula != nullptr, c.valid);
  }
}

// Settings from outside take their defaults when outside their tables; unflagged values stay.
TEST(CustomTicks, SettingsOutsideTheirTablesTakeTheDefaults) {
  struct Case {
    int16_t lines, labels, fontSize, outline;
    uint8_t symbolic;
    int16_t want[5];
  };
  const Case cases[] = {
      {0, 5, 2, 3, 0, {0, 5, 2, 3, 0}},
      {4, 6, 11, 4, 3, {3, 1, 10, 0, 2}},
      {-1, -1, 0, -1, 255, {3, 1, 10, 0, 2}},
      {2, 4, 20, 1, 1, {2, 4, 20, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " " << c.labels << " " << c.fontSize);
    CustomTicks* t = nullptr;
    CustomTicksCreate(&t, nullptr);
    TickSettingsChange change{TickChangeAll, ColorStyle{Color16{1, 2, 3}, 1, {0, 0}}, c.lines, c.labels,
                              c.fontSize, c.outline, 1, c.symbolic};
    CustomTicksApplySettings(t, &change);
    EXPECT_EQ(t->lines, c.want[0]);
    EXPECT_EQ(t->labels, c.want[1]);
    EXPECT_EQ(t->fontSize, c.want[2]);
    EXPECT_EQ(t->outline, c.want[3]);
    EXPECT_EQ(t->symbolic, c.want[4]);
    EXPECT_EQ(t->variable, 1);
    TickSettingsChange only{TickChangeLines, {}, 1, 0, 0, 0, 0, 0};
    CustomTicksApplySettings(t, &only);
    EXPECT_EQ(t->lines, 1);
    EXPECT_EQ(t->labels, c.want[1]);
    CustomTicksFree(t);
  }
}

// x = k for 0 <= k <= 10 over x from -10 to 10 draws eleven full-height lines at their pixels.
TEST_F(PanelsTest, ElevenLinesAtTheirPositions) {
  ViewWindow* view = Placed(-10, 10, -10, 10, 224, 224);
  ASSERT_NE(view, nullptr);
  const ViewGeometry& g = view->geometry;
  ASSERT_DOUBLE_EQ(g.pictureXLow, -10);
  ASSERT_DOUBLE_EQ(g.pictureXHigh, 10);
  TicksHolder t("x=k\t0<=k<=10");
  ASSERT_TRUE(t.valid);
  ViewAddCustomTicks(view, t.ticks);
  TickInstance* instance = TickInstanceOf(view->customTicks, t.ticks);
  ASSERT_NE(instance, nullptr);
  ASSERT_NE(instance->plan, nullptr);
  EXPECT_EQ(instance->plan->combinations, 11);
  const int16_t w = g.pictureWidth, h = g.pictureHeight;
  std::vector<int16_t> expected;
  for (int k = 0; k <= 10; ++k)
    expected.push_back(static_cast<int16_t>(std::min<double>(w - 1, std::floor((k + 10) / 20.0 * w))));
  EXPECT_EQ(FullColumns(instance->picture, w, h), expected);
  EXPECT_TRUE(ViewHasOverlay(view, ViewOverlayCustomTicks, view->customTicks));
  // On the screen: the lines in the set's colour where the picture has them, the background between.
  view->background[1] = Color16{0xFFFF, 0xFFFF, 0xFFFF};
  ControlInvalidate(view->pane);
  Settle();
  EXPECT_EQ(ScreenPixel(view, expected[3], h / 2), Rgb(Color16{0, 0, 0}));
  EXPECT_EQ(ScreenPixel(view, expected[3] + 3, h / 2), Rgb(Color16{0xFFFF, 0xFFFF, 0xFFFF}));
  ViewRemoveCustomTicks(view, t.ticks);
  EXPECT_FALSE(ViewHasOverlay(view, ViewOverlayCustomTicks, view->customTicks));
}

// Plans of more than 100 combinations draw nothing: 201 values, 65,537 values (which a 16-bit count would wrap
// to one), and a parameter without bounds.
TEST_F(PanelsTest, TooManyCombinationsDrawNothing) {
  ViewWindow* view = Placed(-100, 100, -100, 100, 224, 224);
  ASSERT_NE(view, nullptr);
  const char* formulas[] = {"x=k", "x=k/1000\t0<=k<=65536", "x=k-j"};
  for (const char* keys : formulas) {
    SCOPED_TRACE(keys);
    TicksHolder t(keys);
    ASSERT_TRUE(t.valid);
    ViewAddCustomTicks(view, t.ticks);
    TickInstance* instance = TickInstanceOf(view->customTicks, t.ticks);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->plan->combinations, TickTooManyCombinations);
    for (uint16_t i = 0; i < instance->plan->parameterCount; ++i) EXPECT_EQ(instance->plan->parameters[i].count, 0);
    EXPECT_EQ(BlackPixels(instance->picture, view->geometry.pictureWidth, view->geometry.pictureHeight), 0);
    ViewRemoveCustomTicks(view, t.ticks);
  }
}

// Which variable a formula names decides the axis; y does not apply in an r-theta view.
TEST_F(PanelsTest, TickAxesFollowTheViewsVariables) {
  ViewWindow* cart = Placed(-3, 3, -3, 3, 128, 128);
  ViewWindow* polar = PlacedPolar(0, 2, 0, 2 * std::numbers::pi, 128);
  ASSERT_NE(cart, nullptr);
  ASSERT_NE(polar, nullptr);
  struct Case {
    ViewWindow* view;
    int16_t variable;
    bool applies;
    int16_t axis;
  };
  const Case cases[] = {{cart, ViewVarX, true, TickAxisHorizontal}, {cart, ViewVarY, true, TickAxisVertical},
                        {cart, ViewVarR, false, 0},                 {polar, ViewVarR, true, TickAxisRadius},
                        {polar, ViewVarTheta, true, TickAxisAngle}, {polar, ViewVarY, false, 0},
                        {polar, ViewVarX, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.variable << (c.view == polar ? " polar" : " cartesian"));
    int16_t axis = -1;
    EXPECT_EQ(TickAxisForVariable(c.view, c.variable, &axis), c.applies);
    if (c.applies) EXPECT_EQ(axis, c.axis);
  }
  TicksHolder t("y=k\t0<=k<=1");
  ViewAddCustomTicks(polar, t.ticks);
  TickInstance* instance = TickInstanceOf(polar->customTicks, t.ticks);
  ASSERT_NE(instance, nullptr);
  EXPECT_FALSE(instance->applies);
  EXPECT_EQ(instance->picture, nullptr);
  ViewRemoveCustomTicks(polar, t.ticks);
}

// x = pi k / 2: the labels keep the substituted expression without simplification ("_" opens a fraction, 0xAE
// is the product dot, line feeds leave a part) and read 0, pi/2, pi, 3 pi/2 when simplified; Alt #1 over an
// even number of ticks starts with an upper label and alternates.
TEST_F(PanelsTest, LabelsOfPiTimesKOverTwo) {
  ViewWindow* view = Placed(-10, 10, -10, 10, 224, 224);
  ASSERT_NE(view, nullptr);
  struct Case {
    int16_t symbolic;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {TickSymbolicNone,
       {"_\xF0\xAE" "0\n2\n", "_\xF0\xAE" "1\n2\n", "_\xF0\xAE" "2\n2\n", "_\xF0\xAE" "3\n2\n"}},
      {TickSymbolicComplete, {"0", "_\xF0\n2\n", "\xF0", "_3\xAE\xF0\n2\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbolic);
    TicksHolder t("x=\xF0k/2\t0<=k<=3", TickLabelsAlt1);
    ASSERT_TRUE(t.valid);
    TickSettingsChange change{TickChangeSymbolic, {}, 0, 0, 0, 0, 0, static_cast<uint8_t>(c.symbolic)};
    CustomTicksApplySettings(t.ticks, &change);
    ViewAddCustomTicks(view, t.ticks);
    TickList list{};
    TickInstanceCollect(TickInstanceOf(view->customTicks, t.ticks), 224, 224, 1.0, &list);
    ASSERT_EQ(list.count, 4);
    for (int32_t i = 0; i < list.count; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(std::string(list.entries[i].label), c.labels[i]);
      EXPECT_NEAR(list.entries[i].value, std::numbers::pi * i / 2, 1e-12);
      EXPECT_EQ(list.entries[i].upper, i % 2 == 0);
      EXPECT_EQ(list.entries[i].lower, i % 2 == 1);
    }
    TickListFree(&list);
    ViewRemoveCustomTicks(view, t.ticks);
  }
}

// Outline Thick: the outline picture holds the line grown by three pixels on each side.
TEST_F(PanelsTest, ThickOutlineHaloIsThreePixelsWide) {
  ViewWindow* view = Placed(-10, 10, -10, 10, 224, 224);
  ASSERT_NE(view, nullptr);
  TicksHolder t("x=k\t2<=k<=2", TickLabelsNone, 3);
  ASSERT_TRUE(t.valid);
  ViewAddCustomTicks(view, t.ticks);
  TickInstance* instance = TickInstanceOf(view->customTicks, t.ticks);
  ASSERT_NE(instance->outline, nullptr);
  const int16_t w = view->geometry.pictureWidth, h = view->geometry.pictureHeight;
  const int16_t line = static_cast<int16_t>(std::floor(12 / 20.0 * w));
  EXPECT_EQ(FullColumns(instance->picture, w, h), std::vector<int16_t>{line});
  std::vector<int16_t> halo;
  for (int16_t x = static_cast<int16_t>(line - 3); x <= line + 3; ++x) halo.push_back(x);
  EXPECT_EQ(FullColumns(instance->outline, w, h), halo);
  EXPECT_EQ(BlackPixels(instance->outline, w, h), 7 * h);
  ViewRemoveCustomTicks(view, t.ticks);
}

// Polar ticks: rays at the angles (theta = k pi / 2) and arcs at the radii, without labels.
TEST_F(PanelsTest, PolarRaysAndArcs) {
  ViewWindow* view = PlacedPolar(0, 2, 0, 2 * std::numbers::pi, 128);
  ASSERT_NE(view, nullptr);
  const ViewGeometry& g = view->geometry;
  const int16_t w = g.pictureWidth, h = g.pictureHeight;
  auto pixel = [&](double x, double y) {
    return Point16{static_cast<int16_t>((x - g.pictureXLow) / (g.pictureXHigh - g.pictureXLow) * w),
                   static_cast<int16_t>((g.pictureYHigh - y) / (g.pictureYHigh - g.pictureYLow) * h)};
  };
  {
    TicksHolder rays("\xF1=\xF0k/2\t0<=k<=3");
    ASSERT_TRUE(rays.valid);
    ViewAddCustomTicks(view, rays.ticks);
    TickInstance* instance = TickInstanceOf(view->customTicks, rays.ticks);
    ASSERT_TRUE(instance->applies);
    EXPECT_EQ(instance->axis, TickAxisAngle);
    for (double a : {0.0, std::numbers::pi / 2, std::numbers::pi, 1.5 * std::numbers::pi}) {
      SCOPED_TRACE(a);
      const Point16 p = pixel(1.2 * std::cos(a), 1.2 * std::sin(a));
      bool ink = false;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) ink |= BmpTestPixel(instance->picture, p.h + dx, p.v + dy);
      EXPECT_TRUE(ink);
    }
    const Point16 between = pixel(1.2 * std::cos(0.8), 1.2 * std::sin(0.8));
    EXPECT_FALSE(BmpTestPixel(instance->picture, between.h, between.v));
    ViewRemoveCustomTicks(view, rays.ticks);
  }
  TicksHolder arcs("r=k\t1<=k<=1");
  ASSERT_TRUE(arcs.valid);
  ViewAddCustomTicks(view, arcs.ticks);
  TickInstance* instance = TickInstanceOf(view->customTicks, arcs.ticks);
  ASSERT_TRUE(instance->applies);
  EXPECT_EQ(instance->axis, TickAxisRadius);
  for (double a = 0.1; a < 6.2; a += 0.7) {
    SCOPED_TRACE(a);
    const Point16 p = pixel(std::cos(a), std::sin(a));
    bool ink = false;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) ink |= BmpTestPixel(instance->picture, p.h + dx, p.v + dy);
    EXPECT_TRUE(ink);
  }
  const Point16 inside = pixel(0.5, 0.0);
  EXPECT_FALSE(BmpTestPixel(instance->picture, inside.h, inside.v));
  ViewRemoveCustomTicks(view, arcs.ticks);
}

// Delayed activation: a timed code fires once after its delay; a state code polls each second until the graph
// reports the state, then activates through the graph.
TEST_F(PanelsTest, DelayedActivationUnderTheFakeClock) {
  static int activations = 0;
  static bool reached = false;
  activations = 0;
  reached = false;
  ops_.activateCustomTicks = [](CustomTicks*, uint8_t flag) {
    EXPECT_EQ(flag, 0);
    ++activations;
    return true;
  };
  ops_.tickStateReached = [](Graph*, int16_t code) {
    EXPECT_EQ(code, 8);
    return reached;
  };
  ViewSetGraphOps(&ops_);
  TicksHolder t("x=k");
  CustomTicksSetDelay(t.ticks, 1);  // 5 seconds
  Advance(5000);
  EXPECT_EQ(activations, 0);
  Advance(1);
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(t.ticks->delayCode, TickDelayNone);
  CustomTicksSetDelay(t.ticks, 8);  // when verifying
  for (int i = 0; i < 3; ++i) Advance(1001);
  EXPECT_EQ(activations, 1);
  reached = true;
  Advance(1001);
  EXPECT_EQ(activations, 2);
  CustomTicksSetDelay(t.ticks, 2);
  CustomTicksSetDelay(t.ticks, TickDelayNone);  // cancelled
  Advance(20000);
  EXPECT_EQ(activations, 2);
}

// Labels: typeset at the picture's top edge (Upper) centred on their lines, which stop where the labels are.
TEST_F(PanelsTest, UpperLabelsInterruptTheirLines) {
  ViewWindow* view = Placed(-10, 10, -10, 10, 224, 224);
  ASSERT_NE(view, nullptr);
  TicksHolder t("x=k\t0<=k<=2", TickLabelsUpper);
  ASSERT_TRUE(t.valid);
  ViewAddCustomTicks(view, t.ticks);
  TickInstance* instance = TickInstanceOf(view->customTicks, t.ticks);
  const int16_t w = view->geometry.pictureWidth, h = view->geometry.pictureHeight;
  EXPECT_TRUE(FullColumns(instance->picture, w, h).empty());
  for (int k = 0; k <= 2; ++k) {
    SCOPED_TRACE(k);
    const int16_t x = static_cast<int16_t>(std::floor((k + 10) / 20.0 * w));
    // The line runs unbroken from below the label to the bottom edge.
    int16_t firstInk = h;
    while (firstInk > 0 && BmpTestPixel(instance->picture, x, static_cast<int16_t>(firstInk - 1))) --firstInk;
    EXPECT_GT(firstInk, 1);
    EXPECT_LT(firstInk, h / 3);
    bool label = false;
    for (int16_t y = 0; y < firstInk; ++y)
      for (int16_t dx = -6; dx <= 6; ++dx) label |= BmpTestPixel(instance->picture, static_cast<int16_t>(x + dx), y);
    EXPECT_TRUE(label);
    EXPECT_TRUE(BmpTestPixel(instance->picture, x, static_cast<int16_t>(h / 2)));
  }
  ViewRemoveCustomTicks(view, t.ticks);
}

// The graph-wide operations over two views: activation adds the set to both, a change reaches both pictures
// (Lines None leaves them empty), deactivation takes it off both; the memory need is two pictures per view.
TEST_F(PanelsTest, TickSetOperationsOverTheViews) {
  ViewWindow* a = Placed(-10, 10, -10, 10, 224, 224);
  ViewWindow* b = Placed(-10, 10, -10, 10, 112, 112);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ViewWindow* const views[] = {a, b};
  EXPECT_EQ(CustomTicksActivationBytes(views, 2),
            2 * (a->geometry.pictureWidth / 8 * a->geometry.pictureHeight +
                 b->geometry.pictureWidth / 8 * b->geometry.pictureHeight));
  TicksHolder t("x=k\t0<=k<=3");
  CustomTicksActivateIn(t.ticks, 0, views, 2);
  EXPECT_TRUE(t.ticks->active);
  for (ViewWindow* v : views) {
    TickInstance* instance = TickInstanceOf(v->customTicks, t.ticks);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(FullColumns(instance->picture, v->geometry.pictureWidth, v->geometry.pictureHeight).size(), 4u);
  }
  TickSettingsChange none{TickChangeLines, {}, TickLinesNone, 0, 0, 0, 0, 0};
  CustomTicksApplyChangeIn(t.ticks, &none, views, 2);
  EXPECT_EQ(t.ticks->lines, TickLinesNone);
  for (ViewWindow* v : views) {
    TickInstance* instance = TickInstanceOf(v->customTicks, t.ticks);
    EXPECT_EQ(BlackPixels(instance->picture, v->geometry.pictureWidth, v->geometry.pictureHeight), 0);
  }
  CustomTicksDeactivateIn(t.ticks, views, 2);
  EXPECT_FALSE(t.ticks->active);
  for (ViewWindow* v : views) EXPECT_EQ(TickInstanceOf(v->customTicks, t.ticks), nullptr);
}
