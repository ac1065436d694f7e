// Evaluations per second of the interval interpreter for a fixed table of relations over a fixed grid of cells,
// walked row by row as the refining pass does: plain code, staged code with its cache disabled, staged code with
// the stage cache keyed by column and row, and the same relation written out by hand (hand_written_kernels.h).
// Every mode must give the hand-written kernel's verdict on every cell. At the end a table gives each mode's
// throughput as a ratio to the hand-written kernel's (1.0: as fast), with medians when repetitions are asked.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/hand_written_kernels.h"

#include "relations/eval/compiler.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"
#include "relations/expr/expr_node.h"
#include "relations/eval/interval_interpreter.h"
#include "relations/eval/variable_list.h"
#include "relations/relations_startup.h"

namespace {

constexpr int16_t X = 'x';
constexpr int16_t Y = 'y';
constexpr uint16_t Columns = 64;
constexpr uint16_t Rows = 64;
constexpr double Left = -8, Bottom = -8, CellSize = 0.25;

ExprNode* V(int16_t id) { return ExprNewVar(id); }
ExprNode* C(double v) { return ExprNewConst(v); }
ExprNode* Bin(uint16_t op, ExprNode* a, ExprNode* b) { return ExprNewBinary(op, a, b); }
ExprNode* Un(uint16_t op, ExprNode* a) { return ExprNewUnary(op, a); }
ExprNode* Square(ExprNode* a) { return Bin(OpPower, a, C(2)); }
ExprNode* RadiusSquared() { return Bin(OpAdd, Square(V(X)), Square(V(Y))); }

struct Relation {
  const char* name;
  ExprNode* (*tree)();
  hand_written::Kernel kernel;
};

const Relation Relations[] = {
    {"x^2+y^2=1", [] { return Bin(OpEqual, RadiusSquared(), C(1)); }, hand_written::CircleKernel},
    {"y=sin(x)/x", [] { return Bin(OpEqual, V(Y), Bin(OpDivide, Un(OpSin, V(X)), V(X))); }, hand_written::SincKernel},
    {"sin(x)=cos(y)", [] { return Bin(OpEqual, Un(OpSin, V(X)), Un(OpCos, V(Y))); }, hand_written::SinCosKernel},
    {"y=x(x-3)/(x-3.001)",
     [] {
       ExprNode* ratio = Bin(OpDivide, Bin(OpMultiply, V(X), Bin(OpSubtract, V(X), C(3))), Bin(OpSubtract, V(X), C(3.001)));
       return Bin(OpEqual, V(Y), ratio);
     },
     hand_written::PoleKernel},
    {"|sin(sqrt(x^2+y^2))|=|cos(x)|",
     [] { return Bin(OpEqual, Un(OpAbs, Un(OpSin, Bin(OpRoot, C(2), RadiusSquared()))), Un(OpAbs, Un(OpCos, V(X)))); },
     hand_written::RingsKernel},
    {"floor(x+y)=floor(x-y)",
     [] { return Bin(OpEqual, Un(OpFloor, Bin(OpAdd, V(X), V(Y))), Un(OpFloor, Bin(OpSubtract, V(X), V(Y)))); },
     hand_written::FloorKernel},
    {"y<floor(x)*sin(floor(y))",
     [] { return Bin(OpLess, V(Y), Bin(OpMultiply, Un(OpFloor, V(X)), Un(OpSin, Un(OpFloor, V(Y))))); },
     hand_written::StepsKernel},
    {"y=(x^2 if x<0) or (sqrt(x) if 0<=x)",
     [] {
       ExprNode* left = Bin(OpValueIf, Bin(OpLess, V(X), C(0)), Square(V(X)));
       ExprNode* right = Bin(OpValueIf, Bin(OpLessEqual, C(0), V(X)), Bin(OpRoot, C(2), V(X)));
       return Bin(OpEqual, V(Y), Bin(OpOr, left, right));
     },
     hand_written::PiecewiseKernel},
};

enum Mode : int { Plain, StagedUncached, StagedCached, HandWritten };
constexpr int ModeCount = 4;
const char* const ModeNames[] = {"plain", "staged, cache off", "staged, cache on", "hand-written"};

double CellX(uint16_t col, int end) { return Left + (col + end) * CellSize; }
double CellY(uint16_t row, int end) { return Bottom + (row + end) * CellSize; }

// The kernel's verdicts over the grid, row by row.
std::vector<int32_t> KernelVerdicts(hand_written::Kernel kernel) {
  std::vector<int32_t> verdicts;
  for (uint16_t row = 0; row < Rows; ++row)
    for (uint16_t col = 0; col < Columns; ++col)
      verdicts.push_back(kernel(CellX(col, 0), CellX(col, 1), CellY(row, 0), CellY(row, 1)));
  return verdicts;
}

// x and y at variable positions 0 and 1 (every relation here uses both).
VariableList* AxesFirst(const CompiledRelation* program) {
  VariableList* list = VarListFromProgram(program);
  const int16_t axes[2] = {X, Y};
  for (uint16_t want = 0; want < 2; ++want)
    for (uint16_t i = want; i < list->count; ++i)
      if (list->entries[i].id == axes[want]) {
        std::swap(list->entries[i], list->entries[want]);
        break;
      }
  return list;
}

void BM_HandWritten(benchmark::State& state, const Relation& relation) {
  std::vector<int32_t> expected = KernelVerdicts(relation.kernel);
  if (std::find(expected.begin(), expected.end(), -1) != expected.end()) {
    state.SkipWithError("a piece set of the hand-written kernel overflowed");
    return;
  }
  int64_t verdicts[3] = {0, 0, 0};
  for (auto _ : state) {
    for (uint16_t row = 0; row < Rows; ++row) {
      double y0 = CellY(row, 0), y1 = CellY(row, 1);
      for (uint16_t col = 0; col < Columns; ++col) {
        int32_t verdict = relation.kernel(CellX(col, 0), CellX(col, 1), y0, y1);
        if (verdict >= 0 && verdict <= 2) ++verdicts[verdict];
      }
    }
  }
  benchmark::DoNotOptimize(verdicts);
}

void BM_Interpreter(benchmark::State& state) {
  const Relation& relation = Relations[state.range(0)];
  Mode mode = static_cast<Mode>(state.range(1));
  state.SetItemsProcessed(0);
  RelationsStartup();
  if (mode == HandWritten) {
    BM_HandWritten(state, relation);
    state.SetItemsProcessed(state.iterations() * Columns * Rows);
    state.SetLabel(std::string(relation.name) + ", " + ModeNames[mode]);
    return;
  }
  StageRange xRange{X, 0, 0}, yRange{Y, 0, 0};
  CompiledRelation* program = mode == Plain ? CompileRelation(relation.tree())
                                            : CompileRelationStaged(relation.tree(), &xRange, &yRange);
  EvalCache* cache = nullptr;
  if (mode == StagedCached) {
    cache = EvalCacheNewStaged(&xRange, &yRange);
    EvalCacheResize(cache, Columns, Rows);
  } else if (mode == StagedUncached) {
    cache = EvalCacheNewStaged(&xRange, &yRange);
    EvalCacheDisable(cache);
  }
  EvalContext* ctx = EvalContextNew(program, AxesFirst(program), cache, nullptr);
  auto walk = [&](auto&& onVerdict) {
    for (uint16_t row = 0; row < Rows; ++row) {
      double y[2] = {CellY(row, 0), CellY(row, 1)};
      for (uint16_t col = 0; col < Columns; ++col) {
        double x[2] = {CellX(col, 0), CellX(col, 1)};
        EvalContextBind(ctx, 0, x);
        EvalContextBind(ctx, 1, y);
        if (cache) EvalCacheSetKeys(cache, col, row);
        onVerdict(EvalContextRun(ctx));
      }
    }
  };
  std::vector<int32_t> got;
  walk([&](int32_t verdict) { got.push_back(verdict); });
  bool agrees = got == KernelVerdicts(relation.kernel);
  int64_t verdicts[3] = {0, 0, 0};
  for (auto _ : state) {
    if (!agrees) break;
    walk([&](int32_t verdict) {
      if (verdict >= 0 && verdict <= 2) ++verdicts[verdict];
    });
  }
  if (!agrees) state.SkipWithError("a verdict differs from the hand-written kernel's");
  benchmark::DoNotOptimize(verdicts);
  state.SetItemsProcessed(state.iterations() * Columns * Rows);
  state.SetLabel(std::string(relation.name) + ", " + ModeNames[mode]);
  EvalContextFree(ctx);
  EvalCacheFree(cache);
  CompiledRelationFree(program);
}

// Each relation's modes one after the other, the hand-written kernel first, so that the ratios compare runs made
// close together in time on a machine whose load changes.
void RelationsThenModes(benchmark::internal::Benchmark* b) {
  for (int64_t r = 0; r < static_cast<int64_t>(std::size(Relations)); ++r)
    for (int64_t m : {HandWritten, Plain, StagedUncached, StagedCached}) b->Args({r, m});
}

BENCHMARK(BM_Interpreter)->Apply(RelationsThenModes);

// Passes every run to the console and keeps each benchmark's evaluations per second: the median when
// repetitions were asked, else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      auto it = run.counters.find("items_per_second");
      if (it == run.counters.end()) continue;
      std::string name = run.run_name.str();
      if (median || !rates_.count(name) || !medians_.count(name)) rates_[name] = it->second.value;
      if (median) medians_[name] = true;
    }
  }

  // One line per relation: each mode in millions of cells per second and as a ratio to the hand-written kernel.
  void PrintTable() const {
    std::printf("\n%-40s %12s %22s %22s %22s\n", "relation (Mcells/s, ratio to hand-written)", "hand-written",
                ModeNames[Plain], ModeNames[StagedUncached], ModeNames[StagedCached]);
    std::vector<double> ratios[ModeCount];
    for (size_t r = 0; r < std::size(Relations); ++r) {
      double rate[ModeCount] = {0, 0, 0, 0};
      for (int m = 0; m < ModeCount; ++m) {
        auto it = rates_.find("BM_Interpreter/" + std::to_string(r) + "/" + std::to_string(m));
        if (it != rates_.end()) rate[m] = it->second;
      }
      // A relation a filter left out gets no line; a mode left out shows a dash.
      if (rate[HandWritten] <= 0) continue;
      std::printf("%-40s %12.2f", Relations[r].name, rate[HandWritten] / 1e6);
      for (int m : {Plain, StagedUncached, StagedCached}) {
        if (rate[m] <= 0) {
          std::printf(" %22s", "-");
          continue;
        }
        double ratio = rate[m] / rate[HandWritten];
        ratios[m].push_back(ratio);
        std::printf(" %12.2f (%5.2fx)", rate[m] / 1e6, ratio);
      }
      std::printf("\n");
    }
    std::printf("%-40s %12s", "median ratio", "");
    for (int m : {Plain, StagedUncached, StagedCached}) std::printf(" %12s (%5.2fx)", "", Median(ratios[m]));
    std::printf("\n");
  }

 private:
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

  std::map<std::string, double> rates_;
  std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable();
  benchmark::Shutdown();
  return 0;
}
