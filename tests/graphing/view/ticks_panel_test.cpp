#include "graphing/view/ticks_panel.h"

#include <gtest/gtest.h>

#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/radio_group.h"
#include "controls/stack_box.h"
#include "controls/toggle_button.h"
#include "graphing/view/panels_fixture.h"
#include "platform/graphics/port_blit.h"
#include "platform/windows/window_create.h"

namespace {

bool Shown(ControlRecord* c) { return c && (c->flags & ControlVisible); }

}  // namespace

// The rows' rules: on when all bits are set; add shown while it would add something, remove while it would
// remove something.
TEST(TicksPanelRules, RowsFollowTheMask) {
  struct Case {
    uint32_t mask;
    int16_t row;
    bool on, add, remove;
  };
  const Case cases[] = {
      {0xC0, 18, true, false, true},    // Domain Bounds with bits 6 and 7
      {0x40, 18, false, true, true},    // only the minimum
      {0x40, 20, true, false, true},    // Min Domain Bound itself
      {0x0, 17, false, true, false},
      {0x3FF, 4, true, false, true},    // Everything
      {0x3FF, 24, false, true, false},  // arrowheads are not in 0x3FF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mask << " row " << std::dec << c.row);
    EXPECT_EQ(TicksRowOn(c.mask, c.row), c.on);
    EXPECT_EQ(TicksAddButtonShown(c.mask, c.row), c.add);
    EXPECT_EQ(TicksRemoveButtonShown(c.mask, c.row), c.remove);
  }
  // Rows lie in their categories' ranges.
  for (int16_t cat = 0; cat < 7; ++cat)
    for (int16_t r = TicksCategoryRows[cat]; r < TicksCategoryRows[cat + 1]; ++r) EXPECT_EQ(TicksRows[r].category, cat);
}

TEST(TicksPanelRules, PresetsKeepTheHaloAndSetTheDensity) {
  struct Case {
    int16_t row;
    uint32_t before, after;
    int16_t density;
  };
  const Case cases[] = {
      {3, 0x30000 | 0x5, 0x30000 | 0x83FF, 1},
      {0, 0x1F3FFF, 0x1F000F, 0},
      {2, 0xC000, 0x3FF, 1},  // dots and crosses are not halo bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ViewTickSettings s{};
    s.mask = c.before;
    s.density = 2;
    TicksApplySimple(&s, c.row);
    EXPECT_EQ(s.mask, c.after);
    EXPECT_EQ(s.density, c.density);
  }
  struct Size {
    int16_t size, index;
  };
  const Size sizes[] = {{2, 0}, {10, 4}, {13, 5}, {20, 7}, {11, -1}, {0, -1}, {21, -1}};
  for (const Size& s : sizes) EXPECT_EQ(TicksFontSizeIndex(s.size), s.index) << s.size;
  EXPECT_EQ(TicksPrefsCategory(0), TicksGeneral);
}

// In a view: Bounds with bits 6 and 7 shows Domain Bounds on, its add button hidden and its remove button
// shown; the fourth Simple preset keeps halo bits 16 and 17; a size off the table selects no button.
TEST_F(PanelsTest, TicksPanelInAView) {
  ViewWindow* view = Placed(-3, 3, -3, 3, 160, 160);
  ASSERT_NE(view, nullptr);
  TicksPanelSetButtonStyle(true, true);
  view->ticks.mask = 0xC0 | 0x30000;
  ViewSwitchPanel(view, ViewPanelTicks);
  TicksPanelState* st = TicksPanelStateOf(view);
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->category, TicksSimple);
  EXPECT_EQ(st->rowCount, 4);
  TicksPanelClickRow(st, 3, 1, true);
  EXPECT_EQ(view->ticks.mask, 0x83FFu | 0x30000u);
  EXPECT_EQ(view->ticks.density, 1);

  view->ticks.mask = 0xC0;
  TicksPanelRebuild(st->popup, TicksBounds);
  ASSERT_EQ(st->firstRow, 17);
  const int16_t k = 18 - st->firstRow;
  EXPECT_TRUE(ToggleButtonState(st->controls[3 * k + 1]));
  EXPECT_FALSE(Shown(st->controls[3 * k + 0]));
  EXPECT_TRUE(Shown(st->controls[3 * k + 2]));
  // Removing Domain Bounds turns the row off and brings its add button back.
  TicksPanelClickRow(st, 18, 2, true);
  EXPECT_EQ(view->ticks.mask, 0u);
  EXPECT_FALSE(ToggleButtonState(st->controls[3 * k + 1]));
  EXPECT_TRUE(Shown(st->controls[3 * k + 0]));
  EXPECT_FALSE(Shown(st->controls[3 * k + 2]));

  view->ticks.tickFontSize = 11;
  TicksPanelRebuild(st->popup, TicksFontSize);
  ASSERT_NE(st->groups[0], nullptr);
  EXPECT_EQ(RadioGroupSelected(st->groups[0]), -1);
  TicksPanelChooseGroup(st, 0, 5, true);
  EXPECT_EQ(view->ticks.tickFontSize, 13);

  TicksPanelRebuild(st->popup, TicksOutline);
  TicksPanelChooseGroup(st, 1, 0x3, true);
  EXPECT_EQ(view->ticks.mask & TicksHaloBits, 0x30000u);
  TicksPanelSetButtonStyle(false, false);
  ViewSwitchPanel(view, ViewPanelGeneral);
}

// Check boxes (neither button style): the middle control is a check box that toggles the row's bits.
TEST_F(PanelsTest, TicksPanelCheckBoxes) {
  ViewWindow* view = Placed(-3, 3, -3, 3, 160, 160);
  ASSERT_NE(view, nullptr);
  TicksPanelSetButtonStyle(false, false);
  view->ticks.mask = 0x1;
  ViewSwitchPanel(view, ViewPanelTicks);
  TicksPanelState* st = TicksPanelStateOf(view);
  TicksPanelRebuild(st->popup, TicksLines);
  ASSERT_EQ(st->rowCount, 3);
  EXPECT_EQ(st->controls[0], nullptr);
  EXPECT_FALSE(CheckBoxValue(st->controls[1]));  // Axes: 0x3
  EXPECT_TRUE(CheckBoxValue(st->controls[4]));   // Domain Axis: 0x1
  CheckBoxSetValue(st->controls[7], 1, true);    // Range Axis on through the box
  EXPECT_EQ(view->ticks.mask, 0x3u);
  EXPECT_TRUE(CheckBoxValue(st->controls[1]));
}

// The preferences' panel: no Simple category, pop-up index i is category i + 1, samples from the fixed
// geometry; freeing it leaves nothing behind.
TEST_F(PanelsTest, TicksPanelForThePreferences) {
  WindowRecord* w = WindowCreateAt(nullptr, "Prefs", 9, 20, 20, 300, 400);
  ControlRecord* parent = ControlCreate(StackBox, w, 2, 2);
  StackBoxSetLayout(parent, false, 0);
  ControlShow(parent);
  ViewTickSettings settings{};
  settings.mask = 0x3FF;
  TicksPanelSetButtonStyle(true, false);
  TicksPanelBuildDefaults(parent, &settings, TicksGeneral);
  TicksPanelState* st = TicksPanelDefaultsState();
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->category, TicksGeneral);
  EXPECT_EQ(st->firstRow, 4);
  TicksPanelRebuild(st->popup, 4);  // the fifth item: Bounds
  EXPECT_EQ(st->category, TicksBounds);
  ASSERT_NE(st->samples[0], nullptr);  // the add button's sample of row 17
  int32_t ink = 0;
  for (int16_t y = 0; y < TicksSampleSize(); ++y)
    for (int16_t x = 0; x < TicksSampleSize(); ++x) ink += BmpTestPixel(st->samples[0], x, y) ? 1 : 0;
  EXPECT_GT(ink, 0);
  TicksPanelClickRow(st, 24, 0, true);  // All arrowheads added
  EXPECT_EQ(settings.mask, 0x3FFFu);
  TicksPanelFreeDefaults();
  EXPECT_EQ(TicksPanelDefaultsState(), nullptr);
  TicksPanelSetButtonStyle(false, false);
  ControlDispose(parent);
  WindowDestroy(w);
}

TEST(TicksPanelRules, SampleSizesFromTheMainWindow) {
  TickSizesInit(700);
  EXPECT_EQ(TicksSampleSize(), 70);
  EXPECT_EQ(TicksSampleLabelSize(), 10);
  TickSizesInit(400);
  EXPECT_EQ(TicksSampleSize(), 40);
  EXPECT_EQ(TicksSampleLabelSize(), 5);
}
