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
void FNegY(mpfr_ptr o, mpfr_srcptr, mpfr_srcptr y, mpfr_ptr) { mpfr_neg(o, y, R); }
void FParabola1(mpfr_ptr o, mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr s) {  // y - (x^2 - 1)
  mpfr_sqr(s, x, R);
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
  cases.push_back({"upper half disc",
                   [] { return Op(OpAnd, {Lt(RadiusSq(), C(4)), Lt(C(0), V(Y))}); },
                   TaskFormImplicit,
                   {{{FCircle, Holds::Negative}, {FNegY, Holds::Negative}}}});
  cases.push_back({"point", [] { return Eq(RadiusSq(), C(0)); }, TaskFormImplicit, {{{FRadiusSq, Holds::Zero}}}});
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
  cases.push_back({"explicit two lines",
                   [] { return Op(OpOr, {Eq(V(Y), V(X)), Eq(V(Y), Neg(V(X)))}); },
                   TaskFormYOfX,
                   {{{FDiagonal, Holds::Zero}}, {{FAntiDiagonal, Holds::Zero}}}});
  return cases;
}

// The signs of one condition at the sample points: -1, 0 or 1.
struct Samples {
  std::vector<int> sign;
};

bool HoldsAt(Holds h, int sign) {
  switch (h) {
    case Holds::Zero: return sign == 0;
    case Holds::Negative: return sign < 0;
    case Holds::NotPositive: return sign <= 0;
  }
  return false;
}

}  // namespace

const std::vector<RelationCase>& Relations() {
  static const std::vector<RelationCase> cases = MakeRelations();
  return cases;
}

std::vector<std::pair<int, int>> ErasedPixelsHolding(const RelationCase& c, const View& view,
                                                     const std::vector<bool>& bits, int samples) {
  std::vector<std::pair<int, int>> found;
  mpfr_t x, y, out, scratch;
  mpfr_inits2(256, x, y, out, scratch, static_cast<mpfr_ptr>(nullptr));
  size_t n = static_cast<size_t>(samples) * samples;
  std::vector<std::vector<int>> signs;
  for (int row = 0; row < view.height; ++row) {
    for (int col = 0; col < view.width; ++col) {
      if (bits[static_cast<size_t>(row) * view.width + col]) continue;
      int fromBottom = view.height - 1 - row;
      bool holds = false;
      for (const Alternative& alt : c.truth) {
        signs.assign(alt.size(), std::vector<int>(n));
        for (int i = 0; i < samples; ++i) {
          for (int j = 0; j < samples; ++j) {
            double fx = (col + (i + 0.5) / samples) / view.width;
            double fy = (fromBottom + (j + 0.5) / samples) / view.height;
            mpfr_set_d(x, view.xLo + (view.xHi - view.xLo) * fx, R);
            mpfr_set_d(y, view.yLo + (view.yHi - view.yLo) * fy, R);
            for (size_t k = 0; k < alt.size(); ++k) {
              alt[k].f(out, x, y, scratch);
              signs[k][static_cast<size_t>(i) * samples + j] = mpfr_sgn(out);
            }
          }
        }
        // The inequalities of the alternative at a point; an equation by a sign change between two points
        // where the rest holds.
        auto othersHold = [&](size_t point, size_t except) {
          for (size_t k = 0; k < alt.size(); ++k)
            if (k != except && alt[k].holds != Holds::Zero && !HoldsAt(alt[k].holds, signs[k][point])) return false;
          return true;
        };
        size_t equation = alt.size();
        for (size_t k = 0; k < alt.size(); ++k)
          if (alt[k].holds == Holds::Zero) equation = k;
        if (equation == alt.size()) {
          for (size_t p = 0; p < n && !holds; ++p) holds = othersHold(p, alt.size());
        } else {
          bool below = false, above = false;
          for (size_t p = 0; p < n; ++p) {
            if (!othersHold(p, equation)) continue;
            int s = signs[equation][p];
            below = below || s <= 0;
            above = above || s >= 0;
          }
          holds = below && above;
        }
        if (holds) break;
      }
      if (holds) found.push_back({col, row});
    }
  }
  mpfr_clears(x, y, out, scratch, static_cast<mpfr_ptr>(nullptr));
  return found;
}

}  // namespace pass_test
