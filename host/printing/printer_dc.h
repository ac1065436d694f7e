// A printer context (what the system's printer device context is): the device's capabilities and escapes,
// one context to draw on, and the print job run on it. Between StartPage and EndPage the context draws on a
// raster of the printable area at the printer's resolution; EndPage writes it as a PDF page. The document goes
// into a file made new for it, renamed over the chosen file at EndDoc ("PDF file") or submitted to the queue
// as one job (CUPS): a cancelled or failed job leaves no half file and harms no existing one.
// The abort procedure is called at least every 100 ms while a step works; an AbortDoc asked from inside it
// only marks the job, and the running step ends the job, once, when it regains control.
#pragma once
#include <cstdint>

#include "host/printing/device_mode.h"
#include "host/printing/print_errors.h"

struct HostDc;
struct HostPrinterDc;

// Answers 0 to stop the job. code is 0 (nothing is reported to it).
using HostAbortProc = int32_t (*)(HostPrinterDc* printer, int32_t code);

// Null when the blocks name no known kind of printer or a paper that cannot be printed.
HostPrinterDc* HostPrinterDcNew(const HostDevNames* names, const HostDevMode* mode);
// A job still open is aborted first.
void HostPrinterDcFree(HostPrinterDc* printer);
// The context drawn on and asked for capabilities; valid as long as the printer context.
HostDc* HostPrinterDcContext(HostPrinterDc* printer);
const HostDevNames* HostPrinterDcNames(const HostPrinterDc* printer);
const HostDevMode* HostPrinterDcMode(const HostPrinterDc* printer);

// Escapes: > 0 done, 0 not supported. QuerySupport takes the escape's number (int32_t) as its input; the two
// page queries fill a HostPrintPoint in device pixels.
enum HostPrinterEscapeCode : int32_t {
  HostEscQuerySupport = 8,
  HostEscGetPhysPageSize = 12,
  HostEscGetPrintingOffset = 13,
};
struct HostPrintPoint {
  int32_t x;
  int32_t y;
};
int32_t HostPrinterEscape(HostPrinterDc* printer, int32_t escape, const void* in, void* out);

void HostPrinterSetAbortProc(HostPrinterDc* printer, HostAbortProc proc);
// Each answers > 0 on success, else a value below 1 with the reason in HostPrintLastError. StartDoc answers
// the job's identifier. A failed step ends the job at once (its file deleted); AbortDoc or EndDoc then only
// close it. AbortDoc answers 0 when no job is open.
int32_t HostPrinterStartDoc(HostPrinterDc* printer, const char* documentName);
int32_t HostPrinterStartPage(HostPrinterDc* printer);
int32_t HostPrinterEndPage(HostPrinterDc* printer);
int32_t HostPrinterEndDoc(HostPrinterDc* printer);
int32_t HostPrinterAbortDoc(HostPrinterDc* printer);

// Tests: a device that lacks the printing-offset escape or some raster capabilities.
struct HostPrinterTestDevice {
  bool noOffsetEscape;
  int32_t rasterCapsRemoved;
};
HostPrinterDc* HostPrinterDcNewForTest(const HostDevNames* names, const HostDevMode* mode,
                                       const HostPrinterTestDevice* device);
// Tests: the next call of that step fails with the given error, as a driver or spooler would.
enum class HostPrintStep : uint8_t { StartDoc, StartPage, EndPage, EndDoc };
void HostPrintFailNextForTest(HostPrintStep step, HostPrintError error);
// Tests: how many jobs were ended by an abort (AbortDoc, or a stop asked through the abort procedure).
int32_t HostPrintAbortCountForTest();
// Tests: the abort procedure is called at every chance a step has, not paced, so that a test's injected input
// is taken in a known number of calls whatever the machine's speed.
void HostPrintTickEveryCallForTest(bool every);
