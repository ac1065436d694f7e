/*
 * Removes a variable from a relation tree by using one of the tree's own equations, and tests
 * whether a tree is explicit in a variable or uses one only through its integer steps. Elimination
 * changes the tree in place and stops after the first equation used, so a caller repeats it until
 * it returns false. It recurses, which is why deep trees are refused at the entry; the tests only
 * read the tree and walk it with a heap-backed stack.
 */
#include "relations/expr_elimination.h"

#include "relations/expr_canonical.h"
#include "relations/expr_node.h"
#include "relations/expr_stack.h"

namespace {

bool IsConjunction(const ExprNode* node) { return ExprIsOp(node, OpAnd); }

bool IsRelation(uint16_t op) { return op == OpEqual || op == OpLess || op == OpLessEqual; }

// Removes part i of a conjunction. A binary and left with one part becomes a flattened one, which may hold
// any number of parts.
ExprNode* DetachPart(ExprNode* conjunction, int32_t i) {
  conjunction->kind = ExprKindNary;
  return ExprDetachChild(conjunction, i);
}

// The other side of a relation part with v alone on one side (left tried first) and v nowhere on the other.
ExprNode* LoneVarOtherSide(ExprNode* part, int16_t v) {
  if (!part || part->childCount != 2) return nullptr;
  for (int32_t side = 0; side < 2; ++side) {
    ExprNode* other = part->children[1 - side];
    if (ExprIsVar(part->children[side], v) && other && ExprCountVar(other, v) == 0) return other;
  }
  return nullptr;
}

bool EliminateInConjunction(ExprNode* conjunction, int16_t v) {
  // The count includes the v of the equation itself. At 1 there is no other v to replace. At 2 the
  // other side is put in at a single place, so it may have several values; with x = v and y = v
  // beside v = E the count is 3, and a many-valued E could then take a different value in each
  // copy, hence the single-valued test.
  int32_t count = ExprCountVar(conjunction, v);
  if (count <= 1) return false;
  for (int32_t i = conjunction->childCount - 1; i >= 0; --i) {
    ExprNode* part = conjunction->children[i];
    if (!ExprIsOp(part, OpEqual)) continue;
    ExprNode* other = LoneVarOtherSide(part, v);
    if (!other || !(count == 2 || ExprIsSingleValued(other))) continue;
    // The equation comes out first so that the loop does not turn it into E = E. It still owns the
    // other side, so it is freed only after the last substitution.
    DetachPart(conjunction, i);
    for (int32_t j = 0; j < conjunction->childCount; ++j)
      conjunction->children[j] = ExprSubstVar(conjunction->children[j], v, other);
    ExprFree(part);
    return true;
  }
  return false;
}

bool Eliminate(ExprNode* tree, int16_t v) {
  if (IsConjunction(tree)) return EliminateInConjunction(tree, v);
  if (!ExprIsOp(tree, OpOr)) return false;
  // The alternatives of an or are independent, so an equation in one is used only inside that one.
  for (int32_t i = tree->childCount - 1; i >= 0; --i)
    if (Eliminate(tree->children[i], v)) return true;
  return false;
}

// Every variable is b, and no relation, and or or occurs.
bool DependsOnlyOn(const ExprNode* node, int16_t b) {
  if (!node) return false;
  ExprStack<const ExprNode*> pending;
  pending.Push(node);
  while (!pending.Empty()) {
    const ExprNode* n = pending.Pop();
    if (!n) return false;
    if (n->kind == ExprKindVariable && n->variable != b) return false;
    if (n->kind == ExprKindOperator || n->kind == ExprKindNary) {
      uint16_t op = n->op.id;
      if (IsRelation(op) || op == OpAnd || op == OpOr) return false;
    }
    for (int32_t i = 0; i < n->childCount; ++i) pending.Push(n->children[i]);
  }
  return true;
}

bool RelationIsExplicit(const ExprNode* node, int16_t a, int16_t b) {
  if (!node || node->kind != ExprKindOperator || !IsRelation(node->op.id) || node->childCount != 2) return false;
  const ExprNode* left = node->children[0];
  const ExprNode* right = node->children[1];
  if (ExprIsVar(left, a) && DependsOnlyOn(right, b)) return true;
  if (ExprIsVar(right, a) && DependsOnlyOn(left, b)) return true;
  // A relation without a only restricts b, so it does not spoil the explicit form.
  return DependsOnlyOn(left, b) && DependsOnlyOn(right, b);
}

}  // namespace

bool ExprEliminateEqualities(ExprNode* tree, int16_t v) {
  if (!tree || ExprDepthExceeds(tree, ExprRewriteDepthLimit)) return false;
  return Eliminate(tree, v);
}

bool ExprIsExplicitFor(const ExprNode* tree, int16_t a, int16_t b) {
  if (!tree) return false;
  ExprStack<const ExprNode*> pending;
  pending.Push(tree);
  while (!pending.Empty()) {
    const ExprNode* node = pending.Pop();
    if (ExprIsOp(node, OpAnd) || ExprIsOp(node, OpOr)) {
      // An and or or with no parts is refused; otherwise it would pass with nothing checked.
      if (node->childCount == 0) return false;
      for (int32_t i = 0; i < node->childCount; ++i) pending.Push(node->children[i]);
    } else if (!RelationIsExplicit(node, a, b)) {
      return false;
    }
  }
  return true;
}

bool ExprVarIsFinite(const ExprNode* tree, int16_t v) {
  if (!tree) return true;
  ExprStack<const ExprNode*> pending;
  pending.Push(tree);
  while (!pending.Empty()) {
    const ExprNode* node = pending.Pop();
    if (ExprIsVar(node, v)) return false;
    // Only a variable directly under the step function is skipped: floor(v) + 1 passes, but in
    // floor(v + 1) the sum is pushed, v is reached through it and the answer is false.
    bool step = (ExprIsOp(node, OpFloor) || ExprIsOp(node, OpEvenf)) && node->childCount == 1;
    for (int32_t i = 0; i < node->childCount; ++i) {
      const ExprNode* child = node->children[i];
      if (!child || (step && child->kind == ExprKindVariable)) continue;
      pending.Push(child);
    }
  }
  return true;
}
