#include "graphing/view_reexpress.h"

#include <cmath>

#include "graphing/view_geometry.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_stack.h"
#include "relations/operator_table.h"

namespace {

// Variable ids that stand for the picture's x and y when a polar view understands no Cartesian variables.
constexpr int16_t kStandInX = 1;
constexpr int16_t kStandInY = 2;

// The upper end of the angle's range for a relation periodic in it: exact in binary and above 2 pi.
constexpr double kOneTurnAndMore = 6.5;

struct ReexpressNames {
  int16_t x;
  int16_t y;
  int16_t r;
  int16_t theta;
  bool polarTerms;  // r and theta are to be restated over x and y
};

ReexpressNames NamesOf(const ViewGeometry* g) {
  ReexpressNames n{};
  if (g->kind == ViewKindPolar) {
    n.r = g->axis1Var;
    n.theta = g->axis2Var;
    bool cartesian = g->otherKind == ViewKindCartesian;
    n.x = cartesian ? g->otherVar1 : kStandInX;
    n.y = cartesian ? g->otherVar2 : kStandInY;
    n.polarTerms = true;
    return n;
  }
  n.x = g->axis1Var;
  n.y = g->axis2Var;
  n.polarTerms = g->otherKind == ViewKindPolar;
  if (n.polarTerms) {
    n.r = g->otherVar1;
    n.theta = g->otherVar2;
  }
  return n;
}

// (r sin theta = y) and (r cos theta = x)
ExprNode* AngleTies(const ReexpressNames& n) {
  ExprNode* sine = ExprNewBinary(OpMultiply, ExprNewVar(n.r), ExprNewUnary(OpSin, ExprNewVar(n.theta)));
  ExprNode* cosine = ExprNewBinary(OpMultiply, ExprNewVar(n.r), ExprNewUnary(OpCos, ExprNewVar(n.theta)));
  ExprNode* tieY = ExprNewBinary(OpEqual, sine, ExprNewVar(n.y));
  ExprNode* tieX = ExprNewBinary(OpEqual, cosine, ExprNewVar(n.x));
  return ExprNewBinary(OpAnd, tieY, tieX);
}

// (x x + y y)^0.5
ExprNode* Radius(const ReexpressNames& n) {
  ExprNode* xx = ExprNewBinary(OpMultiply, ExprNewVar(n.x), ExprNewVar(n.x));
  ExprNode* yy = ExprNewBinary(OpMultiply, ExprNewVar(n.y), ExprNewVar(n.y));
  return ExprNewBinary(OpPower, ExprNewBinary(OpAdd, xx, yy), ExprNewConst(0.5));
}

bool IsIntegerConstant(const ExprNode* node) {
  return node->kind == ExprKindConstant && std::isfinite(node->value) && node->value == std::floor(node->value);
}

// The argument is k theta + (terms free of theta) with k an integer: theta is reached only through sums,
// differences, negations and products whose other factors are integer constants.
bool IntegerMultipleOfAngle(const ExprNode* argument, int16_t theta) {
  ExprStack<const ExprNode*> stack;
  stack.Push(argument);
  while (!stack.Empty()) {
    const ExprNode* node = stack.Pop();
    if (ExprCountVar(node, theta) == 0) continue;
    if (node->kind == ExprKindVariable) continue;  // theta itself
    if (ExprIsOp(node, OpAdd) || ExprIsOp(node, OpSubtract) || ExprIsOp(node, OpNegate)) {
      for (int32_t i = 0; i < node->childCount; ++i) stack.Push(node->children[i]);
      continue;
    }
    if (!ExprIsOp(node, OpMultiply)) return false;
    int32_t withAngle = 0;
    for (int32_t i = 0; i < node->childCount; ++i) {
      const ExprNode* factor = node->children[i];
      if (ExprCountVar(factor, theta) > 0) {
        ++withAngle;
        stack.Push(factor);
      } else if (!IsIntegerConstant(factor)) {
        return false;
      }
    }
    if (withAngle != 1) return false;
  }
  return true;
}

// The relation takes theta only as sin or cos of an integer multiple of it (plus terms free of it), so it
// holds at theta exactly when it holds at theta + 2 pi.
bool PeriodicInAngle(const ExprNode* tree, int16_t theta) {
  ExprStack<const ExprNode*> stack;
  stack.Push(tree);
  while (!stack.Empty()) {
    const ExprNode* node = stack.Pop();
    if (node->kind == ExprKindVariable && node->variable == theta) return false;
    if ((ExprIsOp(node, OpSin) || ExprIsOp(node, OpCos)) && node->childCount == 1) {
      if (!IntegerMultipleOfAngle(node->children[0], theta)) return false;
      continue;
    }
    for (int32_t i = 0; i < node->childCount; ++i) stack.Push(node->children[i]);
  }
  return true;
}

// (0 <= theta) and (theta <= 6.5) and tree: a little more than one turn, which gives a relation periodic in
// theta every point it has and its extra variable a range that its boxes can be split in. One flat conjunction,
// whose parts the preparation reads the angle's bounds from.
ExprNode* WithinOneTurn(int16_t theta, ExprNode* tree) {
  ExprNode* held = ExprNewNary(OpAnd, 3);
  held->children[0] = ExprNewBinary(OpLessEqual, ExprNewConst(0.0), ExprNewVar(theta));
  held->children[1] = ExprNewBinary(OpLessEqual, ExprNewVar(theta), ExprNewConst(kOneTurnAndMore));
  held->children[2] = tree;
  return held;
}

}  // namespace

ExprNode* ViewReexpressRelation(const ExprNode* canonical, const ViewGeometry* geometry, int16_t* horizontal,
                                int16_t* vertical) {
  ReexpressNames n = NamesOf(geometry);
  *horizontal = n.x;
  *vertical = n.y;
  ExprNode* tree = ExprCopy(canonical);
  if (!tree || !n.polarTerms) return tree;

  bool angle = ExprCountVar(tree, n.theta) > 0;
  bool periodic = angle && PeriodicInAngle(tree, n.theta);
  if (angle) tree = ExprNewBinary(OpAnd, AngleTies(n), tree);
  if (ExprCountVar(tree, n.r) > 0) {
    ExprNode* minusR = ExprNewUnary(OpNegate, ExprNewVar(n.r));
    ExprNode* mirrored = ExprSubstVar(ExprCopy(tree), n.r, minusR);
    ExprFree(minusR);
    tree = ExprNewBinary(OpOr, tree, mirrored);
    ExprNode* radius = Radius(n);
    tree = ExprSubstVar(tree, n.r, radius);
    ExprFree(radius);
  }
  if (periodic) tree = WithinOneTurn(n.theta, tree);  // outside the alternatives, where bounds are found
  return tree;
}
