// Evaluations per second of the interval interpreter for a fixed table of relations over a fixed grid of cells,
// walked row by row as the refining pass does: plain code, staged code with its cache disabled, and staged code
// with the stage cache keyed by column and row.
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
#include <utility>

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
};

const Relation Relations[] = {
    {"x^2+y^2=1", [] { return Bin(OpEqual, RadiusSquared(), C(1)); }},
    {"y=sin(x)/x", [] { return Bin(OpEqual, V(Y), Bin(OpDivide, Un(OpSin, V(X)), V(X))); }},
    {"sin(x)=cos(y)", [] { return Bin(OpEqual, Un(OpSin, V(X)), Un(OpCos, V(Y))); }},
    {"y=x(x-3)/(x-3.001)",
     [] { return Bin(OpEqual, V(Y), Bin(OpDivide, Bin(OpMultiply, V(X), Bin(OpSubtract, V(X), C(3))), Bin(OpSubtract, V(X), C(3.001)))); }},
    {"|sin(sqrt(x^2+y^2))|=|cos(x)|",
     [] { return Bin(OpEqual, Un(OpAbs, Un(OpSin, Bin(OpRoot, C(2), RadiusSquared()))), Un(OpAbs, Un(OpCos, V(X)))); }},
    {"floor(x+y)=floor(x-y)", [] { return Bin(OpEqual, Un(OpFloor, Bin(OpAdd, V(X), V(Y))), Un(OpFloor, Bin(OpSubtract, V(X), V(Y)))); }},
    {"y<floor(x)*sin(floor(y))", [] { return Bin(OpLess, V(Y), Bin(OpMultiply, Un(OpFloor, V(X)), Un(OpSin, Un(OpFloor, V(Y))))); }},
    {"y=(x^2 if x<0) or (sqrt(x) if 0<=x)", [] {
       ExprNode* left = Bin(OpValueIf, Bin(OpLess, V(X), C(0)), Square(V(X)));
       ExprNode* right = Bin(OpValueIf, Bin(OpLessEqual, C(0), V(X)), Bin(OpRoot, C(2), V(X)));
       return Bin(OpEqual, V(Y), Bin(OpOr, left, right));
     }},
};

enum Mode : int { Plain, StagedUncached, StagedCached };
const char* const ModeNames[] = {"plain", "staged, cache off", "staged, cache on"};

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

void BM_Interpreter(benchmark::State& state) {
  const Relation& relation = Relations[state.range(0)];
  Mode mode = static_cast<Mode>(state.range(1));
  RelationsStartup();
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
  int64_t verdicts[3] = {0, 0, 0};
  for (auto _ : state) {
    for (uint16_t row = 0; row < Rows; ++row) {
      double y[2] = {Bottom + row * CellSize, Bottom + (row + 1) * CellSize};
      for (uint16_t col = 0; col < Columns; ++col) {
        double x[2] = {Left + col * CellSize, Left + (col + 1) * CellSize};
        EvalContextBind(ctx, 0, x);
        EvalContextBind(ctx, 1, y);
        if (cache) EvalCacheSetKeys(cache, col, row);
        int32_t verdict = EvalContextRun(ctx);
        if (verdict >= 0 && verdict <= 2) ++verdicts[verdict];
      }
    }
  }
  benchmark::DoNotOptimize(verdicts);
  state.SetItemsProcessed(state.iterations() * Columns * Rows);
  state.SetLabel(std::string(relation.name) + ", " + ModeNames[mode]);
  EvalContextFree(ctx);
  EvalCacheFree(cache);
  CompiledRelationFree(program);
}

BENCHMARK(BM_Interpreter)->ArgsProduct({benchmark::CreateDenseRange(0, std::size(Relations) - 1, 1), {Plain, StagedUncached, StagedCached}});

}  // namespace
