/*
 * Passes the printer's current names and mode to the host's dialog and, on OK, moves its answer
 * into the printer record. Both entry points go through Run and differ in the setup flag and the
 * driver check made before it.
 */
#include "platform/printing/print_dialogs.h"

#include "host/printing/print_dialogs.h"
#include "platform/graphics/main_port.h"
#include "platform/printing/print_job.h"
#include "platform/printing/printer_record.h"

namespace {

bool Run(PrinterRecord* printer, bool setup) {
  HostPrintDialogRequest request{};
  const MainPort* main = MainPortPeek();
  request.owner = main ? main->window : nullptr;
  request.setup = setup;
  request.fromPage = request.toPage = request.minPage = request.maxPage = request.copies = 1;
  // Copies, so a cancelled dialog leaves the printer's own blocks as they were.
  request.names = *printer->names;
  request.mode = *printer->mode;
  if (!HostPrintDialog(&request)) return false;
  PrinterTakeContext(printer, request.context, &request.names, &request.mode);
  return true;
}

}  // namespace

bool PrinterSetupDialog(PrinterRecord* printer) { return Run(printer, true); }

bool PrinterPrintDialog(PrinterRecord* printer) {
  if (PrintDriverCheck()) DeviceCheckPrinter(printer);
  return Run(printer, false);
}
