// Printing a page: a copy of the page's canvas (no selection, current item, palette or tools, so no handles)
// is drawn on the print page with page point 0 of the printable area on printer pixel 0. Each axis follows its
// own resolution: the items are drawn at resolution x / 72 and stretched vertically when the y resolution
// differs. Graphing is paused for the whole job and resumed on every path; a failed step shows the printer
// error alert, and the status record follows the job (Cancel aborts once, however often it is pressed).
#pragma once
#include <cstdint>

#include "app/item_canvas.h"

struct PageSetup;
struct PrinterRecord;

// The page's items as the printer sees them, into the current port of width x height printer pixels.
void PageDrawForPrinter(const ItemCanvas* canvas, const PageSetup* setup, int16_t resolutionX, int16_t resolutionY,
                        int16_t width, int16_t height);
// The whole job; false when it failed or was cancelled (the alert shown).
bool PagePrint(const ItemCanvas* canvas, const PageSetup* setup, PrinterRecord* printer, const char* pageName);

// The alert of a failed print step: code 0-13 (others as 11) and the string id of the context text.
void PagePrintError(int16_t code, int32_t contextId);

// The print-status record; its window (app/print_status_window) shows it, made when the control kit is up.
// Lines 0 and 1 are the two status texts; Done keeps it open until Ok, Close ends it at once.
struct PrintStatus {
  bool shown;
  bool done;
  bool cancelVisible;
  int32_t cancelPresses;
  char* lines[2];
};
const PrintStatus* PrintStatusGet();
void PrintStatusShow();
void PrintStatusSetLine(int16_t line, const char* text);
void PrintStatusDone();
void PrintStatusClose();
void PrintStatusBringToFront();
void PrintStatusCancel();  // the Cancel button or Escape: the first press aborts the job
// Called by the job at each status change (the window redraws); tests cancel from here.
using PrintStatusChangedFn = void (*)();
void PrintStatusSetChangedHook(PrintStatusChangedFn fn);
