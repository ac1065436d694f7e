// The Print Setup and Print dialogs for a printer. The dialogs themselves are the host's, and NOT BUILT YET
// (host/printing/print_dialogs.h): until they are, both answer false (Cancel) and change nothing. On OK the
// printer takes the new context and blocks and computes its geometry again.
#pragma once

struct PrinterRecord;

bool PrinterSetupDialog(PrinterRecord* printer);
// With the driver check on, DeviceCheckPrinter first; pages 1 to 1 and 1 copy, nothing to choose there.
bool PrinterPrintDialog(PrinterRecord* printer);
