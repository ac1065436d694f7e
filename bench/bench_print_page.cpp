// One A4 page printed to "PDF file" at 300 and 600 pixels per inch, drawn either mostly white (a page of a few
// shapes) or as noise (a picture that does not compress): the time of writing the page and ending the
// document, and the longest wait between two calls of the abort procedure (max_gap_ms), which must stay
// under 100 ms for a status window's Cancel and timers to stay alive.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "host/printing/printer_dc.h"
#include "host/printing/printers.h"
#include "host/raster/dc.h"
#include "host/raster/draw.h"
#include "host/raster/gdi_objects.h"
#include "host/raster/surface.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point gLastCall;
double gMaxGapMs;

int32_t TimeTheGap(HostPrinterDc*, int32_t) {
  const Clock::time_point now = Clock::now();
  gMaxGapMs = std::max(gMaxGapMs, std::chrono::duration<double, std::milli>(now - gLastCall).count());
  gLastCall = now;
  return 1;
}

// The page's raster, as the drawing left it.
HostSurface* PageRaster(HostPrinterDc* printer) {
  return HostBitmapSurface(HostDcBitmap(HostPrinterDcContext(printer)));
}

void Draw(HostPrinterDc* printer, bool noise) {
  HostSurface* s = PageRaster(printer);
  if (!noise) {
    HostDc* dc = HostPrinterDcContext(printer);
    for (int32_t i = 0; i < 20; ++i) HostRectangle(dc, 100 + 90 * i, 100 + 120 * i, 400 + 90 * i, 300 + 120 * i);
    return;
  }
  std::mt19937 random(7);
  for (int32_t y = 0; y < s->height; ++y) {
    uint32_t* row = HostSurfaceRow32(s, y);
    for (int32_t x = 0; x < s->width; ++x) row[x] = random() & 0xFFFFFF;
  }
}

void BM_PrintA4Page(benchmark::State& state) {
  const int16_t resolution = static_cast<int16_t>(state.range(0));
  const bool noise = state.range(1) != 0;
  const std::filesystem::path output =
      std::filesystem::temp_directory_path() / ("curvix-bench-print-" + std::to_string(getpid()) + ".pdf");
  HostDevNames names;
  HostDevMode mode;
  HostPrinterDefaults(HostPdfPrinterName, &names, &mode);
  std::strcpy(names.output, output.c_str());
  mode.resolution = resolution;
  HostPrinterDc* printer = HostPrinterDcNew(&names, &mode);
  HostPrinterSetAbortProc(printer, TimeTheGap);
  double worstGap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HostPrinterStartDoc(printer, "Document");
    HostPrinterStartPage(printer);
    Draw(printer, noise);
    gMaxGapMs = 0;
    gLastCall = Clock::now();
    state.ResumeTiming();
    HostPrinterEndPage(printer);
    HostPrinterEndDoc(printer);
    TimeTheGap(printer, 0);  // the step's end counts as a call: the wait before it is a gap too
    worstGap = std::max(worstGap, gMaxGapMs);
  }
  state.counters["max_gap_ms"] = worstGap;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(output)) / (1 << 20);
  HostPrinterDcFree(printer);
  std::filesystem::remove(output);
}
BENCHMARK(BM_PrintA4Page)
    ->ArgsProduct({{300, 600}, {0, 1}})
    ->ArgNames({"dpi", "noise"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
