// A gallery of relations graphed headlessly: most at 512 x 512 over [-5, 5] x [-5, 5], a few at sizes that are
// not powers of two and two in r and theta. From one run each: processor time and evaluations to the end of
// refinement (single pixels) and to the end of graphing, kept pixels, and evaluations per pixel.
// --side=N graphs the square rows at N x N and scales the other sizes by N / 512; --until=refined stops each
// row at the end of refinement. Use --benchmark_repetitions for medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/graph_harness/graph_harness.h"

namespace {

constexpr int32_t kLimitMs = 60000;  // a relation that would run longer reports where it stopped
constexpr int32_t kBaseSide = 512;

int32_t gSide = kBaseSide;
HarnessUntil gUntil = HarnessUntil::Finished;

struct Row {
  std::string name;
  const char* keys;
  double xMin, xMax, yMin, yMax;
  int32_t width, height;
};

int32_t Scaled(int32_t pixels) { return static_cast<int32_t>(int64_t{pixels} * gSide / kBaseSide); }

std::vector<Row> Rows() {
  const char* const square[] = {
      "x^2+y^2=1",      "x^2+y^2<1",       "x^2+y^2<-1",  "x^2+y^2<4",  "x^4+y^4=1",      "x^3+y^3=1",
      "x^2-y^2=1",      "x*y=1",           "x*y<1",       "y=x^2",      "y=x^2-2",        "y=x^3-x",
      "y<x",            "y=sin(x)",        "x=sin(y)",    "y=cos(x)*x", "y=tan(x)",       "y=1/x",
      "y=ln(x)",        "y=floor(x)",      "y^2=x^3-x",   "cos(x)=y^2", "sin(x)=cos(y)",  "sin(x)+sin(y)=0",
      "sin(x*y)=0",     "sin(x^2+y^2)=0",  "mod(x,2)<1",  "mod(x+y,1)<0.5", "y=arcsin(x)",
      "y=|x|-1",
      "y={x^2\rif\rx<1\r2-x\rif\rx>=1}",  // piecewise: Return closes each part of a row
  };
  std::vector<Row> rows;
  for (const char* keys : square) rows.push_back({keys, keys, -5, 5, -5, 5, gSide, gSide});
  // Sizes that are not powers of two: the picture is padded to whole coarsest cells.
  auto sized = [&](const char* name, const char* keys, double x0, double x1, double y0, double y1, int32_t w,
                   int32_t h) {
    std::string label = std::string(name) + "@" + std::to_string(Scaled(w)) + "x" + std::to_string(Scaled(h));
    rows.push_back({label, keys, x0, x1, y0, y1, Scaled(w), Scaled(h)});
  };
  sized("x^2+y^2=1", "x^2+y^2=1", -5, 5, -5, 5, 500, 500);
  sized("y=e^x", "y=e^x", -5, 3, -1, 10, 400, 500);
  sized("sin(x)=cos(y)", "sin(x)=cos(y)", -5, 5, -5, 5, 640, 480);
  sized("mod(x+y,1)<0.5", "mod(x+y,1)<0.5", -5, 5, -5, 5, 333, 222);
  // r and theta (byte 241), re-expressed over x and y with theta an extra variable.
  rows.push_back({"r=1-cos(theta)", "r=1-cos\xf1", -3, 3, -3, 3, gSide, gSide});
  rows.push_back({"theta=r", "\xf1=r", -5, 5, -5, 5, gSide, gSide});
  return rows;
}

void BM_Gallery(benchmark::State& state, const Row& row) {
  HarnessInit();
  HarnessOptions o;
  o.keys = row.keys;
  o.xMin = row.xMin, o.xMax = row.xMax, o.yMin = row.yMin, o.yMax = row.yMax;
  o.width = row.width, o.height = row.height;
  o.until = gUntil;
  o.timeoutMs = kLimitMs;
  HarnessResult r;
  for (auto _ : state) r = HarnessRun(o);
  if (r.exitCode != HarnessExitMade) {
    state.SkipWithError(r.alert.c_str());
    return;
  }
  state.counters["refine_ms"] = r.refined ? r.refinedMs : -1;
  state.counters["refine_evals"] = r.refined ? r.refinedEvaluations : -1;
  state.counters["finish_ms"] = r.cpuMs;
  state.counters["finish_evals"] = r.evaluations;
  state.counters["finished"] = r.level == -32768 ? 1 : 0;
  state.counters["kept_pixels"] = static_cast<double>(r.keptPixels);
  state.counters["evals_per_pixel"] = static_cast<double>(r.evaluations) / (row.width * row.height);
}

// Takes --side=N (1 to HarnessMaxSide / 2) and --until=refined|finished out of the arguments; false for a bad
// value.
bool TakeGalleryOptions(int* argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--side=", 7) == 0) {
      char* end = nullptr;
      long side = std::strtol(a + 7, &end, 10);
      if (*end != 0 || side < 1 || side > HarnessMaxSide / 2) return false;
      gSide = static_cast<int32_t>(side);
    } else if (std::strcmp(a, "--until=refined") == 0) {
      gUntil = HarnessUntil::Refined;
    } else if (std::strcmp(a, "--until=finished") == 0) {
      gUntil = HarnessUntil::Finished;
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!TakeGalleryOptions(&argc, argv)) {
    std::fprintf(stderr, "bench_gallery: --side=N takes 1 to %d, --until refined or finished\n", HarnessMaxSide / 2);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  static const std::vector<Row> rows = Rows();
  for (const Row& row : rows)
    benchmark::RegisterBenchmark(("Gallery/" + row.name).c_str(), BM_Gallery, row)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
