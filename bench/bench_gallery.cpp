// A gallery of relations graphed headlessly at 512 x 512 over [-5, 5] x [-5, 5]: time and evaluations to
// the end of refinement (single pixels) and to the end of graphing, kept pixels, and evaluations per pixel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "tools/graph_harness/graph_harness.h"

namespace {

constexpr int32_t kSide = 512;
constexpr int32_t kLimitMs = 60000;  // a relation that would run longer reports where it stopped

const char* const kGallery[] = {
    "x^2+y^2=1",      "x^2+y^2<1",       "x^2+y^2<-1",  "x^2+y^2<4",  "x^4+y^4=1",      "x^3+y^3=1",
    "x^2-y^2=1",      "x*y=1",           "x*y<1",       "y=x^2",      "y=x^2-2",        "y=x^3-x",
    "y<x",            "y=sin(x)",        "x=sin(y)",    "y=cos(x)*x", "y=tan(x)",       "y=1/x",
    "y=ln(x)",        "y=floor(x)",      "y^2=x^3-x",   "cos(x)=y^2", "sin(x)=cos(y)",  "sin(x)+sin(y)=0",
    "sin(x*y)=0",     "sin(x^2+y^2)=0",  "mod(x,2)<1",  "mod(x+y,1)<0.5", "y=arcsin(x)",
    "y=|x|-1",
    "y={x^2\rif\rx<1\r2-x\rif\rx>=1}",  // piecewise: Return closes each part of a row

};

HarnessOptions Options(const char* keys, HarnessUntil until) {
  HarnessOptions o;
  o.keys = keys;
  o.xMin = o.yMin = -5;
  o.xMax = o.yMax = 5;
  o.width = o.height = kSide;
  o.until = until;
  o.timeoutMs = kLimitMs;
  return o;
}

double TimedRun(const HarnessOptions& o, HarnessResult* out) {
  auto start = std::chrono::steady_clock::now();
  *out = HarnessRun(o);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_Gallery(benchmark::State& state, const char* keys) {
  HarnessInit();
  HarnessResult refined, finished;
  double refineMs = 0, finishMs = 0;
  for (auto _ : state) {
    refineMs = TimedRun(Options(keys, HarnessUntil::Refined), &refined);
    finishMs = TimedRun(Options(keys, HarnessUntil::Finished), &finished);
  }
  if (finished.exitCode != HarnessExitMade) {
    state.SkipWithError(finished.alert.c_str());
    return;
  }
  state.counters["refine_ms"] = refineMs;
  state.counters["refine_evals"] = refined.evaluations;
  state.counters["finish_ms"] = finishMs;
  state.counters["finish_evals"] = finished.evaluations;
  state.counters["finished"] = finished.level == -32768 ? 1 : 0;
  state.counters["kept_pixels"] = static_cast<double>(finished.keptPixels);
  state.counters["evals_per_pixel"] = static_cast<double>(finished.evaluations) / (kSide * kSide);
}

const int kRegistered = [] {
  for (const char* keys : kGallery)
    benchmark::RegisterBenchmark((std::string("Gallery/") + keys).c_str(), BM_Gallery, keys)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  return 0;
}();

}  // namespace
