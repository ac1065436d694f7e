// The values of the built-in definitions against MPFR: each definition is expanded at a point, pi and e put
// in as their enclosures, and evaluated with the interval rules. Inside its domain (its ends among the
// points) the true value must lie in a certain, narrow piece and no piece may hold anything else; outside
// it no piece may be certain. Multi-valued functions are checked branch by branch through their hidden
// variable, and both signs where they give two.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "relations/expr/defined_functions.h"
#include "relations/expr/expr_expand.h"
#include "relations/expr/expr_node.h"
#include "tests/relations/definitions_fixture.h"
#include "tests/relations/interval_testing.h"
#include "tests/relations/tree_eval.h"
#include "tests/relations/expr_prefix_text.h"

namespace {

// Far more than the 53 bits of a double, so doubles are taken in exactly and the rounding of the
// reference is nothing beside kWidth.
constexpr mpfr_prec_t kBits = 256;
constexpr double kWidth = 1e-12;  // most a piece may be wider than the value, relative to max(1, |value|)
// Its exact sum with 0.5 is 1 - 2^-54, which double addition rounds to 1. A truncation that goes
// through such a sum would give 1, where the right answer is 0.
constexpr double kBelowHalf = 0.49999999999999994;  // the double just below 0.5

// Owns one MPFR number. A copy would share its limbs and clear them twice, so copying is off. The
// value is NaN until something is written to it.
struct Mp {
  mpfr_t v;
  Mp() { mpfr_init2(v, kBits); }
  ~Mp() { mpfr_clear(v); }
  Mp(const Mp&) = delete;
  Mp& operator=(const Mp&) = delete;
};

// The true value at x on branch k; false where the function has no value.
using Reference = bool (*)(mpfr_t out, double x, long k);

bool Reciprocal(mpfr_t out, double x) {
  if (x == 0) return false;
  mpfr_set_d(out, x, MPFR_RNDN);
  mpfr_d_div(out, 1.0, out, MPFR_RNDN);
  return true;
}

using MpFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// An infinite or NaN result counts as no value. That is how cot and csc reject 0 without a test of
// their own: MPFR gives an infinity there.
bool Apply(mpfr_t out, double x, MpFn fn) {
  mpfr_set_d(out, x, MPFR_RNDN);
  fn(out, out, MPFR_RNDN);
  return mpfr_number_p(out);
}

bool ApplyToReciprocal(mpfr_t out, double x, MpFn fn) {
  if (!Reciprocal(out, x)) return false;
  fn(out, out, MPFR_RNDN);
  return mpfr_number_p(out);
}

// Takes atan(1/x) away from 0 and pi/2 at 0, where 1/x does not exist. Negative arguments thus
// have negative values, such as -pi/4 at -1, and the function jumps at 0.
bool Arccot(mpfr_t out, double x) {
  if (x == 0) {
    mpfr_const_pi(out, MPFR_RNDN);
    mpfr_div_2ui(out, out, 1, MPFR_RNDN);
    return true;
  }
  return ApplyToReciprocal(out, x, mpfr_atan);
}

// k pi + s v, where s is 1 or (-1)^k.
void AddTurns(mpfr_t out, double turns, double sign) {
  // The multiple of pi is turns, which need not equal k. The sign goes onto the value before the
  // sum and so does not touch the turns: for arcsin of 0.5 with k = 1 the result is pi - pi/6 = 5
  // pi/6.
  Mp pi;
  mpfr_const_pi(pi.v, MPFR_RNDN);
  mpfr_mul_d(pi.v, pi.v, turns, MPFR_RNDN);
  mpfr_mul_d(out, out, sign, MPFR_RNDN);
  mpfr_add(out, out, pi.v, MPFR_RNDN);
}

// Compares with 0 and not with 1, because -1 % 2 is -1 in C++ and a test for 1 would take negative
// odd k for even.
double Parity(long k) { return k % 2 == 0 ? 1 : -1; }
double EvenTurns(long k) { return 2 * std::floor(k / 2.0); }

bool InDomain(double x, double lo, double hi) { return x >= lo && x <= hi; }

// Seventeen significant digits tell any two doubles apart, so 0.9999999999999999 does not show up
// as 1 in a trace.
std::string Shown(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

struct ValueCase {
  const char* name;
  Reference reference;
  std::vector<double> inside;
  std::vector<double> outside;
  bool branches;    // multi-valued through a hidden variable: checked for k = -2 .. 2
  bool bothSigns;   // multi-valued through {1, -1}
};

const ValueCase kCases[] = {
    {"tan", [](mpfr_t o, double x, long) { return Apply(o, x, mpfr_tan); }, {0, 0.5, -1, 1.5, 3}, {}, false, false},
    {"cot", [](mpfr_t o, double x, long) { return Apply(o, x, mpfr_cot); }, {0.5, -1, 3}, {0}, false, false},
    {"sec", [](mpfr_t o, double x, long) { return Apply(o, x, mpfr_sec); }, {0, 1, -2}, {}, false, false},
    {"csc", [](mpfr_t o, double x, long) { return Apply(o, x, mpfr_csc); }, {0.5, -2}, {0}, false, false},
    {"Arccot", [](mpfr_t o, double x, long) { return Arccot(o, x); }, {0, 1, -1, 0.5, -3, 1e-300, -1e300}, {},
     false, false},
    {"Arcsin", [](mpfr_t o, double x, long) { return InDomain(x, -1, 1) && Apply(o, x, mpfr_asin); },
     {-1, -0.5, 0, 0.5, 1, 1e-300, 0.9999999999999999}, {1.0000000000000002, -1.5, 2}, false, false},
    {"Arccsc", [](mpfr_t o, double x, long) { return std::fabs(x) >= 1 && ApplyToReciprocal(o, x, mpfr_asin); },
     {1, -1, 2, -3.5, 1e300}, {0.5, 0, -0.9999999999999999}, false, false},
    {"Arccos", [](mpfr_t o, double x, long) { return InDomain(x, -1, 1) && Apply(o, x, mpfr_acos); },
     {-1, -0.5, 0, 0.5, 1, -0.9999999999999999}, {-1.0000000000000002, 1.0000000000000002, 3}, false, false},
    {"Arcsec", [](mpfr_t o, double x, long) { return std::fabs(x) >= 1 && ApplyToReciprocal(o, x, mpfr_acos); },
     {1, -1, 2, -2}, {0.5, 0}, false, false},
    {"ln", [](mpfr_t o, double x, long) { return x > 0 && Apply(o, x, mpfr_log); }, {1, 0.5, 10, 1e-300},
     {0, -1}, false, false},
    {"lg", [](mpfr_t o, double x, long) { return x > 0 && Apply(o, x, mpfr_log2); }, {1, 2, 0.75, 1024}, {0, -2},
     false, false},
    {"arctan",
     [](mpfr_t o, double x, long k) {
       Apply(o, x, mpfr_atan);
       AddTurns(o, static_cast<double>(k), 1);
       return true;
     },
     {0, 1, -2}, {}, true, false},
    {"arccot",
     [](mpfr_t o, double x, long k) {
       Arccot(o, x);
       AddTurns(o, static_cast<double>(k), 1);
       return true;
     },
     {0, 1, -2}, {}, true, false},
    {"arcsin",
     [](mpfr_t o, double x, long k) {
       // Must come first: the result of Apply is ignored below, so a NaN from asin outside [-1, 1]
       // would pass for a value.
       if (!InDomain(x, -1, 1)) return false;
       Apply(o, x, mpfr_asin);
       AddTurns(o, static_cast<double>(k), Parity(k));
       return true;
     },
     {-1, 0.5, 1}, {1.5}, true, false},
    {"arccos",
     [](mpfr_t o, double x, long k) {
       if (!InDomain(x, -1, 1)) return false;
       Apply(o, x, mpfr_acos);
       // Cosine is even and has the period 2 pi, so the branches pair up round even multiples of
       // pi. For x = 0.5, k = 0 and 1 give pi/3 and -pi/3, k = 2 gives 7 pi/3 and k = -1 gives -7
       // pi/3.
       AddTurns(o, EvenTurns(k), Parity(k));
       return true;
     },
     {-1, 0.5, 1}, {-1.5}, true, false},
    {"arcsec",
     [](mpfr_t o, double x, long k) {
       // Keeps 0 out as well, where ApplyToReciprocal would leave o unwritten.
       if (std::fabs(x) < 1) return false;
       ApplyToReciprocal(o, x, mpfr_acos);
       AddTurns(o, EvenTurns(k), Parity(k));
       return true;
     },
     {-1, 2, 1}, {0.5}, true, false},
    {"arccsc",
     [](mpfr_t o, double x, long k) {
       if (std::fabs(x) < 1) return false;
       ApplyToReciprocal(o, x, mpfr_asin);
       // The branches are those of arcsin, since csc y = x means sin y = 1/x: x = 2 with k = 1
       // gives 5 pi/6.
       AddTurns(o, static_cast<double>(k), Parity(k));
       return true;
     },
     {-1, 2, 1}, {0.5}, true, false},
    {"sinh", [](mpfr_t o, double x, long) { return Apply(o, x, mpfr_sinh); }, {0, 1, -2, 20}, {}, false, false},
    {"cosh", [](mpfr_t o, double x, long) { return Apply(o, x, mpfr_cosh); }, {0, 1, -2, 20}, {}, false, false},
    {"csch", [](mpfr_t o, double x, long) { return x != 0 && Apply(o, x, mpfr_csch); }, {1, -2}, {0}, false, false},
    {"coth", [](mpfr_t o, double x, long) { return x != 0 && Apply(o, x, mpfr_coth); }, {1, -0.5}, {0}, false,
     false},
    {"sech", [](mpfr_t o, double x, long) { return Apply(o, x, mpfr_sech); }, {0, 3}, {}, false, false},
    {"tanh", [](mpfr_t o, double x, long) { return Apply(o, x, mpfr_tanh); }, {0, 0.5, -3, 20, -400, 400}, {},
     false, false},
    {"Arcsinh", [](mpfr_t o, double x, long) { return Apply(o, x, mpfr_asinh); }, {0, 1, -1, 1e10, -1e10}, {},
     false, false},
    {"Arccosh", [](mpfr_t o, double x, long) { return x >= 1 && Apply(o, x, mpfr_acosh); }, {1, 1.5, 10},
     {0.9999999999999999, 0, -1}, false, false},
    {"Arctanh", [](mpfr_t o, double x, long) { return std::fabs(x) < 1 && Apply(o, x, mpfr_atanh); },
     {0, 0.5, -0.9}, {1, -1, 2}, false, false},
    {"Arccoth", [](mpfr_t o, double x, long) { return std::fabs(x) > 1 && ApplyToReciprocal(o, x, mpfr_atanh); },
     {2, -2, 1.5}, {1, 0.5, -1}, false, false},
    {"Arcsech", [](mpfr_t o, double x, long) { return x > 0 && x <= 1 && ApplyToReciprocal(o, x, mpfr_acosh); },
     {1, 0.5, 0.1}, {0, 1.5, -0.5}, false, false},
    {"Arccsch", [](mpfr_t o, double x, long) { return x != 0 && ApplyToReciprocal(o, x, mpfr_asinh); },
     {1, -1, 0.5, -3}, {0}, false, false},
    {"arcsinh", [](mpfr_t o, double x, long) { return Apply(o, x, mpfr_asinh); }, {0, -2}, {}, false, false},
    {"arccosh", [](mpfr_t o, double x, long) { return x >= 1 && Apply(o, x, mpfr_acosh); }, {1, 2}, {0.5}, false,
     true},
    {"arctanh", [](mpfr_t o, double x, long) { return std::fabs(x) < 1 && Apply(o, x, mpfr_atanh); }, {0.25},
     {1}, false, false},
    {"arccoth", [](mpfr_t o, double x, long) { return std::fabs(x) > 1 && ApplyToReciprocal(o, x, mpfr_atanh); },
     {-3}, {0.5}, false, false},
    {"arcsech", [](mpfr_t o, double x, long) { return x > 0 && x <= 1 && ApplyToReciprocal(o, x, mpfr_acosh); },
     {1, 0.5}, {2}, false, true},
    {"arccsch", [](mpfr_t o, double x, long) { return x != 0 && ApplyToReciprocal(o, x, mpfr_asinh); }, {2},
     {0}, false, false},
    {"Round",
     [](mpfr_t o, double x, long) {
       // Halves go up: 0.5 gives 1, -0.5 gives 0 and -1.5 gives -1.
       mpfr_set_d(o, x, MPFR_RNDN);
       mpfr_add_d(o, o, 0.5, MPFR_RNDN);
       mpfr_floor(o, o);
       return true;
     },
     {0.5, -0.5, 1.5, -1.5, 2.4, -2.6, 0}, {}, false, false},
    {"round",
     [](mpfr_t o, double x, long) {
       // Halves go down: 0.5 gives 0, -0.5 gives -1 and 1.5 gives 1. Away from the halves it
       // agrees with Round, as at 2.4, where both give 2.
       mpfr_set_d(o, x, MPFR_RNDN);
       mpfr_sub_d(o, o, 0.5, MPFR_RNDN);
       mpfr_ceil(o, o);
       return true;
     },
     {0.5, -0.5, 1.5, -1.5, 2.4, -2.6, 0}, {}, false, false},
    {"trunc",
     [](mpfr_t o, double x, long) {
       mpfr_set_d(o, x, MPFR_RNDN);
       mpfr_trunc(o, o);
       return true;
     },
     {0.5, -0.5, kBelowHalf, -kBelowHalf, 1.5, -1.5, 2.7, -2.7, 0, 0.7, -0.7}, {}, false, false},
};

class DefinitionValuesTest : public DefinitionsTest {
 protected:
  // The value of the named definition at the arguments, on branch k of its hidden variables.
  static TreeEvalResult Evaluate(const char* name, const std::vector<double>& args, double k) {
    int32_t id = IdOf(name);
    // Not an ASSERT, which needs a function returning void; a failure is recorded and the
    // evaluation goes on.
    EXPECT_GE(id, DefinedFirstId) << name;
    ExprNode* call = ExprNewOp(static_cast<uint16_t>(id), static_cast<int32_t>(args.size()));
    std::vector<TreeEvalBinding> bindings;
    for (size_t i = 0; i < args.size(); ++i) {
      int16_t var = static_cast<int16_t>('x' + i);
      call->children[i] = ExprNewVar(var);
      bindings.push_back({var, args[i], args[i]});
    }
    // Expansion gives hidden variables fresh numbers, so the branch is chosen through those. Four
    // are bound, though the listed definitions have at most one hidden variable each; functions
    // without any do not use them.
    for (int16_t fresh = ExprFirstFreshVar; fresh < ExprFirstFreshVar + 4; ++fresh) bindings.push_back({fresh, k, k});
    // The order matters: pi and e stand inside the bodies, as in log(e,v0) for ln, so they appear
    // in the tree only after the expansion. Each step takes its input over, and only the last tree
    // is freed.
    ExprNode* tree = ExprSubstPiE(ExprExpandDefinitions(call, DefinedFunctions()));
    EXPECT_NE(tree, nullptr) << name;
    TreeEvalResult result = TreeEvaluate(tree, bindings);
    ExprFree(tree);
    return result;
  }
};

// Compares the full-precision value with both ends, which belong to the piece. Rounding v to a
// double first could move it onto an end that it lies just outside. v must be a number, because
// MPFR's comparison returns 0 for NaN, as for equal values.
bool Holds(const IntervalPiece& p, const mpfr_t v) { return mpfr_cmp_d(v, p.lo) >= 0 && mpfr_cmp_d(v, p.hi) <= 0; }

// For values up to 1 the bound is an absolute 1e-12; sinh(20), about 2.4e8, may have a piece
// 2.4e-4 wide. A value too large for a double becomes infinite here, and no width is asked of it.
bool Narrow(const IntervalPiece& p, const mpfr_t v) {
  double d = mpfr_get_d(v, MPFR_RNDN);
  if (!std::isfinite(d)) return true;
  return p.hi - p.lo <= kWidth * std::fmax(1, std::fabs(d));
}

// Every piece holds one of the values and is narrow; every value lies in a certain piece.
void ExpectValues(const TreeEvalResult& r, const std::vector<const Mp*>& values) {
  ASSERT_TRUE(r.ok);
  // An empty list of pieces would pass this loop, which is why the second one looks for each value
  // in turn.
  for (const IntervalPiece& p : r.pieces) {
    bool some = false;
    // Holding and narrowness have to come from the same value: one wide piece reaching from -1.4
    // to 1.4 holds both values of arccosh(2) and still fails.
    for (const Mp* v : values) some |= Holds(p, v->v) && Narrow(p, v->v);
    EXPECT_TRUE(some) << "stray or wide piece " << PieceText(p) << " in " << PiecesText(r.pieces);
  }
  for (const Mp* v : values) {
    bool found = false;
    for (const IntervalPiece& p : r.pieces) found |= Holds(p, v->v) && !(p.flags & IntervalUncertain);
    EXPECT_TRUE(found) << "value " << mpfr_get_d(v->v, MPFR_RNDN) << " not in a certain piece of "
                       << PiecesText(r.pieces);
  }
}

// No pieces at all is as good as uncertain ones: only the claim of a certain value is wrong here.
void ExpectNoValue(const TreeEvalResult& r) {
  ASSERT_TRUE(r.ok);
  for (const IntervalPiece& p : r.pieces)
    EXPECT_TRUE(p.flags & IntervalUncertain) << "certain piece " << PieceText(p) << " outside the domain";
}

TEST_F(DefinitionValuesTest, EveryOneArgumentDefinitionMatchesTheReferenceInsideItsDomainAndAtItsEnds) {
  for (const ValueCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<long> branches = c.branches ? std::vector<long>{-2, -1, 0, 1, 2} : std::vector<long>{0};
    for (long k : branches) {
      for (double x : c.inside) {
        SCOPED_TRACE("x = " + Shown(x) + ", k = " + std::to_string(k));
        Mp value, negated;
        ASSERT_TRUE(c.reference(value.v, x, k));
        mpfr_neg(negated.v, value.v, MPFR_RNDN);
        std::vector<const Mp*> values{&value};
        if (c.bothSigns) values.push_back(&negated);
        ExpectValues(Evaluate(c.name, {x}, static_cast<double>(k)), values);
      }
      for (double x : c.outside) {
        SCOPED_TRACE("outside x = " + Shown(x) + ", k = " + std::to_string(k));
        Mp value;
        ASSERT_FALSE(c.reference(value.v, x, k));
        ExpectNoValue(Evaluate(c.name, {x}, static_cast<double>(k)));
      }
    }
  }
}

TEST_F(DefinitionValuesTest, TheTwoArgumentDefinitionsMatchTheReference) {
  struct PairCase {
    const char* name;
    double a;
    double b;
    bool defined;
  };
  const PairCase cases[] = {
      {"dos", 3, 1, true},   {"dos", 0, 2, true},    {"dos", -5, 0.5, true},  {"dos", 1, -1, false},
      {"MOD", 5, 3, true},   {"MOD", -5, 3, true},   {"MOD", 6, 3, true},     {"MOD", 5, -3, true},
      {"MOD", 0.5, 0.25, true}, {"MOD", -7.5, 2, true}, {"MOD", 1, 0, false},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + Shown(c.a) + ", " + Shown(c.b) + ")");
    TreeEvalResult r = Evaluate(c.name, {c.a, c.b}, 0);
    // Has to be settled before the reference is worked out, as the undefined pairs would divide by
    // zero there.
    if (!c.defined) {
      ExpectNoValue(r);
      continue;
    }
    Mp value, a, b;
    mpfr_set_d(a.v, c.a, MPFR_RNDN);
    mpfr_set_d(b.v, c.b, MPFR_RNDN);
    if (std::string(c.name) == "dos") {
      Mp sum;
      mpfr_sub(value.v, a.v, b.v, MPFR_RNDN);
      mpfr_add(sum.v, a.v, b.v, MPFR_RNDN);
      mpfr_div(value.v, value.v, sum.v, MPFR_RNDN);
    } else {
      // a - |b| floor(a / |b|), in [0, |b|).
      Mp q;
      // The absolute value of b serves both the quotient and the product. -5 and 3 give the floor
      // -2 and the value 1; 5 and -3 give the floor 1 and the value 2.
      mpfr_abs(b.v, b.v, MPFR_RNDN);
      mpfr_div(q.v, a.v, b.v, MPFR_RNDN);
      mpfr_floor(q.v, q.v);
      mpfr_mul(q.v, q.v, b.v, MPFR_RNDN);
      mpfr_sub(value.v, a.v, q.v, MPFR_RNDN);
    }
    ExpectValues(r, {&value});
  }
}

}  // namespace
