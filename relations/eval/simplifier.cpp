#include "relations/eval/simplifier.h"

#include <cmath>

#include "relations/interval/math_constants.h"
#include "relations/expr/expr_canonical.h"
#include "relations/eval/expr_eval_const.h"
#include "relations/expr/expr_node.h"

namespace {

// Set by every rule that rewrites something. Each node's rounds save it on entry and leave it set on exit when
// the node or anything below changed, so that a rule can ask whether anything changed in its round so far.
bool gChanged = false;

void MarkChanged() { gChanged = true; }

bool IsOperatorNode(const ExprNode* node) {
  return node && (node->kind == ExprKindOperator || node->kind == ExprKindNary);
}

bool IsConstantNode(const ExprNode* node) { return node && node->kind == ExprKindConstant; }

// A node left with a single operand gives way to it.
ExprNode* Lone(ExprNode* node) {
  if (node->childCount != 1) return node;
  ExprNode* only = ExprDetachChild(node, 0);
  ExprFreeNode(node);
  return only;
}

ExprNode* Unwrap(ExprNode* node) {
  ExprNode* inner = ExprDetachChild(node, 0);
  ExprFreeNode(node);
  return inner;
}

bool IsNegated(const ExprNode* node) { return ExprIsOp(node, OpNegate) && node->childCount == 1; }

// ---- Folding --------------------------------------------------------------------------------------------

// The operators whose constant operands are folded; divide has a rule of its own.
constexpr uint16_t kFoldedOperators[] = {OpAdd, OpSubtract, OpMultiply, OpNegate, OpPower, OpFactorial, OpAbs,
                                         OpFloor, OpCeil,   OpMin,      OpMax,    OpSgn,   OpGcd};

bool IsFoldedOperator(uint16_t op) {
  for (uint16_t folded : kFoldedOperators)
    if (folded == op) return true;
  return false;
}

bool AllConstantChildren(const ExprNode* node) {
  if (node->childCount == 0) return false;
  for (int32_t i = 0; i < node->childCount; ++i)
    if (!IsConstantNode(node->children[i])) return false;
  return true;
}

// a / g when the quotient is exact: the fraction keeps its value only then.
bool ExactQuotient(double a, double g, double* q) {
  *q = a / g;
  return std::isfinite(*q) && std::fma(*q, g, -a) == 0;
}

// The node itself when constant, else the first constant operand of a flattened product.
ExprNode* NumericFactor(ExprNode* side) {
  if (IsConstantNode(side)) return side;
  if (!side || side->kind != ExprKindNary || side->op.id != OpMultiply) return nullptr;
  for (int32_t i = 0; i < side->childCount; ++i)
    if (IsConstantNode(side->children[i])) return side->children[i];
  return nullptr;
}

// The denominator's number is made positive and both numbers are divided by their common divisor.
void FoldDivide(ExprNode* node) {
  if (node->childCount != 2) return;
  ExprNode* top = NumericFactor(node->children[0]);
  ExprNode* bottom = NumericFactor(node->children[1]);
  if (!top || !bottom) return;
  if (bottom->value < 0) {
    top->value = -top->value;
    bottom->value = -bottom->value;
    MarkChanged();
  }
  double g = 0;
  if (!RealGcdAbs(top->value, bottom->value, &g) || !(g > 0) || g == 1 || !std::isfinite(g)) return;
  double p = 0;
  double q = 0;
  if (!ExactQuotient(top->value, g, &p) || !ExactQuotient(bottom->value, g, &q)) return;
  top->value = p;
  bottom->value = q;
  MarkChanged();
}

// A flattened node combines its first two constant operands while their result is exact; an inexact pair
// ends the folding of the node (the evaluator computes it as the enclosure the rules give).
void FoldFlattened(ExprNode* node) {
  for (;;) {
    int32_t first = -1;
    int32_t second = -1;
    for (int32_t i = 0; i < node->childCount && second < 0; ++i) {
      if (!IsConstantNode(node->children[i])) continue;
      (first < 0 ? first : second) = i;
    }
    if (second < 0) return;
    ExprNode* pair = ExprNewBinary(node->op.id, ExprCopy(node->children[first]), ExprCopy(node->children[second]));
    double v = 0;
    bool exact = ExprEvalConstExact(pair, &v);
    ExprFree(pair);
    if (!exact) return;
    node->children[first]->value = v;
    ExprDeleteChild(node, second);
    MarkChanged();
  }
}

ExprNode* Fold(ExprNode* node) {
  if (!IsOperatorNode(node)) return node;
  if (node->op.id == OpDivide) {
    FoldDivide(node);
    return node;
  }
  if (!IsFoldedOperator(node->op.id)) return node;
  if (node->kind == ExprKindNary) {
    FoldFlattened(node);
    return node;
  }
  double v = 0;
  if (!AllConstantChildren(node) || !ExprEvalConstExact(node, &v)) return node;
  ExprFree(node);
  MarkChanged();
  return ExprNewConst(v);
}

// ---- Neutral elements -----------------------------------------------------------------------------------

// Removes constant operands of that value while more than one operand is left.
bool DropConstants(ExprNode* node, double value) {
  bool removed = false;
  for (int32_t i = 0; i < node->childCount && node->childCount > 1;) {
    if (ExprIsConstValue(node->children[i], value)) {
      ExprDeleteChild(node, i);
      removed = true;
    } else {
      ++i;
    }
  }
  return removed;
}

ExprNode* GiveWayIfLone(ExprNode* node) {
  if (node->childCount != 1) return node;
  MarkChanged();
  return Lone(node);
}

ExprNode* DropNeutralSum(ExprNode* node) {
  if (DropConstants(node, 0)) MarkChanged();
  return GiveWayIfLone(node);
}

ExprNode* DropNeutralProduct(ExprNode* node) {
  bool removed = DropConstants(node, 1);
  if (removed) MarkChanged();
  if (node->childCount == 1) return GiveWayIfLone(node);
  if (!removed) {
    for (int32_t i = 0; i < node->childCount && node->childCount > 1; ++i) {
      if (!ExprIsConstValue(node->children[i], -1)) continue;
      ExprDeleteChild(node, i);
      MarkChanged();
      return ExprNewUnary(OpNegate, Lone(node));
    }
  }
  if (gChanged) return node;
  for (int32_t i = 0; i < node->childCount; ++i) {
    if (!ExprIsConstValue(node->children[i], 0)) continue;
    ExprFree(node);
    MarkChanged();
    return ExprNewConst(0);
  }
  return node;
}

ExprNode* DropNeutralQuotient(ExprNode* node) {
  if (node->childCount != 2) return node;
  if (ExprIsConstValue(node->children[1], 1)) {
    ExprDeleteChild(node, 1);
    MarkChanged();
    return Lone(node);
  }
  if (!gChanged && ExprIsConstValue(node->children[0], 0)) {
    ExprFree(node);
    MarkChanged();
    return ExprNewConst(0);
  }
  return node;
}

ExprNode* DropNeutral(ExprNode* node) {
  if (!IsOperatorNode(node)) return node;
  switch (node->op.id) {
    case OpAdd:
      return DropNeutralSum(node);
    case OpSubtract:
      if (node->childCount != 2 || !ExprIsConstValue(node->children[1], 0)) return node;
      ExprDeleteChild(node, 1);
      MarkChanged();
      return Lone(node);
    case OpMultiply:
      return DropNeutralProduct(node);
    case OpDivide:
      return DropNeutralQuotient(node);
    default:
      return node;
  }
}

// ---- Sign rules -----------------------------------------------------------------------------------------

// The first negated operand loses its negation together with a later negated one, or else by changing the
// sign of a later constant.
void ApplySignRules(ExprNode* node) {
  if (!ExprIsOp(node, OpMultiply)) return;
  ExprNode** c = node->children;
  for (;;) {
    int32_t first = 0;
    while (first < node->childCount && !IsNegated(c[first])) ++first;
    if (first == node->childCount) return;
    int32_t partner = first + 1;
    while (partner < node->childCount && !IsNegated(c[partner])) ++partner;
    if (partner < node->childCount) {
      c[first] = Unwrap(c[first]);
      c[partner] = Unwrap(c[partner]);
      MarkChanged();
      continue;
    }
    int32_t constant = first + 1;
    while (constant < node->childCount && !IsConstantNode(c[constant])) ++constant;
    if (constant == node->childCount) return;
    c[first] = Unwrap(c[first]);
    c[constant]->value = -c[constant]->value;
    MarkChanged();
  }
}

// ---- Rounds ---------------------------------------------------------------------------------------------

ExprNode* SimplifyNode(ExprNode* node, SimplifyOptions options) {
  if (!node) return nullptr;
  bool saved = gChanged;
  bool any = false;
  while (node && ExprIsOp(node, OpSimplifyMark) && node->childCount == 1) {
    node = Unwrap(node);
    options.keepAsTyped = 0;
    any = true;
  }
  while (node) {
    gChanged = false;
    if (!options.keepAsTyped) node = ExprCanonicalizeTop(node);
    if (!node) {
      any = any || gChanged;
      break;
    }
    for (int32_t i = node->childCount - 1; i >= 0; --i)
      node->children[i] = SimplifyNode(node->children[i], options);
    if (!options.keepAsTyped) {
      node = ExprCanonicalizeTop(node);
      if (!node) {
        any = any || gChanged;
        break;
      }
      if (options.foldConstants) node = Fold(node);
      if (options.dropNeutral) node = DropNeutral(node);
      if (options.signRules) ApplySignRules(node);
    }
    if (!gChanged) break;
    any = true;
  }
  gChanged = saved || any;
  return node;
}

}  // namespace

ExprNode* Simplifier(ExprNode* tree, SimplifyOptions options) {
  if (!tree || ExprDepthExceeds(tree, ExprRewriteDepthLimit)) return tree;
  return SimplifyNode(tree, options);
}

bool SimplifierChanged() { return gChanged; }

void SimplifierClearChanged() { gChanged = false; }
