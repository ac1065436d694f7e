/*
 * Prints through a private CUPS server and checks what arrives there. Each CupsPrinting test
 * starts the server in its own folder, takes the default printer, which is then the server's
 * queue, and sends jobs or works the dialogs. Afterwards it asks the server for its jobs and their
 * PDF files. One test without the fixture points the host at a socket that does not exist and sees
 * what is left. The hook and the window handler are plain functions, so they share counters and a
 * click position with their test through globals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "host/printing/cups_queues.h"
#include "host/printing/print_dialogs.h"
#include "host/printing/print_dialog_choices.h"
#include "host/printing/printers.h"
#include "pdf_tools.h"
#include "platform/printing/print_dialogs.h"
#include "print_fixture.h"
#include "private_cupsd.h"

namespace {

class CupsPrinting : public PrintTest {
 protected:
  // GTEST_SKIP returns from SetUp and skips the test body, but TearDown still runs, so Stop is
  // then called for a server that was never started.
  void SetUp() override {
    PrintTest::SetUp();
    const std::string missing = PrivateCupsd::Missing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    ASSERT_TRUE(cupsd_.Start(root_, root_ / "cups.sock"));
  }
  // The hook is cleared here as well as in the test, because a failed assertion can end the test
  // early and a later job would then still click. The server stops before the base class tears
  // down, since its socket lies in the test's folder.
  void TearDown() override {
    CupsSetJobMadeHookForTest(nullptr);
    cupsd_.Stop();
    PrintTest::TearDown();
  }

  // Returns the printer names in list order and, as a side effect, sets defaultName_, so call it
  // before reading that field. A default index of -1 gives an empty name. The names are copied
  // into strings before the list that holds them is freed.
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    HostPrinterList* list = HostPrintersList();
    for (int32_t i = 0; i < HostPrinterListCount(list); ++i) names.push_back(HostPrinterListName(list, i));
    defaultName_ = HostPrinterListDefault(list) >= 0 ? HostPrinterListName(list, HostPrinterListDefault(list)) : "";
    HostPrinterListFree(list);
    return names;
  }

  PrivateCupsd cupsd_;
  std::string defaultName_;
};

TEST(CupsPrintersWithoutAServer, OnlyThePdfFileIsListedAndIsTheDefault) {
  HostPrintersUseServer("/nonexistent/curvix/cups.sock");
  HostPrinterList* list = HostPrintersList();
  ASSERT_EQ(HostPrinterListCount(list), 1);
  EXPECT_STREQ(HostPrinterListName(list, 0), "PDF file");
  EXPECT_EQ(HostPrinterListDefault(list), 0);
  HostPrinterListFree(list);
  HostDevNames names;
  HostDevMode mode;
  ASSERT_TRUE(HostPrinterDefault(&names, &mode));
  EXPECT_EQ(names.driver, HostDriverPdfFile);
  EXPECT_FALSE(HostPrinterDefaults(PrivateCupsd::kQueue, &names, &mode));
  // With this set even the PDF file is gone: the list is empty and the default index is -1, not 0.
  HostPrintersSetNoneForTest(true);
  list = HostPrintersList();
  EXPECT_EQ(HostPrinterListCount(list), 0);
  EXPECT_EQ(HostPrinterListDefault(list), -1);
  HostPrinterListFree(list);
  // Both settings outlast the test and no fixture resets them here, so they are undone by hand for
  // the tests that follow.
  HostPrintersSetNoneForTest(false);
  HostPrintersUseServer(nullptr);
}

TEST_F(CupsPrinting, TheQueueIsListedAsTheDefaultAndPrintsATwoPageJob) {
  // This order gives the indices used below: 0 is the PDF file and 1 the queue.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"PDF file", PrivateCupsd::kQueue}));
  EXPECT_EQ(defaultName_, PrivateCupsd::kQueue);
  printer_ = PrinterNewDefault();
  ASSERT_NE(printer_, nullptr);
  EXPECT_STREQ(printer_->names->device, PrivateCupsd::kQueue);
  EXPECT_EQ(printer_->names->driver, HostDriverCups);
  // The queue's default media, at its resolution held to at most 600: the printable area inside the paper.
  EXPECT_GT(printer_->resolutionX, 0);
  EXPECT_LE(printer_->resolutionX, 600);
  EXPECT_LE(printer_->paper.top, 0);
  EXPECT_LE(printer_->paper.left, 0);
  EXPECT_GE(printer_->paper.bottom, printer_->printable.bottom);
  EXPECT_GE(printer_->paper.right, printer_->printable.right);
  // The rectangle printed below ends two inches down the page, so the printable area has to be
  // taller than that.
  EXPECT_GT(printer_->printable.bottom, 2 * printer_->resolutionY);

  // The dialogs offer the queue's own media first, then the table's papers.
  HostPrintChoices choices;
  ASSERT_TRUE(HostPrintChoicesInit(&choices, printer_->names, printer_->mode));
  EXPECT_EQ(choices.printer, 1);
  EXPECT_STREQ(HostPrintChoicesPaperName(&choices, 0), "Printer default");
  EXPECT_STREQ(HostPrintChoicesPaperName(&choices, 1), "A4");
  EXPECT_EQ(HostPrintChoicesPaperIndex(&choices), 0);
  // Entry 0 is the queue's own media and the table follows as A4, Letter, Legal, A3 and A5 at 1 to
  // 5, so index 5 is A5.
  ASSERT_TRUE(HostPrintChoicesSelectPaper(&choices, 5));
  EXPECT_EQ(choices.mode.paper, HostPaperA5);
  // Going back to entry 0 must bring back the queue's own width and media name after a table paper
  // was chosen.
  ASSERT_TRUE(HostPrintChoicesSelectPaper(&choices, 0));
  EXPECT_EQ(choices.mode.width, printer_->mode->width);
  EXPECT_STREQ(choices.mode.media, printer_->mode->media);
  // The PDF file has no media of its own, so the "Printer default" entry goes and the count is
  // that of the table alone.
  ASSERT_TRUE(HostPrintChoicesSelectPrinter(&choices, 0));
  EXPECT_EQ(choices.names.driver, HostDriverPdfFile);
  EXPECT_EQ(HostPrintChoicesPaperCount(&choices), HostPaperCount());
  HostPrintChoicesFree(&choices);

  // The resolution is at most 600, so two inches are at most 1200 and fit in 16 bits. The casts
  // are needed because the products are of type int and braces do not allow narrowing.
  const int16_t inch = printer_->resolutionX;
  ASSERT_TRUE(PrintPages(printer_, 2, Rect16{inch, inch, static_cast<int16_t>(2 * inch), static_cast<int16_t>(2 * inch)}));
  const std::filesystem::path pdf = cupsd_.WaitForOutput(cupsd_.FirstJob());
  ASSERT_FALSE(pdf.empty()) << "no PDF from cups-pdf in " << PrivateCupsd::OutputFolder() << "; jobs:\n"
                            << cupsd_.CompletedJobs() << cupsd_.OpenJobs();
  // Pages are counted only where the PDF tools are installed; without them the test still requires
  // that a file arrives.
  if (PdfToolsPresent()) {
    EXPECT_EQ(PdfInfoOf(pdf).pages, 2);
  }
  EXPECT_EQ(cupsd_.OpenJobs(), "");
  EXPECT_TRUE(Files().count("cups.sock"));  // nothing of the job stays beside it
}

// The print-status window's stand-in: a small modal window whose click cancels the job.
int gClicks, gCancels;
// gClicks counts the clicks that reach the window and gCancels those for which PrintAbortJob
// reported success, so a click that comes too late raises only the first.
void CancelOnClick(WindowRecord*, uint16_t, int16_t, int16_t) {
  ++gClicks;
  if (PrintAbortJob()) ++gCancels;
}
// In screen coordinates. The test sets it before installing the hook, which takes no arguments.
HostPoint gCancelAt;
// Once the server has made the job: Cancel is clicked twice.
void ClickCancelTwice() {
  // Both clicks are made at once, but the job ends at the first. The second stays waiting until
  // the test calls Settle, after PrintPages has returned.
  for (int i = 0; i < 2; ++i) {
    HostHeadlessMouseButton(0, true, gCancelAt.x, gCancelAt.y);
    HostHeadlessMouseButton(0, false, gCancelAt.x, gCancelAt.y);
  }
}

TEST_F(CupsPrinting, ACancelClickedWhileTheJobIsSubmittedLeavesNoJobAndTheNextJobPrints) {
  printer_ = PrinterNewDefault();
  ASSERT_NE(printer_, nullptr);
  ASSERT_EQ(printer_->names->driver, HostDriverCups);
  WindowRecord* status = WindowCreateAt(nullptr, "Printing", WindowFlagModal, 300, 200, 200, 80);
  status->handlers[WindowSlotMouseDown] = reinterpret_cast<WindowHandlerFn>(&CancelOnClick);
  WindowShowFront(status);
  gCancelAt = ScreenOf(status, 100, 40);
  HostHeadlessMouseMove(gCancelAt.x, gCancelAt.y);
  Settle();
  // Zeroed after Settle, so that nothing from showing the window or moving the mouse is counted.
  gClicks = gCancels = 0;
  HostPrintTickEveryCallForTest(true);
  CupsSetJobMadeHookForTest(ClickCancelTwice);
  // The abort count keeps running across jobs, so the checks compare it with this starting value.
  const int32_t aborts = HostPrintAbortCountForTest();

  EXPECT_FALSE(PrintPages(printer_, 2, Rect16{10, 10, 100, 100}));
  EXPECT_EQ(gClicks, 1);
  EXPECT_EQ(gCancels, 1);
  EXPECT_EQ(PrintErrorCode(), 1);
  EXPECT_EQ(HostPrintAbortCountForTest(), aborts + 1);
  Settle();  // the second click: no second abort
  EXPECT_EQ(gClicks, 2);
  EXPECT_EQ(gCancels, 1);
  EXPECT_EQ(HostPrintAbortCountForTest(), aborts + 1);
  // The server made the job, which was cancelled: none is left open.
  EXPECT_NE(cupsd_.CompletedJobs().find(std::string(PrivateCupsd::kQueue) + "-" + std::to_string(cupsd_.FirstJob())),
            std::string::npos);
  EXPECT_EQ(cupsd_.OpenJobs(), "");

  // Tick setting and hook are both taken back, so that the next job runs without being clicked
  // away.
  HostPrintTickEveryCallForTest(false);
  CupsSetJobMadeHookForTest(nullptr);
  ASSERT_TRUE(PrintPages(printer_, 1, Rect16{10, 10, 100, 100}));
  // The cancelled job used up the first number, so this one has the number after it.
  const std::filesystem::path pdf = cupsd_.WaitForOutput(cupsd_.FirstJob() + 1);
  ASSERT_FALSE(pdf.empty()) << cupsd_.CompletedJobs();
  EXPECT_EQ(cupsd_.NewOutput(), std::vector<std::filesystem::path>{pdf});  // nothing of the cancelled job
  WindowDestroy(status);
}

TEST_F(CupsPrinting, TheDialogsChooseBetweenTheQueueAndThePdfFileByKeys) {
  using D = DialogDriver;
  printer_ = PrinterNewDefault();
  ASSERT_NE(printer_, nullptr);
  ASSERT_STREQ(printer_->names->device, PrivateCupsd::kQueue);
  const std::vector<std::string> tablePapers{"A4", "Letter", "Legal", "A3", "A5"};
  std::vector<std::string> printers, queuePapers, pdfPapers;
  {
    // Print Setup: from the queue to "PDF file", Letter, landscape.
    D driver;
    driver.Step("Print Setup", [&](HostWindow* d) {
      printers = D::ComboEntries(d, HostPrintItemPrinter);
      queuePapers = D::ComboEntries(d, HostPrintItemPaper);
      // P goes to the printer field, and Up moves from the queue at 1 to the PDF file at 0. The
      // papers of the new printer are read in a second step, once the dialog has taken in the
      // keys.
      D::Key('P', false, true);
      D::Key(HostVkUp);
    });
    driver.Step("Print Setup", [&](HostWindow* d) {
      pdfPapers = D::ComboEntries(d, HostPrintItemPaper);
      // One Down in the paper field goes from A4 to Letter, and one in the orientation field from
      // portrait to landscape.
      D::Key('A', false, true);
      D::Key(HostVkDown);
      D::Key('O', false, true);
      D::Key(HostVkDown);
      D::Key(HostVkReturn);
    });
    ASSERT_TRUE(PrinterSetupDialog(printer_));
    EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  }
  EXPECT_EQ(printers, (std::vector<std::string>{"PDF file", PrivateCupsd::kQueue}));
  ASSERT_EQ(queuePapers.size(), tablePapers.size() + 1);
  EXPECT_EQ(queuePapers[0], "Printer default");
  EXPECT_EQ(std::vector<std::string>(queuePapers.begin() + 1, queuePapers.end()), tablePapers);
  EXPECT_EQ(pdfPapers, tablePapers);
  EXPECT_STREQ(printer_->names->device, "PDF file");
  EXPECT_EQ(printer_->names->driver, HostDriverPdfFile);
  EXPECT_EQ(printer_->mode->paper, HostPaperLetter);
  EXPECT_EQ(printer_->mode->orientation, HostLandscape);
  EXPECT_EQ(printer_->paper.right, 3300);  // Letter turned: 11 inches across at 300 pixels per inch

  // Print: a name typed for "PDF file" stays while the queue is chosen, whose field is empty and dimmed; the
  // queue is chosen in the end, keeping the orientation.
  std::string onQueue = "?", backOnPdf;
  bool fieldOnQueue = true, okOnQueue = false;
  D driver;
  driver.Step("Print", [](HostWindow*) {
    D::Key('F', false, true);
    D::Retype("kept.pdf");
    D::Key('P', false, true);
    D::Key(HostVkDown);
  });
  driver.Step("Print", [&](HostWindow* d) {
    onQueue = D::TextOf(HostGetDlgItem(d, HostPrintItemOutput));
    fieldOnQueue = HostIsWindowEnabled(HostGetDlgItem(d, HostPrintItemOutput));
    // OK stays enabled although the output field is empty, because a queue needs no file name.
    okOnQueue = HostIsWindowEnabled(HostGetDlgItem(d, HostIdOk));
    D::Key(HostVkUp);
  });
  driver.Step("Print", [&](HostWindow* d) {
    backOnPdf = D::TextOf(HostGetDlgItem(d, HostPrintItemOutput));
    D::Key(HostVkDown);
    D::Key(HostVkReturn);
  });
  ASSERT_TRUE(PrinterPrintDialog(printer_));
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  EXPECT_EQ(onQueue, "");
  EXPECT_FALSE(fieldOnQueue);
  EXPECT_TRUE(okOnQueue);
  EXPECT_EQ(backOnPdf, "kept.pdf");
  EXPECT_STREQ(printer_->names->device, PrivateCupsd::kQueue);
  EXPECT_EQ(printer_->names->driver, HostDriverCups);
  // The Letter chosen for the PDF file is not carried over: the queue comes back with its own
  // media, and only the orientation is kept.
  EXPECT_EQ(printer_->mode->paper, HostPaperQueueMedia);
  EXPECT_EQ(printer_->mode->orientation, HostLandscape);
  EXPECT_EQ(cupsd_.OpenJobs(), "");  // choosing prints nothing
}

}  // namespace
