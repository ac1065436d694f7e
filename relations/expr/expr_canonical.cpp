#include "relations/expr/expr_canonical.h"

#include "relations/expr/expr_node.h"
#include "relations/expr/expr_stack.h"

namespace {

// Buffers with a small inline part: they live in the frames of a recursion as deep as the tree.
template <typename T>
using SmallStack = ExprStack<T, 4>;

ExprNode* Canon(ExprNode* node);

// What becomes of an operand reached through a chain: Canon for the whole form, Keep for the top chain only.
using OperandFn = ExprNode* (*)(ExprNode* node);

ExprNode* Keep(ExprNode* node) { return node; }

// A flattened op node over items[0..count); a single item stands alone. Past the largest child count the
// items are grouped into flattened nodes of their own: the value is the same and, the grouping being
// fixed by the count, taking the form again gives the same tree.
ExprNode* MakeFlat(uint16_t op, ExprNode** items, uint32_t count) {
  if (count == 1) return items[0];
  if (count <= static_cast<uint32_t>(ExprMaxChildren)) {
    ExprNode* node = ExprNewNary(op, static_cast<int32_t>(count));
    for (uint32_t i = 0; i < count; ++i) node->children[i] = items[i];
    return node;
  }
  uint32_t group = (count + ExprMaxChildren - 1) / ExprMaxChildren;
  uint32_t groups = (count + group - 1) / group;
  ExprNode* node = ExprNewNary(op, static_cast<int32_t>(groups));
  for (uint32_t g = 0; g < groups; ++g) {
    uint32_t first = g * group;
    uint32_t size = count - first < group ? count - first : group;
    node->children[g] = MakeFlat(op, items + first, size);
  }
  return node;
}

ExprNode* MakeFlat(uint16_t op, SmallStack<ExprNode*>& items) { return MakeFlat(op, &items.At(0), items.Count()); }

// An operator's own binary node, or its flattened node with at least one operand.
bool IsChainNode(const ExprNode* node, uint16_t op) {
  if (!node || !ExprIsOp(node, op)) return false;
  return node->kind == ExprKindNary ? node->childCount > 0 : node->childCount == 2;
}

bool IsSum(const ExprNode* node) {
  return IsChainNode(node, OpAdd) || (ExprIsOpFixed(node, OpSubtract) && node->childCount == 2);
}

bool IsProduct(const ExprNode* node) {
  return IsChainNode(node, OpMultiply) || (ExprIsOpFixed(node, OpDivide) && node->childCount == 2);
}

bool IsFlattened(uint16_t op) {
  return op == OpOr || op == OpAnd || op == OpMin || op == OpMax || op == OpGcd || op == OpLcm;
}

// Terms are collected left to right; the right operand of a subtraction flips the sign. A term whose own
// canonical form is a sum is walked in turn.
ExprNode* CanonSum(ExprNode* root, OperandFn operand) {
  struct Item {
    ExprNode* node;
    bool negative;
  };
  SmallStack<Item> pending;
  SmallStack<ExprNode*> plus;
  SmallStack<ExprNode*> minus;
  pending.Push({root, false});
  while (!pending.Empty()) {
    Item item = pending.Pop();
    ExprNode* node = item.node;
    if (IsSum(node)) {
      bool subtract = node->op.id == OpSubtract;
      for (int32_t i = node->childCount - 1; i >= 0; --i)
        pending.Push({node->children[i], item.negative != (subtract && i == 1)});
      ExprFreeNode(node);
      continue;
    }
    ExprNode* term = operand(node);
    if (operand != Keep && IsSum(term)) {
      pending.Push({term, item.negative});
      continue;
    }
    (item.negative ? minus : plus).Push(term);
  }
  // The leftmost term of a sum is never negated, so plus is never empty.
  ExprNode* positive = MakeFlat(OpAdd, plus);
  if (minus.Empty()) return positive;
  return ExprNewBinary(OpSubtract, positive, MakeFlat(OpAdd, minus));
}

// Factors are collected left to right with their depth of division: odd depths go to the denominator. A
// factor that came back into the numerator through two divisions is guarded, so that the form stays
// undefined where the tree divided by it: a single-valued factor by "x if not x = 0"; a many-valued one
// loses only its values 0, piece by piece, as (x^-1)^-1 (the guard round all of it would drop every value
// where one of them is 0).
ExprNode* CanonProduct(ExprNode* root, OperandFn operand) {
  struct Item {
    ExprNode* node;
    uint32_t depth;
  };
  SmallStack<Item> pending;
  SmallStack<ExprNode*> numerator;
  SmallStack<ExprNode*> denominator;
  pending.Push({root, 0});
  while (!pending.Empty()) {
    Item item = pending.Pop();
    ExprNode* node = item.node;
    if (IsProduct(node)) {
      bool divide = node->op.id == OpDivide;
      for (int32_t i = node->childCount - 1; i >= 0; --i)
        pending.Push({node->children[i], item.depth + (divide && i == 1 ? 1u : 0u)});
      ExprFreeNode(node);
      continue;
    }
    ExprNode* factor = operand(node);
    if (operand != Keep && IsProduct(factor)) {
      pending.Push({factor, item.depth});
      continue;
    }
    if (item.depth % 2 == 1) {
      denominator.Push(factor);
    } else {
      if (item.depth > 0 && factor)
        factor = ExprIsSingleValued(factor) ? ExprNewNonZeroGuard(factor) : ExprNewNonZeroValues(factor);
      numerator.Push(factor);
    }
  }
  ExprNode* top = MakeFlat(OpMultiply, numerator);
  if (denominator.Empty()) return top;
  return ExprNewBinary(OpDivide, top, MakeFlat(OpMultiply, denominator));
}

ExprNode* CanonFlattened(ExprNode* root, OperandFn operand) {
  uint16_t op = root->op.id;
  SmallStack<ExprNode*> pending;
  SmallStack<ExprNode*> operands;
  pending.Push(root);
  while (!pending.Empty()) {
    ExprNode* node = pending.Pop();
    if (node && ExprIsOp(node, op) && node->childCount > 0) {
      for (int32_t i = node->childCount - 1; i >= 0; --i) pending.Push(node->children[i]);
      ExprFreeNode(node);
      continue;
    }
    ExprNode* result = operand(node);
    if (operand != Keep && result && ExprIsOp(result, op) && result->childCount > 0) {
      pending.Push(result);
      continue;
    }
    operands.Push(result);
  }
  return MakeFlat(op, operands);
}

// The node's own chain, if it heads one, with its operands passed through operand; null when it heads none.
ExprNode* CanonChain(ExprNode* node, OperandFn operand) {
  if (IsSum(node)) return CanonSum(node, operand);
  if (IsProduct(node)) return CanonProduct(node, operand);
  if (IsFlattened(node->op.id) && node->childCount > 0) return CanonFlattened(node, operand);
  return nullptr;
}

bool IsOperatorNode(const ExprNode* node) {
  return node && (node->kind == ExprKindOperator || node->kind == ExprKindNary);
}

// A flattened sum, product or other flattened operator with two or more operands, none of them a node of its
// own chain: its top is canonical as it stands (rebuilding it would give the same node).
bool IsFlatAlready(const ExprNode* node) {
  if (node->kind != ExprKindNary || node->childCount < 2) return false;
  uint16_t op = node->op.id;
  if (op != OpAdd && op != OpMultiply && !IsFlattened(op)) return false;
  for (int32_t i = 0; i < node->childCount; ++i) {
    const ExprNode* child = node->children[i];
    bool chain = op == OpAdd ? IsSum(child) : op == OpMultiply ? IsProduct(child) : IsChainNode(child, op);
    if (chain) return false;
  }
  return true;
}

ExprNode* Canon(ExprNode* node) {
  if (!IsOperatorNode(node)) return node;
  if (IsFlatAlready(node)) {
    for (int32_t i = 0; i < node->childCount; ++i) node->children[i] = Canon(node->children[i]);
    if (IsFlatAlready(node)) return node;
  }
  if (ExprNode* chain = CanonChain(node, Canon)) return chain;
  for (int32_t i = 0; i < node->childCount; ++i) node->children[i] = Canon(node->children[i]);
  return node;
}

// Constants first, then variables, then everything else.
int SortClass(const ExprNode* node) {
  if (node && node->kind == ExprKindConstant) return 0;
  if (node && node->kind == ExprKindVariable) return 1;
  return 2;
}

bool SortsBefore(const ExprNode* a, const ExprNode* b) {
  int ca = SortClass(a);
  int cb = SortClass(b);
  if (ca != cb) return ca < cb;
  if (ca == 0) return a->value < b->value;
  if (ca == 1) return a->variable < b->variable;
  return false;
}

void SortOperands(ExprNode* node) {
  ExprNode** c = node->children;
  for (int32_t i = 1; i < node->childCount; ++i) {
    ExprNode* moving = c[i];
    int32_t j = i;
    for (; j > 0 && SortsBefore(moving, c[j - 1]); --j) c[j] = c[j - 1];
    c[j] = moving;
  }
}

}  // namespace

ExprNode* ExprCanonicalize(ExprNode* tree) {
  if (ExprDepthExceeds(tree, ExprRewriteDepthLimit)) return tree;
  return Canon(tree);
}

ExprNode* ExprCanonicalizeTop(ExprNode* tree) {
  if (!IsOperatorNode(tree) || IsFlatAlready(tree)) return tree;
  ExprNode* chain = CanonChain(tree, Keep);
  return chain ? chain : tree;
}

void ExprSortNaryOperands(ExprNode* tree) {
  if (!tree) return;
  ExprStack<ExprNode*> pending;
  pending.Push(tree);
  while (!pending.Empty()) {
    ExprNode* node = pending.Pop();
    if (node->kind == ExprKindNary && node->op.id == OpMultiply) SortOperands(node);
    for (int32_t i = 0; i < node->childCount; ++i)
      if (node->children[i]) pending.Push(node->children[i]);
  }
}
