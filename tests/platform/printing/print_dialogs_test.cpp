/*
 * Works the Print Setup and Print dialogs by keys and clicks and checks what they leave in the
 * printer record. The dialog call does not return until the dialog closes, so each test first
 * queues its steps in a DialogDriver, makes the call, and then looks at what the steps collected.
 * A step names the title of the window it is for, and alerts count as windows of their own.
 * AllDone shows that no step was left over, and Seen what came up, in order. An accepted dialog
 * gives the printer a new context; a cancelled one leaves context and settings as they were.
 */
#include "platform/printing/print_dialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "dialog_layout_check.h"
#include "host/printing/print_dialogs.h"
#include "host/raster/device.h"
#include "host/raster/surface_file.h"
#include "host/window/compositor.h"
#include "print_fixture.h"

namespace {

namespace fs = std::filesystem;
using D = DialogDriver;

// The dialogs on the "PDF file" printer (the only one while no server answers), with the current folder in the
// test's folder. Screenshots of the dialogs go to print_dialogs/ in the folder the tests run in.
class PrintDialogs : public PrintTest {
 protected:
  void SetUp() override {
    // Taken before the current folder moves to the test's folder, or the screenshots would end up
    // in there.
    shots_ = fs::current_path() / "print_dialogs";
    PrintTest::SetUp();
    saved_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    // The current folder belongs to the whole process. It is put back first, so that the base
    // class does not tear down while the process still stands in the test's folder.
    fs::current_path(saved_);
    PrintTest::TearDown();
  }

  static std::string Item(HostWindow* d, int32_t id) { return D::TextOf(HostGetDlgItem(d, id)); }
  static bool Enabled(HostWindow* d, int32_t id) { return HostIsWindowEnabled(HostGetDlgItem(d, id)); }
  // Writes the whole screen, not just the dialog. The flush comes first so that the file shows
  // what was drawn last.
  void Screenshot(const char* name) {
    HostDisplayFlush();
    fs::create_directories(shots_);
    EXPECT_TRUE(HostSurfaceWriteFile(HostScreen()->surface, (shots_ / name).c_str()));
  }

  fs::path shots_;
  fs::path saved_;
};

TEST_F(PrintDialogs, PrintSetupChoosesPaperAndOrientationByKeysAndCancelChangesNothing) {
  // A4 portrait going in; the papers A4, Letter, Legal, A3, A5. Paper rectangles are {top, left, bottom, right}
  // at 300 pixels per inch.
  struct Case {
    const char* title;
    // Runs while the dialog is open and has to end by closing it, or the dialog call would not
    // return.
    std::function<void(HostWindow*)> keys;
    bool ok;
    int16_t paper;
    int16_t orientation;
    Rect16 paperRect;
  };
  const Case cases[] = {
      {"A5 turned to landscape, Return",
       [](HostWindow*) {
         // Four Downs pass Letter, Legal and A3 and stop at A5. A5 is 148 by 210 mm, which is 1748
         // by 2480 pixels at 300 per inch; turned to landscape, the short side becomes the height,
         // so bottom is 1748 and right 2480.
         D::Key('A', false, true);
         for (int i = 0; i < 4; ++i) D::Key(HostVkDown);
         D::Key('O', false, true);
         D::Key(HostVkDown);
         D::Key(HostVkReturn);
       },
       true, HostPaperA5, HostLandscape, {0, 0, 1748, 2480}},
      {"Letter chosen from the printer's field on, OK clicked",
       [](HostWindow* d) {
         // Tab leads from the printer field to the papers. Two Downs and an Up end on Letter, 11
         // by 8.5 inches: 3300 by 2550 pixels.
         D::Key(HostVkTab);
         D::Key(HostVkDown);
         D::Key(HostVkDown);
         D::Key(HostVkUp);
         D::ClickControl(d, HostIdOk);
       },
       true, HostPaperLetter, HostPortrait, {0, 0, 3300, 2550}},
      {"Letter and landscape chosen, then Escape", [](HostWindow*) {
         // The same kind of choices as above, but the dialog is cancelled, so the expected values
         // are those of the A4 portrait printer it started with.
         D::Key('A', false, true);
         D::Key(HostVkDown);
         D::Key('O', false, true);
         D::Key(HostVkDown);
         D::Key(HostVkEscape);
       },
       false, HostPaperA4, HostPortrait, {0, 0, 3508, 2480}},
      {"Legal chosen, then Cancel clicked", [](HostWindow* d) {
         D::Key('A', false, true);
         D::Key(HostVkDown);
         D::Key(HostVkDown);
         D::ClickControl(d, HostIdCancel);
       },
       false, HostPaperA4, HostPortrait, {0, 0, 3508, 2480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case starts from a new printer, so that no choice carries over from the case before.
    PrinterFree(printer_);
    PrinterRecord* printer = PdfPrinter();
    ASSERT_NE(printer, nullptr);
    HostPrinterDc* before = printer->context;
    std::vector<std::string> printers, papers, orientations;
    D driver;
    driver.Step("Print Setup", [&](HostWindow* d) {
      // The lists are read before the case's keys, because those keys close the dialog.
      printers = D::ComboEntries(d, HostPrintItemPrinter);
      papers = D::ComboEntries(d, HostPrintItemPaper);
      orientations = D::ComboEntries(d, HostPrintItemOrientation);
      c.keys(d);
    });
    EXPECT_EQ(PrinterSetupDialog(printer), c.ok);
    EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
    EXPECT_EQ(printers, std::vector<std::string>{"PDF file"});
    EXPECT_EQ(papers, (std::vector<std::string>{"A4", "Letter", "Legal", "A3", "A5"}));
    EXPECT_EQ(orientations, (std::vector<std::string>{"Portrait", "Landscape"}));
    EXPECT_EQ(printer->context != before, c.ok);  // OK: a new context; Cancel: the old one kept
    EXPECT_EQ(printer->mode->paper, c.paper);
    EXPECT_EQ(printer->mode->orientation, c.orientation);
    EXPECT_TRUE(RectEqual(printer->paper, c.paperRect))
        << printer->paper.top << "," << printer->paper.left << "," << printer->paper.bottom << "," << printer->paper.right;
    EXPECT_EQ(printer->names->output, Output().string());  // Print Setup leaves the output file alone
  }
}

TEST_F(PrintDialogs, PrintShowsTheOutputFileAndOnePageAndCopyAndOkTakesATypedNameAsAFullPath) {
  // The default printer writes Document.pdf in the home folder.
  const char* home = std::getenv("HOME");
  // Copied, because setenv may invalidate the pointer that getenv returned.
  const std::string savedHome = home ? home : "";
  fs::create_directories(root_ / "home");
  setenv("HOME", (root_ / "home").c_str(), 1);
  printer_ = PrinterNewDefault();
  // Put back before the assertion below, which could otherwise leave the test with the changed
  // home folder. A variable that was not set is removed again rather than set to an empty text.
  if (home) setenv("HOME", savedHome.c_str(), 1);
  else unsetenv("HOME");
  ASSERT_NE(printer_, nullptr);
  HostPrinterDc* before = printer_->context;
  std::string output, pages, copies;
  bool okWhenEmpty = true;
  D driver;
  // The fields are read before the name is emptied. Whether OK is dimmed is read in the next step,
  // after the dialog has taken in the change.
  driver.Step("Print", [&](HostWindow* d) {
    output = Item(d, HostPrintItemOutput);
    pages = Item(d, HostPrintItemPages);
    copies = Item(d, HostPrintItemCopies);
    D::Key('F', false, true);
    D::Retype("");
  });
  driver.Step("Print", [&](HostWindow* d) {
    okWhenEmpty = Enabled(d, HostIdOk);
    D::Key(HostVkReturn);  // OK is dimmed: nothing
    // Taken relative to the current folder, which is the test's. The test makes no folder "sub",
    // so the ".." has to be resolved in the name itself, giving graph.pdf in the test's folder.
    D::Type("sub/../graph.pdf");
    D::Key(HostVkReturn);
  });
  EXPECT_TRUE(PrinterPrintDialog(printer_));
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  EXPECT_EQ(output, (root_ / "home" / "Document.pdf").string());
  EXPECT_EQ(pages, "1 to 1");
  EXPECT_EQ(copies, "1");
  EXPECT_FALSE(okWhenEmpty);
  EXPECT_EQ(driver.Seen(), (std::vector<std::string>{"Print", "Print"}));
  EXPECT_EQ(printer_->names->output, (root_ / "graph.pdf").string());
  EXPECT_NE(printer_->context, before);
  EXPECT_FALSE(fs::exists(root_ / "graph.pdf"));  // the dialog only names the file
}

TEST_F(PrintDialogs, AnExistingOutputFileIsReplacedOnlyAfterAYesAndANoKeepsTheDialog) {
  struct Case {
    const char* title;
    bool yes;
  };
  for (const Case& c : {Case{"No, then Escape", false}, Case{"Yes", true}}) {
    SCOPED_TRACE(c.title);
    PrinterFree(printer_);
    PrinterRecord* printer = PdfPrinter();
    ASSERT_NE(printer, nullptr);
    WriteFile(Output(), "old bytes");
    HostPrinterDc* before = printer->context;
    std::vector<std::string> seenAfter;
    D driver;
    driver.Step("Print", [](HostWindow*) { D::Key(HostVkReturn); });
    // This step meets the question about replacing the file, which also has the title "Print".
    // Return alone answers No.
    driver.Step("Print", [&](HostWindow*) {
      if (c.yes) D::Key(HostVkTab);  // from No, the default, to Yes
      D::Key(HostVkReturn);
    });
    // After a No the dialog is still open and needs a third step to close it. After a Yes it has
    // closed, and a third step would be left over and fail AllDone.
    if (!c.yes) {
      driver.Step("Print", [&](HostWindow* d) {
        seenAfter.push_back(Item(d, HostPrintItemOutput));
        D::Key(HostVkEscape);
      });
    }
    EXPECT_EQ(PrinterPrintDialog(printer), c.yes);
    EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
    ASSERT_GE(driver.Seen().size(), 2u);
    EXPECT_EQ(driver.Seen()[1],
              "Print: The file \"" + Output().string() + "\" already exists.\nDo you want to replace it?");
    if (!c.yes) EXPECT_EQ(seenAfter, std::vector<std::string>{Output().string()});
    EXPECT_EQ(printer->context != before, c.yes);
    EXPECT_EQ(ReadFile(Output()), "old bytes");  // only a job writes it
  }
}

TEST_F(PrintDialogs, AnOutputThatCannotBeAFileIsRefusedWithAnAlertAndTheDialogStays) {
  // A folder whose name looks like that of a PDF file, for the second case.
  fs::create_directories(root_ / "folder.pdf");
  struct Case {
    const char* typed;
    std::string alert;
  };
  // The first two alerts quote the full path that was worked out from the typed name. The third
  // quotes the text as typed, because with a slash at its end it names no file.
  const Case cases[] = {
      {"missing/graph.pdf", "Print: The file \"" + (root_ / "missing/graph.pdf").string() +
                                "\" cannot be written: its folder does not exist, or it is a folder."},
      {"folder.pdf", "Print: The file \"" + (root_ / "folder.pdf").string() +
                         "\" cannot be written: its folder does not exist, or it is a folder."},
      {"graphs/", "Print: \"graphs/\" is not a file name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    PrinterFree(printer_);
    PrinterRecord* printer = PdfPrinter();
    ASSERT_NE(printer, nullptr);
    HostPrinterDc* before = printer->context;
    std::string fieldAfter;
    D driver;
    driver.Step("Print", [&](HostWindow*) {
      D::Key('F', false, true);
      D::Retype(c.typed);
      D::Key(HostVkReturn);
    });
    // Dismisses the alert; the step after it finds the dialog open again.
    driver.Step("Print", [](HostWindow*) { D::Key(HostVkReturn); });
    driver.Step("Print", [&](HostWindow* d) {
      fieldAfter = Item(d, HostPrintItemOutput);
      D::Key(HostVkEscape);
    });
    EXPECT_FALSE(PrinterPrintDialog(printer));
    EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
    ASSERT_EQ(driver.Seen().size(), 3u);
    EXPECT_EQ(driver.Seen()[1], c.alert);
    // The field still holds the text as typed, not the full path, so that it can be corrected.
    EXPECT_EQ(fieldAfter, c.typed);
    EXPECT_EQ(printer->context, before);
    EXPECT_EQ(printer->names->output, Output().string());
  }
}

TEST_F(PrintDialogs, BothDialogsFitTheirTextsAndAreShownForAScreenshot) {
  PrinterRecord* printer = PdfPrinter(HostPaperA5, HostLandscape);
  ASSERT_NE(printer, nullptr);
  for (bool setup : {true, false}) {
    SCOPED_TRACE(setup ? "Print Setup" : "Print");
    HostRect placed{};
    D driver;
    driver.Step(setup ? "Print Setup" : "Print", [&](HostWindow* d) {
      // The layout, the position and the picture are all taken here, since the window is gone once
      // the dialog call returns.
      ExpectDialogLayoutFits(d);
      HostGetWindowRect(d, &placed);
      Screenshot(setup ? "print_setup.ppm" : "print.ppm");
      D::Key(HostVkEscape);
    });
    EXPECT_FALSE(setup ? PrinterSetupDialog(printer) : PrinterPrintDialog(printer));
    EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
    const HostRect screen = HostScreenRect();
    // Centred across, with a third of the spare height above: a dialog 300 high on a screen 600
    // high would have its top at 100. Using right and bottom as the screen's size relies on the
    // screen starting at 0, 0.
    EXPECT_EQ(placed.left, (screen.right - (placed.right - placed.left)) / 2);
    EXPECT_EQ(placed.top, (screen.bottom - (placed.bottom - placed.top)) / 3);
  }
}

}  // namespace
