// Printing a page on the headless display: page items over a graph (PageItemsTest) with the "PDF file" printer
// writing into the test's own folder (no print server asked), a page set-up made from it, and the status
// record (and its window) closed after each test.
#pragma once
#include <filesystem>

#include "app/page_print.h"
#include "app/page_setup.h"
#include "tests/app/page_items_fixture.h"
#include "tests/pdf_printer.h"

class PagePrintFixture : public PageItemsTest {
 protected:
  void SetUp() override {
    root_ = PrintFolderMake("curvix-page");
    ASSERT_FALSE(root_.empty());
    PageItemsTest::SetUp();
  }
  void TearDown() override {
    PrintStatusSetChangedHook(nullptr);
    PrintStatusClose();
    if (setup_) PageSetupFree(setup_);
    PrinterFree(printer_);
    PageItemsTest::TearDown();
    PrintFolderRemove(root_);
  }
  // The "PDF file" printer writing into the test's folder, on letter paper.
  PrinterRecord* Printer() {
    printer_ = PdfPrinterWritingTo(Output(), HostPaperLetter, HostPortrait);
    if (printer_) setup_ = PageSetupNew(printer_);
    return printer_;
  }
  std::filesystem::path Output() const { return root_ / "out.pdf"; }

  std::filesystem::path root_;
  PrinterRecord* printer_ = nullptr;
  PageSetup* setup_ = nullptr;
};
