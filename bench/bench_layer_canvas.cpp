// The layer canvas at the size of a large view: the composite of 7 layers at 1024 x 1024, first-wins, blended
// in bands and blended row by row (as when memory is short), the whole picture painted into a window-sized
// target, and one batch of 16 erased blocks flushed straight into it.
#include <benchmark/benchmark.h>

#include <random>

#include "graphing/layer_blend.h"
#include "graphing/layer_canvas.h"
#include "host/raster/gdi_objects.h"
#include "host/raster/surface.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/platform_startup.h"

namespace {

constexpr int16_t kSide = 1024;
constexpr int kLayers = 7;
constexpr int kBlock = 4;

// A fresh platform for each benchmark; the layer canvas needs nothing of the graphing start-up.
struct Drawing {
  Drawing() { PlatformStartup(); }
  ~Drawing() {
    LayerBlendSetServices(nullptr);
    PlatformShutdown();
  }
};

// Each layer about half set, in 4 x 4 blocks as the refining passes leave it, so that the layers overlap in
// every combination.
void FillLayer(RelationLayer* layer, uint32_t seed) {
  HostSurface* s = HostBitmapSurface(layer->bitmap->bitmap);
  std::mt19937 random(seed);
  for (int32_t by = 0; by < kSide; by += kBlock)
    for (int32_t bx = 0; bx < kSide; bx += kBlock) {
      const HostColor color = random() & 1 ? HostBlack : HostWhite;
      for (int32_t y = by; y < by + kBlock; ++y)
        for (int32_t x = bx; x < bx + kBlock; ++x) HostSurfaceSetPixel(s, x, y, color);
    }
}

// A canvas drawing into a screen-like bitmap that stands for the window.
struct Scene {
  BitmapPort* window;
  LayerCanvas* canvas;
  RelationLayer* layers[kLayers];

  explicit Scene(uint8_t blend) {
    window = BmpNew(kSide, kSide, true);
    canvas = LayerCanvasNew(&window->port, 1, 0, 0, kSide, kSide);
    LayerCanvasSetInactive(canvas);
    LayerCanvasSetBlend(canvas, blend);
    for (int i = 0; i < kLayers; ++i) {
      layers[i] = RelationLayerNew(canvas);
      Color16 color;
      ColorFromBits(&color, static_cast<uint16_t>(i + 1));
      RelationLayerSetStyle(layers[i], ColorStyle{color, 1, {0, 0}});
      FillLayer(layers[i], static_cast<uint32_t>(17 + i));
      RelationLayerShow(layers[i]);
    }
    LayerCanvasActivate(canvas, false);
  }
  ~Scene() {
    LayerCanvasFree(canvas);
    BmpFree(window);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
};

void SetPixelsProcessed(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kSide) * kSide);
}

void BM_CompositeFirstWins(benchmark::State& state) {
  Drawing drawing;
  Scene scene(0);
  for (auto _ : state) LayerCanvasRecomposeRect(scene.canvas, scene.canvas->bounds);
  SetPixelsProcessed(state);
}
BENCHMARK(BM_CompositeFirstWins)->Unit(benchmark::kMillisecond);

void BM_CompositeBlendBands(benchmark::State& state) {
  Drawing drawing;
  Scene scene(1);
  for (auto _ : state) LayerCanvasRecomposeRect(scene.canvas, scene.canvas->bounds);
  SetPixelsProcessed(state);
}
BENCHMARK(BM_CompositeBlendBands)->Unit(benchmark::kMillisecond);

bool MemoryShort(int32_t, int32_t) { return false; }

void BM_CompositeBlendRows(benchmark::State& state) {
  Drawing drawing;
  Scene scene(1);
  const LayerBlendServices shortOfMemory{MemoryShort};
  LayerBlendSetServices(&shortOfMemory);
  for (auto _ : state) LayerCanvasRecomposeRect(scene.canvas, scene.canvas->bounds);
  SetPixelsProcessed(state);
}
BENCHMARK(BM_CompositeBlendRows)->Unit(benchmark::kMillisecond);

void BM_RedrawWholePicture(benchmark::State& state) {
  Drawing drawing;
  Scene scene(1);
  for (auto _ : state) LayerCanvasRedrawRect(scene.canvas, scene.canvas->bounds);
  SetPixelsProcessed(state);
}
BENCHMARK(BM_RedrawWholePicture)->Unit(benchmark::kMillisecond);

// 16 blocks of 8 x 8 erased from the front layer, block mode, painted straight into the window; the layer is
// filled again outside the timing.
void BM_FlushSixteenBlocksDirect(benchmark::State& state) {
  Drawing drawing;
  Scene scene(1);
  std::mt19937 random(3);
  LayerModeBlock();
  for (auto _ : state) {
    for (int i = 0; i < 16; ++i) {
      const int16_t x = static_cast<int16_t>(random() % (kSide / 8) * 8);
      const int16_t y = static_cast<int16_t>(random() % (kSide / 8) * 8);
      LayerEraseRect(scene.layers[0], Rect16{y, x, static_cast<int16_t>(y + 8), static_cast<int16_t>(x + 8)});
    }
    state.PauseTiming();
    FillLayer(scene.layers[0], 17);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FlushSixteenBlocksDirect)->Unit(benchmark::kMicrosecond);

}  // namespace
