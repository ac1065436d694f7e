/*
 * Checks how a printer record gets its geometry from a device context, which printer is the
 * default, when the driver warning appears and what the two dialogs may change. The geometry and
 * warning tests copy the record's names and mode, build a test device from the copies and hand it
 * over with PrinterTakeContext, then read the record. Warnings and dialog answers go through plain
 * functions that note what they were given in globals, and each test takes its function out again
 * at the end.
 */
#include "platform/printing/printer_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/raster/device.h"
#include "host/printing/print_dialogs.h"
#include "platform/graphics/device_check.h"
#include "platform/printing/print_dialogs.h"
#include "print_fixture.h"

namespace {

using PrinterRecordTest = PrintTest;

TEST_F(PrinterRecordTest, GeometryFromTheDeviceWithAndWithoutThePrintingOffsetQuery) {
  // Letter at 300 pixels per inch with upright margins of a quarter, a half, no and one inch (left, top, right,
  // bottom): the printable area is 2475 x 2850 upright. Without the offset query it is centred on the paper.
  struct Case {
    const char* title;
    int16_t orientation;
    bool offsetQuery;
    // Rectangles read top, left, bottom, right, measured from the printable area's corner; paper
    // that sticks out above or to the left is therefore negative.
    Rect16 paper;
    Rect16 printable;
  };
  // Letter is 2550 x 3300 pixels. Upright, the left margin of 75 and the top margin of 150 put the
  // paper's corner at -75, -150. Centred, the margins of each direction are halved: 75 / 2 gives
  // 37 across and 450 / 2 gives 225 down. Landscape turns the sheet so that the upright top margin
  // lies on the left and the upright right margin, which is none, on top: corner at -150, 0.
  const Case cases[] = {
      {"upright, offset queried", HostPortrait, true, {-150, -75, 3150, 2475}, {0, 0, 2850, 2475}},
      {"upright, centred", HostPortrait, false, {-225, -37, 3075, 2513}, {0, 0, 2850, 2475}},
      {"landscape, offset queried", HostLandscape, true, {0, -150, 2550, 3150}, {0, 0, 2475, 2850}},
      {"landscape, centred", HostLandscape, false, {-37, -225, 2513, 3075}, {0, 0, 2475, 2850}},
  };
  PrinterRecord* printer = PdfPrinter();
  ASSERT_NE(printer, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Copies, because the mode is changed before it is handed back. From the second round on they
    // hold what the round before left, so paper, margins and orientation are all set again each
    // time.
    HostDevNames names = *printer->names;
    HostDevMode mode = *printer->mode;
    HostDevModeSetPaper(&mode, HostPaperLetter);
    // Hundredths of a millimetre: 635 is 6.35 mm, a quarter of an inch or 75 pixels.
    const int32_t margins[4] = {635, 1270, 0, 2540};
    std::copy(std::begin(margins), std::end(margins), mode.margins);
    mode.orientation = c.orientation;
    // The first field says that the query is absent, so it is the reverse of offsetQuery; the
    // second holds the raster abilities the device lacks.
    const HostPrinterTestDevice device{!c.offsetQuery, 0};
    PrinterTakeContext(printer, HostPrinterDcNewForTest(&names, &mode, &device), &names, &mode);
    EXPECT_TRUE(RectEqual(printer->paper, c.paper))
        << printer->paper.top << "," << printer->paper.left << "," << printer->paper.bottom << "," << printer->paper.right;
    EXPECT_TRUE(RectEqual(printer->printable, c.printable));
    EXPECT_EQ(printer->resolutionX, 300);
    EXPECT_EQ(printer->resolutionY, 300);
    EXPECT_EQ(printer->resolutionX2, 300);
    EXPECT_EQ(printer->resolutionY2, 300);
  }
}

TEST_F(PrinterRecordTest, TheDefaultPrinterIsThePdfFileOnA4AndTestsCanHaveNone) {
  PrinterRecord* printer = PdfPrinter();
  ASSERT_NE(printer, nullptr);
  EXPECT_TRUE(PrinterIsValid(printer));
  EXPECT_STREQ(printer->names->device, "PDF file");
  EXPECT_EQ(printer->mode->paper, HostPaperA4);
  EXPECT_EQ(printer->resolutionX, 300);
  // 297 x 210 mm at 300 per inch is 3507.9 x 2480.3 pixels, rounded. The paper starts at 0, 0
  // because this printer has no margins.
  EXPECT_TRUE(RectEqual(printer->paper, Rect16{0, 0, 3508, 2480}));
  // Neither a higher nor a lower resolution is accepted, and a refusal leaves the record as it
  // was.
  EXPECT_FALSE(PrinterSetResolution(printer, 600, 600));
  EXPECT_FALSE(PrinterTrySetResolution(printer, 150, 150));
  EXPECT_EQ(printer->resolutionX, 300);

  HostPrintersSetNoneForTest(true);
  EXPECT_EQ(PrinterNewDefault(), nullptr);
  // The switch is global; left on, later tests would find no default printer.
  HostPrintersSetNoneForTest(false);
}

std::vector<std::string> gWarnings;
// Caption and text are joined with a bar so that the test can split them at the first one.
void RecordWarning(const char* caption, const char* text) { gWarnings.push_back(std::string(caption) + "|" + text); }

TEST_F(PrinterRecordTest, ADriverWithoutStretchingOfDeviceIndependentBitmapsGetsThePrinterWarning) {
  PrinterRecord* printer = PdfPrinter();
  ASSERT_NE(printer, nullptr);
  DeviceCheckSetPresenter(RecordWarning);
  gWarnings.clear();
  DeviceCheckPrinter(printer);
  EXPECT_TRUE(gWarnings.empty());  // the PDF printer lacks nothing

  HostDevNames names = *printer->names;
  HostDevMode mode = *printer->mode;
  const HostPrinterTestDevice device{false, HostRcStretchDib};
  PrinterTakeContext(printer, HostPrinterDcNewForTest(&names, &mode, &device), &names, &mode);
  DeviceCheckPrinter(printer);
  ASSERT_EQ(gWarnings.size(), 1u);
  const std::string& shown = gWarnings[0];
  EXPECT_EQ(shown.substr(0, shown.find('|')), "Printer Driver Warning!");
  EXPECT_NE(shown.find("current printer driver does not claim to support:\n\r\n\r"
                      "-stretching device independent bitmaps (picture printing)\n\r\n\rA newer driver"),
            std::string::npos);
  // Only the missing ability is listed, not the other items of the check.
  EXPECT_EQ(shown.find("64k"), std::string::npos);

  // The Print dialog runs the check first when the option is on.
  gWarnings.clear();
  PrintSetDriverCheck(true);
  PrinterPrintDialog(printer);
  PrintSetDriverCheck(false);
  PrinterPrintDialog(printer);
  // Two calls, one warning: the first with the check on, the second with it off.
  EXPECT_EQ(gWarnings.size(), 1u);
  DeviceCheckSetPresenter(nullptr);
}

// The dialogs' stand-in: OK with A5 turned to landscape (for "PDF file": the output file unchanged), or Cancel
// after changing the blocks it was handed.
bool gAnswerOk;
HostPrintDialogRequest gAsked;
bool AnswerA5Landscape(HostPrintDialogRequest* request) {
  // Copied before the changes below, so the test sees the request as the dialog code filled it.
  gAsked = *request;
  // The blocks are changed even when the answer is Cancel; a record that shared them with the
  // request would show A5 afterwards.
  HostDevModeSetPaper(&request->mode, HostPaperA5);
  request->mode.orientation = HostLandscape;
  return gAnswerOk;
}

TEST_F(PrinterRecordTest, OkInADialogGivesANewContextAndGeometryAndCancelChangesNothing) {
  PrinterRecord* printer = PdfPrinter();
  ASSERT_NE(printer, nullptr);
  HostPrintDialogSetAnswerForTest(AnswerA5Landscape);
  const Rect16 paper = printer->paper;
  HostPrinterDc* context = printer->context;
  for (bool setup : {true, false}) {
    SCOPED_TRACE(setup ? "Print Setup" : "Print");
    gAnswerOk = false;
    EXPECT_FALSE(setup ? PrinterSetupDialog(printer) : PrinterPrintDialog(printer));
    // The same pointer: after Cancel the context is not even rebuilt.
    EXPECT_EQ(printer->context, context);
    EXPECT_TRUE(RectEqual(printer->paper, paper));
    EXPECT_EQ(printer->mode->paper, HostPaperA4);
    EXPECT_EQ(gAsked.setup, setup);
    EXPECT_EQ(gAsked.fromPage, 1);
    EXPECT_EQ(gAsked.maxPage, 1);
    EXPECT_EQ(gAsked.copies, 1);
  }
  gAnswerOk = true;
  EXPECT_TRUE(PrinterSetupDialog(printer));
  // Compared with null only, since a new context may lie at the old one's address.
  EXPECT_NE(printer->context, nullptr);
  EXPECT_EQ(printer->mode->paper, HostPaperA5);
  // A5 is 148 x 210 mm; turned to landscape it is 1748 pixels high and 2480 wide.
  EXPECT_TRUE(RectEqual(printer->paper, Rect16{0, 0, 1748, 2480}));
  EXPECT_TRUE(RectEqual(printer->printable, Rect16{0, 0, 1748, 2480}));
  // The new context keeps the output file the printer had before the dialog.
  EXPECT_EQ(printer->names->output, Output().string());
  HostPrintDialogSetAnswerForTest(nullptr);
  EXPECT_FALSE(PrinterPrintDialog(printer));  // the dialog itself, cancelled when no input can come
}

}  // namespace
