/*
 * Copies a relation while moving its comparisons into numbered slots, each with an interval set of
 * its own. RelationSlotsNew walks down through "and" and "or" with an explicit stack; at a
 * comparison it writes the slot operator into the new tree and AddSlot appends the matching entry.
 * Anything else is copied whole and not searched further.
 */
#include "relations/eval/relation_slots.h"

#include "platform/memory/memory.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_stack.h"
#include "relations/operator_table.h"

namespace {

constexpr uint16_t SlotGrowth = 8;

bool IsRelation(const ExprNode* node) {
  return node && node->kind == ExprKindOperator && node->childCount == 2 &&
         (node->op.id == OpEqual || node->op.id == OpLess || node->op.id == OpLessEqual);
}

bool IsJunction(const ExprNode* node) { return ExprIsOp(node, OpAnd) || ExprIsOp(node, OpOr); }

void AddSlot(RelationSlots* slots, int16_t relation, uint16_t* capacity) {
  if (slots->count == *capacity) {
    *capacity = static_cast<uint16_t>(*capacity + SlotGrowth);
    slots->entries = static_cast<RelationSlot*>(
        MemRealloc(slots->entries, static_cast<int32_t>(*capacity * sizeof(RelationSlot))));
  }
  // The reference is taken after the growth, since reallocating may move the entries. Only the
  // pointer to a set moves with its entry, not the set itself.
  RelationSlot& slot = slots->entries[slots->count++];
  slot.relation = relation;
  slot.set = IntervalSetNew();
  slot.flag = 0;
}

}  // namespace

RelationSlots* RelationSlotsNew(const ExprNode* tree) {
  auto* slots = static_cast<RelationSlots*>(MemAlloc(sizeof(RelationSlots)));
  slots->count = 0;
  slots->entries = nullptr;
  slots->tree = nullptr;
  uint16_t capacity = 0;
  struct Task {
    const ExprNode* source;
    ExprNode** target;
  };
  ExprStack<Task> pending;
  pending.Push({tree, &slots->tree});
  // Parts are taken left to right, so slots are numbered in reading order.
  while (!pending.Empty()) {
    Task task = pending.Pop();
    const ExprNode* node = task.source;
    if (IsRelation(node)) {
      if (slots->count >= RelationSlotsMax) {
        RelationSlotsFree(slots);
        return nullptr;
      }
      *task.target = ExprNewBinaryExtra(OpRelationSlot, static_cast<int16_t>(slots->count),
                                        ExprCopy(node->children[0]), ExprCopy(node->children[1]));
      // Must follow the building of the operator, which reads the count as its index before this
      // call raises it. In and(x < 1, or(y = 2, z)) x < 1 gets slot 0, y = 2 gets slot 1 and z is
      // copied.
      AddSlot(slots, static_cast<int16_t>(node->op.id), &capacity);
    } else if (IsJunction(node)) {
      ExprNode* flat = ExprNewNary(node->op.id, node->childCount);
      *task.target = flat;
      for (int32_t i = node->childCount - 1; i >= 0; --i) pending.Push({node->children[i], &flat->children[i]});
    } else {
      *task.target = ExprCopy(node);
    }
  }
  return slots;
}

void RelationSlotsFree(RelationSlots* slots) {
  if (!slots) return;
  for (uint16_t i = 0; i < slots->count; ++i) IntervalSetDelete(slots->entries[i].set);
  MemFree(slots->entries);
  ExprFree(slots->tree);
  MemFree(slots);
}

// Empties the sets for another run but keeps them allocated; each slot's relation and flag stay as
// they were.
void RelationSlotsClearSets(RelationSlots* slots) {
  for (uint16_t i = 0; i < slots->count; ++i) IntervalSetClear(slots->entries[i].set);
}
