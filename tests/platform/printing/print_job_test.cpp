/*
 * Prints whole jobs into the fixture's folder and checks what each one leaves behind: the PDF, the
 * error code, the count of aborts, the live memory and the current port. Control runs from
 * PrintBeginJob through begin and end of each page to PrintEndJob, either by the fixture's
 * PrintPages or step by step where a test has to act in the middle of a page. Failures come from
 * host hooks that are armed just before the job. The abort, full disk and cancel tests print once
 * more with the same record, to show that a failed job does not block the next.
 */
#include "platform/printing/print_job.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "pdf_tools.h"
#include "platform/graphics/draw_context.h"
#include "platform/memory/memory.h"
#include "print_fixture.h"

namespace {

using PrintJob = PrintTest;

TEST_F(PrintJob, SystemErrorsBecomeTheCodesThePagesReport) {
  struct Case {
    uint32_t systemError;
    int16_t code;
  };
  // Two different numbers, HostPrintErrorFile and the arbitrary 12345, share code 11.
  const Case cases[] = {
      {8, 5}, {14, 5}, {28, 12}, {54, 9}, {61, 13}, {62, 2}, {63, 1}, {HostPrintErrorFile, 11}, {12345, 11},
  };
  PrinterRecord* printer = PdfPrinter(HostPaperA5);
  ASSERT_NE(printer, nullptr);
  for (HostPrintStep step : {HostPrintStep::StartDoc, HostPrintStep::EndPage, HostPrintStep::EndDoc}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step)) + ": system error " + std::to_string(c.systemError));
      // Armed anew for each of the 27 jobs (3 steps by 9 errors), all on one printer record. After
      // a failed page PrintPages still calls PrintEndJob, so the code read below must survive the
      // end of the job.
      HostPrintFailNextForTest(step, static_cast<HostPrintError>(c.systemError));
      EXPECT_FALSE(PrintPages(printer, 1, Rect16{10, 10, 20, 20}));
      EXPECT_EQ(PrintErrorCode(), c.code);
      // The system error is kept as a signed 16-bit number, so only its low half is compared.
      EXPECT_EQ(PrintLastSystemError(), static_cast<int16_t>(c.systemError & 0xFFFF));
      // Holds for EndDoc too, where the page has already been printed.
      EXPECT_FALSE(std::filesystem::exists(Output()));
    }
  }
}

TEST_F(PrintJob, ThePdfFileHasPagesOfThePapersSizeWithTheDrawingInPlace) {
  if (!PdfToolsPresent()) GTEST_SKIP() << "poppler-utils are not installed";
  PrinterRecord* printer = PdfPrinter(HostPaperA4);
  ASSERT_NE(printer, nullptr);
  // The rectangle is given in device pixels, so the inches below are right only at 300 per inch.
  ASSERT_EQ(printer->resolutionX, 300);
  // A rectangle one inch from the printable origin, an inch wide and half an inch high.
  ASSERT_TRUE(PrintPages(printer, 2, Rect16{300, 300, 450, 600}));
  // The job made a page port current; afterwards drawing must go to the main window again.
  EXPECT_EQ(PortCurrent(), &MainPortPeek()->port);
  const PdfInfo info = PdfInfoOf(Output());
  EXPECT_EQ(info.pages, 2);
  EXPECT_NEAR(info.width, 595.28, 0.01);
  EXPECT_NEAR(info.height, 841.89, 0.01);
  // Both pages are measured, so an offset that carried over from page one to page two would show.
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    const GreyImage image = PdfRenderPage(Output(), page, 300);
    ASSERT_NEAR(image.width, 2480, 1);  // the renderer rounds the page's 2480.3 pixels up
    ASSERT_NEAR(image.height, 3508, 1);
    // The ink's bounds, against the rectangle's pixels 300..599 across and 300..449 down, within a pixel.
    int left = image.width, top = image.height, right = -1, bottom = -1;
    // The bounds start inside out (left at the width, right at -1), so a page without ink fails
    // the checks instead of passing by chance. Rendering at 300 per inch makes one image pixel of
    // one printer pixel; the rectangle's right 600 and bottom 450 are exclusive, hence 599 and
    // 449.
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (image.At(x, y) < 128) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    EXPECT_NEAR(left, 300, 1);
    EXPECT_NEAR(top, 300, 1);
    EXPECT_NEAR(right, 599, 1);
    EXPECT_NEAR(bottom, 449, 1);
  }
  EXPECT_EQ(Files(), std::set<std::string>{"out.pdf"});
}

TEST_F(PrintJob, AfterAnAbortEveryStepRefusesAndTheCodeIsCancelled) {
  PrinterRecord* printer = PdfPrinter(HostPaperA5);
  ASSERT_NE(printer, nullptr);
  // The counter is not reset between tests, so it is compared with its value at the start.
  const int32_t aborts = HostPrintAbortCountForTest();
  // Taken before the job begins, so that whatever the job allocates must be gone at the end.
  const uint32_t live = MemLiveBytes();
  ASSERT_TRUE(PrintBeginJob(printer));
  ASSERT_TRUE(PrintBeginPage());
  EXPECT_EQ(PortCurrent()->kind, PortKindPrintPage);
  EXPECT_EQ(PrintAbortProc(printer->context, 0), 1);  // go on
  EXPECT_EQ(PrintAbortProc(printer->context, 5), 0);  // a code from the driver stops it
  EXPECT_TRUE(PrintAbortJob());
  EXPECT_EQ(PrintAbortProc(printer->context, 0), 0);  // cancelled: stop
  EXPECT_FALSE(PrintAbortJob());  // no second abort
  // An abort does not close the job: the page steps refuse, and PrintEndJob is still called once,
  // returns false and keeps code 1.
  EXPECT_FALSE(PrintEndPage());
  EXPECT_FALSE(PrintBeginPage());
  EXPECT_EQ(PrintErrorCode(), 1);
  EXPECT_FALSE(PrintEndJob());
  EXPECT_EQ(PrintErrorCode(), 1);
  EXPECT_EQ(HostPrintAbortCountForTest(), aborts + 1);
  EXPECT_NE(PortCurrent()->kind, PortKindPrintPage);
  EXPECT_EQ(MemLiveBytes(), live);  // the page port is freed
  EXPECT_FALSE(PrintEndJob());      // ended once
  EXPECT_FALSE(PrintAbortJob());
  EXPECT_TRUE(Files().empty());

  // A new job starts without the cancelled state of the last one.
  EXPECT_TRUE(PrintPages(printer, 1, Rect16{10, 10, 20, 20}));
  EXPECT_TRUE(std::filesystem::exists(Output()));
}

TEST_F(PrintJob, AFullDiskGivesNoSpoolSpaceAndLeavesTheOldFileByteForByte) {
  PrinterRecord* printer = PdfPrinter(HostPaperA5);
  ASSERT_NE(printer, nullptr);
  const std::string old = "%PDF-1.4 an older document\n";
  WriteFile(Output(), old);
  const uint32_t live = MemLiveBytes();
  // The failed write surfaces as system error 62, which becomes code 2 as in the table of the
  // first test.
  PdfStreamFailNextWriteForTest(ENOSPC);
  EXPECT_FALSE(PrintPages(printer, 2, Rect16{10, 10, 20, 20}));
  EXPECT_EQ(PrintErrorCode(), 2);
  EXPECT_EQ(PrintLastSystemError(), 62);
  // The job must not touch the existing file before it has succeeded, and the next line shows that
  // no partial file stays beside it.
  EXPECT_EQ(ReadFile(Output()), old);
  EXPECT_EQ(Files(), std::set<std::string>{"out.pdf"});
  EXPECT_EQ(MemLiveBytes(), live);

  // The hook failed one write only, so the same job now goes through and replaces the old file.
  EXPECT_TRUE(PrintPages(printer, 2, Rect16{10, 10, 20, 20}));
  EXPECT_NE(ReadFile(Output()), old);
}

// The print-status window's stand-in: a small modal window whose click cancels the job.
struct CancelWindow {
  // The handler is a plain function without data of its own, so the counts are static and the test
  // resets them.
  static inline int clicks = 0;
  static inline int cancels = 0;
  static void MouseDown(WindowRecord*, uint16_t, int16_t, int16_t) {
    ++clicks;
    // Counts only the aborts that were accepted; a click after the job has ended raises clicks
    // alone.
    if (PrintAbortJob()) ++cancels;
  }
};

TEST_F(PrintJob, ACancelClickedWhileAPageIsWrittenEndsTheJobOnce) {
  PrinterRecord* printer = PdfPrinter(HostPaperA4);
  ASSERT_NE(printer, nullptr);
  WindowRecord* status = WindowCreateAt(nullptr, "Printing", WindowFlagModal, 300, 200, 200, 80);
  status->handlers[WindowSlotMouseDown] = reinterpret_cast<WindowHandlerFn>(&CancelWindow::MouseDown);
  WindowShowFront(status);
  const HostPoint cancel = ScreenOf(status, 100, 40);
  HostHeadlessMouseMove(cancel.x, cancel.y);
  Settle();
  // Reset after Settle, so that events from showing the window and moving the mouse do not count.
  CancelWindow::clicks = CancelWindow::cancels = 0;
  // Switched off again before the last job; TearDown does it too, in case an assertion ends the
  // test early.
  HostPrintTickEveryCallForTest(true);
  const int32_t aborts = HostPrintAbortCountForTest();

  ASSERT_TRUE(PrintBeginJob(printer));
  ASSERT_TRUE(PrintBeginPage());
  PortUseStyle(StyleStandard);
  DrawRectFillXY(300, 300, 600, 450);
  // Two clicks wait while the page is written: the first is taken by the abort procedure and cancels.
  for (int i = 0; i < 2; ++i) {
    HostHeadlessMouseButton(0, true, cancel.x, cancel.y);
    HostHeadlessMouseButton(0, false, cancel.x, cancel.y);
  }
  EXPECT_FALSE(PrintEndPage());
  // The second click must still be waiting: once the job is cancelled, the first click has done
  // its work and no more are taken.
  EXPECT_EQ(CancelWindow::clicks, 1);
  EXPECT_EQ(CancelWindow::cancels, 1);
  EXPECT_EQ(PrintErrorCode(), 1);
  EXPECT_EQ(HostPrintAbortCountForTest(), aborts + 1);
  EXPECT_FALSE(PrintEndJob());
  // The second click comes after: it sends no second abort.
  Settle();
  EXPECT_EQ(CancelWindow::clicks, 2);
  EXPECT_EQ(CancelWindow::cancels, 1);
  EXPECT_EQ(HostPrintAbortCountForTest(), aborts + 1);
  // The refused second abort leaves the code of the ended job alone.
  EXPECT_EQ(PrintErrorCode(), 1);
  EXPECT_TRUE(Files().empty());

  HostPrintTickEveryCallForTest(false);
  EXPECT_TRUE(PrintPages(printer, 1, Rect16{10, 10, 20, 20}));
  EXPECT_EQ(Files(), std::set<std::string>{"out.pdf"});
  WindowDestroy(status);
}

}  // namespace
