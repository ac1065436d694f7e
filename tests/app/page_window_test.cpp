#include "app/page_window.h"

#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/formula_item.h"
#include "app/item_kinds.h"
#include "app/page_pane.h"
#include "app/page_setup.h"
#include "app/page_tools.h"
#include "app/box_item.h"
#include "app/view_item.h"
#include "controls/busy_cursor.h"
#include "controls/edit_field.h"
#include "controls/popup_menu.h"
#include "controls/scroll_bar.h"
#include "host/printing/device_mode.h"
#include "host/raster/surface_file.h"
#include "host/raster/device.h"
#include "host/window/compositor.h"
#include "host/window/icon.h"
#include "host/printing/printer_dc.h"
#include "host/printing/printers.h"
#include "platform/printing/printer_record.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "tests/app/graph_fixture.h"

namespace {

// Pages of a graph on the headless display, with the "PDF file" printer as the default (no print server is
// asked: the server named is a socket nobody listens on).
class PageWindowTest : public GraphTest {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "curvix-pagewin-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    HostPrintersUseServer((root_ / "cups.sock").c_str());
    GraphTest::SetUp();
    ItemKindInitAll();
    graph_ = AppNewGraph();
  }
  void TearDown() override {
    PageSetDialogsForTest(nullptr, nullptr);
    PageChangeHookClear();
    CloseAlerts();
    GraphTest::TearDown();
    HostPrintersSetNoneForTest(false);
    HostPrintersUseServer(nullptr);
    std::filesystem::remove_all(root_);
  }

  PageWindow* NewPage(int16_t flag = 0) {
    PageWindow* page = GraphNewPage(graph_, flag);
    Settle();
    return page;
  }

  // The page's printer on US letter (612 x 792 units), as a Page Setup would leave it.
  static void UseLetter(PageWindow* page) {
    HostDevNames names = *page->printer->names;
    HostDevMode mode = *page->printer->mode;
    HostDevModeSetPaper(&mode, HostPaperLetter);
    PrinterTakeContext(page->printer, HostPrinterDcNew(&names, &mode), &names, &mode);
    PageSetupResolution(page->setup);
    PageSetupToPoints(page->setup);
    PageSetupNormalize(&page->canvas, page->setup);
  }

  static void SetContentSize(PageWindow* page, int16_t w, int16_t h) {
    WindowSetSize(page->window, w, h);
    PageWindowRelayout(page);
  }

  // The page point at the pane's centre.
  static void CentrePoint(const PageWindow* page, double* x, double* y) {
    *x = (page->pane->x + page->paneWidth / 2.0 - page->canvas.originX) / page->canvas.zoom;
    *y = (page->pane->y + page->paneHeight / 2.0 - page->canvas.originY) / page->canvas.zoom;
  }

  static std::string PopupText(ControlRecord* popup) {
    auto* t = reinterpret_cast<const char*>(PopupMenuCurrentValue(popup));
    return t ? t : "";
  }

  static void Choose(MenuItem* item) {
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->handler, nullptr);
    item->handler(item->data);
    Settle();
  }

  // The screen into $CURVIX_PAGE_WINDOW_SHOTS/name, to look at.
  static void Shot(const char* name) {
    if (const char* dir = std::getenv("CURVIX_PAGE_WINDOW_SHOTS")) {
      Settle();
      HostDisplayFlush();
      HostSurfaceWriteFile(HostScreen()->surface, (std::string(dir) + "/" + name).c_str());
    }
  }

  static int CountKind(const PageWindow* page, const ItemKind* kind) {
    int n = 0;
    for (uint16_t i = 0; i < page->items->count; ++i) n += page->items->items[i]->kind == kind;
    return n;
  }

  std::filesystem::path root_;
  Graph* graph_ = nullptr;
};

TEST_F(PageWindowTest, ANewPageIsNamedShownFittedAndListedInTheGraphMenu) {
  MenuItem* newPage = graph_->newPageItem;
  ASSERT_NE(newPage, nullptr);
  EXPECT_TRUE(newPage->flags & MenuItemEnabled);
  Choose(newPage);
  ASSERT_EQ(graph_->pages.count, 1u);
  auto* page = static_cast<PageWindow*>(graph_->pages.items[0]);
  EXPECT_STREQ(page->name, "Page #1");
  EXPECT_EQ(Title(page->window), std::string(graph_->name) + ":Page #1");
  EXPECT_GT(page->window->showCount, 0);
  EXPECT_EQ(BusyCursorNesting(), 0);
  EXPECT_EQ(CountItems(graph_->menu, "Page #1"), 1);
  // The canvas offers the ten page tools in palette order, with its palette shown.
  EXPECT_EQ(page->canvas.config.toolCount, 10);
  EXPECT_EQ(page->canvas.config.toolTypes, PageToolOrder);
  EXPECT_NE(page->canvas.palette, nullptr);
  EXPECT_EQ(page->canvas.owner, page);
  EXPECT_EQ(PageOfCanvas(&page->canvas), page);
  // The page's own icon (shown while the window is minimised), not the system's.
  ASSERT_NE(page->window->icon, nullptr);
  EXPECT_NE(page->window->icon, HostLoadIcon(nullptr, HostIdiApplication));
  // A4 at 300 dpi from the "PDF file" printer, fitted into the first 250 x 400 pane.
  EXPECT_DOUBLE_EQ(page->magnification, PageFitMagnification(page->setup->paper, 250, 400));
  EXPECT_EQ(PopupText(page->magnificationPopup),
            std::to_string(static_cast<int>(page->magnification * 100)) + "%");

  PageWindow* second = NewPage();
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->name, "Page #2");
  EXPECT_EQ(CountItems(graph_->menu, "Page #2"), 1);
  // The name field renames the page through the graph: the title and the menu item follow.
  GraphRenamePage(graph_, second, "Sketch");
  EXPECT_EQ(Title(second->window), std::string(graph_->name) + ":Sketch");
  EXPECT_EQ(CountItems(graph_->menu, "Sketch"), 1);
  EXPECT_STREQ(EditFieldText(second->nameField), "Sketch");
}

TEST_F(PageWindowTest, WithoutAPrinterThereIsNoPageAndTheAlertSaysWhy) {
  HostPrintersSetNoneForTest(true);
  EXPECT_EQ(GraphNewPage(graph_, 1), nullptr);
  Settle();
  EXPECT_EQ(graph_->pages.count, 0u);
  EXPECT_EQ(BusyCursorNesting(), 0);
  const std::vector<std::string> alerts = AlertTexts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], StringGetById(1820));
  EXPECT_EQ(CountItems(graph_->menu, "Page #1"), 0);
}

TEST_F(PageWindowTest, RelayoutSharesTheWindowBetweenToolbarPanePaletteAndBars) {
  PageWindow* page = NewPage();
  ASSERT_NE(page, nullptr);
  struct Case {
    int16_t width, height;
  };
  // Within the main window's content (the largest a window gets on the headless screen).
  const Case cases[] = {{520, 540}, {457, 389}, {613, 301}, {777, 213}, {333, 211}, {301, 553}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    SetContentSize(page, c.width, c.height);
    if (c.width == 457) Shot("page_457x389.png");
    ASSERT_EQ(page->window->geometry.contentWidth, c.width);
    ASSERT_EQ(page->window->geometry.contentHeight, c.height);
    const int16_t bar = page->vScroll->width, barH = page->hScroll->height;
    const int expectW = std::max(100, c.width - page->paletteColumn->width - bar - 8);
    const int expectH = std::max(100, c.height - barH - page->toolbar->height - 8);
    EXPECT_EQ(page->paneWidth, expectW);
    EXPECT_EQ(page->paneHeight, expectH);
    EXPECT_EQ(page->pane->width, expectW);
    EXPECT_EQ(page->pane->height, expectH);
    // The bars hug the pane, one pixel apart; the toolbar stands above it and the palette column right of it.
    EXPECT_EQ(page->vScroll->x, page->pane->x + expectW + 1);
    EXPECT_EQ(page->vScroll->y, page->pane->y);
    EXPECT_EQ(page->vScroll->height, expectH);
    EXPECT_EQ(page->hScroll->y, page->pane->y + expectH + 1);
    EXPECT_EQ(page->hScroll->x, page->pane->x);
    EXPECT_EQ(page->hScroll->width, expectW);
    EXPECT_GE(page->pane->y, page->toolbar->y + page->toolbar->height);
    EXPECT_GE(page->paletteColumn->x, page->vScroll->x + bar);
    if (expectW > 100 && expectH > 100) {
      // Nothing sticks out of the window while the pane is above its least size.
      EXPECT_LE(page->vScroll->x + bar, c.width);
      EXPECT_LE(page->hScroll->y + barH, c.height);
      EXPECT_LE(page->paletteColumn->x + page->paletteColumn->width, c.width);
    }
  }
}

TEST_F(PageWindowTest, FitOfALetterPageInTheFirstPaneIsFortyPercentAndShrinksTheWindow) {
  PageWindow* page = NewPage();
  ASSERT_NE(page, nullptr);
  UseLetter(page);
  ASSERT_EQ(page->setup->paper.right - page->setup->paper.left, 612);
  ASSERT_EQ(page->setup->paper.bottom - page->setup->paper.top, 792);
  SetContentSize(page, 300, 300);  // any size: the pane is put back to 250 x 400 below
  page->paneWidth = 250;
  page->paneHeight = 400;
  const int16_t palette = page->paletteColumn->width, bar = page->vScroll->width, barH = page->hScroll->height;
  SetContentSize(page, static_cast<int16_t>(250 + palette + bar + 8),
                 static_cast<int16_t>(400 + barH + page->toolbar->height + 8));
  ASSERT_EQ(page->paneWidth, 250);
  ASSERT_EQ(page->paneHeight, 400);
  PageWindowFit(page);
  EXPECT_DOUBLE_EQ(page->magnification, 0.4);
  EXPECT_DOUBLE_EQ(page->canvas.zoom, 0.4);
  EXPECT_EQ(PopupText(page->magnificationPopup), "40%");
  // 613 x 0.4 = 245 (or the toolbar's width) and 793 x 0.4 = 317.2, with 36 pixels to spare; the window
  // only shrinks.
  EXPECT_EQ(page->paneWidth, std::min(250, std::max<int>(245, page->toolbar->width) + 36));
  EXPECT_EQ(page->paneHeight, 400 - 46);
  // The paper is centred in the pane.
  const Rect16 paper = CanvasRectToWindow(&page->canvas, page->setup->paper);
  EXPECT_NEAR((paper.left + paper.right) / 2.0, page->pane->x + page->paneWidth / 2.0, 1.0);
  EXPECT_NEAR((paper.top + paper.bottom) / 2.0, page->pane->y + page->paneHeight / 2.0, 1.0);
}

TEST_F(PageWindowTest, MagnificationKeepsTheCentreAndListsTheCurrentValue) {
  PageWindow* page = NewPage();
  ASSERT_NE(page, nullptr);
  SetContentSize(page, 611, 523);
  PageSetMagnification(page, 1.0);
  ScrollBarSetPos(page->hScroll, 0);
  PageWindowSetScrollOffset(page, Point16{40, 130});
  struct Case {
    double m;
    const char* shown;
    int16_t entries;
  };
  const Case cases[] = {{2.0, "200%", 7}, {0.8, "80%", 8}, {0.25, "25%", 7}, {1.37, "137%", 8}, {4.0, "400%", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m);
    double x0, y0, x1, y1;
    CentrePoint(page, &x0, &y0);
    PageSetMagnification(page, c.m);
    CentrePoint(page, &x1, &y1);
    EXPECT_NEAR(x1, x0, 1.0 / c.m + 0.01);
    EXPECT_NEAR(y1, y0, 1.0 / c.m + 0.01);
    EXPECT_EQ(PopupText(page->magnificationPopup), c.shown);
    EXPECT_EQ(PopupMenuCount(page->magnificationPopup), c.entries);
  }
  // A damaged value is taken as 100 %.
  PageSetMagnification(page, std::nan(""));
  EXPECT_DOUBLE_EQ(page->magnification, 1.0);
  PageSetMagnification(page, -2);
  EXPECT_DOUBLE_EQ(page->magnification, 1.0);
}

TEST_F(PageWindowTest, ScrollBarsCoverThePageWithMarginsAndMoveTheCanvasOrigin) {
  PageWindow* page = NewPage();
  ASSERT_NE(page, nullptr);
  SetContentSize(page, 438, 511);
  // The margins are half the pane on each side, so any page scrolls; a page of no extent does not, in a pane of
  // odd size (twice its half is one short of it).
  PageSetMagnification(page, 1.0);
  ASSERT_EQ(page->paneWidth % 2, 1);
  const Rect16 kept = page->setup->pageRect;
  page->setup->pageRect = Rect16{0, 0, 0, 0};
  PageWindowRelayout(page);
  EXPECT_FALSE(page->hScroll->flags & ControlEnabled);
  page->setup->pageRect = kept;
  PageSetMagnification(page, 0.25);
  EXPECT_TRUE(page->hScroll->flags & ControlEnabled);
  EXPECT_TRUE(page->vScroll->flags & ControlEnabled);

  PageSetMagnification(page, 2.0);
  ASSERT_TRUE(page->hScroll->flags & ControlEnabled);
  ASSERT_TRUE(page->vScroll->flags & ControlEnabled);
  const Rect16 r = page->setup->pageRect;
  const int32_t marginX = PageScrollMargin(page->paneWidth, 0.5);
  const int32_t visibleX = static_cast<int32_t>(page->paneWidth * 0.5);
  EXPECT_EQ(ScrollBarMax(page->hScroll), (r.right - r.left) + 2 * marginX - visibleX);

  // Each action sets the position; the canvas origin follows by the position's change times the zoom.
  auto check = [&](ControlRecord* bar, bool horizontal, uint16_t part, int16_t value, int32_t expected) {
    const int16_t before = horizontal ? page->canvas.originX : page->canvas.originY;
    const int32_t from = ScrollBarPos(bar);
    auto* data = static_cast<ScrollBarData*>(bar->classData);
    ScrollBarHandlerFn handlers[] = {data->lineHandler, data->pageHandler, data->endHandler, data->thumbHandler};
    handlers[part](bar, part, value);
    EXPECT_EQ(ScrollBarPos(bar), expected);
    const int16_t after = horizontal ? page->canvas.originX : page->canvas.originY;
    EXPECT_NEAR(after - before, -(expected - from) * 2.0, 1.0);
  };
  for (bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    ControlRecord* bar = horizontal ? page->hScroll : page->vScroll;
    const int32_t max = ScrollBarMax(bar);
    check(bar, horizontal, 3, 100, 100);       // thumb
    check(bar, horizontal, 0, 1, 106);         // a line down
    check(bar, horizontal, 0, -1, 100);        // a line up
    check(bar, horizontal, 1, 1, 172);         // a page
    check(bar, horizontal, 1, -2, 28);         // two pages back
    check(bar, horizontal, 2, 1, max);         // the end
    check(bar, horizontal, 0, 1, max);         // held at the end
    check(bar, horizontal, 2, -1, 0);          // the start
    check(bar, horizontal, 1, -1, 0);          // held at the start
  }
  // The offset documents keep is the pane's position minus the canvas origin, both ways.
  PageWindowSetScrollOffset(page, Point16{-36, 75});
  EXPECT_EQ(PageWindowScrollOffset(page).h, -36);
  EXPECT_EQ(PageWindowScrollOffset(page).v, 75);
  EXPECT_EQ(page->canvas.originX, page->pane->x + 36);
}

// The printer dialogs, refused, counting who asked.
struct Dialogs {
  static bool Refuse(PrinterRecord* printer) {
    last = printer;
    ++calls;
    return false;
  }
  static inline PrinterRecord* last = nullptr;
  static inline int calls = 0;
};

TEST_F(PageWindowTest, PrintCommandsFollowTheGraphsPages) {
  Dialogs::calls = 0;
  PageSetDialogsForTest(Dialogs::Refuse, Dialogs::Refuse);
  const AppMenus* menus = AppMenusGet();
  // Each command alone: the alert it shows (none when it reached a page's dialog).
  auto alertOf = [&](MenuItem* item) {
    Choose(item);
    const std::vector<std::string> alerts = AlertTexts();
    CloseAlerts();
    return alerts.empty() ? std::string() : alerts[0];
  };

  // A view of the graph is the active window: it binds the commands to the graph.
  ViewWindow* view = NewPictureView(graph_);
  ASSERT_NE(view, nullptr);
  auto activateView = [&] {
    WindowSelect(view->window);
    Settle();
  };
  activateView();
  for (MenuItem* item : {menus->pageSetup, menus->print}) EXPECT_EQ(alertOf(item), StringListGet(432));
  EXPECT_EQ(Dialogs::calls, 0);

  PageWindow* first = NewPage();
  ASSERT_NE(first, nullptr);
  activateView();
  for (MenuItem* item : {menus->pageSetup, menus->print}) EXPECT_EQ(alertOf(item), "");
  EXPECT_EQ(Dialogs::calls, 2);
  EXPECT_EQ(Dialogs::last, first->printer);

  PageWindow* second = NewPage();
  ASSERT_NE(second, nullptr);
  activateView();
  for (MenuItem* item : {menus->pageSetup, menus->print}) EXPECT_EQ(alertOf(item), StringListGet(448));
  EXPECT_EQ(Dialogs::calls, 2);

  // An active page takes the commands itself, whatever the count; unbound, they are disabled.
  PageBindPrintMenu(&second->canvas);
  EXPECT_EQ(PageBoundCanvas(), &second->canvas);
  for (MenuItem* item : {menus->pageSetup, menus->print}) EXPECT_EQ(alertOf(item), "");
  EXPECT_EQ(Dialogs::calls, 4);
  EXPECT_EQ(Dialogs::last, second->printer);
  PageBindPrintMenu(nullptr);
  EXPECT_EQ(PageBoundCanvas(), nullptr);
  EXPECT_FALSE(menus->print->flags & MenuItemEnabled);
  GraphBindPrintMenu(nullptr);
  EXPECT_FALSE(menus->pageSetup->flags & MenuItemEnabled);
}

TEST_F(PageWindowTest, ActivatingAPageBindsItAndClosingItRemovesItFromTheGraph) {
  PageWindow* first = NewPage();
  PageWindow* second = NewPage();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  WindowSelect(first->window);
  Settle();
  EXPECT_EQ(PageBoundCanvas(), &first->canvas);
  EXPECT_EQ(AppCurrentGraph(), graph_);

  WindowRequestClose(first->window);
  Settle();
  ASSERT_EQ(graph_->pages.count, 1u);
  EXPECT_EQ(graph_->pages.items[0], second);
  EXPECT_EQ(CountItems(graph_->menu, "Page #1"), 0);
  EXPECT_NE(PageBoundCanvas(), &first->canvas);  // nothing is bound to the freed page
  // A graph window is still open: the graph stays. The last page takes the separator with it, and with
  // nothing else open the graph closes.
  RelationWindow* relation = GraphNewRelation(graph_);
  ASSERT_NE(relation, nullptr);
  const size_t before = MenuTexts(graph_->menu).size();
  WindowRequestClose(second->window);
  Settle();
  EXPECT_EQ(graph_->pages.count, 0u);
  EXPECT_EQ(MenuTexts(graph_->menu).size(), before - 2);
  EXPECT_EQ(AppOpenGraphCount(), 1);
  WindowRequestClose(relation->window);
  Settle();
  EXPECT_EQ(AppOpenGraphCount(), 0);
  graph_ = nullptr;
}

TEST_F(PageWindowTest, TheActiveViewPlacesItselfOnANewPageAndItsRemovalTakesThePicturesAway) {
  for (const char* keys : {"y=x", "y=x^2"}) {
    RelationWindow* win = GraphNewRelation(graph_);
    ASSERT_NE(win, nullptr);
    Type(win, keys);
  }
  ViewWindow* view = NewPictureView(graph_);
  ASSERT_NE(view, nullptr);
  WindowSelect(view->window);
  Settle();

  // A page the reader makes (flag 0) stays empty.
  PageWindow* quiet = NewPage(0);
  ASSERT_NE(quiet, nullptr);
  EXPECT_EQ(quiet->items->count, 0);
  WindowSelect(view->window);
  Settle();

  PageWindow* page = NewPage(1);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(CountKind(page, &ViewPictureItemKind), 1);
  EXPECT_EQ(CountKind(page, &FormulaItemKind), 2);
  Rect16 picture, equations;
  ViewPlaceOnPage(PageLayoutRect(page), &picture, &equations);
  for (uint16_t i = 0; i < page->items->count; ++i) {
    const CanvasItem* item = page->items->items[i];
    const Rect16 part = item->kind == &ViewPictureItemKind ? picture : equations;
    SCOPED_TRACE(i);
    EXPECT_GE(item->bounds.left, part.left - 1);
    EXPECT_LE(item->bounds.right, part.right + 1);
    EXPECT_GE(item->bounds.top, part.top - 1);
    EXPECT_LE(item->bounds.bottom, part.bottom + 1);
  }
  Shot("page_with_view.png");

  // The page window is now in front: the view's placement is no longer registered.
  PageWindow* later = NewPage(1);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->items->count, 0);

  // A second page with the picture; the view's removal deletes the pictures on every page.
  PagePlaceView(later, view);
  ASSERT_EQ(CountKind(later, &ViewPictureItemKind), 1);
  GraphDeleteView(view);
  Settle();
  EXPECT_EQ(CountKind(page, &ViewPictureItemKind), 0);
  EXPECT_EQ(CountKind(later, &ViewPictureItemKind), 0);
  EXPECT_EQ(CountKind(page, &FormulaItemKind), 2);
}

TEST_F(PageWindowTest, ThePageToolsActOnTheirPageThroughTheOpsTable) {
  PageWindow* page = NewPage();
  ASSERT_NE(page, nullptr);
  ItemCanvas* canvas = &page->canvas;
  const int16_t paneBefore = page->paneWidth;

  // Margins: its panel goes into the palette column (the pane gives way), the pane shows the handles, and a
  // typed value sets the page's margin.
  CanvasSelectTool(canvas, ToolMargins);
  ASSERT_NE(canvas->settingsPanel, nullptr);
  EXPECT_TRUE(ControlIsWithin(canvas->settingsPanel, page->paletteColumn));
  EXPECT_TRUE(PagePaneHandlesShown(page->pane));
  EXPECT_EQ(page->paneWidth,
            std::max(100, page->window->geometry.contentWidth - page->paletteColumn->width - page->vScroll->width - 8));
  EXPECT_LE(page->paneWidth, paneBefore);
  struct Field {
    int16_t field;
    const char* text;
    int16_t Rect16::*side;
    int16_t expected;
  };
  const Field fields[] = {{0, "1", &Rect16::left, 72}, {1, "0.5", &Rect16::right, 36}, {2, "1.25", &Rect16::top, 90},
                          {3, "0.25", &Rect16::bottom, 18}};
  for (const Field& f : fields) {
    SCOPED_TRACE(f.text);
    MarginsToolSetFieldText(canvas, f.field, f.text);
    EXPECT_EQ(page->setup->margins.*f.side, f.expected);
  }
  CanvasSelectTool(canvas, ToolSelect);
  EXPECT_FALSE(PagePaneHandlesShown(page->pane));

  // Resolution: the printer refuses every change, so the stored pair stays the printer's own.
  CanvasSelectTool(canvas, ToolResolution);
  const int16_t rx = page->setup->resolutionX, ry = page->setup->resolutionY;
  ResolutionToolStep(canvas, 1);
  EXPECT_EQ(page->setup->resolutionX, rx);
  EXPECT_EQ(page->setup->resolutionY, ry);

  // Page Size: a drag moves the printer page and the pinned items with it; the others stay.
  CanvasSelectTool(canvas, ToolPageSize);
  CanvasItem* loose = CanvasNewItem(canvas, &BoxItemKind, Point16{100, 100});
  CanvasItem* pinned = CanvasNewItem(canvas, &BoxItemKind, Point16{200, 200});
  CanvasPinItem(canvas, pinned);
  const Rect16 looseBefore = loose->bounds, pinnedBefore = pinned->bounds, paperBefore = page->setup->paper;
  PageDragBegin(canvas, Point16{50, 50});
  EXPECT_TRUE(PagePanePrintableShown(page->pane));  // shown for the drag
  PageDragStep(canvas, Point16{62, 41});
  PageDragEnd(canvas);
  EXPECT_FALSE(PagePanePrintableShown(page->pane));
  EXPECT_EQ(loose->bounds.left, looseBefore.left);
  EXPECT_EQ(pinned->bounds.left, pinnedBefore.left + 12);
  EXPECT_EQ(pinned->bounds.top, pinnedBefore.top - 9);
  EXPECT_EQ(page->setup->paper.left, paperBefore.left + 12);
  EXPECT_EQ(page->setup->paper.top, paperBefore.top - 9);
  CanvasSelectTool(canvas, ToolSelect);
}

}  // namespace

#include "controls/container_ops.h"
#include "controls/stack_box.h"

namespace {

// Every control of a panel lies inside its box and inside the window's content.
void ExpectInside(ControlRecord* c, const WinGeometry& window) {
  if (c->cls != StackBox) return;
  for (uint32_t i = 0; i < ContainerChildCount(c); ++i) {
    ControlRecord* child = ContainerChild(c, i);
    SCOPED_TRACE(i);
    EXPECT_GE(child->x, c->x);
    EXPECT_LE(child->x + child->width, c->x + c->width);
    EXPECT_LE(child->x + child->width, window.contentWidth);
    EXPECT_LE(child->y + child->height, window.contentHeight);
    ExpectInside(child, window);
  }
}

// The tools' panels (the Text panel nests a row in a column in a row) are shown whole: the window widens for
// one that does not fit beside the least pane, and keeps its width for a narrower one.
TEST_F(PageWindowTest, EachToolsPanelIsShownWholeBesideThePane) {
  PageWindow* page = NewPage();
  ASSERT_NE(page, nullptr);
  const int16_t width = page->window->geometry.contentWidth;
  for (int16_t tool : {ToolText, ToolFormula, ToolLine, ToolArrow, ToolBox, ToolViewPicture, ToolMargins,
                       ToolPageSize, ToolResolution}) {
    SCOPED_TRACE(tool);
    CanvasSelectTool(&page->canvas, tool);
    Settle();
    ControlRecord* panel = page->canvas.settingsPanel;
    ASSERT_NE(panel, nullptr);
    ExpectInside(page->root, page->window->geometry);
    EXPECT_GE(page->paneWidth, 100);
    EXPECT_GE(page->window->geometry.contentWidth, width);
  }
}

}  // namespace

#include "app/formula_item.h"
#include "host/window/headless_backend.h"

namespace {

// With the Select tool, a click on an item of a page picks it and a second click elsewhere drops it, through
// the window system's own pointer events at the page's first magnification.
TEST_F(PageWindowTest, AClickWithTheSelectToolPicksAnItemOnThePage) {
  PageWindow* page = NewPage();
  ASSERT_NE(page, nullptr);
  CanvasItem* item = FormulaItemPlace(&page->canvas, Point16{200, 300}, 24, 0, "x+1");
  ASSERT_NE(item, nullptr);
  CanvasSelectTool(&page->canvas, ToolSelect);
  Settle();
  const Rect16 r = CanvasRectToWindow(&page->canvas, item->bounds);
  const WinGeometry& g = page->window->geometry;
  const int32_t x = g.contentX + (r.left + r.right) / 2, y = g.contentY + (r.top + r.bottom) / 2;
  HostHeadlessMouseMove(x - 2, y - 2);
  Settle();
  HostHeadlessMouseMove(x, y);
  Settle();
  EXPECT_EQ(page->canvas.active, 1);
  HostHeadlessMouseButton(0, true, x, y);
  HostHeadlessMouseButton(0, false, x, y);
  Settle();
  EXPECT_EQ(page->canvas.selection, item);
}

}  // namespace

#include "app/formula_window.h"

namespace {

// A formula made with the Formula tool and its window's Ok is the page's selection, shown with its handles on
// the screen as a full repaint draws them.
TEST_F(PageWindowTest, ANewFormulaIsPickedAfterOkWithItsHandlesOnTheScreen) {
 for (bool overPicture : {false, true}) {
  SCOPED_TRACE(overPicture);
  PageWindow* page = NewPage();
  ASSERT_NE(page, nullptr);
  if (overPicture) {
    ViewWindow* view = NewPictureView(graph_);
    ASSERT_NE(view, nullptr);
    CanvasItem* picture = ViewItemPlace(&page->canvas, Point16{0, 0}, 20.0, view);
    ASSERT_NE(picture, nullptr);
    WindowSelect(page->window);
    Settle();
  }
  CanvasSelectTool(&page->canvas, ToolFormula);
  Settle();
  const WinGeometry& g = page->window->geometry;
  // The middle of the pane (the tool's panel takes room from it), on the paper.
  const int32_t x = g.contentX + page->pane->x + page->pane->width / 2;
  const int32_t y = g.contentY + page->pane->y + page->pane->height / 2;
  HostHeadlessMouseMove(x - 2, y - 2);
  Settle();
  HostHeadlessMouseMove(x, y);
  Settle();
  HostHeadlessMouseButton(0, true, x, y);
  HostHeadlessMouseButton(0, false, x, y);
  Settle();
  ASSERT_NE(FormulaWindowCurrent(), nullptr);
  ASSERT_EQ(page->items->count, overPicture ? 2 : 1);
  CanvasItem* item = page->items->items[page->items->count - 1];
  FormulaWindowOk();
  Settle();
  EXPECT_EQ(FormulaWindowCurrent(), nullptr);
  EXPECT_EQ(page->canvas.selection, item);
  EXPECT_EQ(page->canvas.toolType, ToolSelect);
  HostHeadlessMouseMove(5, 5);  // away from the page
  Settle();
  HostDisplayFlush();
  auto around = [&] {
    const Rect16 r = CanvasRectToWindow(&page->canvas, item->bounds);
    std::vector<HostColor> pixels;
    for (int32_t v = r.top - 6; v <= r.bottom + 6; ++v)
      for (int32_t h = r.left - 6; h <= r.right + 6; ++h)
        pixels.push_back(HostSurfaceGetPixel(HostScreen()->surface, g.contentX + h, g.contentY + v));
    return pixels;
  };
  const std::vector<HostColor> shown = around();
  WinInvalidateAll(page->window);
  Settle();
  HostDisplayFlush();
  EXPECT_EQ(shown, around());
 }
}

}  // namespace
