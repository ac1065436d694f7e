// The system's Print Setup dialog (printer, paper, orientation) and Print dialog (printer; for "PDF file" the
// output file, an existing file replaced only after a Yes). The windows are NOT BUILT YET: they wait for the
// dialog manager's list box, combo box, static and message boxes, and until then answer Cancel
// (HostPrintDialogsBuilt() is false). What they offer and what OK does are built (print_dialog_choices.h).
// Tests can answer in their place; an OK then gives a new context on the answered blocks.
#pragma once
#include <cstdint>

#include "host/printing/device_mode.h"

struct HostWindow;
struct HostPrinterDc;

struct HostPrintDialogRequest {
  HostWindow* owner;
  bool setup;  // Print Setup; else Print
  int16_t fromPage, toPage, minPage, maxPage, copies;
  HostDevNames names;      // the printer's blocks going in; the chosen ones after an OK
  HostDevMode mode;
  HostPrinterDc* context;  // after an OK: a new context on the chosen blocks, the caller's to free
};

// True for OK (with a context), false for Cancel.
bool HostPrintDialog(HostPrintDialogRequest* request);
bool HostPrintDialogsBuilt();

// Tests: answers in place of the dialogs (true for OK, the blocks changed as chosen); null: the dialogs.
using HostPrintDialogAnswerFn = bool (*)(HostPrintDialogRequest* request);
void HostPrintDialogSetAnswerForTest(HostPrintDialogAnswerFn answer);
