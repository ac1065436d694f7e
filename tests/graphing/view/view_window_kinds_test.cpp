#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/busy_indicator.h"
#include "controls/item_label.h"
#include "controls/stack_box.h"
#include "controls/popup_menu.h"
#include "controls/scroll_bar.h"
#include "graphing/view/info_panel.h"
#include "graphing/view/view_fixture.h"
#include "host/raster/gdi_objects.h"
#include "host/window/cursor.h"
#include "host/window/keyboard.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/menus/edit_menu.h"
#include "platform/pictures/clipboard.h"
#include "platform/pictures/picture.h"
#include "tests/popup_driver.h"
#include "tools/graph_harness/graph_harness.h"

namespace {

constexpr Color16 kRed{0xFFFF, 0, 0};
int16_t S(int32_t v) { return static_cast<int16_t>(v); }
constexpr Color16 kBlue{0, 0, 0xFFFF};

class ViewKindsTest : public ViewTest {
 protected:

  // A colour bitmap: red, with a blue square at its top-left quarter.
  static BitmapPort* Pattern(int16_t w, int16_t h) {
    BitmapPort* b = BmpNew(w, h, true);
    PortState state;
    PortSaveState(&state);
    PortSetBitmap(b);
    PortUseStyle(StyleScratchA);
    PortSetPattern(1);
    PortSetForeColor(kRed);
    DrawRectFill(Rect16{0, 0, h, w});
    PortSetForeColor(kBlue);
    DrawRectFill(Rect16{0, 0, static_cast<int16_t>(h / 2), static_cast<int16_t>(w / 2)});
    PortRestoreState(&state);
    return b;
  }

  static std::vector<std::string> PopupNames(ViewWindow* view) {
    std::vector<std::string> out;
    for (int16_t i = 0; i < PopupMenuCount(view->panelPopup); ++i)
      out.emplace_back(reinterpret_cast<const char*>(PopupMenuValueAt(view->panelPopup, i)));
    return out;
  }

  // The screen pixel at a content point of the view's window.
  static HostColor At(ViewWindow* view, int16_t x, int16_t y) {
    HostPoint p = ScreenOf(view->window, x, y);
    return HostSurfaceGetPixel(HostScreen()->surface, p.x, p.y);
  }

  ViewWindow* Keep(ViewWindow* view) {
    graph_.views.push_back(view);
    return view;
  }
};

// Each kind of view offers its own panels, in pop-up order, and switches only to those, by letter or pop-up.
TEST_F(ViewKindsTest, EachKindOfViewOffersItsPanelsInThePopupAndByLetter) {
  ViewWindow* normal = TestGraphNewView(&graph_, -3, 3, -2, 2, 120, 80);
  ViewGeometry geometry = normal->geometry;
  ViewWindow* pictureOnly = Keep(ViewNewPictureOnly(&graph_, Pattern(50, 40)));
  ViewWindow* withGeometry =
      Keep(ViewNewPictureWithGeometry(&graph_, &geometry, Pattern(140, 100), Rect16{10, 10, 90, 130}));
  struct Case {
    ViewWindow* view;
    const char* what;
    std::vector<std::string> names;
    int16_t first;
    std::string refusedKeys;
  };
  const Case cases[] = {
      {normal, "normal", {"General", "Information", "Colour", "Ticks", "Zoom", "Draw", "One Point", "Two Point"},
       ViewPanelGeneral, ""},
      {pictureOnly, "picture only", {"Information"}, ViewPanelInformation, "gGcCtTzZdD12"},
      {withGeometry, "picture with geometry", {"General", "Information", "Zoom", "Draw", "One Point", "Two Point"},
       ViewPanelGeneral, "cCtT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PopupNames(c.view), c.names);
    EXPECT_EQ(c.view->panelKind, c.first);
    for (char key : c.refusedKeys) {
      EXPECT_FALSE(ViewPanelSwitchByKey(c.view, static_cast<uint8_t>(key))) << key;
      EXPECT_EQ(c.view->panelKind, c.first) << key;
    }
    ViewSwitchPanel(c.view, ViewPanelColour);  // refused where not offered
    EXPECT_EQ(c.view->panelKind == ViewPanelColour, c.names.size() == 8);
    // The last item chosen in the pop-up by the mouse switches to its kind.
    ViewShowWindow(c.view);
    WindowMoveTo(c.view->window, 10, 300);
    Settle();
    const int16_t last = static_cast<int16_t>(c.names.size() - 1);
    EXPECT_TRUE(PopupChooseText(c.view->panelPopup, c.names[last], [this] { Settle(); }));
    EXPECT_EQ(c.view->panelKind, c.view->panelKinds.kinds[last]);
    EXPECT_TRUE(ViewPanelSwitchByKey(c.view, 'i'));
    EXPECT_EQ(c.view->panelKind, ViewPanelInformation);
    EXPECT_EQ(PopupMenuCurrent(c.view->panelPopup), 1 % static_cast<int16_t>(c.names.size()));
  }
  EXPECT_EQ(pictureOnly->status, nullptr);
  EXPECT_EQ(withGeometry->status, nullptr);
}

// A picture view shows its bitmap where its element lies, and with geometry the plot part falls on the picture
// rectangle: the drawn area is the whole bitmap, the pane's picture origin moves the bitmap's corner to (0, 0);
// Copy gives the bitmap.
TEST_F(ViewKindsTest, PictureViewsShowTheirBitmapOverTheWholeDrawnArea) {
  ViewGeometry geometry = TestGraphNewView(&graph_, -3, 3, -2, 2, 120, 80)->geometry;
  ViewWindow* pictureOnly = Keep(ViewNewPictureOnly(&graph_, Pattern(50, 40)));
  ViewWindow* withGeometry =
      Keep(ViewNewPictureWithGeometry(&graph_, &geometry, Pattern(140, 100), Rect16{10, 20, 90, 130}));
  struct Case {
    ViewWindow* view;
    int16_t width, height;  // the drawn area
    Rect16 element2;
  };
  const Case cases[] = {
      {pictureOnly, 50, 40, Rect16{0, 0, 40, 50}},
      {withGeometry, 140, 100, Rect16{-10, -20, 90, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ViewShowWindow(c.view);
    WindowMoveTo(c.view->window, 10, 300);
    Settle();
    int16_t w = 0, h = 0;
    ViewPictureSize(c.view, &w, &h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_TRUE(RectEqual(c.view->elements[2], c.element2));
    Rect16 area;
    ASSERT_TRUE(ViewElementRect(c.view, -1, &area));
    EXPECT_EQ(area.left, c.view->pane->x);
    EXPECT_EQ(area.top, c.view->pane->y);
    WinInvalidateAll(c.view->window);
    Settle();
    HostDisplayFlush();
    EXPECT_EQ(At(c.view, S(area.left + 1), S(area.top + 1)), Rgb(kBlue));
    EXPECT_EQ(At(c.view, S(area.right - 2), S(area.bottom - 2)), Rgb(kRed));
    EXPECT_EQ(At(c.view, S(area.left + c.width / 2 - 1), S(area.top + c.height / 2 - 1)), Rgb(kBlue));
    EXPECT_EQ(At(c.view, S(area.left + c.width / 2), S(area.top + c.height / 2)), Rgb(kRed));
    // Copy: the whole bitmap, pixel for pixel.
    EditMenuInstall(EditCut | EditCopy | EditPaste);
    EditMenuRunForTest(EditCopy);
    BitmapPort* copied = PictRenderToBitmap(ClipGetPicture(), true);
    ASSERT_NE(copied, nullptr);
    int32_t wrong = 0;
    for (int16_t y = 0; y < c.height; ++y)
      for (int16_t x = 0; x < c.width; ++x)
        wrong += HostSurfaceGetPixel(HostBitmapSurface(copied->bitmap), x, y) !=
                 HostSurfaceGetPixel(HostBitmapSurface(c.view->pictureBitmap->bitmap), x, y);
    BmpFree(copied);
    EXPECT_EQ(wrong, 0);
  }
  if (ClipOpenForPut()) ClipClose();
}

// A drawn area larger than the maximum pane size scrolls in a pane of that size, by 12 pixels a line, 72 a
// page, to either end and to the thumb; a picture that fits again loses its bars.
TEST_F(ViewKindsTest, ALargePictureScrollsByLinesPagesEndsAndThumb) {
  ViewPreferences prefs = ViewPreferencesDefaults();
  prefs.maxPaneWidth = 200;
  prefs.maxPaneHeight = 150;
  ViewSetPreferences(&prefs);
  ViewWindow* view = Keep(ViewNewPictureOnly(&graph_, Pattern(333, 222)));
  ASSERT_NE(view->hScroll, nullptr);
  ASSERT_NE(view->vScroll, nullptr);
  EXPECT_EQ(view->pane->width, 200);
  EXPECT_EQ(view->pane->height, 150);
  EXPECT_EQ(ScrollBarMax(view->hScroll), 133);
  EXPECT_EQ(ScrollBarMax(view->vScroll), 72);
  EXPECT_EQ(view->hScroll->y, view->pane->y + 150 + 2);
  EXPECT_EQ(view->vScroll->x, view->pane->x + 200 + 2);
  EXPECT_GE(view->window->geometry.contentWidth, view->vScroll->x + view->vScroll->width);

  ViewShowWindow(view);
  WindowMoveTo(view->window, 10, 200);
  Settle();
  auto* h = static_cast<ScrollBarData*>(view->hScroll->classData);
  auto* v = static_cast<ScrollBarData*>(view->vScroll->classData);
  struct Step {
    ScrollBarHandlerFn ScrollBarData::*part;
    bool horizontal;
    int16_t value;
    int16_t expectX, expectY;  // the pane's scroll afterwards
  };
  const Step steps[] = {
      {&ScrollBarData::lineHandler, true, 1, -12, 0},  {&ScrollBarData::pageHandler, true, 1, -84, 0},
      {&ScrollBarData::pageHandler, true, 1, -133, 0}, {&ScrollBarData::lineHandler, true, -1, -121, 0},
      {&ScrollBarData::endHandler, true, -1, 0, 0},    {&ScrollBarData::endHandler, false, 1, 0, -72},
      {&ScrollBarData::thumbHandler, true, 50, -50, -72}, {&ScrollBarData::thumbHandler, false, 7, -50, -7},
  };
  for (const Step& s : steps) {
    ControlRecord* bar = s.horizontal ? view->hScroll : view->vScroll;
    ((s.horizontal ? h : v)->*s.part)(bar, 0, s.value);
    int16_t x = 0, y = 0;
    PicturePaneScroll(view->pane, &x, &y);
    EXPECT_EQ(x, s.expectX);
    EXPECT_EQ(y, s.expectY);
  }
  // Scrolled by (50, 7), the screen moved and the uncovered bands painted: the pane's top-left shows picture
  // pixel (50, 7), and so on across the pane.
  Settle();
  HostDisplayFlush();
  int32_t wrong = 0;
  for (int16_t y = 0; y < view->pane->height; ++y)
    for (int16_t x = 0; x < view->pane->width; ++x)
      wrong += At(view, S(view->pane->x + x), S(view->pane->y + y)) !=
               HostSurfaceGetPixel(HostBitmapSurface(view->pictureBitmap->bitmap), x + 50, y + 7);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(At(view, S(view->pane->x + 166 - 50 - 1), view->pane->y), Rgb(kBlue));
  EXPECT_EQ(At(view, S(view->pane->x + 166 - 50), view->pane->y), Rgb(kRed));

  // The bar's own arrows by the mouse: a click on the down arrow scrolls one line more.
  Click(ScreenOf(view->window, S(view->vScroll->x + view->vScroll->width / 2),
                 S(view->vScroll->y + view->vScroll->height - 4)));
  int16_t sx = 0, sy = 0;
  PicturePaneScroll(view->pane, &sx, &sy);
  EXPECT_EQ(sy, -7 - ViewScrollLine);
  EXPECT_EQ(ScrollBarPos(view->vScroll), 7 + ViewScrollLine);

  ViewSetMaxSize(400, 400);
  ViewSizePane(view, 333, 222);
  EXPECT_EQ(view->hScroll, nullptr);
  EXPECT_EQ(view->vScroll, nullptr);
  EXPECT_EQ(view->pane->width, 333);
}

// While the view is the active window its graph is current, the print commands and the save target are its,
// the page placement is registered and Edit offers Copy alone; all of it goes when another window is active.
TEST_F(ViewKindsTest, ActivationBindsTheGraphPrintSaveAndCopy) {
  ViewWindow* view = TestGraphNewView(&graph_, -3, 3, -2, 2, 120, 80);
  EditMenuInstall(EditCut | EditCopy | EditPaste);
  ViewShowWindow(view);
  Settle();
  EXPECT_EQ(graph_.current, &graph_);
  EXPECT_EQ(graph_.saveTarget, view);
  EXPECT_EQ(graph_.placement, view);
  ASSERT_FALSE(graph_.calls.empty());
  EXPECT_EQ(graph_.calls.back(), "print bound");
  EXPECT_EQ(EditMenuEnabledMask(), EditCopy);
  WindowRecord* other = WindowCreateAt(nullptr, "Other", 8, 500, 20, 100, 60);
  WindowShowFront(other);
  Settle();
  EXPECT_EQ(graph_.current, nullptr);
  EXPECT_EQ(graph_.saveTarget, nullptr);
  EXPECT_EQ(graph_.placement, nullptr);
  EXPECT_EQ(graph_.calls.back(), "print unbound");
  EXPECT_EQ(EditMenuEnabledMask(), 0);
}

TEST_F(ViewKindsTest, PagePlacementSplitsTheLayoutIntoPictureAndEquations) {
  struct Case {
    Rect16 layout, picture, equations;
  };
  const Case cases[] = {
      {{0, 0, 1000, 1000}, {60, 0, 746, 1000}, {766, 0, 1000, 1000}},
      {{100, 50, 600, 551}, {130, 50, 473, 551}, {483, 50, 600, 551}},
      {{-20, 7, 313, 207}, {0, 7, 228, 207}, {235, 7, 313, 207}},
  };
  for (const Case& c : cases) {
    Rect16 picture, equations;
    ViewPlaceOnPage(c.layout, &picture, &equations);
    EXPECT_TRUE(RectEqual(picture, c.picture)) << picture.top << " " << picture.bottom;
    EXPECT_TRUE(RectEqual(equations, c.equations)) << equations.top << " " << equations.bottom;
  }
}

// The ticks timer shows the decorations after a delay code's time, or, for a state code, once graphing has
// reached the state (polled every second); code 5 never arms. The drawing-layer timer runs its owner's action.
TEST_F(ViewKindsTest, TicksAndDrawingLayerTimersWaitForTheirDelayOrState) {
  ViewPreferences prefs = ViewPreferencesDefaults();
  prefs.tickDelayMs = [](uint16_t code) -> int32_t {
    const int32_t table[] = {0, 5000, 10000, 15000, 30000, -32768, 65536};
    return code < 7 ? table[code] : 1000;
  };
  prefs.tickStateReached = [](int16_t level, uint16_t code) {
    const int16_t at[] = {PassLevelFinished, -1, 0, 1, 2};
    return code < 6 || (code >= 7 && code <= 11 && level <= at[code - 7]);
  };
  prefs.tickDelayCode = 1;
  ViewSetPreferences(&prefs);
  ViewWindow* view = TestGraphNewView(&graph_, -3, 3, -2, 2, 120, 80);
  EXPECT_FALSE(view->decorationsShown);
  HostClockAdvance(4990);
  TimerRunDue();
  EXPECT_FALSE(view->decorationsShown);
  HostClockAdvance(20);
  TimerRunDue();
  EXPECT_TRUE(view->decorationsShown);
  EXPECT_EQ(view->ticksDelay, ViewTimerNone);
  EXPECT_EQ(view->ticksTimer, nullptr);

  ViewShowDecorations(view, false);
  Relation* relation = TestGraphAddRelation(&graph_, "x^2+y^2=4");
  TestGraphReturn(&graph_, relation, view);
  ViewSetTicksDelay(view, 7);  // when finished
  ViewSetTicksDelay(view, 5);  // never: the old timer goes
  EXPECT_EQ(view->ticksTimer, nullptr);
  ViewSetTicksDelay(view, 7);
  HostClockAdvance(1010);
  TimerRunDue();
  EXPECT_FALSE(view->decorationsShown);
  EXPECT_NE(view->ticksTimer, nullptr);  // polling
  ViewStartGraphing(view);
  ASSERT_TRUE(RunUntilDone(view));
  // The status sees Finished at the scheduler's next tick, the timer at its next poll.
  for (int i = 0; i < 25 && !view->decorationsShown; ++i) {
    HostClockAdvance(100);
    EventPumpOnceAny();
  }
  EXPECT_TRUE(view->decorationsShown);
  EXPECT_EQ(view->ticksDelay, ViewTimerNone);
  EXPECT_EQ(view->status->highestLevel, PassLevelFinished);

  static int shown = 0;
  shown = 0;
  ViewSetDrawLayerShow([](ViewWindow*) { ++shown; });
  ViewSetDrawLayerDelay(view, 0);
  HostClockAdvance(10);
  TimerRunDue();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(view->drawLayerDelay, ViewTimerNone);
  ViewSetDrawLayerDelay(view, 6);  // a long delay, cancelled with the view
  EXPECT_NE(view->drawLayerTimer, nullptr);
  ViewSetDrawLayerShow(nullptr);
}

// Switching to black and white and back: the canvas's mode, the background of each mode, one event 8 per real
// change, the work areas in black and white.
TEST_F(ViewKindsTest, ColourModeSwitchesTheCanvasBackgroundAndWorkAreaColours) {
  ViewWindow* view = TestGraphNewView(&graph_, -3, 3, -2, 2, 120, 80);
  Relation* relation = TestGraphAddRelation(&graph_, "y=x");
  TestGraphReturn(&graph_, relation, view);
  const Color16 yellow{0xFFFF, 0xFFFF, 0};
  ViewSetColor(view, 1, yellow);
  EXPECT_EQ(view->canvas->background.blue, 0);
  auto events8 = [this] {
    int n = 0;
    for (auto& e : graph_.events) n += e.second == GraphEventViewColourMode;
    return n;
  };
  ViewSetColorMode(view, 1);  // unchanged: nothing
  EXPECT_EQ(events8(), 0);
  ViewSetColorMode(view, 0);
  EXPECT_EQ(ViewColorMode(view), 0);
  EXPECT_EQ(view->canvas->colorMode, 0);
  EXPECT_EQ(view->canvas->background.blue, 0xFFFF);
  EXPECT_EQ(events8(), 1);
  GraphTask* task = ViewTaskForRelation(view, relation);
  EXPECT_EQ(task->workColors[0].red, 0);
  EXPECT_EQ(task->workColors[1].red, 0xFFFF);
  ViewSetColorMode(view, 1);
  EXPECT_EQ(view->canvas->colorMode, 1);
  EXPECT_EQ(view->canvas->background.blue, 0);
  EXPECT_EQ(events8(), 2);
}

// A new region for a view: the picture, its size and its status are the new geometry's, and the relation added
// again is graphed as the harness graphs the new picture.
TEST_F(ViewKindsTest, ANewGeometryGraphsTheRelationOverTheNewPicture) {
  ViewWindow* view = TestGraphNewView(&graph_, -3, 3, -2, 2, 200, 130);
  ViewGeometry next = TestGraphNewView(&graph_, -1, 4, -3, 1, 150, 170)->geometry;
  ViewShowDecorations(view, true);
  Relation* relation = TestGraphAddRelation(&graph_, "y<sin(x)");
  TestGraphReturn(&graph_, relation, view);
  ViewStartGraphing(view);
  for (int i = 0; i < 3; ++i) EventPumpOnceAny();
  ViewRemoveRelation(view, relation);
  ViewSetGeometry(view, &next);
  ViewAddRelation(view, relation);
  ViewActivateRelation(view, relation);
  EXPECT_EQ(view->canvas->width, next.pictureWidth);
  EXPECT_EQ(view->canvas->height, next.pictureHeight);
  EXPECT_TRUE(view->active);
  EXPECT_TRUE(ViewHasOverlay(view, ViewOverlayAxes, nullptr));
  AxesPlan plan;
  const ViewTickSettings& t = view->ticks;
  ViewDecorationsPlan(view, Rect16{0, 0, next.pictureHeight, next.pictureWidth}, t.mask, t.outline, t.density,
                      t.tickFontSize, 1.0, &plan, false);
  Rect16 planned;
  AxesBounds(&plan, &planned);
  EXPECT_TRUE(RectEqual(view->elements[1], planned));  // planned for the new picture
  ASSERT_TRUE(RunUntilDone(view));
  HarnessOptions o;
  o.keys = "y<sin(x)";
  o.xMin = next.pictureXLow, o.xMax = next.pictureXHigh, o.yMin = next.pictureYLow, o.yMax = next.pictureYHigh;
  o.width = next.pictureWidth, o.height = next.pictureHeight;
  EXPECT_EQ(LayerPixels(ViewTaskForRelation(view, relation)), HarnessRun(o).pixels);
}

// Names: the title joins graph and view names; the user's new name goes to the graph, which names the view.
TEST_F(ViewKindsTest, RenamingGoesThroughTheGraphAndRetitlesTheWindow) {
  ViewWindow* view = TestGraphNewView(&graph_, -3, 3, -2, 2, 120, 80);
  EXPECT_STREQ(view->window->title, "Untitled:Untitled");
  ViewRename(view, "Closer");
  EXPECT_STREQ(view->viewName, "Closer");
  EXPECT_STREQ(view->window->title, "Graph:Closer");
}

}  // namespace

namespace {

// The status label sits in a row beside the busy indicator: once refitted, the row and the panel hold it.
TEST_F(ViewKindsTest, TheGeneralPanelsRowHoldsTheStatusLabel) {
  ViewWindow* view = TestGraphNewView(&graph_, -3, 3, -2, 2, 120, 80);
  Relation* relation = TestGraphAddRelation(&graph_, "y=x");
  TestGraphReturn(&graph_, relation, view);
  ViewStartGraphing(view);
  ASSERT_TRUE(RunUntilDone(view));
  for (int i = 0; i < 30; ++i) {
    HostClockAdvance(100);
    EventPumpOnceAny();
  }
  ControlRecord* label = view->general.status;
  ASSERT_NE(label, nullptr);
  ControlRecord* row = label->parent;
  EXPECT_GT(label->width, 20);
  EXPECT_GE(row->width, label->x + label->width - row->x);
  EXPECT_GE(view->panelContainer->width, row->width);
}

}  // namespace

namespace {

// One call hands the preferences on: new views blend and copy the tick settings, tasks start with the work-area
// colours, and without verifying graphing stops at the end of refinement.
TEST_F(ViewKindsTest, ThePreferencesReachNewViewsTheirTasksAndTheEngine) {
  ViewPreferences prefs = ViewPreferencesDefaults();
  prefs.defaultBlend = 1;
  prefs.defaultTicks.mask = 0x3;
  prefs.defaultTicks.density = 2;
  prefs.workAreaColours[0] = kRed;
  prefs.workAreaColours[1] = kBlue;
  prefs.verifyAllowed = 0;
  ViewSetPreferences(&prefs);
  ViewWindow* view = TestGraphNewView(&graph_, -3, 3, -2, 2, 120, 80);
  EXPECT_TRUE(ViewGetBlend(view));
  EXPECT_EQ(view->canvas->blend, 1);
  EXPECT_EQ(view->ticks.mask, 0x3u);
  EXPECT_EQ(view->ticks.density, 2);
  Relation* relation = TestGraphAddRelation(&graph_, "x^2+y^2=4");
  TestGraphReturn(&graph_, relation, view);
  GraphTask* task = ViewTaskForRelation(view, relation);
  EXPECT_EQ(task->workColors[0].blue, 0);
  EXPECT_EQ(task->workColors[1].blue, 0xFFFF);
  ViewStartGraphing(view);
  ASSERT_TRUE(RunUntilDone(view));
  EXPECT_EQ(task->level, PassLevelAborted);  // no verifying pass ran

  ViewSetPreferences(nullptr);
  ViewWindow* plain = TestGraphNewView(&graph_, -3, 3, -2, 2, 120, 80);
  EXPECT_FALSE(ViewGetBlend(plain));
  EXPECT_EQ(plain->ticks.mask, ViewTickSettingsDefaults().mask);
}

}  // namespace

namespace {

// With the pointer over the picture, a letter pressed switches to its panel and an arrow moves the pointer by a
// pixel, whatever panel is shown (panels without a key tool of their own share these keys).
TEST_F(ViewKindsTest, KeysOverThePictureSwitchPanelsAndNudgeThePointer) {
  ViewWindow* view = TestGraphNewView(&graph_, -3, 3, -2, 2, 150, 100);
  ViewShowWindow(view);
  WindowMoveTo(view->window, 10, 300);
  Settle();
  const HostPoint over = ScreenOf(view->window, S(view->pane->x + 40), S(view->pane->y + 30));
  HostHeadlessMouseMove(over.x, over.y);
  Settle();
  struct Case {
    std::vector<uint8_t> held;
    uint8_t vk;
    int16_t panel;
    int32_t dx, dy;
  };
  const Case cases[] = {
      {{}, 'Z', ViewPanelZoom, 0, 0},          {{HostVkShift}, 'I', ViewPanelInformation, 0, 0},
      {{}, HostVkRight, ViewPanelInformation, 1, 0}, {{}, HostVkDown, ViewPanelInformation, 1, 1},
      {{HostVkControl}, 'G', ViewPanelInformation, 1, 1}, {{}, '2', ViewPanelTwoPoint, 1, 1},
      {{}, 'G', ViewPanelGeneral, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    Key(c.held, c.vk);
    EXPECT_EQ(view->panelKind, c.panel);
    HostPoint now{};
    ASSERT_TRUE(HostGetCursorPos(&now));
    EXPECT_EQ(now.x - over.x, c.dx);
    EXPECT_EQ(now.y - over.y, c.dy);
  }
}

}  // namespace

namespace {

// Once every task is finished the scheduler still ticks the active view, but nothing on it moves: the busy
// indicator stays where it stopped and the status reads the finished level.
TEST_F(ViewKindsTest, AFinishedViewsBusyIndicatorStandsStill) {
  ViewWindow* view = TestGraphNewView(&graph_, -3, 3, -2, 2, 150, 100);
  Relation* relation = TestGraphAddRelation(&graph_, "y=x^3");
  TestGraphReturn(&graph_, relation, view);
  ViewStartGraphing(view);
  ASSERT_TRUE(RunUntilDone(view));
  // Past the status label's refit (2000 ms after it shrank to "Finished"), which lays the row out again.
  for (int i = 0; i < 25; ++i) {
    HostClockAdvance(100);
    EventPumpOnceAny();
  }
  auto* busy = static_cast<BusyIndicatorData*>(view->general.busy->classData);
  const BusySegment before = busy->a;
  const int32_t accumulated = view->general.busyAccumulated;
  for (int i = 0; i < 40; ++i) {
    HostClockAdvance(100);
    EventPumpOnceAny();
  }
  EXPECT_TRUE(view->active);
  EXPECT_EQ(view->general.busyAccumulated, accumulated);
  EXPECT_EQ(busy->a.x1, before.x1);
  EXPECT_EQ(busy->a.y1, before.y1);
  EXPECT_EQ(view->status->highestLevel, PassLevelFinished);
}

// A picture view's Information panel gives its picture's bytes and colours.
TEST_F(ViewKindsTest, APictureViewsInformationPanelReadsItsPicture) {
  ViewWindow* view = Keep(ViewNewPictureOnly(&graph_, Pattern(50, 40)));
  ViewSwitchPanel(view, ViewPanelInformation);
  ASSERT_EQ(view->panelKind, ViewPanelInformation);
  ASSERT_GE(StackBoxChildCount(view->panelContainer), 2);
  std::vector<std::string> texts;
  for (uint16_t i = 0; i < StackBoxChildCount(view->panelContainer); ++i) {
    const auto* value = reinterpret_cast<const char*>(ItemLabelValue(StackBoxChildAt(view->panelContainer, i)));
    texts.push_back(value ? value : "");
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Millions of colours"), texts.end());
}

}  // namespace
