// What the printing tests share: a temporary folder for the printers' output, with the CUPS calls pointed at a
// socket in it where no server answers, and the "PDF file" printer writing into it.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "host/printing/device_mode.h"
#include "host/printing/printer_dc.h"
#include "host/printing/printers.h"
#include "platform/printing/printer_record.h"

// A new folder named from prefix ("curvix-print" gives curvix-print-XXXXXX) in the temporary directory, the
// print server asked there; empty when none could be made.
inline std::filesystem::path PrintFolderMake(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  std::filesystem::path root = pattern;
  HostPrintersUseServer((root / "cups.sock").c_str());
  return root;
}

inline void PrintFolderRemove(const std::filesystem::path& root) {
  HostPrintersUseServer(nullptr);
  if (!root.empty()) std::filesystem::remove_all(root);
}

// The default printer ("PDF file" while no server answers) writing output, on that paper and orientation.
inline PrinterRecord* PdfPrinterWritingTo(const std::filesystem::path& output, int16_t paper, int16_t orientation) {
  PrinterRecord* printer = PrinterNewDefault();
  EXPECT_NE(printer, nullptr);
  if (!printer) return nullptr;
  HostDevNames names = *printer->names;
  HostDevMode mode = *printer->mode;
  std::strcpy(names.output, output.c_str());
  HostDevModeSetPaper(&mode, paper);
  mode.orientation = orientation;
  PrinterTakeContext(printer, HostPrinterDcNew(&names, &mode), &names, &mode);
  return printer;
}
