// The layer bitmap coder of documents on a 1024 x 1024 one-bit layer bitmap, encoding and decoding: a curve
// (a thin circle, mostly blank rows and run rows), a region (a filled disc: fills and short run rows) and noise
// (every row literal). The coded size is reported as a counter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "app/layer_bitmap_coder.h"
#include "host/raster/gdi_objects.h"
#include "host/raster/surface.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/containers/byte_stream.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"

namespace {

constexpr int16_t kSide = 1024;

// Each benchmark declares this before its bitmaps, so the drawing state exists before the first
// one is made and is torn down after the last is freed.
struct Drawing {
  Drawing() {
    ColorStandardInit();
    DeviceContextsInit();
    DrawScratchRegionInit();
    DrawStyleInitStandard();
    ScratchBitmapInit();
  }
  ~Drawing() {
    BmpFreeAll();
    DeviceContextsFree();
    DrawScratchRegionFree();
    ScratchBitmapFree();
  }
};

// The values double as the benchmark argument, so their order has to match the argument name given
// at registration.
enum Picture { Curve, Region, Noise };

// The caller frees the port. The centre 511.5 is the middle of columns 0 to 1023: on row 511 the
// disc blackens columns 112 to 911, and the circle only 111, 112, 911 and 912. The fixed seed
// makes the noise the same in every run.
BitmapPort* LayerOf(Picture picture) {
  BitmapPort* port = BmpNewMono(kSide, kSide);
  HostSurface* s = HostBitmapSurface(port->bitmap);
  std::mt19937 random(7);
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      double r = std::hypot(x - 511.5, y - 511.5);
      bool black = false;
      if (picture == Curve) black = std::fabs(r - 400.0) < 1.0;
      if (picture == Region) black = r < 400.0;
      if (picture == Noise) black = random() & 1;
      HostSurfaceSetPixel(s, x, y, black ? HostBlack : HostWhite);
    }
  }
  return port;
}

void BM_Encode(benchmark::State& state) {
  Drawing drawing;
  BitmapPort* port = LayerOf(static_cast<Picture>(state.range(0)));
  uint32_t bytes = 0;
  for (auto _ : state) {
    // A new stream for each iteration, so its allocation, growth and release are timed with the
    // encoding.
    ByteStream* out = ByteStreamNew(0, 1024);
    LayerBitmapEncodePort(out, port);
    bytes = out->length;
    benchmark::DoNotOptimize(out->data);
    ByteStreamFree(out);
  }
  state.counters["coded_bytes"] = bytes;
  // Throughput counts the uncoded bitmap, 1024 * 1024 / 8 = 131072 bytes an iteration, so the
  // pictures compare directly however small their coding is.
  state.SetBytesProcessed(state.iterations() * kSide * kSide / 8);
  BmpFree(port);
}

void BM_Decode(benchmark::State& state) {
  Drawing drawing;
  BitmapPort* port = LayerOf(static_cast<Picture>(state.range(0)));
  ByteStream* coded = ByteStreamNew(0, 1024);
  LayerBitmapEncodePort(coded, port);
  BitmapPort* target = BmpNewMono(kSide, kSide);
  for (auto _ : state) {
    // Decoding reads on from the stream's position, so without this rewind the second iteration
    // would start where the first one stopped.
    ByteStreamSetReadPos(coded, 0);
    if (!LayerBitmapDecodePort(coded, target)) state.SkipWithError("the coding was refused");
  }
  state.counters["coded_bytes"] = coded->length;
  state.SetBytesProcessed(state.iterations() * kSide * kSide / 8);
  ByteStreamFree(coded);
  BmpFree(target);
  BmpFree(port);
}

}  // namespace

BENCHMARK(BM_Encode)->ArgName("curve0_region1_noise2")->DenseRange(Curve, Noise)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode)->ArgName("curve0_region1_noise2")->DenseRange(Curve, Noise)->Unit(benchmark::kMicrosecond);
