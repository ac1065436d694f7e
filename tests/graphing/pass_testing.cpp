/*
 * Builds the table of relations that the pass tests share. Each case pairs a function that makes a
 * new expression tree with MPFR functions whose sign tells whether the same relation holds at a
 * point, so erased pixels are judged without the expression evaluator. In a truth list the outer
 * level is the alternatives (or) and the inner level the conditions (and). Relations() builds the
 * table at its first call and returns the same object afterwards, which matters because a TestTask
 * keeps a reference to its case.
 */
#include "tests/graphing/pass_testing.h"

namespace pass_test {

using namespace expr_test;

namespace {

constexpr mpfr_rnd_t R = MPFR_RNDN;

ExprNode* Sq(ExprNode* a) { return Pow(a, C(2)); }
ExprNode* Eq(ExprNode* a, ExprNode* b) { return Op(OpEqual, {a, b}); }
ExprNode* Lt(ExprNode* a, ExprNode* b) { return Op(OpLess, {a, b}); }
ExprNode* Sin(ExprNode* a) { return Op(OpSin, {a}); }
ExprNode* Cos(ExprNode* a) { return Op(OpCos, {a}); }
ExprNode* RadiusSq() { return Add(Sq(V(X)), Sq(V(Y))); }

// At (1, 1) this gives 1 + 1 - 4 = -2, negative inside the circle of radius 2. The result o is
// written before y is read, so the two must be different variables.
void FCircle(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {
  mpfr_sqr(o, x, R);
  mpfr_sqr(s, y, R);
  mpfr_add(o, o, s, R);
  mpfr_sub_ui(o, o, 4, R);
}
void FRadiusSq(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {
  mpfr_sqr(o, x, R);
  mpfr_sqr(s, y, R);
  mpfr_add(o, o, s, R);
}
void FHyperbola(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr) {
  mpfr_mul(o, x, y, R);
  mpfr_sub_ui(o, o, 1, R);
}
void FWaves(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {
  mpfr_sin(o, x, R);
  mpfr_cos(s, y, R);
  mpfr_add(o, o, s, R);
  mpfr_sub_d(o, o, 0.5, R);
}
void FDiagonal(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr) { mpfr_sub(o, y, x, R); }
void FAntiDiagonal(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr) { mpfr_add(o, y, x, R); }
// Holds has no case for positive values, so 0 < y is put as -y < 0.
void FNegY(mpfr_ptr o, mpfr_srcptr, mpfr_srcptr y, mpfr_ptr) { mpfr_neg(o, y, R); }
void FParabola1(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {  // y - (x^2 - 1)
  mpfr_sqr(s, x, R);
  // At (2, 3) this gives 3 - 4 = -1, and the added 1 brings it to 0, a point on the curve.
  mpfr_sub(o, y, s, R);
  mpfr_add_ui(o, o, 1, R);
}
void FParabola2(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {  // y - (x^2 - 2)
  mpfr_sqr(s, x, R);
  mpfr_sub(o, y, s, R);
  mpfr_add_ui(o, o, 2, R);
}
void FSine3(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {  // y - sin(3x)
  mpfr_mul_ui(s, x, 3, R);
  mpfr_sin(s, s, R);
  mpfr_sub(o, y, s, R);
}
void FSideSine(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {  // x - sin(2y)
  mpfr_mul_ui(s, y, 2, R);
  mpfr_sin(s, s, R);
  mpfr_sub(o, x, s, R);
}
void FBelowWave(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {  // y - x cos x
  mpfr_cos(s, x, R);
  mpfr_mul(s, s, x, R);
  mpfr_sub(o, y, s, R);
}

std::vector<RelationCase> MakeRelations() {
  std::vector<RelationCase> cases;
  cases.push_back({"circle", [] { return Eq(RadiusSq(), C(4)); }, TaskFormImplicit, {{{FCircle, Holds::Zero}}}});
  cases.push_back({"disc", [] { return Lt(RadiusSq(), C(4)); }, TaskFormImplicit, {{{FCircle, Holds::Negative}}}});
  cases.push_back(
      {"hyperbola", [] { return Eq(Mul(V(X), V(Y)), C(1)); }, TaskFormImplicit, {{{FHyperbola, Holds::Zero}}}});
  cases.push_back({"waves", [] { return Lt(Add(Sin(V(X)), Cos(V(Y))), C(0.5)); }, TaskFormImplicit,
                   {{{FWaves, Holds::Negative}}}});
  cases.push_back({"circle or diagonal",
                   [] { return Op(OpOr, {Eq(RadiusSq(), C(4)), Eq(V(Y), V(X))}); },
                   TaskFormImplicit,
                   {{{FCircle, Holds::Zero}}, {{FDiagonal, Holds::Zero}}}});
  // Both conditions sit in one alternative, so a pixel counts only where a single sample point
  // meets the two together.
  cases.push_back({"upper half disc",
                   [] { return Op(OpAnd, {Lt(RadiusSq(), C(4)), Lt(C(0), V(Y))}); },
                   TaskFormImplicit,
                   {{{FCircle, Holds::Negative}, {FNegY, Holds::Negative}}}});
  cases.push_back({"point", [] { return Eq(RadiusSq(), C(0)); }, TaskFormImplicit, {{{FRadiusSq, Holds::Zero}}}});
  // The tree says x = t and y = t^2 - 1. Without t that is y = x^2 - 1, which the truth can test
  // on x and y alone. The range of t, -4 to 4, contains the x range of ViewFor, -3.1 to 2.9, so it
  // cuts nothing off the visible curve.
  RelationCase hidden{"parabola through a hidden variable",
                      [] { return Op(OpAnd, {Eq(V(X), V(T)), Eq(V(Y), Sub(Sq(V(T)), C(1)))}); },
                      TaskFormImplicit,
                      {{{FParabola1, Holds::Zero}}}};
  hidden.dims = 1;
  hidden.extra = {-4, 4};
  cases.push_back(hidden);
  cases.push_back({"explicit parabola", [] { return Eq(V(Y), Sub(Sq(V(X)), C(2))); }, TaskFormYOfX,
                   {{{FParabola2, Holds::Zero}}}});
  cases.push_back({"explicit sine", [] { return Eq(V(Y), Sin(Mul(C(3), V(X)))); }, TaskFormYOfX,
                   {{{FSine3, Holds::Zero}}}});
  cases.push_back({"explicit sideways sine", [] { return Eq(V(X), Sin(Mul(C(2), V(Y)))); }, TaskFormXOfY,
                   {{{FSideSine, Holds::Zero}}}});
  cases.push_back({"explicit below a wave", [] { return Lt(V(Y), Mul(V(X), Cos(V(X)))); }, TaskFormYOfX,
                   {{{FBelowWave, Holds::Negative}}}});
  // A column has two values of y here, so the truth needs two alternatives, one for each line.
  cases.push_back({"explicit two lines",
                   [] { return Op(OpOr, {Eq(V(Y), V(X)), Eq(V(Y), Neg(V(X)))}); },
                   TaskFormYOfX,
                   {{{FDiagonal, Holds::Zero}}, {{FAntiDiagonal, Holds::Zero}}}});
  return cases;
}

}  // namespace

const std::vector<RelationCase>& Relations() {
  static const std::vector<RelationCase> cases = MakeRelations();
  return cases;
}

}  // namespace pass_test
