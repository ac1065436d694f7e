#include "graphing/view_reexpress.h"

#include "graphing/view_geometry.h"
#include "relations/expr/expr_node.h"
#include "relations/operator_table.h"

namespace {

// Variable ids that stand for the picture's x and y when a polar view understands no Cartesian variables.
constexpr int16_t kStandInX = 1;
constexpr int16_t kStandInY = 2;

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

}  // namespace

ExprNode* ViewReexpressRelation(const ExprNode* canonical, const ViewGeometry* geometry, int16_t* horizontal,
                                int16_t* vertical) {
  ReexpressNames n = NamesOf(geometry);
  *horizontal = n.x;
  *vertical = n.y;
  ExprNode* tree = ExprCopy(canonical);
  if (!tree || !n.polarTerms) return tree;

  if (ExprCountVar(tree, n.theta) > 0) tree = ExprNewBinary(OpAnd, AngleTies(n), tree);
  if (ExprCountVar(tree, n.r) > 0) {
    ExprNode* minusR = ExprNewUnary(OpNegate, ExprNewVar(n.r));
    ExprNode* mirrored = ExprSubstVar(ExprCopy(tree), n.r, minusR);
    ExprFree(minusR);
    tree = ExprNewBinary(OpOr, tree, mirrored);
    ExprNode* radius = Radius(n);
    tree = ExprSubstVar(tree, n.r, radius);
    ExprFree(radius);
  }
  return tree;
}
