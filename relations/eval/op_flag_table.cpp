/*
 * Builds a rewritten copy of a relation together with one flag entry per alternative.
 * OpFlagTableNew walks the tree with its own stack, opens nested "or" nodes only below an "or"
 * root, and hands every other part to WrapAlternative, which lets FindEquation pick the slot to
 * rewrite. A wrapper's number is its entry's index. The reset and the queries work on the entries
 * alone, so they still serve once the tree has been taken.
 */
#include "relations/eval/op_flag_table.h"

#include "platform/memory/memory.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_stack.h"
#include "relations/operator_table.h"

namespace {

constexpr uint16_t EntryGrowth = 8;

bool IsEquation(const ExprNode* node) { return ExprIsOpFixed(node, OpEqual) && node->childCount == 2; }

// Where the alternative's equation sits: the slot that points at it.
ExprNode** FindEquation(ExprNode** part) {
  if (IsEquation(*part)) return part;
  if (!ExprIsOp(*part, OpAnd)) return nullptr;
  // Last in, first out: for and(a = b, and(c = d, e < f)) the inner conjunction is opened first, e
  // < f is passed over and the slot of c = d is returned, so a = b is never reached.
  ExprStack<ExprNode**> pending;
  pending.Push(part);
  while (!pending.Empty()) {
    ExprNode** slot = pending.Pop();
    ExprNode* node = *slot;
    if (IsEquation(node)) return slot;
    if (!ExprIsOp(node, OpAnd)) continue;
    // Pushed first to last, so the last part is taken first.
    for (int32_t i = 0; i < node->childCount; ++i)
      if (node->children[i]) pending.Push(&node->children[i]);
  }
  return nullptr;
}

// A copy of the alternative, its equation made 42(left - right), wrapped in 43.
ExprNode* WrapAlternative(const ExprNode* part, int16_t index, uint8_t* flags) {
  ExprNode* copy = ExprCopy(part);
  // If the alternative is itself the equation, the slot found is the local pointer, so writing
  // through it replaces the root that 43 then wraps.
  ExprNode** equation = copy ? FindEquation(&copy) : nullptr;
  *flags = OpFlagNoEquation;
  if (equation) {
    ExprNode* node = *equation;
    ExprNode* difference = ExprNewBinary(OpSubtract, node->children[0], node->children[1]);
    ExprFreeNode(node);  // its sides now belong to the difference
    *equation = ExprNewUnaryExtra(OpEquationWrap, index, difference);
    *flags = 0;
  }
  return ExprNewUnaryExtra(OpAlternativeWrap, index, copy);
}

}  // namespace

OpFlagTable* OpFlagTableNew(const ExprNode* tree) {
  auto* table = static_cast<OpFlagTable*>(MemAlloc(sizeof(OpFlagTable)));
  table->count = 0;
  table->entries = nullptr;
  table->tree = nullptr;
  uint16_t capacity = 0;
  struct Task {
    const ExprNode* source;
    ExprNode** target;
  };
  ExprStack<Task> pending;
  pending.Push({tree, &table->tree});
  bool rootIsOr = ExprIsOp(tree, OpOr);
  while (!pending.Empty()) {
    Task task = pending.Pop();
    const ExprNode* node = task.source;
    if (rootIsOr && ExprIsOp(node, OpOr)) {
      ExprNode* copy = node->kind == ExprKindNary ? ExprNewNary(OpOr, node->childCount) : ExprNewOp(OpOr, node->childCount);
      *task.target = copy;
      // Pushed last to first, so parts pop in reading order: or(a, or(b, c), d) gives a, b, c and
      // d the entries 0 to 3.
      for (int32_t i = node->childCount - 1; i >= 0; --i) pending.Push({node->children[i], &copy->children[i]});
      continue;
    }
    if (table->count >= OpFlagTableMax) {
      OpFlagTableFree(table);
      return nullptr;
    }
    if (table->count == capacity) {
      capacity = static_cast<uint16_t>(capacity + EntryGrowth);
      table->entries =
          static_cast<OpFlagEntry*>(MemRealloc(table->entries, static_cast<int32_t>(capacity * sizeof(OpFlagEntry))));
    }
    // Taken only after the growth above, which may move the array.
    OpFlagEntry& entry = table->entries[table->count];
    entry.marks[0] = entry.marks[1] = 0;
    *task.target = WrapAlternative(node, static_cast<int16_t>(table->count), &entry.flags);
    ++table->count;
  }
  return table;
}

void OpFlagTableFree(OpFlagTable* table) {
  if (!table) return;
  MemFree(table->entries);
  ExprFree(table->tree);
  MemFree(table);
}

void OpFlagTableReset(OpFlagTable* table) {
  // The mark bytes stay: flags 0x18 become 0x10, while marks keep their old values.
  for (uint16_t i = 0; i < table->count; ++i) table->entries[i].flags &= OpFlagNoEquation;
}

bool OpFlagTableAnyMarked(const OpFlagTable* table, uint16_t i) {
  if (i > 1) return false;
  for (uint16_t k = 0; k < table->count; ++k)
    if ((table->entries[k].flags & OpFlagMarked) && table->entries[k].marks[i]) return true;
  return false;
}

bool OpFlagTableAnyFlag8(const OpFlagTable* table) {
  for (uint16_t k = 0; k < table->count; ++k)
    if (table->entries[k].flags & OpFlagMarked) return true;
  return false;
}

bool OpFlagTableAllClear(const OpFlagTable* table) {
  for (uint16_t k = 0; k < table->count; ++k)
    if (table->entries[k].flags != 0) return false;
  return true;
}

// Not the negation of OpFlagTableAnyMarked: this ignores OpFlagMarked, so a byte left set in an
// entry without that flag makes both answer false.
bool OpFlagTableNoneMarked(const OpFlagTable* table, uint16_t i) {
  if (i > 1) return true;
  for (uint16_t k = 0; k < table->count; ++k)
    if (table->entries[k].marks[i]) return false;
  return true;
}
