// Relations typed to be expensive, as a graph task meets them: one evaluation of y = (x±1±2...±512)/(same)
// over one column, whose sets double at every plus-minus (beside the same relation with plus signs, whose
// operands keep one piece), and the preparation of a nest of coth and cot (parse, expansion, simplifying and
// compiling: all a task does before its first evaluation).
#include <benchmark/benchmark.h>

#include <string>

#include "graphing/graph_status.h"
#include "graphing/graph_task.h"
#include "graphing/layer_canvas.h"
#include "relations/eval/compiled_relation.h"
#include "relations/eval/eval_context.h"
#include "relations/expr/expr_node.h"
#include "relations/eval/interval_interpreter.h"
#include "tools/graph_harness/graph_harness.h"

namespace {

constexpr int16_t kSide = 64;

// (x s 1 s 2 s 4 ... s 512) for the sign key s.
std::string SignChain(const std::string& sign) {
  std::string keys = "(x";
  for (int k = 1; k <= 512; k *= 2) keys += sign + std::to_string(k);
  return keys + ")";
}

// coth(cot(coth(cot(... x ...)))) with `pairs` pairs.
std::string CothCotNest(int pairs) {
  std::string keys = "y=";
  for (int i = 0; i < pairs; ++i) keys += "coth(cot(";
  keys += "x";
  for (int i = 0; i < pairs; ++i) keys += "))";
  return keys;
}

// A view of its own with one task for the keys; the task is null when the relation does not parse.
struct OneTask {
  LayerCanvas* canvas;
  GraphStatus* status;
  GraphTask* task = nullptr;

  explicit OneTask(const std::string& keys) {
    canvas = LayerCanvasNew(nullptr, 1, 0, 0, kSide, kSide);
    LayerCanvasSetInactive(canvas);
    status = GraphStatusNew(nullptr, canvas, -5, 5, -5, 5, 4);
    std::string alert;
    ExprNode* tree = HarnessParseRelation(keys, &alert);
    if (!tree) return;
    task = GraphStatusAddTask(status, 0, tree, 'x', 'y');
    ExprFree(tree);
  }
  ~OneTask() {
    if (task) GraphStatusRemoveTask(status, task);
    GraphStatusFree(status);
    LayerCanvasFree(canvas);
  }
};

void BM_EvaluateOneColumn(benchmark::State& state, const std::string& keys) {
  HarnessInit();
  OneTask one(keys);
  if (!one.task || !one.task->context) {
    state.SkipWithError("the relation was refused");
    return;
  }
  EvalContext* ctx = one.task->context;
  double column[2] = {0.3125, 0.46875};
  for (auto _ : state) {
    EvalContextBind(ctx, 0, column);
    benchmark::DoNotOptimize(EvalContextRun(ctx));
  }
  state.counters["result_pieces"] = EvalContextResult(ctx)->count;
  state.counters["items"] = ctx->program->itemCount;
}
BENCHMARK_CAPTURE(BM_EvaluateOneColumn, plus_minus_chain, "y=" + SignChain("\xab") + "/" + SignChain("\xab"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EvaluateOneColumn, plus_chain, "y=" + SignChain("+") + "/" + SignChain("+"))
    ->Unit(benchmark::kMicrosecond);

void BM_PrepareCothCotNest(benchmark::State& state) {
  HarnessInit();
  std::string keys = CothCotNest(static_cast<int>(state.range(0)));
  bool made = false;
  uint16_t items = 0;
  for (auto _ : state) {
    OneTask one(keys);
    made = one.task && one.task->context;
    items = made ? one.task->context->program->itemCount : 0;
  }
  state.counters["keys"] = static_cast<double>(keys.size());
  state.counters["made"] = made ? 1 : 0;
  state.counters["items"] = items;
}
BENCHMARK(BM_PrepareCothCotNest)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
