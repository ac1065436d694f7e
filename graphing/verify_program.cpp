/*
 * Looks for a sign change of left minus right between small corner boxes of a sub-piece, one
 * corner per call. Building compiles the wrapped tree and gives it its own context, cache and two
 * hook sets that share the branch table. At a corner the sign hook first notes a tentative sign at
 * the equation, then confirms or drops it when the whole branch's value arrives. A cover run swaps
 * in the other hooks to mark branches certainly true over a box, and a check ends as verified only
 * with such a mark behind it.
 */
#include "graphing/verify_program.h"

#include "graphing/cell_queue.h"
#include "graphing/graph_task.h"
#include "graphing/hook_words.h"
#include "platform/memory/memory.h"
#include "relations/eval/compiler.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"
#include "relations/eval/eval_defaults.h"
#include "relations/eval/interval_interpreter.h"
#include "relations/operator_table.h"
#include "relations/eval/op_flag_table.h"
#include "relations/eval/operator_hook_set.h"
#include "relations/eval/variable_list.h"

namespace {

// Corner boxes take a thousandth of the sub-piece's width and height: 0 to 10 gives the strips 0
// to 0.01 and 9.99 to 10.
constexpr double kEdgeFraction = 0.001;
// Corners low-low, low-high, high-high, high-low.
constexpr uint8_t kXSide[4] = {0, 0, 1, 1};
constexpr uint8_t kYSide[4] = {0, 1, 1, 0};

bool IsUncertainOrJump(const IntervalPiece& p) { return (p.flags & (IntervalUncertain | IntervalJump)) != 0; }

bool SingleCertain(const IntervalSet* set) {
  return set->count == 1 && (set->pieces[0].flags & IntervalUncertain) == 0;
}

OpFlagEntry* EntryOf(VerifyProgram* v, uint16_t index) {
  return index < v->branches->count ? &v->branches->entries[index] : nullptr;
}

// Operator 42 under the sign hook: left - right at a corner, judged by the branch's state.
void SignOfDifference(OpFlagEntry* entry, const IntervalSet* value, IntervalSet* out) {
  if (value->count == 0) return;
  IntervalPiece first = value->pieces[0];
  // An uncertain or jumping difference can't establish a sign, so the state stays put. The first
  // piece holding zero goes on as uncertain, and with no such piece the result stays empty.
  if (IsUncertainOrJump(first)) {
    for (uint16_t i = 0; i < value->count; ++i) {
      const IntervalPiece& p = value->pieces[i];
      if (p.lo <= 0 && 0 <= p.hi) {
        IntervalSetPush(out, p.lo, p.hi, static_cast<uint8_t>(p.flags | IntervalUncertain));
        return;
      }
    }
    return;
  }
  uint8_t state = entry->flags & 7;
  uint8_t keep = static_cast<uint8_t>(entry->flags & ~7);
  switch (state) {
    case VerifyNoSign: {
      // Zero at an edge still counts: -3 to 0 is negative and 0 to 2 positive, while -1 to 2 has
      // no sign and is passed on as uncertain.
      uint8_t next = first.hi <= 0 ? VerifyNegativeHere : first.lo >= 0 ? VerifyPositiveHere : VerifyNoSign;
      entry->flags = static_cast<uint8_t>(keep | next);
      IntervalSetPush(out, first.lo, first.hi, next != VerifyNoSign ? 0 : IntervalUncertain);
      return;
    }
    // With a negative corner on record only the opposite sign makes the equation true: 1 to 2
    // comes out certain, -1 to 2 uncertain, and -2 to -1 leaves the result empty and the record as
    // it was.
    case VerifyNegativeFound:
      if (first.lo >= 0)
        IntervalSetPush(out, first.lo, first.hi, 0);
      else if (first.hi > 0)
        IntervalSetPush(out, first.lo, first.hi, IntervalUncertain);
      return;
    case VerifyPositiveFound:
      if (first.lo >= 0) return;
      IntervalSetPush(out, first.lo, first.hi, first.hi > 0 ? IntervalUncertain : 0);
      return;
    default:
      IntervalSetPush(out, first.lo, first.hi, IntervalUncertain);
      return;
  }
}

// Operator 43 under the sign hook: the branch's value, through; a corner's sign counts only when the branch
// is certainly true there.
void BranchState(OpFlagEntry* entry, bool single) {
  // Runs after the equation's hook at the same corner. A tentative sign becomes a found one only
  // with a single certain branch value; otherwise it is dropped so that a later corner can start
  // afresh. A branch flagged as having no equation needs no second sign: one certain corner is
  // enough.
  uint8_t flags = entry->flags;
  if (flags & OpFlagNoEquation) {
    if (single) entry->flags = static_cast<uint8_t>(flags | VerifySignChange);
    return;
  }
  switch (flags) {
    case VerifyNegativeFound:
    case VerifyPositiveFound:
      if (single) entry->flags = VerifySignChange;
      return;
    case VerifyNegativeHere: entry->flags = single ? VerifyNegativeFound : VerifyNoSign; return;
    case VerifyPositiveHere: entry->flags = single ? VerifyPositiveFound : VerifyNoSign; return;
    default: return;
  }
}

void SignHook(EvalContext* ctx, void* user, uint16_t opcode, int16_t operandCount, const uint16_t* words) {
  auto* v = static_cast<VerifyProgram*>(user);
  IntervalSet* out = EvalContextRegister(ctx, HookResultItem(opcode, operandCount, words));
  OpFlagEntry* entry = EntryOf(v, words[0]);
  if ((opcode != OpEquationWrap && opcode != OpAlternativeWrap) || operandCount != 1) {
    IntervalSetClear(out);
    return;
  }
  IntervalSet* operand = EvalContextRegister(ctx, words[1]);
  if (opcode == OpAlternativeWrap) {
    if (operand != out) IntervalSetCopy(operand, out);
    if (entry) BranchState(entry, SingleCertain(out));
    return;
  }
  static IntervalSet* scratch = IntervalSetNew();  // the operand may be the result register
  IntervalSetCopy(operand, scratch);
  IntervalSetClear(out);
  if (entry) SignOfDifference(entry, scratch, out);
}

// Lets values through untouched; the mark for the current run is 1 only when the branch has one
// piece without the uncertain flag.
void CoverHook(EvalContext* ctx, void* user, uint16_t opcode, int16_t operandCount, const uint16_t* words) {
  auto* v = static_cast<VerifyProgram*>(user);
  IntervalSet* out = EvalContextRegister(ctx, HookResultItem(opcode, operandCount, words));
  if ((opcode != OpEquationWrap && opcode != OpAlternativeWrap) || operandCount != 1) {
    IntervalSetClear(out);
    return;
  }
  IntervalSet* operand = EvalContextRegister(ctx, words[1]);
  if (operand != out) IntervalSetCopy(operand, out);
  OpFlagEntry* entry = EntryOf(v, words[0]);
  if (opcode == OpAlternativeWrap && entry) entry->marks[v->coverRun] = SingleCertain(out) ? 1 : 0;
}

// Positions 0 and 1 belong to x and y, so extra dimension 0 goes to position 2. The address of lo
// stands for a low, high pair.
void BindExtra(GraphTask* task, EvalContext* ctx, const Interval* box) {
  uint16_t dims = task->cellQueue->dims;
  for (uint16_t d = 0; d < dims; ++d) EvalContextBind(ctx, static_cast<uint16_t>(2 + d), &box[d].lo);
}

// A run with the cover hook over x and y as given: the stage cache is bypassed, since the keys name corners.
void CoverRun(GraphTask* task, const Interval* x, const Interval* y, const Interval* box, uint8_t run) {
  VerifyProgram* v = &task->cellWork.verify;
  EvalContextBind(v->context, 0, &x->lo);
  EvalContextBind(v->context, 1, &y->lo);
  if (box) BindExtra(task, v->context, box);
  v->coverRun = run;
  EvalCacheDisable(v->cache);
  EvalCacheReset(v->cache);
  OperatorHookSet* previous = EvalContextSwapHooks(v->context, v->coverHooks);
  EvalContextRun(v->context);
  EvalContextSwapHooks(v->context, previous);
  EvalCacheEnable(v->cache);
  EvalCacheReset(v->cache);
}

}  // namespace

VariableList* VariablesLike(const EvalContext* like, const CompiledRelation* program) {
  VariableList* items = VarListFromProgram(program);
  auto* list = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  uint16_t count = like->variables ? like->variables->count : 0;
  list->count = count;
  list->entries = count ? static_cast<VarListEntry*>(MemAlloc(static_cast<int32_t>(count * sizeof(VarListEntry))))
                        : nullptr;
  // With x, y and t in like and a program using just x and t, y keeps position 1 with item -1, so
  // binding by position works alike for both contexts.
  for (uint16_t p = 0; p < count; ++p) {
    int16_t id = like->variables->entries[p].id;
    int32_t at = VarListIndexOf(items, id);
    list->entries[p] = {id, static_cast<int16_t>(at < 0 ? -1 : items->entries[at].value)};
  }
  VarListFree(items);
  return list;
}

void VerifyProgramBuild(GraphTask* task) {
  VerifyProgram* v = &task->cellWork.verify;
  *v = VerifyProgram{};
  v->branches = OpFlagTableNew(task->tree);
  // Leaving here keeps the context null, which the corner step reports as undecided.
  if (!v->branches) return;
  ExprNode* tree = v->branches->tree;
  v->branches->tree = nullptr;
  const VariableList* vars = task->context->variables;
  StageRange xRange{vars->entries[0].id, 0, 0};
  StageRange yRange{vars->entries[1].id, 0, 0};
  v->program = CompileRelationStaged(tree, &xRange, &yRange);
  if (!v->program) return;
  v->cache = EvalCacheNewStaged(&xRange, &yRange);
  // Two by two, as the corner keys are the side numbers 0 and 1 on both axes.
  EvalCacheResize(v->cache, 2, 2);
  v->signHooks = HookSetCopy(EvalDefaultHooks());
  v->signHooks->callback = SignHook;
  v->signHooks->user = v;
  v->coverHooks = HookSetCopy(EvalDefaultHooks());
  v->coverHooks->callback = CoverHook;
  v->coverHooks->user = v;
  v->context = EvalContextNew(v->program, VariablesLike(task->context, v->program), v->cache, v->signHooks);
  Interval x, y;
  CellQueueBounds(task->cellQueue, &x, &y);
  CoverRun(task, &x, &y, task->cellQueue->dims ? task->cellQueue->initialBox : nullptr, 0);
}

void VerifyProgramFree(GraphTask* task) {
  VerifyProgram* v = &task->cellWork.verify;
  EvalContextFree(v->context);
  EvalCacheFree(v->cache);
  CompiledRelationFree(v->program);
  HookSetFree(v->signHooks);
  HookSetFree(v->coverHooks);
  OpFlagTableFree(v->branches);
  *v = VerifyProgram{};
}

uint8_t VerifyCornerStep(GraphTask* task) {
  CellWork* w = &task->cellWork;
  VerifyProgram* v = &w->verify;
  if (!v->context) return 1;
  // The count must be 0 at the first corner of a sub-piece: edges, branch flags and cached values
  // are renewed only then, and the count indexes four-entry tables.
  if (v->cornerCount == 0) {
    const Interval* sides[2] = {&w->pieceX, &w->pieceY};
    for (int axis = 0; axis < 2; ++axis) {
      double a = sides[axis]->lo, b = sides[axis]->hi, width = kEdgeFraction * (b - a);
      v->edges[axis][0] = a;
      v->edges[axis][1] = a + width;
      v->edges[axis][2] = b - width;
      v->edges[axis][3] = b;
    }
    OpFlagTableReset(v->branches);
    EvalCacheClear(v->cache);
  }
  uint16_t k = v->cornerCount++;
  double x[2] = {v->edges[0][kXSide[k] * 2], v->edges[0][kXSide[k] * 2 + 1]};
  double y[2] = {v->edges[1][kYSide[k] * 2], v->edges[1][kYSide[k] * 2 + 1]};
  EvalContextBind(v->context, 0, x);
  EvalContextBind(v->context, 1, y);
  const Interval* box = task->cellQueue->dims ? w->boxScratch : nullptr;
  if (box) BindExtra(task, v->context, box);
  EvalCacheSetKeys(v->cache, kXSide[k], kYSide[k]);
  EvalContextRun(v->context);
  ++task->evaluations;
  if (OpFlagTableAnyFlag8(v->branches)) {
    // The marks from the view-wide run are asked first, since a hit there spares the extra run
    // over this sub-piece.
    if (OpFlagTableAnyMarked(v->branches, 0)) return 2;
    CoverRun(task, &w->pieceX, &w->pieceY, box, 1);
    ++task->evaluations;
    return OpFlagTableAnyMarked(v->branches, 1) ? 2 : 1;
  }
  if (v->cornerCount == 4) return 1;
  // A change takes signs at two corners, so with none on record after three the fourth can't
  // complete one.
  if (v->cornerCount == 3 && OpFlagTableAllClear(v->branches)) return 1;
  return 0;
}
