/*
 * Runs whole print jobs on a PDF printer context and looks at the folder afterwards. A job goes
 * StartDoc, then StartPage and EndPage for each page, then EndDoc; a result below 1 means the step
 * failed. The tests fail a step, abort from inside one or call them out of order, and check that
 * an old file of the chosen name keeps its content unless the job ends well. Each test gets one
 * context from the fixture, which several jobs may use in turn.
 */
#include "host/printing/printer_dc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "host/printing/printers.h"
#include "host/raster/dc.h"
#include "host/raster/draw.h"
#include "pdf_tools.h"
#include "temp_folders.h"

namespace {

namespace fs = std::filesystem;

class PrinterDcTest : public TempFolders {
 protected:
  void SetUp() override {
    TempFolders::SetUp();
    ASSERT_TRUE(HostPrinterDefaults(HostPdfPrinterName, &names_, &mode_));
    std::strcpy(names_.output, (Current() / "out.pdf").c_str());
    // A5 at 100 pixels per inch is only 583 x 827 pixels, which keeps each page quick to draw and
    // write.
    HostDevModeSetPaper(&mode_, HostPaperA5);
    mode_.resolution = 100;
    // Made last, once the output file, paper and resolution are in the two blocks.
    printer_ = HostPrinterDcNew(&names_, &mode_);
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    HostPrinterDcFree(printer_);
    TempFolders::TearDown();
  }

  // A page with a mark on it.
  bool Page() {
    // A page that could not be begun is neither drawn on nor ended.
    if (HostPrinterStartPage(printer_) < 1) return false;
    HostRectangle(HostPrinterDcContext(printer_), 10, 10, 60, 40);
    return HostPrinterEndPage(printer_) >= 1;
  }

  // Names of everything in the current folder. Comparing the whole set also catches a working file
  // left behind under another name.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Current())) names.insert(entry.path().filename().string());
    return names;
  }

  HostDevNames names_;
  HostDevMode mode_;
  HostPrinterDc* printer_ = nullptr;
};

TEST_F(PrinterDcTest, TheChosenFileIsReplacedOnlyWhenTheJobEnds) {
  WriteFile(Current() / "out.pdf", "the old document");
  ASSERT_GE(HostPrinterStartDoc(printer_, "Document"), 1);
  ASSERT_TRUE(Page());
  ASSERT_TRUE(Page());
  // Both pages are finished by now, yet the old content must still be there.
  EXPECT_EQ(ReadFile(Current() / "out.pdf"), "the old document");
  ASSERT_GE(HostPrinterEndDoc(printer_), 1);
  EXPECT_EQ(Files(), std::set<std::string>{"out.pdf"});
  if (PdfToolsPresent()) {
    EXPECT_EQ(PdfInfoOf(Current() / "out.pdf").pages, 2);
  }
}

TEST_F(PrinterDcTest, AFailedStepLeavesTheOldFileAsItWasAndTheNextJobPrints) {
  struct Case {
    const char* title;
    HostPrintStep step;
  };
  const Case cases[] = {
      {"the page cannot be begun", HostPrintStep::StartPage},
      {"the page cannot be written", HostPrintStep::EndPage},
      {"the document cannot be ended", HostPrintStep::EndDoc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WriteFile(Current() / "out.pdf", "the old document");
    ASSERT_GE(HostPrinterStartDoc(printer_, "Document"), 1);
    // Set after StartDoc has succeeded, so the failure meets the job already open.
    HostPrintFailNextForTest(c.step, HostPrintErrorNoSpoolSpace);
    // The chain stops at the first failure: a StartPage or EndPage case ends in the first page,
    // while the EndDoc case completes both pages first.
    const bool printed = Page() && Page() && HostPrinterEndDoc(printer_) >= 1;
    EXPECT_FALSE(printed);
    EXPECT_EQ(HostPrintLastError(), HostPrintErrorNoSpoolSpace);
    // Every later step refuses; ending the job closes it.
    EXPECT_LT(HostPrinterStartPage(printer_), 1);
    // In the EndDoc case that call has already been made and has failed, so it is repeated only
    // after a failed page step.
    if (c.step != HostPrintStep::EndDoc) {
      EXPECT_LT(HostPrinterEndDoc(printer_), 1);
    }
    // 0 means that there is no job left to abort, the same answer as before any StartDoc.
    EXPECT_EQ(HostPrinterAbortDoc(printer_), 0);
    EXPECT_EQ(ReadFile(Current() / "out.pdf"), "the old document");
    EXPECT_EQ(Files(), std::set<std::string>{"out.pdf"});

    // The same context takes a new job, and this time the old file is replaced.
    ASSERT_GE(HostPrinterStartDoc(printer_, "Document"), 1);
    EXPECT_TRUE(Page());
    EXPECT_GE(HostPrinterEndDoc(printer_), 1);
    EXPECT_NE(ReadFile(Current() / "out.pdf"), "the old document");
  }
}

// The abort procedure of the next test: asks for the job to be aborted from inside the step, as a Cancel
// pressed during it does.
int32_t gProcCalls;
// Asks twice to show that a repeated request is accepted while the step still runs; the test then
// expects the two to count as a single abort.
int32_t AbortFromInside(HostPrinterDc* printer, int32_t) {
  ++gProcCalls;
  EXPECT_EQ(HostPrinterAbortDoc(printer), 1);  // marked only
  EXPECT_EQ(HostPrinterAbortDoc(printer), 1);
  return 1;
}

TEST_F(PrinterDcTest, AnAbortAskedInsideAStepEndsTheJobOnceWhenTheStepRegainsControl) {
  WriteFile(Current() / "out.pdf", "the old document");
  ASSERT_GE(HostPrinterStartDoc(printer_, "Document"), 1);
  HostPrinterSetAbortProc(printer_, AbortFromInside);
  // The count covers earlier jobs too, so only its growth is compared.
  const int32_t aborts = HostPrintAbortCountForTest();
  gProcCalls = 0;
  // Passes whichever of the two steps calls the procedure: if StartPage is the one stopped,
  // EndPage is skipped and 0 stands for its failure.
  EXPECT_LT(HostPrinterStartPage(printer_) >= 1 ? HostPrinterEndPage(printer_) : 0, 1);
  EXPECT_EQ(gProcCalls, 1);  // the step stopped at the first answer
  EXPECT_EQ(HostPrintLastError(), HostPrintErrorCancelled);
  EXPECT_EQ(HostPrintAbortCountForTest(), aborts + 1);
  // The job is already over, so neither ending nor aborting it again may add to the count.
  EXPECT_LT(HostPrinterEndDoc(printer_), 1);
  EXPECT_EQ(HostPrinterAbortDoc(printer_), 0);
  EXPECT_EQ(HostPrintAbortCountForTest(), aborts + 1);
  EXPECT_EQ(ReadFile(Current() / "out.pdf"), "the old document");
  EXPECT_EQ(Files(), std::set<std::string>{"out.pdf"});
}

TEST_F(PrinterDcTest, StepsOutOfOrderAreRefusedAndAPageNeverEndedIsNotPrinted) {
  EXPECT_LT(HostPrinterStartPage(printer_), 1);
  EXPECT_LT(HostPrinterEndDoc(printer_), 1);
  EXPECT_EQ(HostPrinterAbortDoc(printer_), 0);
  ASSERT_GE(HostPrinterStartDoc(printer_, "Document"), 1);
  EXPECT_LT(HostPrinterStartDoc(printer_, "Document"), 1);
  EXPECT_LT(HostPrinterEndPage(printer_), 1);
  ASSERT_GE(HostPrinterStartPage(printer_), 1);
  EXPECT_LT(HostPrinterStartPage(printer_), 1);
  // A page is still open here, and that alone makes EndDoc an order error.
  EXPECT_LT(HostPrinterEndDoc(printer_), 1);
  EXPECT_EQ(HostPrintLastError(), HostPrintErrorOrder);
  // Checked with the document and page still open: so far nothing has appeared in the folder.
  EXPECT_TRUE(Files().empty());
}

TEST_F(PrinterDcTest, BlocksThatNameNoPrinterOrAPaperThatCannotBePrintedGiveNoContext) {
  // Each block is restored from the fixture before the next defect, so only one thing is wrong at
  // a time.
  HostDevNames names = names_;
  HostDevMode mode = mode_;
  names.driver = static_cast<HostPrinterDriver>(9);
  EXPECT_EQ(HostPrinterDcNew(&names, &mode), nullptr);
  names = names_;
  // Every byte is filled, so reading the name as an ordinary C string would run past the array.
  std::memset(names.device, 'x', sizeof names.device);  // not terminated
  EXPECT_EQ(HostPrinterDcNew(&names, &mode), nullptr);
  names = names_;
  mode.width = 0;
  EXPECT_EQ(HostPrinterDcNew(&names, &mode), nullptr);
}

}  // namespace
