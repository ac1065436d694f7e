// Typesetting with the real faces: laying out a long formula from scratch (a size change), laying it out again
// after one key typed at its end (only that key's path), and drawing it on an offscreen port.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/platform_startup.h"
#include "relations/field/eq_field.h"
#include "relations/field/function_names.h"
#include "relations/typeset/equation_styles.h"
#include "relations/typeset/typeset.h"

namespace {

std::string LongFormula(int64_t terms) {
  std::string keys = "y=";
  for (int64_t i = 0; i < terms; ++i) keys += "sin(x)+_1\r2\r+";
  return keys + "x";
}

// The platform, and of the relations what the typesetter needs. The built-in definitions stay unloaded: the
// names they add would make every key typed cost more, and the field is measured with the built-in names only.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  PlatformStartup();
  EqNodePoolsInit();
  FunctionNamesInit();
  EquationStylesInit();
  TypesetInstall();
}

struct Field {
  EquationField f;
  explicit Field(int64_t terms) {
    Setup();
    EqFieldInit(&f, EqFieldModeRelation);
    f.showCaret = 1;
    EqFieldApplyKeys(&f, LongFormula(terms).c_str(), false);
  }
  ~Field() { EqFieldFree(&f); }
};

void BM_LayoutWholeFormula(benchmark::State& state) {
  Field field(state.range(0));
  uint16_t size = 24;
  for (auto _ : state) {
    size = size == 24 ? 25 : 24;
    EqFieldSetSize(&field.f, size);
    benchmark::DoNotOptimize(EqFieldMeasure(&field.f));
  }
}
BENCHMARK(BM_LayoutWholeFormula)->Arg(10)->Arg(100);

void BM_LayoutAfterOneKey(benchmark::State& state) {
  Field field(state.range(0));
  EqFieldMeasure(&field.f);
  for (auto _ : state) {
    EqFieldApplyKeys(&field.f, "+", false);
    benchmark::DoNotOptimize(EqFieldMeasure(&field.f));
    EqFieldApplyKeys(&field.f, "\b", false);
    benchmark::DoNotOptimize(EqFieldMeasure(&field.f));
  }
}
BENCHMARK(BM_LayoutAfterOneKey)->Arg(10)->Arg(100)->Arg(1000);

void BM_DrawFormula(benchmark::State& state) {
  Field field(state.range(0));
  LayoutBox box = EqFieldMeasure(&field.f);
  BitmapPort* port = BmpNewMono(box.width > 0 ? box.width : 1, box.height > 0 ? box.height : 1);
  PortSetBitmap(port);
  for (auto _ : state) EqFieldDraw(&field.f, 0, 0);
  PortSetNone();
  BmpFree(port);
}
BENCHMARK(BM_DrawFormula)->Arg(10);

}  // namespace
