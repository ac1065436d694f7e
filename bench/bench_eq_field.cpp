// Equation field: the cost of one key typed onto the end of a long formula, of one caret move inside it,
// and of one caret move inside a long run of letters (which is read again from its start).
#include <benchmark/benchmark.h>

#include <string>

#include "relations/field/eq_field.h"
#include "relations/field/function_names.h"

namespace {

std::string LongFormula(int64_t terms) {
  std::string keys = "y=";
  for (int64_t i = 0; i < terms; ++i) keys += "sin(x)+_1\r2\r+";
  return keys;
}

void Setup() {
  EqNodePoolsInit();
  FunctionNamesInit();
}

// A relation field holding the long formula of terms terms, with the caret shown.
void LongFormulaField(EquationField* f, int64_t terms) {
  EqFieldInit(f, EqFieldModeRelation);
  f->showCaret = 1;
  EqFieldApplyKeys(f, LongFormula(terms).c_str(), false);
}

void BM_TypeOneKeyAtTheEnd(benchmark::State& state) {
  Setup();
  EquationField f;
  LongFormulaField(&f, state.range(0));
  for (auto _ : state) {
    EqFieldApplyKeys(&f, "x", false);
    EqFieldApplyKeys(&f, "\b", false);
  }
  EqFieldFree(&f);
}
BENCHMARK(BM_TypeOneKeyAtTheEnd)->Arg(10)->Arg(100)->Arg(1000);

void BM_CaretLeftAndRight(benchmark::State& state) {
  Setup();
  EquationField f;
  LongFormulaField(&f, state.range(0));
  for (auto _ : state) {
    EqFieldApplyKeys(&f, "\x1c", false);
    EqFieldApplyKeys(&f, "\x1d", false);
  }
  EqFieldFree(&f);
}
BENCHMARK(BM_CaretLeftAndRight)->Arg(10)->Arg(100)->Arg(1000);

void BM_CaretLeftInALetterRun(benchmark::State& state) {
  Setup();
  EquationField f;
  EqFieldInit(&f, EqFieldModeExpression);
  EqFieldApplyKeys(&f, std::string(static_cast<size_t>(state.range(0)), 'x').c_str(), false);
  for (auto _ : state) {
    EqFieldApplyKeys(&f, "\x1c", false);
    EqFieldApplyKeys(&f, "\x1d", false);
  }
  EqFieldFree(&f);
}
BENCHMARK(BM_CaretLeftInALetterRun)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
