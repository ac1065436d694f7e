/*
 * Builds a printer record from the default printer, derives its page rectangles and resolutions,
 * and swaps in new contexts. The record owns its context and two heap blocks; PrinterTakeContext
 * replaces the context but overwrites the blocks in place. Geometry is computed after each change
 * of context, because it is read from the context.
 */
#include "platform/printing/printer_record.h"

#include <algorithm>

#include "host/printing/device_mode.h"
#include "host/printing/printer_dc.h"
#include "host/printing/printers.h"
#include "host/raster/dc.h"
#include "platform/graphics/device_check.h"
#include "platform/memory/memory.h"

namespace {

// The host keeps every side within 16-bit coordinates; a value past them is held at the edge.
int16_t Short(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The originals are locals of PrinterNewDefault, so the record needs heap copies, which
// PrinterFree releases.
template <typename Block>
Block* Copy(const Block* block) {
  auto* copy = static_cast<Block*>(MemAlloc(sizeof(Block)));
  *copy = *block;
  return copy;
}

}  // namespace

PrinterRecord* PrinterNewDefault() {
  HostDevNames names;
  HostDevMode mode;
  // Both host calls come before the allocations, so an early return has nothing to release.
  if (!HostPrinterDefault(&names, &mode)) return nullptr;
  HostPrinterDc* context = HostPrinterDcNew(&names, &mode);
  if (!context) return nullptr;
  auto* printer = static_cast<PrinterRecord*>(MemAlloc(sizeof(PrinterRecord)));
  *printer = PrinterRecord{};
  printer->valid = 1;
  printer->context = context;
  printer->names = Copy(&names);
  printer->mode = Copy(&mode);
  PrinterComputeGeometry(printer);
  return printer;
}

bool PrinterIsValid(const PrinterRecord* printer) { return printer && printer->valid; }

void PrinterFree(PrinterRecord* printer) {
  if (!printer) return;
  HostPrinterDcFree(printer->context);
  MemFree(printer->names);
  MemFree(printer->mode);
  MemFree(printer);
}

void PrinterComputeGeometry(PrinterRecord* printer) {
  HostPrinterDc* context = printer->context;
  HostDc* dc = HostPrinterDcContext(context);
  const int32_t width = HostDcDeviceCaps(dc, HostCapHorzRes), height = HostDcDeviceCaps(dc, HostCapVertRes);
  // Starts as the printable size, so if the escape writes nothing the fallback margins below come
  // out as 0.
  HostPrintPoint physical{width, height};
  HostPrinterEscape(context, HostEscGetPhysPageSize, nullptr, &physical);
  const int32_t offsetQuery = HostEscGetPrintingOffset;
  HostPrintPoint offset{};
  // Without a usable offset the printable area is centred on the page. A 2400 by 3200 area on a
  // 2500 by 3300 page gets offset 50, 50, so the paper runs from top -50, left -50 to bottom 3250,
  // right 2450.
  if (HostPrinterEscape(context, HostEscQuerySupport, &offsetQuery, nullptr) <= 0 ||
      HostPrinterEscape(context, HostEscGetPrintingOffset, nullptr, &offset) <= 0) {
    offset = HostPrintPoint{(physical.x - width) / 2, (physical.y - height) / 2};
  }
  printer->printable = Rect16{0, 0, Short(height), Short(width)};
  printer->paper = Rect16{Short(-offset.y), Short(-offset.x), Short(physical.y - offset.y), Short(physical.x - offset.x)};
  printer->resolutionX = printer->resolutionX2 = Short(HostDcDeviceCaps(dc, HostCapLogPixelsX));
  printer->resolutionY = printer->resolutionY2 = Short(HostDcDeviceCaps(dc, HostCapLogPixelsY));
}

bool PrinterSetResolution(PrinterRecord*, int16_t, int16_t) { return false; }
bool PrinterTrySetResolution(PrinterRecord*, int16_t, int16_t) { return false; }

void PrinterTakeContext(PrinterRecord* printer, HostPrinterDc* context, const HostDevNames* names,
                        const HostDevMode* mode) {
  // The old context goes first, so the caller must pass a different one. The blocks are copied and
  // may be the caller's locals.
  HostPrinterDcFree(printer->context);
  printer->context = context;
  *printer->names = *names;
  *printer->mode = *mode;
  PrinterComputeGeometry(printer);
}

void DeviceCheckPrinter(PrinterRecord* printer) { DeviceCheckPrinterDc(HostPrinterDcContext(printer->context)); }
