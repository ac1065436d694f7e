// Graphing a table of relations from the first level to the end of verification: the time and the
// evaluations to reach the end of refinement and of verification, beside the evaluations that evaluating
// every pixel once would need (the ratio says how much the block refinement saves).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "graphing/cell_queue.h"
#include "graphing/explicit_refine_pass.h"
#include "graphing/graph_task.h"
#include "graphing/graphing_startup.h"
#include "graphing/layer_canvas.h"
#include "graphing/line_queue.h"
#include "graphing/pass_kind.h"
#include "host/kernel/memory_figures.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/memory/memory.h"
#include "platform/events/deadline.h"
#include "relations/eval/compiler.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"
#include "relations/eval/eval_defaults.h"
#include "relations/expr/expr_node.h"
#include "relations/interval/interval_set.h"
#include "relations/eval/operator_hook_set.h"
#include "relations/operator_table.h"
#include "relations/eval/variable_list.h"

namespace {

constexpr int16_t kX = 'x';
constexpr int16_t kY = 'y';

ExprNode* C(double v) { return ExprNewConst(v); }
ExprNode* V(int16_t id) { return ExprNewVar(id); }
ExprNode* Bin(uint16_t op, ExprNode* a, ExprNode* b) { return ExprNewBinary(op, a, b); }
ExprNode* Un(uint16_t op, ExprNode* a) { return ExprNewUnary(op, a); }
ExprNode* Sq(ExprNode* a) { return Bin(OpPower, a, C(2)); }
ExprNode* RadiusSq() { return Bin(OpAdd, Sq(V(kX)), Sq(V(kY))); }

// make builds a new tree on every call, which the caller has to free. form picks the branch in
// Graph: TaskFormImplicit gets a queue of cells over both axes, another form a queue along one
// axis.
struct Relation {
  const char* name;
  ExprNode* (*make)();
  uint16_t form;
};

const Relation kRelations[] = {
    {"circle", [] { return Bin(OpEqual, RadiusSq(), C(4)); }, TaskFormImplicit},
    {"disc", [] { return Bin(OpLess, RadiusSq(), C(4)); }, TaskFormImplicit},
    {"hyperbola", [] { return Bin(OpEqual, Bin(OpMultiply, V(kX), V(kY)), C(1)); }, TaskFormImplicit},
    {"waves", [] { return Bin(OpLess, Bin(OpAdd, Un(OpSin, V(kX)), Un(OpCos, V(kY))), C(0.5)); }, TaskFormImplicit},
    {"sin(xy)=cos(x)",
     [] { return Bin(OpEqual, Un(OpSin, Bin(OpMultiply, V(kX), V(kY))), Un(OpCos, V(kX))); },
     TaskFormImplicit},
    {"y=sin(3x)", [] { return Bin(OpEqual, V(kY), Un(OpSin, Bin(OpMultiply, C(3), V(kX)))); }, TaskFormYOfX},
    {"y<x cos x", [] { return Bin(OpLess, V(kY), Bin(OpMultiply, V(kX), Un(OpCos, V(kX)))); }, TaskFormYOfX},
};

void Startup() {
  GraphingStartup();
  HostMemAvailableSetFake(uint64_t(1) << 31);
}

// Puts x at position 0 and y at position 1, whatever order the program's own list has. A variable
// the program does not use keeps its entry, with value -1, so the positions do not shift.
VariableList* AxesFirst(const CompiledRelation* program) {
  VariableList* items = VarListFromProgram(program);
  auto* list = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  list->count = 2;
  list->entries = static_cast<VarListEntry*>(MemAlloc(2 * sizeof(VarListEntry)));
  const int16_t ids[2] = {kX, kY};
  for (int p = 0; p < 2; ++p) {
    int32_t at = VarListIndexOf(items, ids[p]);
    list->entries[p] = {ids[p], static_cast<int16_t>(at < 0 ? -1 : items->entries[at].value)};
  }
  VarListFree(items);
  return list;
}

// Both pairs count from the same start, so the refine figures are part of the totals and
// verification alone is the difference.
struct Outcome {
  uint64_t refineEvaluations = 0;
  uint64_t totalEvaluations = 0;
  double refineMs = 0;
  double totalMs = 0;
};

// One task from its first level to its end, in slices of 100 ms as the scheduler gives them.
Outcome Graph(const Relation& r, int16_t side) {
  // For side 256, 256 >> 5 is 8 and 256 >> 6 is 4, so the loop stops at 6 levels; side 1024 gives
  // 8. A side under 16 keeps the starting value 1.
  int16_t levels = 1;
  while ((side >> levels) >= 8) ++levels;  // first blocks of side / 8 pixels, at least
  GraphTask task{};
  LayerCanvas* canvas = LayerCanvasNew(nullptr, 1, 0, 0, side, side);
  LayerCanvasSetInactive(canvas);
  task.layer = RelationLayerNew(canvas);
  // The layer starts full because the passes work by erasing from it.
  RelationLayerFill(task.layer, Rect16{0, 0, side, side});
  task.tree = r.make();
  task.form = r.form;
  // Both axes span 6 units but off centre, so zero falls inside a pixel, not on an edge: at side
  // 256, x = 0 lies 3.1 / 6 * 256, about 132.3 columns, from the left.
  Interval intervals[2] = {{-3.1, 2.9}, {-2.95, 3.05}};
  CompiledRelation* program;
  EvalCache* cache;
  OperatorHookSet* hooks;
  if (r.form == TaskFormImplicit) {
    // The compiler receives these ranges by address before the cache is made from them, so that
    // order has to stay.
    StageRange xr{kX, 0, 0}, yr{kY, 0, 0};
    program = CompileRelationStaged(ExprCopy(task.tree), &xr, &yr);
    cache = EvalCacheNewStaged(&xr, &yr);
    hooks = HookSetCopy(EvalDefaultHooks());
    task.cellQueue = CellQueueNew(static_cast<uint16_t>(levels), static_cast<uint16_t>(side),
                                  static_cast<uint16_t>(side), 0, nullptr, intervals);
    // The cache takes its size from the parts on each axis of the queue, so the queue has to exist
    // first.
    EvalCacheResize(cache, task.cellQueue->x.parts, task.cellQueue->y.parts);
    task.remaining = task.cellQueue->pendingCount;
    task.blockSize = task.cellQueue->x.cellSize;
  } else {
    program = CompileRelation(ExprCopy(task.tree));
    cache = EvalCacheNewConstOnly();
    hooks = HookSetCopy(EvalExplicitPassHooks());
    // This write is why the hooks are a private copy and not the shared set. The task is a local,
    // so the hooks must not be used after Graph returns.
    hooks->user = &task;
    task.lineQueue = LineQueueNew(r.form, static_cast<uint16_t>(levels), static_cast<uint16_t>(side),
                                  static_cast<uint16_t>(side), intervals);
    task.remaining = task.lineQueue->pendingCount;
    task.blockSize = task.lineQueue->axis.cellSize;
  }
  task.context = EvalContextNew(program, AxesFirst(program), cache, hooks);
  GraphTaskLevelFromBlock(&task);
  task.hasEngine = 1;
  task.installed = 1;
  task.ops.start(&task, true, false);

  Outcome out;
  // The clock starts here, so compiling, building the queue and starting the first level are left
  // out of the times.
  auto begin = std::chrono::steady_clock::now();
  auto ms = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  };
  bool refining = true;
  while (task.level > PassLevelAborted) {
    // With nothing pending the task ends without another slice, whatever level it had reached.
    if (task.remaining == 0) {
      GraphTaskSetLevel(&task, 0, PassLevelFinished);
      break;
    }
    task.sliceDeadline = DeadlineNew(100);
    task.evaluations = 0;
    LayerModeBlock();
    task.ops.work(&task);
    LayerFlushErased(task.layer);
    DeadlineFree(task.sliceDeadline);
    task.sliceDeadline = nullptr;
    out.totalEvaluations += task.evaluations;
    // A negative level still above PassLevelAborted means that refinement is over. The change is
    // noticed only between slices, so the refine figures include the whole slice in which it
    // happened.
    if (refining && task.level < 0) {
      refining = false;
      out.refineEvaluations = out.totalEvaluations;
      out.refineMs = ms();
    }
  }
  out.totalMs = ms();
  // The loop can end before a negative level is seen, for instance when refinement leaves nothing
  // pending; the refine figures then equal the totals.
  if (refining) {
    out.refineEvaluations = out.totalEvaluations;
    out.refineMs = out.totalMs;
  }
  EvalContextFree(task.context);
  EvalCacheFree(cache);
  CompiledRelationFree(program);
  HookSetFree(hooks);
  ExprFree(task.tree);
  LayerCanvasFree(canvas);
  return out;
}

void BM_GraphingPasses(benchmark::State& state) {
  Startup();
  const Relation& r = kRelations[state.range(0)];
  auto side = static_cast<int16_t>(state.range(1));
  Outcome last;
  for (auto _ : state) last = Graph(r, side);
  // At side 256 this is 65536, so a ratio of 0.25 stands for 16384 evaluations.
  double perPixel = static_cast<double>(side) * side;
  state.SetLabel(r.name);
  state.counters["refine_ms"] = last.refineMs;
  state.counters["refine_evals"] = static_cast<double>(last.refineEvaluations);
  state.counters["verify_end_ms"] = last.totalMs;
  state.counters["total_evals"] = static_cast<double>(last.totalEvaluations);
  state.counters["per_pixel_evals"] = perPixel;
  state.counters["refine_ratio"] = static_cast<double>(last.refineEvaluations) / perPixel;
  state.counters["total_ratio"] = static_cast<double>(last.totalEvaluations) / perPixel;
}

// The count comes from the table, so a new relation is picked up by itself: 7 relations at 2 sides
// give 14 runs. A side has to fit int16_t, to which the benchmark casts it.
void Arguments(benchmark::internal::Benchmark* b) {
  for (int64_t i = 0; i < static_cast<int64_t>(sizeof(kRelations) / sizeof(kRelations[0])); ++i)
    for (int64_t side : {256, 1024}) b->Args({i, side});
}

BENCHMARK(BM_GraphingPasses)->Apply(Arguments)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
