/*
 * Carries one relation from its expression tree to a finished or aborted picture. Making a task
 * prepares and compiles the relation, fills the layer, builds a cell queue for the implicit form
 * or a line queue for an explicit one, and starts the first pass. A tick then runs the installed
 * pass for at most one time slice, and a tick that finds no work left ends the task. The level
 * setter swaps passes and, at an ending level, stops the pass before freeing the queue it works
 * on; teardown keeps the same order.
 */
#include "graphing/graph_task.h"

#include <algorithm>
#include <vector>

#include "graphing/cell_queue.h"
#include "graphing/layer_canvas.h"
#include "graphing/param_range.h"
#include "graphing/task_prepare.h"
#include "graphing/work_area.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/memory/memory.h"
#include "relations/eval/compiler.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"
#include "relations/eval/eval_defaults.h"
#include "relations/eval/expr_elimination.h"
#include "relations/expr/expr_node.h"
#include "relations/eval/operator_hook_set.h"
#include "relations/eval/variable_list.h"
#include "graphing/line_queue.h"
#include "platform/containers/bit_set.h"
#include "platform/events/deadline.h"

// Adds the time since the start to graphingMs and drops the stopwatch, so a second stop adds
// nothing and separate running periods sum up.
void GraphTaskStopwatchStop(GraphTask* task) {
  if (!task->stopwatch) return;
  task->graphingMs += DeadlineElapsed(task->stopwatch);
  DeadlineFree(task->stopwatch);
  task->stopwatch = nullptr;
}

// Block 8 gives level 3 and block 1 gives level 0; block 0 gives -1, which GraphTaskSetLevel may
// turn into an abort.
void GraphTaskLevelFromBlock(GraphTask* task) {
  int16_t level = static_cast<int16_t>(BitIndexHighest(task->blockSize));
  GraphTaskSetLevel(task, task->blockSize, level);
}

namespace {
bool gVerifyAllowed = true;
}  // namespace

void GraphTaskSetVerifyAllowed(bool allowed) { gVerifyAllowed = allowed; }
bool GraphTaskVerifyAllowed() { return gVerifyAllowed; }

void GraphTaskSetLevel(GraphTask* task, uint16_t blockSize, int16_t level) {
  // With verifying switched off, a negative level other than finished becomes aborted before it is
  // stored, so this same call also lets the engine go.
  if (level < 0 && level != PassLevelFinished && !gVerifyAllowed) level = PassLevelAborted;
  task->blockSize = blockSize;
  task->level = level;
  bool ended = level == PassLevelFinished || level == PassLevelAborted;
  if (ended && task->hasEngine) {
    // Cleared first, so a later call at an ended level skips this teardown.
    task->hasEngine = 0;
    // ops still holds the old pass, as the new kind is installed further down. Its stop hands the
    // cells in progress back to the queue and therefore has to run before the queues are freed.
    if (task->installed) task->ops.stop(task, true, false);
    CellQueueFree(task->cellQueue);
    task->cellQueue = nullptr;
    LineQueueFree(task->lineQueue);
    task->lineQueue = nullptr;
    GraphTaskStopwatchStop(task);
  }
  PassKindInstall(task, PassKindForLevel(level, task->form), false);
  if (level == PassLevelFinished) WorkAreaClearAll(task);
}

// A line queue partitions one axis only: for y of x that is the x axis, so the height is its other
// side. The answer is 0 once the queues have been let go.
uint16_t GraphTaskPictureHeight(const GraphTask* task) {
  if (task->cellQueue) return task->cellQueue->y.pixelCount;
  if (!task->lineQueue) return 0;
  if (task->form == TaskFormYOfX) return task->lineQueue->otherPixels;
  return task->lineQueue->axis.pixelCount;
}

void GraphTaskStopwatchStart(GraphTask* task) {
  if (!task->stopwatch) task->stopwatch = DeadlineNew(0);
}

namespace {

// The code's variables with x at position 0 and y at 1 (item -1 when the code does not use them), the
// others after them in item order.
VariableList* AxesFirstVariables(const CompiledRelation* program, int16_t xVar, int16_t yVar) {
  VariableList* all = VarListFromProgram(program);
  auto* list = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  // Room for the case that the code uses neither axis. Code using y, a and x gets 5 entries, of
  // which 3 stay in the final count: x, y, a.
  list->count = static_cast<uint16_t>(2 + all->count);
  list->entries = static_cast<VarListEntry*>(MemAlloc(static_cast<int32_t>(list->count * sizeof(VarListEntry))));
  list->entries[0] = {xVar, -1};
  list->entries[1] = {yVar, -1};
  uint16_t n = 2;
  for (uint16_t i = 0; i < all->count; ++i) {
    VarListEntry e = all->entries[i];
    if (e.id == xVar) {
      list->entries[0] = e;
    } else if (e.id == yVar) {
      list->entries[1] = e;
    } else {
      list->entries[n++] = e;
    }
  }
  list->count = n;
  VarListFree(all);
  return list;
}

// Compiles the prepared tree for its form and makes the context; false when the code cannot be made.
bool GraphTaskCompile(GraphTask* task, int16_t xVar, int16_t yVar) {
  CompiledRelation* program;
  EvalCache* cache;
  OperatorHookSet* hooks;
  if (task->form == TaskFormImplicit) {
    StageRange xRange{xVar, 0, 0}, yRange{yVar, 0, 0};
    // The compiler is given a copy, so task->tree remains the task's own until GraphTaskFree.
    program = CompileRelationStaged(ExprCopy(task->tree), &xRange, &yRange);
    if (!program) return false;
    cache = EvalCacheNewStaged(&xRange, &yRange);
    hooks = HookSetCopy(EvalDefaultHooks());
  } else {
    program = CompileRelation(ExprCopy(task->tree));
    if (!program) return false;
    cache = EvalCacheNewConstOnly();
    hooks = HookSetCopy(EvalExplicitPassHooks());
    // The hook set is this task's own copy, so storing the task in it leaves the shared explicit
    // hooks unchanged.
    hooks->user = task;
  }
  task->context = EvalContextNew(program, AxesFirstVariables(program, xVar, yVar), cache, hooks);
  return true;
}

// The cache, code and hooks are reached through the context, so the context goes last. Without a
// context there is nothing to free, as after a failed compile.
void GraphTaskFreeProgram(GraphTask* task) {
  EvalContext* ctx = task->context;
  if (!ctx) return;
  EvalCacheFree(ctx->cache);
  CompiledRelationFree(const_cast<CompiledRelation*>(ctx->program));
  HookSetFree(ctx->hooks);
  EvalContextFree(ctx);
  task->context = nullptr;
}

// Steps 4 to 7: code, variables, intervals and the queue. False when the relation cannot be graphed.
bool GraphTaskPrepare(GraphTask* task, const GraphTaskPlace* place, const ExprNode* relation, int16_t xVar,
                      int16_t yVar) {
  ParamRangeTable* table = ParamRangeTableNew();
  task->tree = PrepareRelationTree(relation, xVar, yVar, table, &task->form);
  bool ok = task->tree && GraphTaskCompile(task, xVar, yVar);
  // A tree that was made before the compile failed stays in task->tree and is freed with the task.
  if (!ok) {
    ParamRangeTableFree(table);
    return false;
  }
  EvalContext* ctx = task->context;
  uint16_t count = ctx->variables->count;
  // Indexed by variable position, in the order AxesFirstVariables set up: the axes at 0 and 1,
  // each further variable from 2 on with the range the table gives for its id.
  std::vector<Interval> intervals(count);
  intervals[0] = {place->xLow, place->xHigh};
  intervals[1] = {place->yLow, place->yHigh};
  for (uint16_t p = 2; p < count; ++p) {
    double range[2];
    ParamRangeLookup(table, static_cast<uint16_t>(ctx->variables->entries[p].id), range);
    intervals[p] = {range[0], range[1]};
  }
  ParamRangeTableFree(table);
  LayerCanvas* canvas = place->canvas;
  auto width = static_cast<uint16_t>(canvas->width);
  auto height = static_cast<uint16_t>(canvas->height);
  auto levels = static_cast<uint16_t>(place->initialLevel);
  // The passes walk parents of 2 x 2 parts (2 parts for a column): a partitioned side needs an even number
  // of them, or its last part would never be looked at.
  auto walkable = [levels](uint16_t pixels) {
    // With 4 levels a side of 320 pixels has 320 >> 3 = 40 parts and passes, while 24 pixels would
    // give 3 parts and fail.
    uint32_t parts = pixels >> (std::max<uint16_t>(levels, 1) - 1);
    return parts >= 2 && parts % 2 == 0;
  };
  // An explicit form is walked along its free axis only, so only that side is tested.
  bool sidesWalkable = task->form == TaskFormImplicit ? walkable(width) && walkable(height)
                                                      : walkable(task->form == TaskFormXOfY ? height : width);
  if (!sidesWalkable) return false;
  if (task->form != TaskFormImplicit) {
    task->lineQueue = LineQueueNew(task->form, levels, width, height, intervals.data());
    return true;
  }
  if (count > 2) {
    static_assert(sizeof(Interval) == sizeof(double[2]));
    // The search is handed the whole array, axes included, so x and y are set back to the
    // picture's bounds after it; the other intervals keep what the search left there.
    GraphTaskSearchParamRanges(ctx, count, reinterpret_cast<double(*)[2]>(intervals.data()));
    intervals[0] = {place->xLow, place->xHigh};
    intervals[1] = {place->yLow, place->yHigh};
  }
  // Holds at least one element, so data() points at storage even without further variables. Flag p
  // - 2 belongs to position p, as the axes have none.
  std::vector<uint8_t> integer(count > 2 ? count - 2 : 1, 0);
  for (uint16_t p = 2; p < count; ++p)
    integer[p - 2] = ExprVarIsFinite(relation, ctx->variables->entries[p].id) ? 1 : 0;
  task->cellQueue = CellQueueNew(levels, width, height, static_cast<uint16_t>(count - 2), integer.data(),
                                 intervals.data());
  // The cache is sized from the queue's parts, so the queue has to exist first.
  EvalCacheResize(ctx->cache, task->cellQueue->x.parts, task->cellQueue->y.parts);
  return true;
}

// The layer is made and filled whether or not preparation succeeds, so a failed task still has a
// layer to show and free. Passes later erase from this filled picture.
void GraphTaskInit(GraphTask* task, const GraphTaskPlace* place, const ExprNode* relation, int16_t xVar,
                   int16_t yVar) {
  task->layer = RelationLayerNew(place->canvas);
  bool prepared = GraphTaskPrepare(task, place, relation, xVar, yVar);
  RelationLayerFill(task->layer, Rect16{0, 0, place->canvas->height, place->canvas->width});
  task->active = 0;
  if (!prepared) {
    GraphTaskFreeProgram(task);
    task->blockSize = 0;
    // Set directly, since no pass is installed and there is no engine to stop.
    task->level = PassLevelAborted;
    return;
  }
  if (task->cellQueue) {
    task->remaining = static_cast<int32_t>(task->cellQueue->pendingCount);
    task->blockSize = task->cellQueue->x.cellSize;
  } else {
    task->remaining = static_cast<int32_t>(task->lineQueue->pendingCount);
    task->blockSize = task->lineQueue->axis.cellSize;
  }
  task->sliceDeadline = DeadlineNew(0);
  // This installs the pass whose start GraphTaskStart then calls, so the two cannot change places.
  GraphTaskLevelFromBlock(task);
  GraphTaskStart(task);
}

}  // namespace

// Four levels mean blocks of 16 pixels: 640 x 480 fits, 640 x 488 does not, as 488 leaves 8. The
// range test comes first and keeps the shift within bounds.
bool GraphPictureFits(int32_t width, int32_t height, uint16_t refineLevels) {
  if (refineLevels < 1 || refineLevels > GraphMaxRefineLevels) return false;
  int32_t block = 1 << refineLevels;
  return width > 0 && height > 0 && width % block == 0 && height % block == 0;
}

GraphTask* GraphTaskNew(const GraphTaskPlace* place, const ExprNode* tree, int16_t xVar, int16_t yVar) {
  LayerCanvas* canvas = place->canvas;
  // A negative initialLevel wraps to a large unsigned value, such as -1 to 65535, and is refused
  // by the range test.
  if (!canvas || !GraphPictureFits(canvas->width, canvas->height, static_cast<uint16_t>(place->initialLevel)))
    return nullptr;
  auto* task = static_cast<GraphTask*>(MemAlloc(sizeof(GraphTask)));
  *task = GraphTask{};
  WorkAreaDefaultColor(0, &task->workColors[0]);
  WorkAreaDefaultColor(1, &task->workColors[1]);
  GraphTaskInit(task, place, tree, xVar, yVar);
  task->layerBytes = task->layer->bitmap->byteSize;
  return task;
}

// Needs an installed pass kind. A running stopwatch is dropped without being counted, as the
// totals begin again from zero.
void GraphTaskStart(GraphTask* task) {
  task->slices = 0;
  task->totalEvaluations = 0;
  task->sliceMs = 0;
  task->graphingMs = 0;
  if (task->stopwatch) DeadlineFree(task->stopwatch);
  task->stopwatch = nullptr;
  task->hasEngine = 1;
  task->memoryStall = 0;
  task->installed = 1;
  task->ops.start(task, true, false);
}

// Also serves a task that has already ended or was never prepared: hasEngine is then 0 and no pass
// is stopped a second time.
void GraphTaskFree(GraphTask* task) {
  GraphTaskDeactivate(task);
  WorkAreaHide(task);
  // The pass may hold cells and cache entries of the code: it stops first.
  if (task->hasEngine && task->installed) task->ops.stop(task, true, false);
  task->hasEngine = 0;
  CellQueueFree(task->cellQueue);
  task->cellQueue = nullptr;
  LineQueueFree(task->lineQueue);
  task->lineQueue = nullptr;
  GraphTaskFreeProgram(task);
  ExprFree(task->tree);
  task->tree = nullptr;
  GraphTaskStopwatchStop(task);
  if (task->sliceDeadline) DeadlineFree(task->sliceDeadline);
  task->sliceDeadline = nullptr;
  RelationLayerFree(task->layer);
  task->layer = nullptr;
}

// Keeps the block size; the level setter does the stopping and freeing.
void GraphTaskAbort(GraphTask* task) { GraphTaskSetLevel(task, task->blockSize, PassLevelAborted); }

// Leaves the stopwatch alone; starting it is up to the caller, while deactivating stops it here.
void GraphTaskActivate(GraphTask* task) {
  if (task->active) return;
  task->active = 1;
  RelationLayerShow(task->layer);
}

void GraphTaskDeactivate(GraphTask* task) {
  if (!task->active) return;
  task->active = 0;
  RelationLayerHide(task->layer);
  GraphTaskStopwatchStop(task);
}

// The change can be positive: an implicit refining pass that takes one parent turns 1 pending
// element into 4. When a slice brings the remaining work to 0, the finished level follows on the
// next tick.
int32_t GraphTaskTick(GraphTask* task, SliceParams* params, LayerModeFn mode) {
  int16_t level = task->level;
  int32_t change = 0;
  if (task->remaining != 0) {
    int32_t before = task->remaining;
    GraphTaskSliceRun(task, params, mode);
    change = task->remaining - before;
  } else {
    GraphTaskSetLevel(task, 0, PassLevelFinished);
  }
  // Compared with the level from before the slice, so an unchanged level costs no new
  // installation.
  if (task->level != level && task->level > PassLevelAborted) GraphTaskSetLevel(task, task->blockSize, task->level);
  return change;
}

void GraphTaskSliceRun(GraphTask* task, SliceParams* params, LayerModeFn mode) {
  // A task is measured for two slices before it can be held back. While it sits out its rate is
  // not measured anew, so it waits for a threshold no higher than that rate.
  if (task->slices >= 2 && task->rate < params->rateThreshold) return;
  if (task->sliceDeadline) DeadlineFree(task->sliceDeadline);
  task->sliceDeadline = DeadlineNew(params->sliceMs);
  task->evaluations = 0;
  // Chooses how erasing reaches the layer, so it has to come before the pass erases anything.
  mode();
  if (task->workAreasShown) WorkAreaStartBatches(task);
  task->ops.work(task);
  if (task->workAreasShown) WorkAreaFlush(task);
  LayerFlushErased(task->layer);
  int32_t ms = DeadlineElapsed(task->sliceDeadline);
  // A slice without evaluations leaves the rate and slice count as they were, but its time still
  // counts.
  if (task->evaluations != 0) {
    ++task->slices;
    // Avoids a division by zero when the clock shows no time: 100 evaluations then give 100 * 1000
    // / 4 = 25000 per second.
    if (ms == 0) ms = 4;
    task->rate = task->evaluations * 1000.0 / ms;
    task->totalEvaluations += task->evaluations;
  }
  task->sliceMs += ms;
  params->totalMs += ms;
}

int32_t GraphTaskBytes(const GraphTask* task) {
  // Summed in 64 bits before narrowing; an ended task has no queue and counts its layer alone.
  int64_t queue = task->cellQueue ? task->cellQueue->bytesUsed : task->lineQueue ? task->lineQueue->bytesUsed : 0;
  return static_cast<int32_t>(task->layerBytes + queue);
}
