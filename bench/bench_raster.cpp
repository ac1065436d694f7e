// The raster paths the graphing engine leans on: a one-bit layer copied in colour through itself onto a
// colour picture, and rectangle fills (whole surfaces and cell-sized blocks) over 1024 x 1024 surfaces.
#include <benchmark/benchmark.h>

#include <random>

#include "host/raster/gdi_objects.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"
#include "platform/platform_startup.h"

namespace {

constexpr int16_t kSide = 1024;

// A fresh platform for each benchmark.
struct Drawing {
  Drawing() { PlatformStartup(); }
  ~Drawing() { PlatformShutdown(); }
};

Color16 Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return Color16{ColorByteToChannel(r), ColorByteToChannel(g), ColorByteToChannel(b)};
}

// A one-bit layer with about half of its pixels black, in runs as refinement leaves them.
BitmapPort* Layer() {
  BitmapPort* layer = BmpNewMono(kSide, kSide);
  HostSurface* s = HostBitmapSurface(layer->bitmap);
  std::mt19937 random(11);
  for (int32_t y = 0; y < kSide; ++y) {
    uint8_t* row = HostSurfaceRow(s, y);
    for (int32_t i = 0; i < s->stride; ++i) row[i] = static_cast<uint8_t>(random() & 0xFF);
  }
  return layer;
}

void SetPixelsProcessed(benchmark::State& state, int64_t perIteration) {
  state.SetItemsProcessed(state.iterations() * perIteration);
}

// fore/back: the layer's colour over a destination it leaves untouched outside its ink.
void BM_MaskedColourCopy(benchmark::State& state) {
  Drawing drawing;
  BitmapPort* layer = Layer();
  BitmapPort* picture = BmpNew(kSide, kSide, true);
  PortSetBitmap(picture);
  PortUseStyle(StyleScratchA);
  const bool blackOnWhite = state.range(0) == 0;
  PortSetForeColor(blackOnWhite ? Rgb(0, 0, 0) : Rgb(200, 30, 90));
  PortSetBackColor(blackOnWhite ? Rgb(255, 255, 255) : Rgb(0, 0, 0));
  const Rect16 all{0, 0, kSide, kSide};
  for (auto _ : state) PortBlitMasked(&layer->port, &layer->port, all, all, all);
  SetPixelsProcessed(state, int64_t{kSide} * kSide);
  PortSetForeColor(Rgb(0, 0, 0));
  PortSetBackColor(Rgb(255, 255, 255));
}
BENCHMARK(BM_MaskedColourCopy)->Arg(0)->Arg(1)->ArgName("coloured")->Unit(benchmark::kMillisecond);

void BM_RectFillWhole(benchmark::State& state) {
  Drawing drawing;
  const bool mono = state.range(0) == 1;
  BitmapPort* target = mono ? BmpNewMono(kSide, kSide) : BmpNew(kSide, kSide, true);
  PortSetBitmap(target);
  PortUseStyle(StyleScratchA);
  PortSetPattern(state.range(1) ? 4 : 1);
  for (auto _ : state) DrawRectFillXY(0, 0, kSide, kSide);
  SetPixelsProcessed(state, int64_t{kSide} * kSide);
  PortSetPattern(1);
}
BENCHMARK(BM_RectFillWhole)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"mono", "patterned"})
    ->Unit(benchmark::kMicrosecond);

// The whole surface erased cell by cell, as refinement erases blocks of a layer.
void BM_RectFillCells(benchmark::State& state) {
  Drawing drawing;
  const int16_t cell = static_cast<int16_t>(state.range(0));
  BitmapPort* layer = BmpNewMono(kSide, kSide);
  PortSetBitmap(layer);
  PortUseStyle(StyleInverse);
  for (auto _ : state)
    for (int16_t y = 0; y < kSide; y = static_cast<int16_t>(y + cell))
      for (int16_t x = 0; x < kSide; x = static_cast<int16_t>(x + cell))
        DrawRectFillXY(x, y, static_cast<int16_t>(x + cell), static_cast<int16_t>(y + cell));
  SetPixelsProcessed(state, int64_t{kSide} * kSide);
}
BENCHMARK(BM_RectFillCells)->Arg(1)->Arg(8)->Arg(64)->ArgName("cell")->Unit(benchmark::kMillisecond);

}  // namespace
