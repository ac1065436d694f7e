/*
 * Drives the settings panel of the view picture tool on real canvases inside a window. With no
 * item picked the panel edits defaults shared by the canvases; with one picked it edits that item
 * alone, so several tests build two canvases or compare an item with the defaults. The fixture
 * makes the canvases, acts on the panel's controls by calling their handlers, and counts the
 * graph's listeners. Graph changes such as renaming or deleting a view must reach open panels
 * through those listeners, and a panel that goes must take its listener with it.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "app/item_select_tool.h"
#include "app/view_item_panel.h"
#include "controls/check_box.h"
#include "controls/item_label.h"
#include "controls/popup_menu.h"
#include "controls/text_popup.h"
#include "controls/up_down_arrows.h"
#include "host/raster/device.h"
#include "host/raster/surface_file.h"
#include "host/window/compositor.h"
#include "platform/events/cursor_state.h"
#include "platform/text/str.h"
#include "platform/windows/window_record.h"
#include "tests/app/page_items_fixture.h"

namespace {

// The cast is unchecked, so pass only items made by the view picture tool or ViewItemPlace.
ViewPictureItemData* ViewOf(CanvasItem* item) { return static_cast<ViewPictureItemData*>(item->data); }

// Page canvases whose settings panels are built in a window, as a page builds them.
class ViewPanelTest : public PageItemsTest {
 protected:
  // The base fixture comes first, then the window, then the stack box in it: NewPanelled hands
  // root_ to each canvas as the parent of its settings panel.
  void SetUp() override {
    PageItemsTest::SetUp();
    window_ = WindowCreateAt(nullptr, "Page", 8, 20, 40, 400, 400);
    root_ = ControlCreate(StackBox, window_, 5, 5);
    ControlShow(root_);
    WindowShow(window_);
    Settle();
  }
  // Takes things down in reverse order of dependence: each canvas before the list it points to,
  // and all canvases before the window that holds their panels. CanvasDestroy leaves the
  // ItemCanvas record itself allocated, hence the separate delete.
  void TearDown() override {
    for (Panelled& p : panelled_) {
      CanvasDestroy(p.canvas);
      CanvasItemListFree(p.list);
      delete p.canvas;
    }
    WindowDestroy(window_);
    PageItemsTest::TearDown();
  }

  static void Changed(ItemCanvas*) { ++gChanges; }

  // Each canvas gets its own item list, so canvases in one test share only the graph, the panel
  // parent and the tool's defaults. The fixture keeps ownership of both; tests must not free them.
  ItemCanvas* NewPanelled() {
    Panelled p{new ItemCanvas{}, CanvasItemListNew()};
    CanvasConfig config{};
    config.toolCount = 10;
    config.toolTypes = PageToolOrder;
    config.panelParent = root_;
    config.items = p.list;
    config.onChanged = Changed;
    CanvasInit(p.canvas, &config);
    panelled_.push_back(p);
    return p.canvas;
  }

  static std::vector<std::string> Entries(ControlRecord* popup) {
    std::vector<std::string> out;
    for (int16_t i = 0; i < PopupMenuCount(popup); ++i)
      out.push_back(reinterpret_cast<const char*>(PopupMenuValueAt(popup, i)));
    return out;
  }
  // Setting the entry and then calling onChange directly stands in for a user's choice. The index
  // counts "No View" as 0, so the first view is 1.
  static void Choose(ControlRecord* popup, int16_t index) {
    PopupMenuSetCurrent(popup, index);
    static_cast<PopupMenuData*>(popup->classData)->onChange(popup, index);
  }
  // A press of the scaling pop-up's arrows.
  static void Step(ControlRecord* scaling, int16_t delta) {
    // The arrows are found by position, as the last child of the row that holds the pop-up. The
    // class check guards the cast below if the row's layout changes; its failure ends this helper
    // only, not the calling test.
    ControlRecord* row = scaling->parent;
    ControlRecord* arrows = StackBoxChildAt(row, static_cast<uint16_t>(StackBoxChildCount(row) - 1));
    ASSERT_EQ(arrows->cls, UpDownArrows);
    static_cast<UpDownArrowsData*>(arrows->classData)->action(arrows, delta);
  }
  static std::string Label(ControlRecord* label) { return reinterpret_cast<const char*>(ItemLabelValue(label)); }
  // Items and other users of the graph listen too, so tests compare this count with an earlier one
  // and never with a fixed number.
  uint32_t Listeners() const { return CallbackListCount(&graph_->listeners); }
  // A look at the panel: CURVIX_VIEW_PANEL_SHOTS=dir writes the screen there.
  static void Shot(const char* name) {
    // Without the variable nothing is written, so ordinary runs leave no pictures behind.
    if (const char* dir = std::getenv("CURVIX_VIEW_PANEL_SHOTS")) {
      Settle();
      HostDisplayFlush();
      HostSurfaceWriteFile(HostScreen()->surface, (std::string(dir) + "/" + name).c_str());
    }
  }

  // A placed item of the view, picked on the canvas (the canvas switches to Select).
  static CanvasItem* Picked(ItemCanvas* canvas, ViewWindow* view, double scale) {
    CanvasItem* item = ViewItemPlace(canvas, Point16{60, 60}, scale, view);
    CanvasPickItem(canvas, item, true);
    return item;
  }

  struct Panelled {
    ItemCanvas* canvas;
    CanvasItemList* list;
  };
  // Runs on across tests without a reset; compare it with a value taken just before the change. It
  // is static because the onChanged callback receives only the canvas.
  static inline int gChanges = 0;
  WindowRecord* window_ = nullptr;
  ControlRecord* root_ = nullptr;
  std::vector<Panelled> panelled_;
};

TEST_F(ViewPanelTest, WithoutAPickedItemThePanelChoosesTheViewTheToolDraws) {
  ViewWindow* first = NewPictureView(graph_);
  ViewWindow* second = NewPictureView(graph_);
  ASSERT_NE(second, nullptr);
  ItemCanvas* canvas = NewPanelled();
  ItemCanvas* other = NewPanelled();
  CanvasActivate(canvas, true);
  CanvasSelectTool(canvas, ToolViewPicture);
  CanvasSelectTool(other, ToolViewPicture);
  ControlRecord* views = ViewItemPanelViews(canvas);
  ASSERT_NE(views, nullptr);
  EXPECT_EQ(ViewItemPanelScaling(canvas), nullptr);
  EXPECT_EQ(ViewItemPanelViewName(canvas), nullptr);
  EXPECT_EQ(Entries(views), (std::vector<std::string>{"No View", first->viewName, second->viewName}));
  EXPECT_EQ(PopupMenuCurrent(views), 0);
  EXPECT_EQ(CheckBoxValue(ViewItemPanelEnforce(canvas)), 1);
  EXPECT_EQ(CursorGetKind(), CursorArrow);

  // Without a chosen view the tool makes nothing.
  CanvasMouseMoved(canvas, 100, 100);
  // A press and release with no view chosen must leave the list empty, although the tool is
  // selected and the canvas active.
  CanvasMouseButton(canvas, true);
  CanvasMouseButton(canvas, false);
  EXPECT_EQ(canvas->config.items->count, 0);

  // Choosing refreshes every canvas showing the defaults; the cross shows once the tool is activated again.
  Choose(views, 2);
  EXPECT_EQ(ViewItemDefaults()->view, second);
  EXPECT_EQ(PopupMenuCurrent(ViewItemPanelViews(other)), 2);
  CanvasActivate(canvas, false);
  CanvasActivate(canvas, true);
  EXPECT_EQ(CursorGetKind(), CursorCross);
  Shot("defaults.ppm");
  // Changed through the other canvas's panel with notification on, to show that the flag travels
  // both to the defaults and back to the first panel.
  CheckBoxSetValue(ViewItemPanelEnforce(other), 0, true);
  EXPECT_EQ(ViewItemDefaults()->enforceMinimum, 0);
  EXPECT_EQ(CheckBoxValue(ViewItemPanelEnforce(canvas)), 0);

  // Now a press and a drag make an item of that view, with the defaults' flag.
  CanvasMouseMoved(canvas, 100, 100);
  CanvasMouseButton(canvas, true);
  CanvasMouseMoved(canvas, 180, 150);
  CanvasMouseButton(canvas, false);
  ASSERT_EQ(canvas->config.items->count, 1);
  EXPECT_EQ(ViewOf(canvas->config.items->items[0])->view, second);
  EXPECT_EQ(ViewOf(canvas->config.items->items[0])->enforceMinimum, 0);

  Choose(ViewItemPanelViews(other), 0);  // "No View"
  EXPECT_EQ(ViewItemDefaults()->view, nullptr);
}

TEST_F(ViewPanelTest, RenamingAddingAndRemovingViewsRefreshTheList) {
  ViewWindow* first = NewPictureView(graph_);
  ViewWindow* second = NewPictureView(graph_);
  ASSERT_NE(second, nullptr);
  ItemCanvas* canvas = NewPanelled();
  CanvasSelectTool(canvas, ToolViewPicture);
  ControlRecord* views = ViewItemPanelViews(canvas);
  Choose(views, 2);

  struct Case {
    const char* name;
    void (*change)(Graph* graph, ViewWindow* first, ViewWindow* second);
    int listed;         // views listed after "No View"
    bool defaultsKept;  // the defaults' view is still the second view
  };
  // The cases build on each other and must stay in this order: two views, still two after the
  // rename, three after the addition, two once the first is deleted, and one, the added view, at
  // the end.
  const Case cases[] = {
      {"rename", [](Graph* g, ViewWindow*, ViewWindow* s) { GraphRenameView(g, s, "Renamed"); }, 2, true},
      {"add", [](Graph* g, ViewWindow*, ViewWindow*) { NewPictureView(g); }, 3, true},
      {"remove another", [](Graph*, ViewWindow* f, ViewWindow*) { GraphDeleteView(f); }, 2, true},
      {"remove the defaults' view", [](Graph*, ViewWindow*, ViewWindow* s) { GraphDeleteView(s); }, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int changes = gChanges;
    c.change(graph_, first, second);
    EXPECT_GT(gChanges, changes) << "the owner hears of the refit";
    std::vector<std::string> want{"No View"};
    // Built from the graph's own list, so the pop-up must match it in order as well as in content.
    for (uint32_t i = 0; i < graph_->views.count; ++i)
      want.push_back(static_cast<ViewWindow*>(graph_->views.items[i])->viewName);
    ASSERT_EQ(static_cast<int>(want.size()), c.listed + 1);
    EXPECT_EQ(Entries(views), want);
    EXPECT_EQ(ViewItemDefaults()->view, c.defaultsKept ? second : nullptr);
    // Compared by name because the index shifts: deleting the first view moves the second from
    // entry 2 to entry 1. After the last case the second view no longer exists, and its name is
    // not read then.
    EXPECT_EQ(Entries(views)[PopupMenuCurrent(views)], c.defaultsKept ? std::string(second->viewName) : "No View");
  }
  EXPECT_EQ(Entries(views)[0], "No View");
}

TEST_F(ViewPanelTest, TheDefaultsForgetARemovedViewWithoutAPanelShown) {
  ViewWindow* view = NewPictureView(graph_);
  ASSERT_NE(view, nullptr);
  ItemCanvas* canvas = NewPanelled();
  CanvasSelectTool(canvas, ToolViewPicture);
  Choose(ViewItemPanelViews(canvas), 1);
  // Choosing another tool removes the panel, so clearing the defaults cannot depend on a panel
  // that is listening.
  CanvasSelectTool(canvas, ToolLine);  // the view panel is gone
  GraphDeleteView(view);
  EXPECT_EQ(ViewItemDefaults()->view, nullptr);
  CanvasSelectTool(canvas, ToolViewPicture);
  CanvasMouseMoved(canvas, 100, 100);
  CanvasMouseButton(canvas, true);
  CanvasMouseButton(canvas, false);
  EXPECT_EQ(canvas->config.items->count, 0);
  EXPECT_EQ(PopupMenuCurrent(ViewItemPanelViews(canvas)), 0);
}

TEST_F(ViewPanelTest, APickedItemShowsItsViewItsScalingAndItsFlag) {
  // Large enough that a step of 1% moves the item's sides by whole pixels.
  ViewWindow* view = GraphNewPictureView(graph_, BmpNewMono(400, 300));
  ASSERT_NE(view, nullptr);
  ItemCanvas* canvas = NewPanelled();
  CanvasItem* item = Picked(canvas, view, 2);
  ViewPictureItemData* d = ViewOf(item);
  ASSERT_EQ(canvas->settingsPanel != nullptr, true);
  EXPECT_EQ(ViewItemPanelViews(canvas), nullptr);
  ASSERT_NE(ViewItemPanelViewName(canvas), nullptr);
  EXPECT_EQ(Label(ViewItemPanelViewName(canvas)), view->viewName);
  ControlRecord* scaling = ViewItemPanelScaling(canvas);
  ASSERT_NE(scaling, nullptr);
  EXPECT_STREQ(TextPopupText(scaling), "200%");
  EXPECT_EQ(CheckBoxValue(ViewItemPanelEnforce(canvas)), 1);

  // The arrows step the percentage and rescale by it, a quarter further on.
  int16_t w, h;
  ViewItemPictureSize(view, &w, &h);
  Step(scaling, -1);
  // One step down from 200% gives 199%, and the further quarter 198.75%, or 1.9875. The larger
  // side is rounded to whole pixels and the scale taken back from it: a side of 400 gives 795, and
  // 795 / 400 is 1.9875 again.
  EXPECT_DOUBLE_EQ(d->scale, (w > h ? ViewItemRoundHalfDown(w * 1.9875) / double(w)
                                    : ViewItemRoundHalfDown(h * 1.9875) / double(h)));
  char* shown = ViewItemScaleText(d->scale);
  EXPECT_STREQ(TextPopupText(scaling), shown);
  // The text from ViewItemScaleText belongs to the caller.
  StrFree(shown);
  // The final true notifies, as when the user enters a percentage, so the item's scale must follow
  // the text.
  TextPopupSetTextNotify(scaling, "100%", true);
  EXPECT_DOUBLE_EQ(d->scale, 1.0);
  EXPECT_STREQ(TextPopupText(scaling), "100%");
  Step(scaling, 1);
  EXPECT_STREQ(TextPopupText(scaling), "101%");

  // The flag is the item's, not the defaults'.
  CheckBoxSetValue(ViewItemPanelEnforce(canvas), 0, true);
  EXPECT_EQ(d->enforceMinimum, 0);
  EXPECT_EQ(ViewItemDefaults()->enforceMinimum, 1);

  GraphRenameView(graph_, view, "Shown");
  EXPECT_EQ(Label(ViewItemPanelViewName(canvas)), "Shown");
  Shot("picked.ppm");

  // Its view's removal takes the item and its panel.
  GraphDeleteView(view);
  // The item went with its view, so item and d must not be used from here on.
  EXPECT_EQ(canvas->config.items->count, 0);
  EXPECT_EQ(ViewItemPanelScaling(canvas), nullptr);
}

TEST_F(ViewPanelTest, TheScalingShowsTheScaleInPercentHalvesDown) {
  ViewWindow* view = NewPictureView(graph_);
  ASSERT_NE(view, nullptr);
  ItemCanvas* canvas = NewPanelled();
  CanvasItem* item = Picked(canvas, view, 1);
  ControlRecord* scaling = ViewItemPanelScaling(canvas);
  ASSERT_NE(scaling, nullptr);
  struct Case {
    double scale;
    const char* shown;
  };
  // 0.125, 0.375 and 1.125 are exact in binary, so they land on true halves: 12.5 shows as 12%,
  // while 12.501 from 0.12501 rounds up to 13%. 0.4 shows as 0%.
  const Case cases[] = {{1.0, "100%"},   {0.125, "12%"},   {0.375, "37%"}, {1.125, "112%"},
                        {0.12501, "13%"}, {0.0625, "6%"},  {2.5, "250%"},  {0.004, "0%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    // The scale is written straight into the item, so ViewItemPanelShowScale alone has to bring it
    // to the panel.
    ViewOf(item)->scale = c.scale;
    ViewItemPanelShowScale(canvas, item);
    EXPECT_STREQ(TextPopupText(scaling), c.shown);
  }
  // Only the canvas's current item shows its scale.
  CanvasItem* other = ViewItemPlace(canvas, Point16{300, 300}, 1.5, view);
  ViewItemPanelShowScale(canvas, other);
  // The text stays at the last case's "0%"; the other item's 1.5 would have shown as 150%.
  EXPECT_STREQ(TextPopupText(scaling), cases[std::size(cases) - 1].shown);
}

TEST_F(ViewPanelTest, NoListenerIsLeftOnceThePanelGoes) {
  ViewWindow* view = NewPictureView(graph_);
  ASSERT_NE(view, nullptr);
  // Taken after the view exists, so that the differences below come from the panel alone.
  const uint32_t before = Listeners();
  ItemCanvas* canvas = NewPanelled();
  CanvasSelectTool(canvas, ToolViewPicture);
  EXPECT_EQ(Listeners(), before + 1);
  CanvasSelectTool(canvas, ToolSelect);  // HideSettings
  EXPECT_EQ(Listeners(), before);
  EXPECT_EQ(canvas->settingsPanel, nullptr);

  // Picking one item after another of the kind replaces the panel without a hide in between.
  CanvasItem* a = Picked(canvas, view, 1);
  CanvasItem* b = ViewItemPlace(canvas, Point16{250, 250}, 1, view);
  // The panel for a is showing here, so one is taken off to leave the count without any panel.
  // Each pick must then give exactly one more; two would mean the replaced panel's listener
  // stayed.
  const uint32_t withItems = Listeners() - 1;  // the panel's own, beside the items'
  CanvasPickItem(canvas, b, true);
  EXPECT_EQ(Listeners(), withItems + 1);
  CanvasPickItem(canvas, a, true);
  EXPECT_EQ(Listeners(), withItems + 1);

  // A page's canvas (one with a palette) taken down with the panel shown takes the panel's listener with it;
  // later events find none.
  ItemCanvas gone{};
  CanvasItemList* list = CanvasItemListNew();
  // Copies the first canvas's settings but swaps in its own list, so freeing that list leaves the
  // first canvas's items alone.
  CanvasConfig config = canvas->config;
  config.items = list;
  config.iconIds = nullptr;
  config.paletteParent = root_;
  CanvasInit(&gone, &config);
  CanvasSetPaletteShown(&gone, true);
  CanvasSelectTool(&gone, ToolViewPicture);
  // Two panels are open now, one on each canvas, hence two listeners above the items' own.
  EXPECT_EQ(Listeners(), withItems + 2);
  CanvasDestroy(&gone);
  CanvasItemListFree(list);
  EXPECT_EQ(Listeners(), withItems + 1);
  // A listener left behind would be called here with a canvas already destroyed; the rename and
  // the new view each give it a chance to show.
  GraphRenameView(graph_, view, "After");
  NewPictureView(graph_);
}

}  // namespace
