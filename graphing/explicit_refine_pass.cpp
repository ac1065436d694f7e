/*
 * Refines a relation solved for one variable, column by column. RefineExplicitWork takes a parent
 * column from the line queue, evaluates the relation over its two halves in turn, erases the
 * parent's pixels that the result does not reach and stores the rest for the next level.
 * ExplicitPassOpHook makes the evaluation give a set of values of the dependent variable. Progress
 * lives in the task's ColumnWork, so a slice can end between two sub-columns and be resumed or
 * saved; RefineExplicitStart must bind the axes before the first slice.
 */
#include "graphing/explicit_refine_pass.h"

#include "graphing/graph_task.h"
#include "graphing/hook_words.h"
#include "graphing/layer_canvas.h"
#include "graphing/line_queue.h"
#include "graphing/pass_drawing.h"
#include "graphing/queue_state.h"
#include "graphing/span_arithmetic.h"
#include "graphing/work_area.h"
#include "platform/containers/byte_stream.h"
#include "platform/events/deadline.h"
#include "relations/eval/eval_context.h"
#include "relations/eval/interval_interpreter.h"
#include "relations/interval/interval_set.h"
#include "relations/operator_table.h"

namespace {

constexpr uint32_t kMemoryBlock = 768;
constexpr uint32_t kMemoryTotal = 3072;


// The hook's normalised copies of its operands (one task runs at a time).
struct HookScratch {
  IntervalSet* left = IntervalSetNew();
  IntervalSet* right = IntervalSetNew();
};
HookScratch& Scratch() {
  static HookScratch scratch;
  return scratch;
}

// The erased spans of one sub-column (one task runs at a time; grown as needed).
SpanNode* ErasedNode(LineQueue* queue) {
  static SpanNode* node = nullptr;
  if (!node) node = SpanNodeNew(queue, 0);
  return node;
}

void BeginSubColumn(GraphTask* task) {
  ColumnWork* w = &task->columnWork;
  // The parent's own column moves along with subIndex: 6 for the first half, 7 for the second.
  // Clearing the low bit first makes the sum right from either, and loading a state checks this
  // parity.
  w->parent->column = static_cast<uint16_t>((w->parent->column & ~1u) + w->subIndex);
  w->current = SpanNodeCopy(task->lineQueue, w->parent);
}

void RefineSubColumn(GraphTask* task) {
  ColumnWork* w = &task->columnWork;
  LineQueue* q = task->lineQueue;
  Interval column;
  LineQueueColumnInterval(q, w->current, &column);
  EvalContextBind(task->context, w->columnPosition, &column.lo);
  EvalContextRun(task->context);
  ++task->evaluations;
  // Pending pixels are those of the parent that the function may reach: pixels erased before stay erased.
  uint16_t reached = SpansFromSet(q, EvalContextResult(task->context), w->current);
  // The spans are first those of the result, then, in place, their overlap with the parent; the
  // node is resized after each step because the count can change.
  SpanNodeResize(q, w->current, reached);
  uint16_t kept = SpansIntersect(q, w->current, w->parent, w->parent->spanCount, w->current);
  SpanNodeResize(q, w->current, kept);
  int32_t colFrom = static_cast<int32_t>(q->axis.cellSize) * w->current->column;
  // Erasing comes before the store, after which the queue owns the node.
  ColumnEraseOutside(task, w->parent, w->current, colFrom, colFrom + q->axis.cellSize);
  if (w->current->spanCount > 0) {
    LineQueueStore(q, w->current);
  } else {
    SpanNodeFree(q, w->current);
    --task->remaining;
  }
  w->current = nullptr;
}

void LevelOver(GraphTask* task) {
  if (task->blockSize >= 2) {
    LineQueueNextLevel(task->lineQueue);
    task->blockSize = task->lineQueue->axis.cellSize;
  } else {
    // Block size 0 marks that no finer level follows one-pixel columns.
    task->blockSize = 0;
  }
  GraphTaskLevelFromBlock(task);
}

bool SetOp(uint16_t opcode, const IntervalSet* l, const IntervalSet* r, IntervalSet* out) {
  if (opcode == OpOr) {
    IntervalSetUnion(l, r, out);
    return true;
  }
  if (opcode == OpAnd) {
    IntervalSetIntersect(l, r, out);
    return true;
  }
  return false;
}

}  // namespace

// Turns a comparison into the set of values of the dependent variable for which it holds over the
// current column. A comparison without that variable as a direct operand goes to a test that is
// given the full range instead; operators not handled here leave an empty set.
void ExplicitPassOpHook(EvalContext* ctx, void* user, uint16_t opcode, int16_t operandCount, const uint16_t* words) {
  auto* task = static_cast<GraphTask*>(user);
  const ColumnWork* w = &task->columnWork;
  IntervalSet* out = EvalContextRegister(ctx, HookResultItem(opcode, operandCount, words));
  bool known = opcode == OpEqual || opcode == OpLess || opcode == OpLessEqual || opcode == OpOr ||
               opcode == OpAnd;
  if (!known || operandCount != 2) {
    IntervalSetClear(out);
    return;
  }
  HookScratch& s = Scratch();
  // Copies are normalised so that the operand registers stay as they were.
  IntervalSetCopy(EvalContextRegister(ctx, words[0]), s.left);
  IntervalSetCopy(EvalContextRegister(ctx, words[1]), s.right);
  IntervalSetNormalize(s.left);
  IntervalSetNormalize(s.right);
  if (SetOp(opcode, s.left, s.right, out)) return;
  bool leftDependent = words[0] == w->dependentItem;
  bool rightDependent = words[1] == w->dependentItem;
  // Read as a pair of doubles, which relies on hi following lo in Interval.
  const double* range = &w->otherRange.lo;
  if (opcode == OpEqual) {
    if (leftDependent || rightDependent)
      IntervalSetIntersect(s.left, s.right, out);
    else
      IntervalSetMeetTest(s.left, s.right, range, out);
    return;
  }
  // With the dependent variable as an operand, less and less-or-equal share one path: y < f keeps
  // the range below f, f < y the range above it.
  if (leftDependent)
    IntervalSetRangeBelow(s.right, range, out);
  else if (rightDependent)
    IntervalSetRangeAbove(s.left, range, out);
  else if (opcode == OpLess)
    IntervalSetStrictLessTest(s.left, s.right, range, out);
  else
    IntervalSetLessTest(s.left, s.right, range, out);
}

void ColumnWorkBindAxes(GraphTask* task) {
  ColumnWork* w = &task->columnWork;
  LineQueue* q = task->lineQueue;
  w->otherRange = {q->otherLo, q->otherHi};
  w->dependentPosition = task->form == TaskFormXOfY ? 0 : 1;
  w->columnPosition = static_cast<uint16_t>(1 - w->dependentPosition);
  int16_t item = EvalContextVarItem(task->context, w->dependentPosition);
  w->dependentItem = static_cast<uint16_t>(item);  // -1 (never an operand) when the relation lacks the variable
  // Bound here to its full range; RefineSubColumn rebinds the column variable alone.
  EvalContextBind(task->context, w->dependentPosition, &w->otherRange.lo);
}

// Turns column and span positions, counted from the left or the bottom, into a rectangle counted
// from the top. With height 480, columns 48 to 56 and span 100 to 110, y of x gives top 370, left
// 48, bottom 380, right 56; x of y gives top 424, left 100, bottom 432, right 110.
Rect16 ColumnSpanRect(const GraphTask* task, int32_t colFrom, int32_t colTo, uint16_t from, uint16_t to) {
  int32_t h = GraphTaskPictureHeight(task);
  if (task->form == TaskFormYOfX)
    return Rect16{static_cast<int16_t>(h - to), static_cast<int16_t>(colFrom), static_cast<int16_t>(h - from),
                  static_cast<int16_t>(colTo)};
  return Rect16{static_cast<int16_t>(h - colTo), static_cast<int16_t>(from), static_cast<int16_t>(h - colFrom),
                static_cast<int16_t>(to)};
}

void ColumnRangeDrawPending(GraphTask* task, const SpanNode* node, uint16_t kind, PendingCounter* counter) {
  ColumnRange range{};
  LineQueueColumnRange(task->lineQueue, kind, node, &range);
  for (uint16_t i = 0; i < range.spanCount; ++i)
    DrawPendingRect(ColumnSpanRect(task, range.from, range.to, range.spans[i].from, range.spans[i].to), counter);
  ColumnRangeFree(&range);
}

void ColumnsDrawPending(GraphTask* task, uint16_t pendingKind, PendingCounter* counter) {
  SpanNode* node = nullptr;
  LineQueuePendingList(task->lineQueue, &node);
  for (; node; node = node->next) ColumnRangeDrawPending(task, node, pendingKind, counter);
  SpanNode* lists[2];
  uint16_t n = LineQueueNextLists(task->lineQueue, lists);
  for (uint16_t i = 0; i < n; ++i)
    for (node = lists[i]; node; node = node->next) ColumnRangeDrawPending(task, node, ColumnRangeHalf, counter);
}

void ColumnEraseOutside(GraphTask* task, const SpanNode* parent, const SpanNode* current, int32_t colFrom,
                        int32_t colTo) {
  LineQueue* q = task->lineQueue;
  SpanNode* erased = ErasedNode(q);
  // Pixels that the parent lacks were erased before, so the difference from the parent is enough.
  uint16_t n = SpansSubtract(q, parent, current, current->spanCount, erased);
  for (uint16_t i = 0; i < n; ++i) {
    if (erased->spans[i].from >= erased->spans[i].to) continue;
    Rect16 rect = ColumnSpanRect(task, colFrom, colTo, erased->spans[i].from, erased->spans[i].to);
    if (task->workAreasShown) WorkAreaMarkOutside(task, rect);
    LayerEraseRect(task->layer, rect);
  }
}

void RefineExplicitWork(GraphTask* task) {
  ColumnWork* w = &task->columnWork;
  DeadlinePoll poll;
  DeadlinePollStart(&poll, task->sliceDeadline);
  for (uint32_t round = 0;; ++round) {
    if (round % PassMemoryCheckRounds == 0 && !PassMemoryCheck(task, kMemoryBlock, kMemoryTotal)) return;
    // A parent left from the last slice has its sub-column prepared already and goes straight to
    // refinement.
    if (!w->parent) {
      SpanNode* node = LineQueueTake(task->lineQueue);
      if (!node) {
        LevelOver(task);
        return;
      }
      // One parent becomes two sub-columns, hence one more; RefineSubColumn takes one off for each
      // that ends empty. From 10, a parent with one empty half leaves 10.
      ++task->remaining;
      w->parent = node;
      w->subIndex = 0;
      BeginSubColumn(task);
    }
    RefineSubColumn(task);
    if (++w->subIndex == 2) {
      SpanNodeFree(task->lineQueue, w->parent);
      w->parent = nullptr;
      w->subIndex = 0;
    } else {
      // Prepared before the deadline test, so that a slice does not end with a parent but no
      // current node; saving writes both.
      BeginSubColumn(task);
    }
    if (DeadlinePollExpired(&poll)) return;
  }
}

void RefineExplicitStart(GraphTask* task, bool, bool) {
  ColumnWork* w = &task->columnWork;
  w->parent = nullptr;
  w->current = nullptr;
  w->subIndex = 0;
  ColumnWorkBindAxes(task);
}

void RefineExplicitStop(GraphTask* task, bool release, bool) {
  ColumnWork* w = &task->columnWork;
  // Without release the nodes stay in place for a later resume.
  if (!release || !task->lineQueue) return;
  SpanNodeFree(task->lineQueue, w->current);
  SpanNodeFree(task->lineQueue, w->parent);
  w->current = nullptr;
  w->parent = nullptr;
}

void RefineExplicitDrawPending(GraphTask* task) {
  PendingCounter counter;
  ColumnsDrawPending(task, ColumnRangeParent, &counter);
  const ColumnWork* w = &task->columnWork;
  if (w->parent) ColumnRangeDrawPending(task, w->parent, ColumnRangePart, &counter);
  if (w->parent && w->subIndex == 0) {
    // While the first half is in work the second is pending too. This shallow copy borrows the
    // parent's spans and must not be freed.
    SpanNode second = *w->parent;
    second.column = static_cast<uint16_t>(second.column + 1);
    ColumnRangeDrawPending(task, &second, ColumnRangePart, &counter);
  }
}

void RefineExplicitSaveState(ByteStream* out, GraphTask* task) {
  ColumnWork* w = &task->columnWork;
  if (!w->parent) {
    // -1 stands for no column in work; otherwise 0 or 1 is written and both nodes follow.
    ByteStreamWriteI16(out, -1);
    return;
  }
  ByteStreamWriteI16(out, static_cast<int16_t>(w->subIndex));
  SpanNodeRecordWrite(out, w->parent);
  SpanNodeRecordWrite(out, w->current);
}

bool RefineExplicitLoadState(ByteStream* in, GraphTask* task) {
  ColumnWork* w = &task->columnWork;
  LineQueue* q = task->lineQueue;
  int16_t subIndex = ByteStreamReadI16(in);
  if (ByteStreamFailed(in) || subIndex < -1 || subIndex > 1) return false;
  if (subIndex == -1) {
    RefineExplicitStop(task, true, true);
    return true;
  }
  // Both nodes are read and checked before the present ones are released, so a failed load leaves
  // the column work as it was.
  SpanNode* parent = SpanNodeRecordRead(in, q, q->axis.parts);
  SpanNode* current = parent ? SpanNodeRecordRead(in, q, q->axis.parts) : nullptr;
  bool fits = current && (parent->column & 1u) == static_cast<uint16_t>(subIndex) &&
              current->column == parent->column && SpanNodeParentWithin(parent, q->axis.parts);
  if (!fits) {
    SpanNodeFree(q, parent);
    SpanNodeFree(q, current);
    return false;
  }
  RefineExplicitStop(task, true, true);
  w->parent = parent;
  w->current = current;
  w->subIndex = static_cast<uint16_t>(subIndex);
  return true;
}
