/*
 * Drives a drawing-layer canvas with simulated mouse input in a headless window and checks that
 * the palette, the chosen tool and the settings panel stay in step. The fixture builds one column
 * for the palette and one for the panel, hands both to the canvas through its config, and shows
 * everything before the test starts clicking. Click positions come from the controls' current
 * bounds, so the layout has to be settled before a control is aimed at.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/item_canvas.h"
#include "app/item_kinds.h"
#include "app/line_item.h"
#include "controls/control.h"
#include "controls/icon_grid.h"
#include "controls/stack_box.h"
#include "host/raster/surface_file.h"
#include "platform/windows/window_create.h"
#include "tests/app/title_window_fixture.h"

namespace {

// A drawing-layer canvas with its palette and settings panel in a real (headless) window.
class CanvasWindowTest : public HeadlessAppTest {
 protected:
  void SetUp() override {
    Start();
    ItemKindInitAll();
    window_ = WindowCreateAt(nullptr, "Canvas", 8, 20, 40, 300, 320);
    ControlRecord* root = ControlCreate(StackBox, window_, 5, 5);
    palette_ = CtlAddColumnIn(root);
    panel_ = CtlAddColumnIn(root);
    list_ = CanvasItemListNew();
    CanvasConfig config{};
    config.toolCount = 6;
    config.paletteColumns = 2;
    config.toolTypes = DrawLayerToolOrder;
    config.paletteParent = palette_;
    config.panelParent = panel_;
    config.items = list_;
    config.onChanged = [](ItemCanvas* c) {
      // The palette is null while hidden and the panel is null for a tool that has none, so each
      // is tested first; with no panel the resizing starts from its parent column instead.
      if (c->palette) ControlSizeToFitAncestors(c->palette);
      ControlSizeToFitAncestors(c->settingsPanel ? c->settingsPanel : c->config.panelParent);
      ControlInvalidate(c->config.panelParent->parent);
    };
    CanvasInit(&canvas_, &config);
    ControlShow(root);
    WindowShow(window_);
    CanvasSetPaletteShown(&canvas_, true);
    Settle();
  }
  void TearDown() override {
    // The canvas was given list_ through its config, so it is destroyed while the list still
    // exists.
    CanvasDestroy(&canvas_);
    CanvasItemListFree(list_);
    HeadlessAppTest::TearDown();
  }
  static ControlRecord* CtlAddColumnIn(ControlRecord* parent) {
    ControlRecord* c = ControlCreateIn(StackBox, parent);
    ControlShow(c);
    return c;
  }
  // The middle of a control, on the screen.
  void ClickControl(ControlRecord* c, int16_t dy = 0) {
    Rect16 r;
    ControlBounds(c, &r);
    // Control bounds count from the window's content area, so its origin is added to get a screen
    // position. The sums are made as int, so two large int16_t sides cannot overflow.
    Click(window_->geometry.contentX + (r.left + r.right) / 2, window_->geometry.contentY + (r.top + r.bottom) / 2 + dy);
  }
  // A press held for one event step (the arrows step from the timer queue), then the release.
  void StepArrows(ControlRecord* c, int16_t dy) {
    Rect16 r;
    ControlBounds(c, &r);
    int32_t x = window_->geometry.contentX + (r.left + r.right) / 2;
    int32_t y = window_->geometry.contentY + (r.top + r.bottom) / 2 + dy;
    HostHeadlessMouseMove(x, y);
    HostHeadlessMouseButton(0, true, x, y);
    // The press must be handled before the timers are pumped, and the button must still be down
    // when they run, or no step would be taken.
    Settle();
    EventPumpOnceAny();  // the due timers
    HostHeadlessMouseButton(0, false, x, y);
    Settle();
  }
  void Shot(const char* name) {
    if (const char* dir = std::getenv("CURVIX_CANVAS_SHOTS")) {
      HostDisplayFlush();
      HostSurfaceWriteFile(HostScreen()->surface, (std::string(dir) + "/" + name).c_str());
    }
  }

  WindowRecord* window_ = nullptr;
  ControlRecord* palette_ = nullptr;
  ControlRecord* panel_ = nullptr;
  CanvasItemList* list_ = nullptr;
  ItemCanvas canvas_{};
};

TEST_F(CanvasWindowTest, PaletteCellsChooseToolsAndShowTheirPanels) {
  ASSERT_NE(canvas_.palette, nullptr);
  Shot("palette.ppm");
  EXPECT_EQ(IconGridSelected(canvas_.palette), 0);
  EXPECT_EQ(canvas_.toolType, ToolSelect);
  EXPECT_EQ(canvas_.settingsPanel, nullptr);  // Select without a picked item has no panel
  ClickControl(IconGridCellAt(canvas_.palette, 3));  // Arrow
  EXPECT_EQ(canvas_.toolType, ToolArrow);
  EXPECT_EQ(IconGridSelected(canvas_.palette), 3);
  ASSERT_NE(canvas_.settingsPanel, nullptr);
  Shot("arrow_panel.ppm");
  // The panel edits the defaults: the thickness arrows (third row) step them, within 1 to 4.
  ControlRecord* thicknessRow = StackBoxChildAt(canvas_.settingsPanel, 2);
  ASSERT_NE(thicknessRow, nullptr);
  ControlRecord* arrows = StackBoxChildAt(thicknessRow, 0);
  // Going from 1 to 4 takes three steps, so five presses reach the limit from whichever value the
  // default had and also show that further presses are held there. The same holds for the five
  // presses back down to 1.
  for (int i = 0; i < 5; ++i) StepArrows(arrows, -4);
  EXPECT_EQ(ArrowItemDefaults()->thickness, 4);
  for (int i = 0; i < 5; ++i) StepArrows(arrows, 4);
  EXPECT_EQ(ArrowItemDefaults()->thickness, 1);
  ClickControl(IconGridCellAt(canvas_.palette, 4));  // Box
  EXPECT_EQ(canvas_.toolType, ToolBox);
  ASSERT_NE(canvas_.settingsPanel, nullptr);
  Shot("box_panel.ppm");
  // The Box panel is still open here, so hiding the palette has to take the panel away with it.
  CanvasSetPaletteShown(&canvas_, false);
  EXPECT_EQ(canvas_.palette, nullptr);
  EXPECT_EQ(canvas_.settingsPanel, nullptr);
}

}  // namespace
