// The system's Print Setup dialog (printer, paper, orientation) and Print dialog (printer; for "PDF file" the
// output file, an existing file replaced only after a Yes; the pages and copies asked for, shown as they are).
// Their templates are the host's own text, so a resource library never replaces them. OK gives a new context on
// the chosen blocks; Cancel leaves the request as it came. Tests can answer in their place.
#pragma once
#include <cstdint>

#include "host/printing/device_mode.h"

struct HostWindow;
struct HostPrinterDc;
struct DialogTemplate;

struct HostPrintDialogRequest {
  HostWindow* owner;
  bool setup;  // Print Setup; else Print
  int16_t fromPage, toPage, minPage, maxPage, copies;
  HostDevNames names;      // the printer's blocks going in; the chosen ones after an OK
  HostDevMode mode;
  HostPrinterDc* context;  // after an OK: a new context on the chosen blocks, the caller's to free
};

// The dialogs' controls.
enum HostPrintDialogItem : int32_t {
  HostPrintItemPrinter = 1001,      // combo box of the printers
  HostPrintItemPaper = 1002,        // Print Setup: combo box of the papers offered
  HostPrintItemOrientation = 1003,  // Print Setup: "Portrait", "Landscape"
  HostPrintItemOutput = 1004,       // Print: the output file of "PDF file" (disabled and empty for a queue)
  HostPrintItemOutputLabel = 1005,
  HostPrintItemPages = 1006,        // Print: "1 to 1"
  HostPrintItemCopies = 1007,       // Print: "1"
};

// True for OK (with a context), false for Cancel.
bool HostPrintDialog(HostPrintDialogRequest* request);
// The dialog's template, for the layout checks.
bool HostPrintDialogTemplate(bool setup, DialogTemplate* out);

// Tests: answers in place of the dialogs (true for OK, the blocks changed as chosen); null: the dialogs.
using HostPrintDialogAnswerFn = bool (*)(HostPrintDialogRequest* request);
void HostPrintDialogSetAnswerForTest(HostPrintDialogAnswerFn answer);
