// Print jobs, one at a time: Begin job, then per page Begin page / draw on the current port / End page, then
// End job; Abort job at any time (from the print-status window, also while a step works, through the abort
// procedure, which runs event steps for all windows). After a cancel or a failure every later step answers
// false at once and End job still ends the job once and frees the page port; the reason stays for
// PrintErrorCode until the next Begin job.
#pragma once
#include <cstdint>

#include "platform/graphics/graphics_port.h"

struct PrinterRecord;
struct HostPrinterDc;

struct PrintPagePort {
  SizedPort sized;  // kind 4, colour flag 0, the printable width and height
  PrinterRecord* printer;
  int32_t jobId;    // as the system gave it
};

bool PrintBeginJob(PrinterRecord* printer);
bool PrintBeginPage();
bool PrintEndPage();
bool PrintEndJob();
bool PrintAbortJob();

// 1 cancelled; else by the kept system error: 5 no memory, 12 out of paper, 9 network busy, 13 queue full,
// 2 no spool space, 1 print cancelled, 11 any other.
int16_t PrintErrorCode();
int16_t PrintLastSystemError();  // the low 16 bits of the kept error

// The job's abort procedure: 0 (stop) once the job is cancelled or has failed; otherwise one event step for
// all windows when a message waits or a timer is due, the drawing state kept around it, and 1 (go on) unless
// that step cancelled the job.
int32_t PrintAbortProc(HostPrinterDc* context, int32_t code);

// The printer-driver check before the Print dialog (a preference).
void PrintSetDriverCheck(bool on);
bool PrintDriverCheck();
