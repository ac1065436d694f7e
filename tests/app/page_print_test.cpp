/*
 * Prints pages of canvas items through PagePrint or PageDrawForPrinter and checks what reaches the
 * paper, the alerts and the status record. The drawing tests count ink in a mono port, while the
 * job tests print to the PDF file of the fixture, whose Printer() must run first because it also
 * makes setup_. Failures are injected by step, and cancelling happens inside the status hook, in
 * the middle of PagePrint. The last test renders the PDF back to pixels and compares it with the
 * canvas drawn at the same scale.
 */
#include "app/page_print.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/box_item.h"
#include "app/line_item.h"
#include "app/page_setup.h"
#include "graphing/graph_scheduler.h"
#include "host/printing/device_mode.h"
#include "host/printing/printer_dc.h"
#include "host/printing/printers.h"
#include "platform/printing/print_job.h"
#include "platform/printing/printer_record.h"
#include "tests/app/page_print_fixture.h"
#include "tests/pdf_tools.h"

namespace {

class PagePrintTest : public PagePrintFixture {
 protected:
  // The item is created at the rect's top left corner, then the whole rect is written over its
  // data, so the size does not depend on what creation chose. The canvas keeps the item; the
  // pointer is only for selecting it.
  CanvasItem* Box(Rect16 rect, uint16_t thickness) {
    CanvasItem* box = CanvasNewItem(&canvas_, &BoxItemKind, Point16{rect.left, rect.top});
    auto* d = static_cast<BoxItemData*>(box->data);
    d->rect = rect;
    BoxItemSetThickness(&canvas_, box, thickness);
    return box;
  }
  // A fake page: printable origin at page point (0, 0).
  static PageSetup FakeSetup(int16_t w, int16_t h) {
    PageSetup s{};
    // Rect16 takes top, left, bottom, right, so h comes before w here. The paper reaches 18 units
    // past the printable area on each side: 200 by 200 gives a paper from -18 to 218.
    s.paper = Rect16{-18, -18, static_cast<int16_t>(h + 18), static_cast<int16_t>(w + 18)};
    s.printable = Rect16{0, 0, h, w};
    return s;
  }
};

TEST_F(PagePrintTest, EachAxisFollowsItsOwnResolutionAndNoHandlesArePrinted) {
  CanvasItem* box = Box(Rect16{1, 1, 72, 72}, 1);  // 74 units with its frame: page units 0 to 73
  PageSetup setup = FakeSetup(200, 200);
  struct Case {
    int16_t rx, ry;
  };
  for (Case c : {Case{300, 600}, Case{600, 300}, Case{300, 300}, Case{72, 144}}) {
    SCOPED_TRACE(testing::Message() << c.rx << " x " << c.ry);
    if (port_) BmpFree(port_), port_ = nullptr;
    // The port holds 100 page units on each axis, enough for the 74 of the box. At 300 by 600 that
    // is 416 by 833 pixels, and the box should end near 308 across and 617 down.
    auto w = static_cast<int16_t>(100 * c.rx / 72), h = static_cast<int16_t>(100 * c.ry / 72);
    MonoPort(w, h);
    CanvasSelectItem(&canvas_, box);
    PageDrawForPrinter(&canvas_, &setup, c.rx, c.ry, w, h);
    int16_t top, bottom, left, right;
    InkExtent(&top, &bottom, &left, &right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_NEAR(right + 1, 74.0 * c.rx / 72, 2);
    EXPECT_NEAR(bottom + 1, 74.0 * c.ry / 72, 3);
    int32_t selected = InkCount();
    CanvasDropSelection(&canvas_);
    // The port is wiped before the second drawing. Otherwise the first drawing's ink would remain,
    // and the two counts would agree even if handles had been printed with the selection.
    PortUseStyle(StyleInverse);
    DrawRectFill(Rect16{0, 0, h, w});
    PortUseStyle(StyleStandard);
    PageDrawForPrinter(&canvas_, &setup, c.rx, c.ry, w, h);
    EXPECT_EQ(InkCount(), selected);  // the selection's handles are the page's, not the paper's
  }
  EXPECT_EQ(canvas_.selection, nullptr);
}

TEST_F(PagePrintTest, EachFailingStepGivesItsAlertAndGraphingResumes) {
  ASSERT_NE(Printer(), nullptr);
  Box(Rect16{100, 100, 200, 200}, 2);
  // The pause count is compared with its value before printing, not with zero, so the test holds
  // whatever the fixture has already paused.
  const uint16_t paused = GraphSchedulerState()->pauseCount;
  struct Case {
    HostPrintStep step;
    HostPrintError error;
    const char* start;
  };
  const Case cases[] = {
      {HostPrintStep::StartDoc, static_cast<HostPrintError>(28), "The printer is out of paper."},
      {HostPrintStep::StartPage, static_cast<HostPrintError>(62), "No space to store temporary printer files."},
      {HostPrintStep::EndPage, static_cast<HostPrintError>(8), "Memory exhausted during printing."},
      {HostPrintStep::EndDoc, static_cast<HostPrintError>(61), "The printer queue is full."},
      {HostPrintStep::EndDoc, HostPrintErrorFile, "Unknown printing error (error code #"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // The failure strikes one job only: nothing resets it, yet the print after the loop has to
    // succeed.
    HostPrintFailNextForTest(c.step, c.error);
    EXPECT_FALSE(PagePrint(&canvas_, setup_, printer_, "Page #1"));
    EXPECT_EQ(GraphSchedulerState()->pauseCount, paused);
    std::vector<std::string> alerts = AlertTexts();
    ASSERT_EQ(alerts.size(), 1u);
    // Searching backwards from position 0 makes this a prefix test. The last case needs that,
    // since its expected text stops just before the error number.
    EXPECT_EQ(alerts[0].rfind(c.start, 0), 0u) << alerts[0];
    EXPECT_FALSE(PrintStatusGet()->shown);  // closed at once after a failed job
    // Alerts left open would be counted again in the next round, where exactly one is expected.
    CloseAlerts();
  }
  EXPECT_TRUE(PagePrint(&canvas_, setup_, printer_, "Page #1"));
  EXPECT_EQ(GraphSchedulerState()->pauseCount, paused);
  EXPECT_TRUE(PrintStatusGet()->done);
  EXPECT_STREQ(PrintStatusGet()->lines[1], "The document has been successfully printed.");
  // No alert: the only modal window is the status window, open until its Ok.
  EXPECT_EQ(AlertTexts(), (std::vector<std::string>{"Printing Document", "The document has been successfully printed."}));
  EXPECT_TRUE(std::filesystem::exists(Output()));
}

TEST_F(PagePrintTest, CancelTwiceSendsOneAbort) {
  ASSERT_NE(Printer(), nullptr);
  Box(Rect16{100, 100, 200, 200}, 2);
  const uint16_t paused = GraphSchedulerState()->pauseCount;
  const int32_t aborts = HostPrintAbortCountForTest();
  PrintStatusSetChangedHook([] {
    const PrintStatus* s = PrintStatusGet();
    // The hook runs for other status changes too, so it acts only on the message shown while the
    // page is printing. The second cancel comes straight after the first, with PagePrint still on
    // the stack.
    if (s->lines[1] && std::string(s->lines[1]).rfind("Cleanly printing", 0) == 0) {
      EXPECT_EQ(std::string(s->lines[1]), "Cleanly printing \"Page #1\".");
      PrintStatusCancel();
      PrintStatusCancel();
    }
  });
  EXPECT_FALSE(PagePrint(&canvas_, setup_, printer_, "Page #1"));
  // Only the difference counts, as the counter may already hold aborts from earlier tests.
  EXPECT_EQ(HostPrintAbortCountForTest() - aborts, 1);
  EXPECT_EQ(GraphSchedulerState()->pauseCount, paused);
  std::vector<std::string> alerts = AlertTexts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "The current print job has been successfully aborted.");
  EXPECT_FALSE(std::filesystem::exists(Output()));
  CloseAlerts();
}

TEST_F(PagePrintTest, APageNamedWithDirectivesIsShownAsItStands) {
  ASSERT_NE(Printer(), nullptr);
  PrintStatusSetChangedHook([] {
    const PrintStatus* s = PrintStatusGet();
    // The page name is full of percent signs. Were it used as a format string, it would ask for
    // arguments that do not exist or lose some of its signs; it has to arrive unchanged between
    // the quotes.
    if (s->lines[1] && std::string(s->lines[1]).rfind("Cleanly", 0) == 0)
      EXPECT_EQ(std::string(s->lines[1]), "Cleanly printing \"%s% %d% %%%\".");
  });
  EXPECT_TRUE(PagePrint(&canvas_, setup_, printer_, "%s% %d% %%%"));
}

// The printed PDF, rasterised at the printer's resolution, against the canvas drawn at resolution / 72 into a
// bitmap of the paper's size.
TEST_F(PagePrintTest, ThePdfMatchesTheCanvasDrawnAtThePrintersScale) {
  if (!PdfToolsPresent()) GTEST_SKIP() << "poppler-utils are not installed";
  ASSERT_NE(Printer(), nullptr);
  ViewWindow* view = NewPictureView(graph_);
  ASSERT_NE(view, nullptr);
  Box(Rect16{60, 60, 260, 200}, 3);
  CanvasItem* line = CanvasNewItem(&canvas_, &LineItemKind, Point16{300, 80});
  static_cast<LineItemData*>(line->data)->end = Point16{500, 300};
  LineItemRebuild(line);
  LineItemSetThickness(&canvas_, line, 3);
  CanvasItem* arrow = CanvasNewItem(&canvas_, &ArrowItemKind, Point16{300, 400});
  static_cast<ArrowItemData*>(arrow->data)->end = Point16{520, 330};
  ArrowItemRebuild(arrow);
  CanvasItem* text = CanvasNewItem(&canvas_, &TextItemKind, Point16{150, 400});
  TextItemSetText(&canvas_, text, "A page of items");
  FormulaItemPlace(&canvas_, Point16{200, 520}, 30, 4, "y=x^2");
  ViewItemPlace(&canvas_, Point16{420, 600}, 3, view);
  CanvasSelectItem(&canvas_, text);
  ASSERT_TRUE(PagePrint(&canvas_, setup_, printer_, "Page #1"));

  // One resolution serves both axes because the canvas has a single zoom. The comparison therefore
  // needs a printer whose two resolutions are equal.
  const int16_t res = printer_->resolutionX;
  const double s = res / 72.0;
  const GreyImage image = PdfRenderPage(Output(), 1, res);
  auto paperW = static_cast<int16_t>(image.width), paperH = static_cast<int16_t>(image.height);
  MonoPort(paperW, paperH);
  ItemCanvas copy;
  // Zoom and origin are set on a copy, so canvas_ keeps its own.
  CanvasCopyForDrawing(&canvas_, &copy);
  // Page units are 72 to the inch, so this zoom makes one canvas pixel one printer pixel. The
  // origin then puts the paper's corner at pixel 0: a paper.left of -18 at 300 dpi would give 75.
  CanvasSetZoom(&copy, s);
  CanvasSetOrigin(&copy, Point16{static_cast<int16_t>(-(setup_->paper.left * res) / 72),
                                 static_cast<int16_t>(-(setup_->paper.top * res) / 72)});
  CanvasDrawRect(&copy, Rect16{0, 0, paperH, paperW});
  // The printable area in paper pixels.
  Rect16 pr = printer_->printable, pp = printer_->paper;
  // Printer rects are measured from the printable corner, so the paper's left and top are zero or
  // negative. Negated, they are where the printable area starts in the image: -75 gives column 75.
  int32_t ox = -pp.left, oy = -pp.top;
  // Tolerance: an edge may lie one printer pixel away (the print page's raster rounds some rectangle edges the
  // other way than a bitmap port does); every differing pixel must have the PDF's value beside it.
  auto nearby = [&](int32_t x, int32_t y, bool want) {
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        if (BmpTestPixel(port_, static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy)) == want) return true;
    return false;
  };
  // A differing pixel counts in mismatched, and also in far when no drawn pixel around it has the
  // PDF's value. So far must be zero, while one-pixel edge shifts may add up to a twentieth of the
  // ink.
  int32_t mismatched = 0, ink = 0, far = 0;
  for (int32_t y = oy; y < oy + pr.bottom && y < image.height; ++y)
    for (int32_t x = ox; x < ox + pr.right && x < image.width; ++x) {
      bool pdf = image.At(x, y) < 128;
      bool drawn = BmpTestPixel(port_, static_cast<int16_t>(x), static_cast<int16_t>(y));
      ink += drawn;
      mismatched += pdf != drawn;
      far += pdf != drawn && !nearby(x, y, pdf);
    }
  // Two blank pages would match perfectly; this makes sure that there was something to compare.
  EXPECT_GT(ink, 10000);
  EXPECT_EQ(far, 0);
  EXPECT_LT(mismatched, ink / 20) << "of " << ink << " ink pixels";
}

}  // namespace
