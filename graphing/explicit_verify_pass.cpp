/*
 * Runs a compiled copy of the relation three times on each sub-interval of a column: over the
 * whole piece, then at its lower and upper edge. VerifyExplicitWork takes a column into parent,
 * SubIntervalStep gathers reachable values in accumulated and takes proven pixels off parent, and
 * FinishColumn erases what was not reached and queues or drops the rest. The whole-piece run
 * leaves a flag in each equation's slot and the lower-edge run leaves a set, both read by the
 * upper-edge run, so the order of runs matters. VerifyExplicitStart must precede work and loading,
 * since it makes the sets they fill.
 */
#include "graphing/explicit_verify_pass.h"

#include <utility>

#include "graphing/explicit_refine_pass.h"
#include "graphing/graph_task.h"
#include "graphing/hook_words.h"
#include "graphing/layer_canvas.h"
#include "graphing/line_queue.h"
#include "graphing/pass_drawing.h"
#include "graphing/queue_state.h"
#include "graphing/span_arithmetic.h"
#include "graphing/verify_program.h"
#include "graphing/work_area.h"
#include "platform/containers/byte_stream.h"
#include "platform/events/deadline.h"
#include "relations/eval/compiler.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"
#include "relations/eval/eval_defaults.h"
#include "relations/eval/interval_interpreter.h"
#include "relations/interval/interval_set.h"
#include "relations/operator_table.h"
#include "relations/eval/operator_hook_set.h"
#include "relations/eval/relation_slots.h"

namespace {

// Width of an edge interval as a share of its sub-interval: for [2, 2.5] the edges are [2, 2.0005]
// and [2.4995, 2.5].
constexpr double kEdgeFraction = 0.001;

// The hooks' normalised copies of their operands (one task runs at a time).
struct HookScratch {
  // left and right belong to ReadOperands, combined to EdgeHook. Each hooked instruction
  // overwrites them, so nothing may be kept here from one instruction to the next.
  IntervalSet* left = IntervalSetNew();
  IntervalSet* right = IntervalSetNew();
  IntervalSet* combined = IntervalSetNew();
};
HookScratch& Scratch() {
  static HookScratch scratch;
  return scratch;
}

SpanNode* ScratchNode(LineQueue* queue) {
  static SpanNode* node = nullptr;
  if (!node) node = SpanNodeNew(queue, 0);
  return node;
}

// True for one piece with neither the uncertain nor the jump flag. An empty set fails too, so an
// undefined function proves nothing.
bool SingleCertain(const IntervalSet* set) {
  return set->count == 1 && (set->pieces[0].flags & (IntervalUncertain | IntervalJump)) == 0;
}

bool IsRelation(int16_t op) { return op == OpEqual || op == OpLess || op == OpLessEqual; }

// The operands of a hooked instruction: words are {slot,} left, right, result.
struct Operands {
  IntervalSet* left;
  IntervalSet* right;
  IntervalSet* out;
  bool leftDependent;
  bool rightDependent;
};

// Works on copies because normalising changes a set in place, and a register may be read again by
// a later instruction. The dependent variable is recognised by its register number, so only a bare
// y (or x) as operand sets the flags, not an expression containing it. The returned sets last
// until the next call.
Operands ReadOperands(EvalContext* ctx, const ColumnWork* w, const uint16_t* words, bool strict) {
  HookScratch& s = Scratch();
  IntervalSetCopy(EvalContextRegister(ctx, words[0]), s.left);
  IntervalSetCopy(EvalContextRegister(ctx, words[1]), s.right);
  if (strict) {
    IntervalSetNormalizeStrict(s.left);
    IntervalSetNormalizeStrict(s.right);
  } else {
    IntervalSetNormalize(s.left);
    IntervalSetNormalize(s.right);
  }
  return {s.left, s.right, EvalContextRegister(ctx, words[2]), words[0] == w->dependentItem,
          words[1] == w->dependentItem};
}

// What the hooks compute: a binary or, and or relation slot, with the slot's entry and the operand words. Any
// other instruction gets an empty result and false.
struct HookedInstruction {
  ColumnWork* w;
  RelationSlot* entry;  // null but for a slot
  const uint16_t* operands;
};

// For a slot, words[0] is the slot index and the operands start one word later; Or and And have no
// slot word. The index is checked against the slot count before use. Rejected instructions get
// their result register cleared, so no value of an earlier run is left in it.
bool ReadHookedInstruction(EvalContext* ctx, void* user, uint16_t opcode, int16_t operandCount,
                           const uint16_t* words, HookedInstruction* out) {
  ColumnWork* w = &static_cast<GraphTask*>(user)->columnWork;
  bool slot = opcode == OpRelationSlot;
  RelationSlot* entry = slot && words[0] < w->slots->count ? &w->slots->entries[words[0]] : nullptr;
  bool binary = operandCount == 2;
  if (!binary || (opcode != OpOr && opcode != OpAnd && !(entry && IsRelation(entry->relation)))) {
    IntervalSetClear(EvalContextRegister(ctx, HookResultItem(opcode, operandCount, words)));
    return false;
  }
  *out = {w, entry, slot ? words + 1 : words};
  return true;
}

// "<" and "<=" over the dependent axis, as in the refining pass.
void Compare(const ColumnWork* w, uint16_t relation, const Operands& o) {
  // The address of lo is passed as a pair of doubles, lo followed by hi.
  const double* range = &w->otherRange.lo;
  // With y on the left, y < f keeps the part of the axis below f; on the right, f < y keeps the
  // part above. Only when neither side is the bare variable does it matter here whether the
  // relation is strict.
  if (o.leftDependent)
    IntervalSetRangeBelow(o.right, range, o.out);
  else if (o.rightDependent)
    IntervalSetRangeAbove(o.left, range, o.out);
  else if (relation == OpLess)
    IntervalSetStrictLessTest(o.left, o.right, range, o.out);
  else
    IntervalSetLessTest(o.left, o.right, range, o.out);
}

// The main run: relations in slots as the refining pass evaluates them; an equation slot notes whether its
// value is one certain piece (the function is continuous and defined over the whole sub-interval).
void VerifyHook(EvalContext* ctx, void* user, uint16_t opcode, int16_t operandCount, const uint16_t* words) {
  HookedInstruction h;
  if (!ReadHookedInstruction(ctx, user, opcode, operandCount, words, &h)) return;
  ColumnWork* w = h.w;
  RelationSlot* entry = h.entry;
  Operands o = ReadOperands(ctx, w, h.operands, false);
  if (opcode == OpOr) {
    IntervalSetUnion(o.left, o.right, o.out);
  } else if (opcode == OpAnd) {
    IntervalSetIntersect(o.left, o.right, o.out);
  } else if (entry->relation == OpEqual) {
    // The dependent register holds the whole axis range, so intersecting it with the other operand
    // leaves the function's values that lie on the axis.
    if (o.leftDependent || o.rightDependent)
      IntervalSetIntersect(o.left, o.right, o.out);
    else
      IntervalSetMeetTest(o.left, o.right, &w->otherRange.lo, o.out);
    // Read by EdgeHook in the two runs that follow on the same sub-interval; it must be rewritten
    // for each sub-interval before them.
    entry->flag = SingleCertain(o.out) ? 1 : 0;
  } else {
    Compare(w, entry->relation, o);
  }
}

// The edge runs: each slot's value at the lower edge is saved and combined with its value at the upper edge.
void EdgeHook(EvalContext* ctx, void* user, uint16_t opcode, int16_t operandCount, const uint16_t* words) {
  HookedInstruction h;
  if (!ReadHookedInstruction(ctx, user, opcode, operandCount, words, &h)) return;
  ColumnWork* w = h.w;
  RelationSlot* entry = h.entry;
  Operands o = ReadOperands(ctx, w, h.operands, true);
  if (opcode == OpOr) {
    IntervalSetOrMerge(o.left, o.right, o.out);
    return;
  }
  if (opcode == OpAnd) {
    IntervalSetMergeFlagged(o.left, o.right, o.out);
    return;
  }
  IntervalSet* value = Scratch().combined;
  // The function's value is copied without clipping it to the axis, unlike in VerifyHook. On an
  // axis of 0 to 10, edge values of -5 and 20 would both be clipped away, though the curve between
  // them crosses the whole axis.
  if (entry->relation == OpEqual) {
    if (o.leftDependent)
      IntervalSetCopy(o.right, value);
    else if (o.rightDependent)
      IntervalSetCopy(o.left, value);
    else
      IntervalSetMeetTest(o.left, o.right, &w->otherRange.lo, value);
  } else {
    Compare(w, entry->relation, Operands{o.left, o.right, value, o.leftDependent, o.rightDependent});
  }
  // In the lower run the value is kept in the slot for the upper run. It also goes to the result
  // register, so that Or and And further on have an operand, but SubIntervalStep does not read the
  // program's result until after the upper run.
  if (!w->upperEdge) {
    IntervalSetCopy(value, entry->set);
    IntervalSetCopy(value, o.out);
    return;
  }
  // An inequality merges its two edge values. An equation may join its edges only if the whole
  // piece gave one certain value and both edges did as well: for y = x*x on [1, 1.5] the edges
  // give about [1, 1.001] and [2.2485, 2.25], and continuity makes the curve pass through each y
  // between. Otherwise the two sets are just put side by side, with no claim about the gap.
  if (entry->relation != OpEqual)
    IntervalSetOrMerge(entry->set, value, o.out);
  else if (entry->flag && SingleCertain(entry->set) && SingleCertain(value))
    IntervalSetPairHull(entry->set, value, o.out);
  else
    IntervalSetConcat(entry->set, value, o.out);
}

// Spans of the current node into a rectangle per span, within the column's pixels.
template <typename Fn>
void ForEachSpanRect(GraphTask* task, const SpanNode* node, uint16_t count, Fn fn) {
  int32_t colFrom = node->column;  // pixel columns at this pass (cell size 1)
  for (uint16_t i = 0; i < count; ++i)
    if (node->spans[i].from < node->spans[i].to)
      fn(ColumnSpanRect(task, colFrom, colFrom + 1, node->spans[i].from, node->spans[i].to));
}

// Evaluates piece number w->piece of the column and advances it. Needs parent, accumulated and
// ownContext in place.
void SubIntervalStep(GraphTask* task) {
  ColumnWork* w = &task->columnWork;
  LineQueue* q = task->lineQueue;
  Interval sub;
  LineQueueSubInterval(q, w->parent, &sub, w->piece, w->pieces);
  EvalContextBind(w->ownContext, w->columnPosition, &sub.lo);
  EvalContextRun(w->ownContext);
  IntervalSet* result = EvalContextResult(w->ownContext);
  IntervalSetNormalize(result);
  // The union is written to a third set and the two pointers are then swapped, so accumulated
  // holds the new total and scratch is free for the next piece.
  IntervalSetUnion(w->accumulated, result, w->scratch);
  std::swap(w->accumulated, w->scratch);
  ++task->evaluations;
  // The edges of the sub-interval.
  double width = kEdgeFraction * (sub.hi - sub.lo);
  double lower[2] = {sub.lo, sub.lo + width};
  double upper[2] = {sub.hi - width, sub.hi};
  // The same context serves the edge runs with EdgeHook in place of VerifyHook. The main hooks
  // must be put back afterwards, or the next piece would start with the wrong ones.
  OperatorHookSet* previous = EvalContextSwapHooks(w->ownContext, w->edgeHooks);
  w->upperEdge = 0;
  EvalContextBind(w->ownContext, w->columnPosition, lower);
  EvalContextRun(w->ownContext);
  w->upperEdge = 1;
  EvalContextBind(w->ownContext, w->columnPosition, upper);
  EvalContextRun(w->ownContext);
  EvalContextSwapHooks(w->ownContext, previous);
  task->evaluations += 2;
  result = EvalContextResult(w->ownContext);
  IntervalSetNormalizeStrict(result);
  SpanNode* certain = ScratchNode(q);
  uint16_t n = SpansFromCertain(q, result, certain);
  SpanNodeResize(q, certain, n);
  // Only proven pixels that were still pending in parent are marked, so this has to come before
  // the subtraction below.
  if (task->workAreasShown) {
    SpanNode* inside = SpanNodeNew(q, 0);
    uint16_t m = SpansIntersect(q, w->parent, certain, n, inside);
    ForEachSpanRect(task, inside, m, [&](Rect16 r) { WorkAreaMarkInside(task, r); });
    SpanNodeFree(q, inside);
  }
  // Proven pixels leave parent at once. FinishColumn erases only pixels found in parent, so they
  // stay drawn and are not queued again.
  uint16_t left = SpansSubtract(q, w->parent, certain, n, w->parent);
  SpanNodeResize(q, w->parent, left);
  ++w->piece;
}

// Runs after the last piece, when accumulated holds the values of the whole column. What current
// held before is overwritten; the node is reused for its column number and storage.
void FinishColumn(GraphTask* task) {
  ColumnWork* w = &task->columnWork;
  LineQueue* q = task->lineQueue;
  SpanNode* current = w->current;
  uint16_t reached = SpansFromSet(q, w->accumulated, current);
  SpanNodeResize(q, current, reached);
  // Keeps the pixels that are both reachable and not yet proven. Parent must still be whole for
  // the erasing step, which removes its pixels missing from current.
  uint16_t kept = SpansIntersect(q, w->parent, current, current->spanCount, current);
  SpanNodeResize(q, current, kept);
  ColumnEraseOutside(task, w->parent, current, current->column, current->column + 1);
  w->current = nullptr;
  // A stored node passes to the queue and still counts in remaining; a freed one is finished and
  // is taken off the count.
  if (current->spanCount > 0 && w->piecesLog2 < VerifyMaxPiecesLog2) {
    LineQueueStore(q, current);
  } else {
    SpanNodeFree(q, current);  // nothing pending, or the deepest level: what is left stays drawn
    --task->remaining;
  }
  SpanNodeFree(q, w->parent);
  w->parent = nullptr;
}

// Expects parent to hold the column as a pixel number. Also used after loading, where it makes the
// column start again from piece 0.
void BeginColumn(GraphTask* task) {
  ColumnWork* w = &task->columnWork;
  w->current = SpanNodeCopy(task->lineQueue, w->parent);
  w->piece = 0;
  IntervalSetClear(w->accumulated);
}

void LevelOver(GraphTask* task) {
  ColumnWork* w = &task->columnWork;
  if (w->piecesLog2 >= VerifyMaxPiecesLog2) {
    task->remaining = 0;
    GraphTaskSetLevel(task, 0, PassLevelFinished);
    return;
  }
  // pieces stays equal to 1 << piecesLog2: 2 and 1 become 4 and 2. The promotion below then makes
  // the columns stored by FinishColumn available to LineQueueTake.
  w->pieces = static_cast<uint16_t>(w->pieces * 2);
  ++w->piecesLog2;
  GraphTaskSetLevel(task, 0, static_cast<int16_t>(task->level - 1));
  LineQueuePromote(task->lineQueue);
}

// May return early with ownContext unset, when the slots or the program cannot be made;
// VerifyExplicitWork tests for that.
void BuildOwnProgram(GraphTask* task) {
  ColumnWork* w = &task->columnWork;
  w->slots = RelationSlotsNew(task->tree);
  if (!w->slots) return;
  ExprNode* tree = w->slots->tree;
  // The tree is detached from the slots before compiling, so RelationSlotsFree no longer reaches
  // it.
  w->slots->tree = nullptr;
  w->ownProgram = CompileRelation(tree);
  if (!w->ownProgram) return;
  w->ownCache = EvalCacheNewConstOnly();
  w->verifyHooks = HookSetCopy(EvalExplicitVerifyHooks());
  w->verifyHooks->callback = VerifyHook;
  w->verifyHooks->user = task;
  // A second copy of the same hook set, differing only in its callback, lets SubIntervalStep
  // switch between the two kinds of run.
  w->edgeHooks = HookSetCopy(EvalExplicitVerifyHooks());
  w->edgeHooks->callback = EdgeHook;
  w->edgeHooks->user = task;
  w->ownContext = EvalContextNew(w->ownProgram, VariablesLike(task->context, w->ownProgram), w->ownCache,
                                 w->verifyHooks);
  int16_t item = EvalContextVarItem(w->ownContext, w->dependentPosition);
  w->dependentItem = static_cast<uint16_t>(item);
  // Bound once for the life of the context; SubIntervalStep rebinds only the column variable.
  EvalContextBind(w->ownContext, w->dependentPosition, &w->otherRange.lo);
}

// The context goes first because it was built on the program, cache and hooks freed after it. Also
// clears up after a BuildOwnProgram that stopped halfway.
void FreeOwnProgram(ColumnWork* w) {
  EvalContextFree(w->ownContext);
  EvalCacheFree(w->ownCache);
  CompiledRelationFree(w->ownProgram);
  HookSetFree(w->verifyHooks);
  HookSetFree(w->edgeHooks);
  RelationSlotsFree(w->slots);
  w->ownContext = nullptr;
  w->ownCache = nullptr;
  w->ownProgram = nullptr;
  w->verifyHooks = nullptr;
  w->edgeHooks = nullptr;
  w->slots = nullptr;
}

}  // namespace

void VerifyExplicitStart(GraphTask* task, bool, bool resuming) {
  ColumnWork* w = &task->columnWork;
  w->parent = nullptr;
  w->current = nullptr;
  w->subIndex = 0;
  w->pieces = 2;
  w->piecesLog2 = 1;
  w->piece = 0;
  w->upperEdge = 0;
  w->accumulated = IntervalSetNew();
  w->scratch = IntervalSetNew();
  // Must precede BuildOwnProgram, which reads the dependent variable's position and the other
  // axis' range from the same record.
  ColumnWorkBindAxes(task);
  BuildOwnProgram(task);
  // A loaded queue is already arranged for the level under way: promoting it again would pull the columns
  // queued for the next level into this one.
  if (!resuming) LineQueuePromote(task->lineQueue);
}

// The pass owns the two nodes of a column in progress, which are not in the queue, so they are
// freed here.
void VerifyExplicitStop(GraphTask* task, bool, bool) {
  ColumnWork* w = &task->columnWork;
  if (task->lineQueue) {
    SpanNodeFree(task->lineQueue, w->parent);
    SpanNodeFree(task->lineQueue, w->current);
  }
  w->parent = nullptr;
  w->current = nullptr;
  IntervalSetDelete(w->accumulated);
  IntervalSetDelete(w->scratch);
  w->accumulated = nullptr;
  w->scratch = nullptr;
  FreeOwnProgram(w);
}

void VerifyExplicitWork(GraphTask* task) {
  ColumnWork* w = &task->columnWork;
  DeadlinePoll poll;
  DeadlinePollStart(&poll, task->sliceDeadline);
  for (;;) {
    if (!w->parent) {
      // The taken node belongs to the pass until FinishColumn or VerifyExplicitStop frees it.
      SpanNode* node = LineQueueTake(task->lineQueue);
      if (!node) {
        LevelOver(task);
        return;
      }
      // A stored column 14 is pixel column 7. The copy made by BeginColumn takes over the halved
      // number.
      node->column = static_cast<uint16_t>(node->column >> 1);  // queued columns of this pass are stored doubled
      w->parent = node;
      BeginColumn(task);
    }
    if (!w->ownContext) {
      // No program of its own: nothing can be verified or erased, and the column stays drawn.
      SpanNodeFree(task->lineQueue, w->current);
      SpanNodeFree(task->lineQueue, w->parent);
      w->current = nullptr;
      w->parent = nullptr;
      --task->remaining;
    } else {
      SubIntervalStep(task);
      if (w->piece >= w->pieces) FinishColumn(task);
    }
    // Polled after each step, so a call does at least one step even when the deadline has passed.
    // The column goes on from w->piece in the next call.
    if (DeadlinePollExpired(&poll)) return;
  }
}

void VerifyExplicitDrawPending(GraphTask* task) {
  PendingCounter counter;
  ColumnsDrawPending(task, ColumnRangeHalf, &counter);
  // The column in progress has left the queue, so it is drawn separately.
  if (task->columnWork.parent) ColumnRangeDrawPending(task, task->columnWork.parent, ColumnRangePart, &counter);
}

// Writes the level, then -1 for no column or 0 followed by the column's spans. The piece number
// and gathered values are left out, as the column is worked again from its first piece.
void VerifyExplicitSaveState(ByteStream* out, GraphTask* task) {
  ColumnWork* w = &task->columnWork;
  ByteStreamWriteU16(out, w->piecesLog2);
  if (!w->parent) {
    ByteStreamWriteI16(out, -1);
    return;
  }
  ByteStreamWriteI16(out, 0);
  SpanNodeRecordWrite(out, w->parent);
}

bool VerifyExplicitLoadState(ByteStream* in, GraphTask* task) {
  ColumnWork* w = &task->columnWork;
  LineQueue* q = task->lineQueue;
  uint16_t piecesLog2 = ByteStreamReadU16(in);
  int16_t marker = ByteStreamReadI16(in);
  // The level is checked before it is used as a shift count. Up to the point where the record has
  // been read, the pass state is untouched, so a failed load leaves it as it was.
  if (ByteStreamFailed(in) || piecesLog2 < 1 || piecesLog2 > VerifyMaxPiecesLog2 || (marker != -1 && marker != 0))
    return false;
  SpanNode* parent = nullptr;
  if (marker == 0) {
    parent = SpanNodeRecordRead(in, q, q->axis.parts);
    if (!parent) return false;
  }
  SpanNodeFree(q, w->parent);
  SpanNodeFree(q, w->current);
  w->current = nullptr;
  w->parent = parent;
  w->piecesLog2 = piecesLog2;
  w->pieces = static_cast<uint16_t>(1u << piecesLog2);
  if (parent) BeginColumn(task);  // the column starts over: its verified pixels are already off its spans
  return true;
}
