// The Print Setup and Print dialogs for a printer, owned by the main window; the dialogs themselves are the
// host's (host/printing/print_dialogs.h). Cancel answers false and changes nothing; on OK the printer takes the
// new context and blocks and computes its geometry again.
#pragma once

struct PrinterRecord;

bool PrinterSetupDialog(PrinterRecord* printer);
// With the driver check on, DeviceCheckPrinter first; pages 1 to 1 and 1 copy, nothing to choose there.
bool PrinterPrintDialog(PrinterRecord* printer);
