// Printing a page on the headless display: page items over a graph (PageItemsTest) with the "PDF file" printer
// writing into the test's own folder (no print server asked), a page set-up made from it, and the status
// record (and its window) closed after each test.
#pragma once
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/page_print.h"
#include "app/page_setup.h"
#include "host/printing/device_mode.h"
#include "host/printing/printer_dc.h"
#include "host/printing/printers.h"
#include "platform/printing/printer_record.h"
#include "tests/app/page_items_fixture.h"

class PagePrintFixture : public PageItemsTest {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "curvix-page-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    HostPrintersUseServer((root_ / "cups.sock").c_str());
    PageItemsTest::SetUp();
  }
  void TearDown() override {
    PrintStatusSetChangedHook(nullptr);
    PrintStatusClose();
    if (setup_) PageSetupFree(setup_);
    PrinterFree(printer_);
    PageItemsTest::TearDown();
    HostPrintersUseServer(nullptr);
    std::filesystem::remove_all(root_);
  }
  // The "PDF file" printer writing into the test's folder, on letter paper.
  PrinterRecord* Printer() {
    printer_ = PrinterNewDefault();
    EXPECT_NE(printer_, nullptr);
    if (!printer_) return nullptr;
    HostDevNames names = *printer_->names;
    HostDevMode mode = *printer_->mode;
    std::strcpy(names.output, Output().c_str());
    HostDevModeSetPaper(&mode, HostPaperLetter);
    PrinterTakeContext(printer_, HostPrinterDcNew(&names, &mode), &names, &mode);
    setup_ = PageSetupNew(printer_);
    return printer_;
  }
  std::filesystem::path Output() const { return root_ / "out.pdf"; }

  std::filesystem::path root_;
  PrinterRecord* printer_ = nullptr;
  PageSetup* setup_ = nullptr;
};
