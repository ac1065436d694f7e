// What the Print Setup and Print dialogs let the user choose, apart from their windows: the printer, the paper
// and the orientation, the output file of "PDF file", and what OK does with them. A window drives these calls;
// OK answers AskReplace, and changes nothing, while an existing output file has not been confirmed.
#pragma once
#include <cstdint>

#include "host/printing/device_mode.h"

struct HostPrinterList;
struct HostPrinterDc;

struct HostPrintChoices {
  HostPrinterList* printers;
  int32_t printer;  // the chosen printer's index in the list
  HostDevNames names;
  HostDevMode mode;
  HostDevMode queueMode;  // a queue's own default, whose media is the first paper offered for it
};

// Starts from the printer's blocks (the list's default when their printer is not listed); false, with nothing
// to free, when there is no printer at all.
bool HostPrintChoicesInit(HostPrintChoices* choices, const HostDevNames* names, const HostDevMode* mode);
void HostPrintChoicesFree(HostPrintChoices* choices);

// Another printer takes its default settings, keeping the orientation (and "PDF file" the output file); false
// when it cannot be asked.
bool HostPrintChoicesSelectPrinter(HostPrintChoices* choices, int32_t index);

// The papers offered: a queue's own media first ("Printer default"), then the papers of the table.
int32_t HostPrintChoicesPaperCount(const HostPrintChoices* choices);
const char* HostPrintChoicesPaperName(const HostPrintChoices* choices, int32_t index);  // null outside
int32_t HostPrintChoicesPaperIndex(const HostPrintChoices* choices);  // the chosen one
bool HostPrintChoicesSelectPaper(HostPrintChoices* choices, int32_t index);
void HostPrintChoicesSetOrientation(HostPrintChoices* choices, int16_t orientation);
// "PDF file": the file written; false (unchanged) for an empty path or one that does not fit.
bool HostPrintChoicesSetOutput(HostPrintChoices* choices, const char* path);

enum class HostPrintOk : uint8_t {
  Done,        // *context is a new context on the chosen blocks, the caller's to free
  AskReplace,  // "PDF file" would replace an existing file: ask, then OK again with replace confirmed
  Refused,     // the output cannot be written there (no such folder, a folder of that name) or no context
};
// askOutput: the Print dialog's OK, which checks the output file; Print Setup's does not.
HostPrintOk HostPrintChoicesOk(HostPrintChoices* choices, bool askOutput, bool replaceConfirmed,
                               HostPrinterDc** context);
