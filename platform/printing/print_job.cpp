/*
 * Runs one print job through a single state record, gJob, whose port is non-null from a successful
 * begin until FreePort. Beginning starts the document and allocates the page port, page calls make
 * that port current, and ending closes or aborts the document before the port is freed. Page and
 * document ends go through Step, whose stepping flag makes begin, page and end calls from nested
 * events return false while an abort still gets through.
 */
#include "platform/printing/print_job.h"

#include "host/printing/print_errors.h"
#include "host/printing/printer_dc.h"
#include "platform/events/event_step.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/draw_context.h"
#include "platform/memory/memory.h"
#include "platform/printing/printer_record.h"

namespace {

struct PrintJobState {
  PrintPagePort* port = nullptr;
  bool cancelled = false;
  bool failed = false;
  uint32_t systemError = 0;
  bool documentOpen = false;  // started and neither ended nor aborted yet
  bool stepping = false;      // inside a host step: only an abort may come from the nested event steps
  bool driverCheck = false;
};

PrintJobState gJob;

// The cast relies on the GraphicsPort being the first thing inside a PrintPagePort, so only a port
// made by PrintBeginJob may come here.
HostDc* PageDc(GraphicsPort* port) {
  return HostPrinterDcContext(reinterpret_cast<PrintPagePort*>(port)->printer->context);
}
constexpr PortDeviceHost kPageHost{PageDc};

HostPrinterDc* Context() { return gJob.port->printer->context; }

bool Stopped() { return !gJob.port || gJob.cancelled || gJob.failed; }

// A host step that may run the abort procedure.
int32_t Step(int32_t (*step)(HostPrinterDc*)) {
  gJob.stepping = true;
  const int32_t result = step(Context());
  gJob.stepping = false;
  return result;
}

bool Fail() {
  gJob.failed = true;
  gJob.systemError = HostPrintLastError();
  return false;
}

// Needs a non-null port, because Context() reaches the printer through it; the abort procedure is
// therefore removed before the free. A port that is still current is replaced first, or drawing
// would go on through freed memory.
void FreePort() {
  if (PortCurrent() == &gJob.port->sized.port) PortSetMain(nullptr);
  HostPrinterSetAbortProc(Context(), nullptr);
  MemFree(gJob.port);
  gJob.port = nullptr;
}

}  // namespace

bool PrintBeginJob(PrinterRecord* printer) {
  if (gJob.stepping) return false;
  if (gJob.port) {  // a job never ended is aborted, not left open under the new one
    if (gJob.documentOpen) HostPrinterAbortDoc(Context());
    gJob.documentOpen = false;
    FreePort();
  }
  gJob.cancelled = gJob.failed = false;
  gJob.systemError = 0;
  PortSetPrintPageHost(&kPageHost);
  const int32_t job = HostPrinterStartDoc(printer->context, "Document");
  // A refused start leaves the port null, so later page and end calls return false while the error
  // stays readable.
  if (job < 1) return Fail();
  auto* port = static_cast<PrintPagePort*>(MemAlloc(sizeof(PrintPagePort)));
  *port = PrintPagePort{{{PortKindPrintPage, 0}, printer->printable.right, printer->printable.bottom}, printer, job};
  gJob.port = port;
  gJob.documentOpen = true;
  HostPrinterSetAbortProc(printer->context, PrintAbortProc);
  return true;
}

bool PrintBeginPage() {
  if (Stopped() || gJob.stepping) return false;
  if (HostPrinterStartPage(Context()) < 1) return Fail();
  PortSetPrintPage(gJob.port);
  return true;
}

bool PrintEndPage() {
  if (Stopped() || gJob.stepping) return false;
  PortSetPrintPage(gJob.port);
  if (Step(HostPrinterEndPage) < 1) return Fail();
  // An event run inside the step may have cancelled the job, even when the page itself ended well.
  return !gJob.cancelled;
}

bool PrintEndJob() {
  if (!gJob.port || gJob.stepping) return false;
  PortSetPrintPage(gJob.port);
  bool ended = !gJob.cancelled && !gJob.failed;
  if (gJob.documentOpen) {
    // A failed job is aborted, so that nothing of it stays with the printer; a cancelled one already was.
    if (!ended) {
      HostPrinterAbortDoc(Context());
    } else if (Step(HostPrinterEndDoc) < 1) {
      ended = Fail();
    }
    // Cleared only after the end step, because PrintAbortJob needs it set to accept a cancel from
    // within that step.
    gJob.documentOpen = false;
  }
  FreePort();
  return ended && !gJob.cancelled;
}

bool PrintAbortJob() {
  if (!gJob.port || gJob.cancelled || !gJob.documentOpen) return false;
  PortSetPrintPage(gJob.port);
  HostPrinterAbortDoc(Context());
  gJob.cancelled = true;
  gJob.documentOpen = false;
  return true;
}

int32_t PrintAbortProc(HostPrinterDc*, int32_t code) {
  if (code != 0 || Stopped()) return 0;
  if (EventIsWaiting() || TimerAnyDue()) {
    PortState state;
    PortSaveState(&state);
    EventPumpOnceAny();
    PortRestoreState(&state);
  }
  return Stopped() ? 0 : 1;
}

int16_t PrintErrorCode() {
  // Tested first, since a step that was cancelled may also fail and store a system error.
  if (gJob.cancelled) return 1;
  switch (gJob.systemError) {
    case 8:
    case 14: return 5;
    case 28: return 12;
    case 54: return 9;
    case 61: return 13;
    case 62: return 2;
    case 63: return 1;
    default: return 11;
  }
}

int16_t PrintLastSystemError() { return static_cast<int16_t>(gJob.systemError & 0xFFFF); }

void PrintSetDriverCheck(bool on) { gJob.driverCheck = on; }
bool PrintDriverCheck() { return gJob.driverCheck; }
