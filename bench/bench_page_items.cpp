// A Letter page of a box, a line, an arrow and two text items printed the way a page window prints it: the
// items drawn at the printer's scale (draw_only: onto a bitmap of the printable area, no job) and the whole
// job to "PDF file" (draw, page and document end), at 300 and 600 pixels per inch.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/box_item.h"
#include "app/item_kinds.h"
#include "app/line_item.h"
#include "app/page_print.h"
#include "app/page_setup.h"
#include "app/text_item.h"
#include "host/printing/printer_dc.h"
#include "host/printing/printers.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/platform_startup.h"
#include "platform/printing/printer_record.h"

namespace {

// The list is held beside the canvas because it is created before the canvas and freed separately.
// MakePage fills both and FreePage releases both.
struct Page {
  CanvasItemList* list;
  ItemCanvas canvas;
};

// Items are placed through the same calls for every run, so both resolutions and both modes work
// on an identical page.
void MakePage(Page* page) {
  page->list = CanvasItemListNew();
  CanvasConfig config{};
  config.toolCount = 10;
  config.toolTypes = PageToolOrder;
  config.items = page->list;
  page->canvas = ItemCanvas{};
  CanvasInit(&page->canvas, &config);
  ItemCanvas* c = &page->canvas;
  CanvasItem* box = CanvasNewItem(c, &BoxItemKind, Point16{60, 60});
  static_cast<BoxItemData*>(box->data)->rect = Rect16{60, 60, 300, 400};
  BoxItemSetThickness(c, box, 3);
  CanvasItem* line = CanvasNewItem(c, &LineItemKind, Point16{80, 400});
  // The end point is written straight into the item's data, so the rebuild has to come after it;
  // the arrow below follows the same order.
  static_cast<LineItemData*>(line->data)->end = Point16{500, 700};
  LineItemRebuild(line);
  CanvasItem* arrow = CanvasNewItem(c, &ArrowItemKind, Point16{500, 80});
  static_cast<ArrowItemData*>(arrow->data)->end = Point16{100, 500};
  ArrowItemRebuild(arrow);
  for (int16_t y : {350, 600}) {
    CanvasItem* text = CanvasNewItem(c, &TextItemKind, Point16{300, y});
    TextItemSetText(c, text, "The page's text, wrapped by words in its box and centred in it.");
  }
  CanvasDropSelection(c);
}

// The canvas was configured with the list, so it is destroyed first, while the list still exists.
void FreePage(Page* page) {
  CanvasDestroy(&page->canvas);
  CanvasItemListFree(page->list);
}

// Output path and resolution replace the defaults before the device context is opened from them.
// Returns null when no printer record could be made, which the caller must check.
PrinterRecord* PdfPrinter(int16_t resolution, const std::filesystem::path& output) {
  HostDevNames names;
  HostDevMode mode;
  HostPrinterDefaults(HostPdfPrinterName, &names, &mode);
  std::strcpy(names.output, output.c_str());
  mode.resolution = resolution;
  PrinterRecord* printer = PrinterNewDefault();
  if (printer) PrinterTakeContext(printer, HostPrinterDcNew(&names, &mode), &names, &mode);
  return printer;
}

void BM_PrintPageOfItems(benchmark::State& state) {
  PlatformStartup();
  ItemKindInitAll();
  const auto resolution = static_cast<int16_t>(state.range(0));
  const bool drawOnly = state.range(1) != 0;
  // The process id in the name keeps two benchmark runs at the same time from writing to one file.
  const std::filesystem::path output =
      std::filesystem::temp_directory_path() / ("curvix-bench-page-" + std::to_string(getpid()) + ".pdf");
  PrinterRecord* printer = PdfPrinter(resolution, output);
  if (!printer) {
    state.SkipWithError("no printer");
    return;
  }
  PageSetup* setup = PageSetupNew(printer);
  Page page;
  MakePage(&page);
  const Rect16 p = printer->printable;
  // Sized from the printable area's far edges. Even a whole Letter sheet at 600 pixels per inch is
  // 5100 x 6600, well inside int16_t.
  BitmapPort* target = drawOnly ? BmpNew(static_cast<int16_t>(p.right), static_cast<int16_t>(p.bottom), true) : nullptr;
  for (auto _ : state) {
    if (drawOnly) {
      PortSetBitmap(target);
      PageDrawForPrinter(&page.canvas, setup, printer->resolutionX, printer->resolutionY, p.right, p.bottom);
    } else if (!PagePrint(&page.canvas, setup, printer, "Page #1")) {
      // Breaks out instead of returning, so the cleanup after the loop still runs.
      state.SkipWithError("the job failed");
      break;
    }
    PrintStatusClose();
  }
  // The bitmap must not be the current port when it is freed.
  PortSetNone();
  if (target) BmpFree(target);
  FreePage(&page);
  PageSetupFree(setup);
  PrinterFree(printer);
  // With draw_only no job is printed and the file may not exist; remove then just returns false.
  std::filesystem::remove(output);
}

// Gives four runs: each resolution once as a whole job (0) and once as drawing alone (1).
BENCHMARK(BM_PrintPageOfItems)
    ->ArgsProduct({{300, 600}, {0, 1}})
    ->ArgNames({"dpi", "draw_only"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
