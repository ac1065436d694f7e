/*
 * Runs the print job of one page and keeps the status record that goes with it. PagePrint opens
 * the job and page, has PageDrawForPrinter draw a scaled copy of the canvas, closes both and puts
 * the earlier port back. The status functions share gStatus, which owns its two text lines;
 * showing, setting a line and finishing also notify the optional hook, from which a caller may
 * cancel.
 */
#include "app/page_print.h"

#include <algorithm>
#include <cmath>

#include "app/page_setup.h"
#include "app/print_status_window.h"
#include "controls/stack_box.h"
#include "controls/alert.h"
#include "graphing/graph_scheduler.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"
#include "platform/printing/print_job.h"
#include "platform/printing/printer_record.h"
#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"

namespace {

constexpr int32_t kAborted = 1529;
constexpr int32_t kCleanlyPrinting = 1599;
constexpr int32_t kFinishing = 1700;
constexpr int32_t kPrinted = 1796;
constexpr int32_t kPrintingDocument = 1305;
constexpr int32_t kCancelling = 1300;
constexpr int32_t kBePatient = 1301;
constexpr int32_t kOk = 1797;

PrintStatus gStatus{};
PrintStatusChangedFn gChanged = nullptr;

void Changed() {
  if (gChanged) gChanged();
}

void SetLineFormatted(int16_t line, int32_t id, const char* name) {
  char* text = FormatNewString(StringGetById(id), name ? name : "");
  // The record keeps its own duplicate, so the formatted text can be freed at once.
  PrintStatusSetLine(line, text);
  StrFree(text);
}

// The record is the state; the window (when the control kit is there to make one) shows it.
bool HasWindowKit() { return StackBox != nullptr; }

// A null target means no port was current before, and that state is restored too.
void RestorePort(GraphicsPort* target) {
  if (target)
    PortMakeCurrent(target);
  else
    PortSetNone();
}

}  // namespace

void PageDrawForPrinter(const ItemCanvas* canvas, const PageSetup* setup, int16_t rx, int16_t ry, int16_t width,
                        int16_t height) {
  if (rx <= 0 || ry <= 0 || width <= 0 || height <= 0) return;
  // Zoom and origin are set on a copy, so the page's own canvas keeps its view.
  ItemCanvas copy;
  CanvasCopyForDrawing(canvas, &copy);
  // At resolution 300 the zoom is about 4.17, and a printable left of 18 puts the origin at -(18 x
  // 300) / 72 = -75.
  double s = rx / 72.0;
  CanvasSetZoom(&copy, s);
  // The origin in whole printer pixels, exactly: -(left x rx) / 72 truncated (a product in floating point
  // can fall just short of a whole pixel and lose one).
  CanvasSetOrigin(&copy, Point16{static_cast<int16_t>(-(setup->printable.left * rx) / 72),
                                 static_cast<int16_t>(-(setup->printable.top * rx) / 72)});
  Rect16 paper = CanvasRectToWindow(&copy, setup->paper);
  if (rx == ry) {
    CanvasDrawRect(&copy, paper);
    return;
  }
  // Drawn at resolution x on both axes, then stretched vertically by ry / rx onto the page.
  auto drawnHeight = static_cast<int16_t>(std::clamp(std::ceil(height * static_cast<double>(rx) / ry), 1.0, 32767.0));
  // With rx 300, ry 600 and height 3000, 1500 rows are drawn and later stretched to 3000. Rounding
  // up keeps a part row, and the clamp holds the count to 1 through 32767.
  BitmapPort* drawn = BmpNew(width, drawnHeight, true);
  if (!drawn) return;
  // Port and style are remembered before the bitmap takes over, because the blit must go to the
  // page.
  GraphicsPort* target = PortCurrent();
  DrawStyle* style = PortCurrentStyle();
  PortSetBitmap(drawn);
  PortUseStyle(StyleInverse);
  DrawRectFill(Rect16{0, 0, drawnHeight, width});
  PortUseStyle(StyleStandard);
  CanvasDrawRect(&copy, paper);
  RestorePort(target);
  if (style) PortUseStyle(style);
  PortBlit(&drawn->port, Rect16{0, 0, drawnHeight, width}, Rect16{0, 0, height, width}, TransferCopy);
  BmpFree(drawn);
}

bool PagePrint(const ItemCanvas* canvas, const PageSetup* setup, PrinterRecord* printer, const char* pageName) {
  // Needs GraphSchedulerResume on every way out; an early return added below would leave graphing
  // paused.
  GraphSchedulerPause();
  GraphicsPort* before = PortCurrent();
  // The page is begun only if the job began. If either step fails, the else branch still calls
  // PrintEndJob.
  bool ok = PrintBeginJob(printer) && PrintBeginPage();
  if (ok) {
    PrintStatusShow();
    SetLineFormatted(1, kCleanlyPrinting, pageName);
    GraphicsPort* page = PortCurrent();
    Rect16 bounds = printer->printable;
    PageDrawForPrinter(canvas, setup, printer->resolutionX, printer->resolutionY,
                       static_cast<int16_t>(bounds.right - bounds.left), static_cast<int16_t>(bounds.bottom - bounds.top));
    if (page) PortMakeCurrent(page);
    SetLineFormatted(1, kFinishing, pageName);
    bool ended = PrintEndPage();
    // PrintEndJob stands first so that it runs even when the page failed to end; the other order
    // would skip it.
    ok = PrintEndJob() && ended;
    if (ok) {
      PrintStatusSetLine(1, StringGetById(kPrinted));
      PrintStatusDone();
    } else {
      PrintStatusClose();
    }
  } else {
    PrintEndJob();
  }
  if (!ok) PagePrintError(PrintErrorCode(), kAborted);
  RestorePort(before);
  GraphSchedulerResume();
  return ok;
}

void PagePrintError(int16_t code, int32_t contextId) {
  char* text = PagePrintErrorText(code, contextId, PrintLastSystemError());
  AlertShow(nullptr, AlertStop, text, StringGetById(kOk), nullptr, nullptr, nullptr);
  StrFree(text);
}

const PrintStatus* PrintStatusGet() { return &gStatus; }

void PrintStatusShow() {
  // Frees the lines of an earlier job and resets cancelPresses, without which the first Cancel of
  // a new job would be ignored.
  PrintStatusClose();
  gStatus.shown = true;
  gStatus.cancelVisible = true;
  gStatus.lines[0] = StrDuplicate(StringGetById(kPrintingDocument));
  gStatus.lines[1] = StrDuplicate("");
  if (HasWindowKit()) PrintStatusWindowOpen();
  Changed();
}

void PrintStatusSetLine(int16_t line, const char* text) {
  if (line < 0 || line > 1 || !gStatus.shown) return;
  // The old line is freed before the new text is copied, so text must not point into the record's
  // own line.
  StrFree(gStatus.lines[line]);
  gStatus.lines[line] = StrDuplicate(text ? text : "");
  PrintStatusWindowSync();
  Changed();
}

void PrintStatusDone() {
  if (!gStatus.shown) return;
  // From here PrintStatusCancel does nothing, while the record stays shown.
  gStatus.done = true;
  gStatus.cancelVisible = false;
  PrintStatusWindowSync();
  Changed();
}

void PrintStatusClose() {
  // The lines must be freed before the record is reset, or their pointers are lost. The hook is
  // not called.
  for (char*& line : gStatus.lines) StrFree(line);
  gStatus = PrintStatus{};
  PrintStatusWindowClose();
}

void PrintStatusBringToFront() { PrintStatusWindowBringToFront(); }

void PrintStatusCancel() {
  if (!gStatus.shown || gStatus.done) return;
  // Counting before the lines are set matters: PrintStatusSetLine calls the hook, and a hook that
  // cancels again returns here instead of recursing.
  if (gStatus.cancelPresses++ > 0) return;
  PrintAbortJob();
  gStatus.cancelVisible = false;
  PrintStatusSetLine(0, StringGetById(kCancelling));
  PrintStatusSetLine(1, StringGetById(kBePatient));
}

void PrintStatusSetChangedHook(PrintStatusChangedFn fn) { gChanged = fn; }
