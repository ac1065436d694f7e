// The platform on the headless display (the window fixture) with a temporary folder for the printers' output,
// the CUPS calls pointed at a socket of that folder where no server answers (a test that wants one starts its
// own there), and a "PDF file" printer record writing into the folder.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "host/printing/device_mode.h"
#include "host/printing/pdf_stream.h"
#include "host/printing/printer_dc.h"
#include "host/printing/printers.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/printing/print_job.h"
#include "platform/printing/printer_record.h"
#include "platform/windows/platform_window_fixture.h"
#include "tests/pdf_printer.h"

class PrintTest : public PlatformWindowsTest {
 protected:
  void SetUp() override {
    root_ = PrintFolderMake("curvix-print");
    ASSERT_FALSE(root_.empty());
    PlatformWindowsTest::SetUp();
  }
  void TearDown() override {
    PrinterFree(printer_);
    PdfStreamFailNextWriteForTest(0);
    HostPrintTickEveryCallForTest(false);
    PlatformWindowsTest::TearDown();
    PrintFolderRemove(root_);
  }

  // The default printer ("PDF file" while no server answers) with its output in the folder.
  PrinterRecord* PdfPrinter(int16_t paper = HostPaperA4, int16_t orientation = HostPortrait) {
    printer_ = PdfPrinterWritingTo(Output(), paper, orientation);
    return printer_;
  }

  std::filesystem::path Output() const { return root_ / "out.pdf"; }

  // A job of that many pages, each with a filled rectangle, as the pages print them; true when it printed.
  static bool PrintPages(PrinterRecord* printer, int pages, Rect16 mark) {
    if (!PrintBeginJob(printer)) return false;
    bool ok = true;
    for (int i = 0; i < pages && ok; ++i) {
      ok = PrintBeginPage();
      if (ok) {
        PortUseStyle(StyleStandard);
        DrawRectFill(mark);
        ok = PrintEndPage();
      }
    }
    return PrintEndJob() && ok;
  }

  static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_)) names.insert(entry.path().filename().string());
    return names;
  }

  std::filesystem::path root_;
  PrinterRecord* printer_ = nullptr;
};
