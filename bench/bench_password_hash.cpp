// Password checks: PasswordHashMatches runs on each key typed into a password field, so its time is the delay
// of one keystroke. The current scheme for the right and a wrong text, and an older record read from a file.
#include <benchmark/benchmark.h>

#include "app/password_hash.h"

namespace {

void BM_PasswordHashMatches(benchmark::State& state) {
  PasswordHash hash;
  PasswordHashSet(&hash, "Open Sesame");
  const char* text = state.range(0) ? "Open Sesame" : "Open Sesam";
  for (auto _ : state) benchmark::DoNotOptimize(PasswordHashMatches(&hash, text));
  state.SetLabel(state.range(0) ? "right text" : "wrong text");
}
BENCHMARK(BM_PasswordHashMatches)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasswordHashMatchesOldScheme(benchmark::State& state) {
  PasswordHash hash{};
  hash.scheme = PasswordSchemeSha256;
  hash.iterations = 20000;
  PasswordHashCompute(hash.salt, hash.iterations, "Open Sesame", hash.digest);
  for (auto _ : state) benchmark::DoNotOptimize(PasswordHashMatches(&hash, "Open Sesame"));
}
BENCHMARK(BM_PasswordHashMatchesOldScheme)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasswordHashSet(benchmark::State& state) {
  PasswordHash hash;
  for (auto _ : state) benchmark::DoNotOptimize(PasswordHashSet(&hash, "Open Sesame"));
}
BENCHMARK(BM_PasswordHashSet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
