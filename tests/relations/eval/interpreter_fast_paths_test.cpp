// The interpreter's fast paths against the general rules: the square and square-root forms against the power
// and root rules, and every operator run by the decoded steps and by the code words against its rule applied
// piece by piece, on edge cases and seeded random piece sets.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "relations/eval/compiled_relation.h"
#include "relations/eval/eval_context.h"
#include "relations/eval/interval_interpreter.h"
#include "relations/eval/operator_hook_set.h"
#include "relations/eval/variable_list.h"
#include "relations/interval/interval_piece_rules.h"
#include "relations/interval/interval_rules.h"
#include "relations/operator_table.h"
#include "tests/relations/interval_testing.h"

namespace {

constexpr uint8_t U = IntervalUncertain;
constexpr double Inf = HUGE_VAL;
using Pieces = std::vector<IntervalPiece>;

// Equal to the last bit: the sign of a zero counts as well.
bool SameBits(const Pieces& x, const Pieces& y) {
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::bit_cast<uint64_t>(x[i].lo) != std::bit_cast<uint64_t>(y[i].lo)) return false;
    if (std::bit_cast<uint64_t>(x[i].hi) != std::bit_cast<uint64_t>(y[i].hi)) return false;
    if (x[i].flags != y[i].flags) return false;
  }
  return true;
}

Pieces ListPieces(const IntervalPieceList& list) { return Pieces(list.p, list.p + list.n); }

// Random pieces that favour the values where rules change their case: zeros of both signs, +-1, small whole
// numbers, the infinities, the tiny and the huge.
class PieceSource {
 public:
  explicit PieceSource(uint32_t seed) : rng_(seed) {}

  double Value() {
    static const double special[] = {-Inf, -1e300, -3, -2, -1.5, -1, -0.5, -DBL_TRUE_MIN, -0.0, 0.0,
                                     DBL_TRUE_MIN, 1e-300, 0.5, 1, 1.5, 2, 3, 7, 1e300, Inf};
    if (Below(2)) return special[Below(std::size(special))];
    return std::uniform_real_distribution<double>(-10, 10)(rng_);
  }

  IntervalPiece Piece() {
    double a = Value(), b = Below(4) ? Value() : a;  // a quarter are points
    if (b < a) std::swap(a, b);
    return {a, b, static_cast<uint8_t>(Below(4))};
  }

  // A point that is a small whole number or one half (the exponents and indexes the fast paths take), or any
  // piece.
  IntervalPiece ExponentLike() {
    if (Below(2)) {
      double n = Below(6) == 0 ? 0.5 : static_cast<double>(Below(5));
      return {n, n, static_cast<uint8_t>(Below(2))};
    }
    return Piece();
  }

  Pieces Set(bool exponentLike) {
    uint32_t n = Below(8) == 0 ? 0 : Below(5) == 0 ? 2 + Below(3) : 1;
    Pieces set;
    for (uint32_t i = 0; i < n; ++i) set.push_back(exponentLike ? ExponentLike() : Piece());
    return set;
  }

  uint32_t Below(size_t n) { return static_cast<uint32_t>(std::uniform_int_distribution<size_t>(0, n - 1)(rng_)); }

 private:
  std::mt19937 rng_;
};

TEST(IntervalFastForms, SquareAndSquareRootAreThePowerAndRootRulesForTheirOperands) {
  const IntervalPiece edges[] = {
      {0, 0, 0},       {-0.0, -0.0, 0}, {-0.0, 0, 1},     {0, Inf, 0},       {-Inf, 0, 0},    {-Inf, Inf, 2},
      {1, 1, 0},       {-1, 1, 0},      {-2, 1, 0},       {-1, 3, 1},        {2, 3, 0},       {-3, -2, 0},
      {1e200, 1e300, 0}, {-1e300, -1e200, 0}, {DBL_TRUE_MIN, 1e-300, 0}, {-1e-300, 0, 0}, {0.1, 0.3, 0}, {Inf, Inf, 0},
  };
  std::vector<IntervalPiece> pieces(std::begin(edges), std::end(edges));
  PieceSource source(20261227);
  for (int i = 0; i < 4000; ++i) pieces.push_back(source.Piece());
  for (const IntervalPiece& a : pieces) {
    SCOPED_TRACE(PieceText(a));
    for (uint8_t other : {uint8_t{0}, U}) {
      IntervalPieceList square, root;
      IntervalRuleSquare<IntervalOutward>(a, static_cast<uint8_t>(a.flags | other), square);
      ASSERT_TRUE(SameBits(ListPieces(square), ApplyPair(OpPower, a, {2, 2, other})))
          << PiecesText(ListPieces(square)) << " against " << PiecesText(ApplyPair(OpPower, a, {2, 2, other}));
      IntervalRuleSquareRoot(other, a, root);
      ASSERT_TRUE(SameBits(ListPieces(root), ApplyPair(OpRoot, {2, 2, other}, a)))
          << PiecesText(ListPieces(root)) << " against " << PiecesText(ApplyPair(OpRoot, {2, 2, other}, a));
      // The power 0.5 is the same square root.
      ASSERT_TRUE(SameBits(ListPieces(root), ApplyPair(OpPower, a, {0.5, 0.5, other})))
          << PiecesText(ListPieces(root)) << " against " << PiecesText(ApplyPair(OpPower, a, {0.5, 0.5, other}));
    }
  }
}

// ---- The interpreter against the rules ------------------------------------------------------------------------

// One instruction over two variable registers (items 0 and 1) into item 2.
class OneInstruction {
 public:
  explicit OneInstruction(uint16_t op) {
    for (int i = 0; i < 3; ++i) items_[i] = CodeItem{};
    items_[0].kind = items_[1].kind = CodeItemVariable;
    items_[0].variable = 'x';
    items_[1].variable = 'y';
    bool binary = OperatorTable[op].operandCount == 2;
    code_ = binary ? std::vector<uint16_t>{op, 0, 1, 2, OpEnd} : std::vector<uint16_t>{op, 0, 2, OpEnd};
    program_ = {static_cast<uint16_t>(code_.size()), code_.data(), 3, items_, 2};
    decoded_ = EvalContextNew(&program_, VarListFromProgram(&program_), nullptr, nullptr);
    words_ = EvalContextNew(&program_, VarListFromProgram(&program_), nullptr, nullptr);
    // The run over the words, as for code the decoder refuses.
    EvalStepsFree(words_->steps);
    words_->steps = nullptr;
  }
  ~OneInstruction() {
    EvalContextFree(decoded_);
    EvalContextFree(words_);
  }

  bool Decoded() const { return decoded_->steps != nullptr; }

  Pieces Run(bool decoded, const Pieces& a, const Pieces& b) {
    EvalContext* ctx = decoded ? decoded_ : words_;
    for (uint16_t i = 0; i < 2; ++i) {
      IntervalSet* set = EvalContextRegister(ctx, i);
      IntervalSetClear(set);
      for (const IntervalPiece& p : i == 0 ? a : b) IntervalSetPush(set, p.lo, p.hi, p.flags);
    }
    EvalContextRun(ctx);
    return PiecesOf(EvalContextResult(ctx));
  }

 private:
  CodeItem items_[3];
  std::vector<uint16_t> code_;
  CompiledRelation program_;
  EvalContext* decoded_;
  EvalContext* words_;
};

uint8_t FlagsOf(const Pieces& set) {
  uint8_t flags = 0;
  for (const IntervalPiece& p : set) flags |= p.flags;
  return flags;
}

// The operator's rule applied piece by piece as the interpreter's machine says: pairs from the last piece of
// each operand to the first; relations and truth-set operators by their own rules.
Pieces Reference(uint16_t op, const Pieces& a, const Pieces& b) {
  Pieces out;
  auto pairs = [&](auto rule) {
    for (size_t i = a.size(); i-- > 0;)
      for (size_t j = b.size(); j-- > 0;) rule(a[i], b[j]);
  };
  auto add = [&](double lo, double hi, uint8_t flags) { out.push_back({lo, hi, flags}); };
  auto orOf = [](const IntervalPiece& p, const IntervalPiece& q) { return static_cast<uint8_t>(p.flags | q.flags); };
  switch (op) {
    case OpEqual:
      pairs([&](const IntervalPiece& p, const IntervalPiece& q) {
        if (p.lo > q.hi || q.lo > p.hi) return;
        bool points = p.lo == p.hi && q.lo == q.hi;
        add(std::max(p.lo, q.lo), std::min(p.hi, q.hi), points ? orOf(p, q) : U);
      });
      return out;
    case OpLess:
      pairs([&](const IntervalPiece& p, const IntervalPiece& q) {
        if (p.lo < q.hi) add(std::max(p.lo, q.lo), q.hi, p.hi < q.lo ? orOf(p, q) : U);
      });
      return out;
    case OpLessEqual:
      pairs([&](const IntervalPiece& p, const IntervalPiece& q) {
        if (p.lo <= q.hi) add(std::max(p.lo, q.lo), q.hi, p.hi <= q.lo ? orOf(p, q) : U);
      });
      return out;
    case OpOr:
      for (const Pieces* set : {&a, &b})
        for (size_t i = set->size(); i-- > 0;) out.push_back((*set)[i]);
      return out;
    case OpValueIf: {
      if (a.empty()) return out;
      bool certain = false;
      for (const IntervalPiece& p : a) certain |= !(p.flags & U);
      for (size_t i = b.size(); i-- > 0;) add(b[i].lo, b[i].hi, certain ? b[i].flags : U);
      return out;
    }
    case OpAnd:
      if (!a.empty() && !b.empty()) add(0, 0, static_cast<uint8_t>(FlagsOf(a) | FlagsOf(b)));
      return out;
    case OpNot:
      if (a.empty()) {
        add(0, 0, 0);
      } else if (FlagsOf(a) & U) {
        add(0, 0, FlagsOf(a));
      }
      return out;
    default: break;
  }
  if (OperatorTable[op].operandCount == 2) {
    pairs([&](const IntervalPiece& p, const IntervalPiece& q) {
      Pieces piece = ApplyPair(op, p, q);
      out.insert(out.end(), piece.begin(), piece.end());
    });
  } else {
    for (size_t i = a.size(); i-- > 0;) {
      Pieces piece = ApplyUnary(op, a[i]);
      out.insert(out.end(), piece.begin(), piece.end());
    }
  }
  return out;
}

TEST(InterpreterFastPaths, EveryOperatorGivesItsRuleAppliedPieceByPiece) {
  struct Case {
    uint16_t op;
    bool exponentLike[2];  // operands drawn mostly as small whole points
  };
  const Case cases[] = {
      {OpEqual, {false, false}},   {OpLess, {false, false}},     {OpLessEqual, {false, false}},
      {OpAdd, {false, false}},     {OpSubtract, {false, false}}, {OpMultiply, {false, false}},
      {OpDivide, {false, false}},  {OpMin, {false, false}},      {OpMax, {false, false}},
      {OpPower, {false, true}},    {OpRoot, {true, false}},      {OpOr, {false, false}},
      {OpValueIf, {false, false}}, {OpAnd, {false, false}},      {OpNot, {false, false}},
      {OpNegate, {false, false}},  {OpAbs, {false, false}},      {OpSin, {false, false}},
      {OpCos, {false, false}},     {OpFloor, {false, false}},    {OpCeil, {false, false}},
      // Operators without a fast path of their own go through the general path in both runs.
      {OpArcTan, {false, false}},  {OpInterval, {false, false}}, {OpMod, {false, false}},
      {OpSgn, {false, false}},     {OpFactorial, {false, false}},
  };
  PieceSource source(4172);
  for (const Case& c : cases) {
    SCOPED_TRACE(OperatorTable[c.op].print.text ? OperatorTable[c.op].print.text : std::to_string(c.op).c_str());
    OneInstruction run(c.op);
    ASSERT_TRUE(run.Decoded());
    for (int k = 0; k < 1500; ++k) {
      Pieces a = source.Set(c.exponentLike[0]), b = source.Set(c.exponentLike[1]);
      if (OperatorTable[c.op].operandCount == 1) b.clear();
      Pieces expected = Reference(c.op, a, b);
      for (bool decoded : {true, false}) {
        Pieces got = run.Run(decoded, a, b);
        ASSERT_TRUE(SameBits(got, expected)) << (decoded ? "decoded" : "words") << ": " << PiecesText(a) << " and "
                                             << PiecesText(b) << " gave " << PiecesText(got) << ", the rule "
                                             << PiecesText(expected);
      }
    }
  }
}

// Powers and roots by a constant item take their forms once at decoding; each must give the rule's result for
// that constant, and a constant that a step overwrites must be read afresh at every run.
TEST(InterpreterFastPaths, PowersAndRootsByAConstantGiveTheRuleForThatConstant) {
  struct Case {
    const char* name;
    std::vector<uint16_t> code;  // item 0 the variable x, item 1 the constant, item 2 the result
    double constant;
    bool overwritten;  // a step writes the constant's register (x + x)
  };
  const Case cases[] = {
      {"x^2", {OpPower, 0, 1, 2, OpEnd}, 2, false},       {"x^3", {OpPower, 0, 1, 2, OpEnd}, 3, false},
      {"x^1", {OpPower, 0, 1, 2, OpEnd}, 1, false},       {"x^0.5", {OpPower, 0, 1, 2, OpEnd}, 0.5, false},
      {"x^2.5", {OpPower, 0, 1, 2, OpEnd}, 2.5, false},   {"x^0", {OpPower, 0, 1, 2, OpEnd}, 0, false},
      {"x^-2", {OpPower, 0, 1, 2, OpEnd}, -2, false},     {"root 2", {OpRoot, 1, 0, 2, OpEnd}, 2, false},
      {"root 3", {OpRoot, 1, 0, 2, OpEnd}, 3, false},
      {"x^(x+x)", {OpAdd, 0, 0, 1, OpPower, 0, 1, 2, OpEnd}, 2, true},
      {"root(x+x, x)", {OpAdd, 0, 0, 1, OpRoot, 1, 0, 2, OpEnd}, 2, true},
  };
  PieceSource source(9021);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodeItem items[3] = {};
    items[0].kind = CodeItemVariable;
    items[0].variable = 'x';
    items[1].kind = CodeItemConstant;
    items[1].value = c.constant;
    std::vector<uint16_t> code = c.code;
    CompiledRelation program{static_cast<uint16_t>(code.size()), code.data(), 3, items, 2};
    EvalContext* decoded = EvalContextNew(&program, VarListFromProgram(&program), nullptr, nullptr);
    EvalContext* words = EvalContextNew(&program, VarListFromProgram(&program), nullptr, nullptr);
    ASSERT_NE(decoded->steps, nullptr);
    EvalStepsFree(words->steps);
    words->steps = nullptr;
    uint16_t op = code[code.size() - 5];
    for (int k = 0; k < 1500; ++k) {
      Pieces a = source.Set(false);
      Pieces expected;
      if (!c.overwritten) {
        Pieces point = {{c.constant, c.constant, 0}};
        expected = op == OpPower ? Reference(op, a, point) : Reference(op, point, a);
      }
      for (EvalContext* ctx : {words, decoded}) {
        IntervalSet* x = EvalContextRegister(ctx, 0);
        IntervalSetClear(x);
        for (const IntervalPiece& p : a) IntervalSetPush(x, p.lo, p.hi, p.flags);
        EvalContextRun(ctx);
        Pieces got = PiecesOf(EvalContextResult(ctx));
        if (c.overwritten && ctx == words) expected = got;  // the run over the words reads the register
        ASSERT_TRUE(SameBits(got, expected)) << (ctx == decoded ? "decoded" : "words") << ": " << PiecesText(a)
                                             << " gave " << PiecesText(got) << ", the rule " << PiecesText(expected);
      }
    }
    EvalContextFree(decoded);
    EvalContextFree(words);
  }
}

TEST(InterpreterFastPaths, DecodedStepsFollowTheHookSetOfEachRun) {
  static int calls;
  calls = 0;
  static HookFlagTable flags{};
  flags[OpAdd] = 1;
  OperatorHookSet hooks{flags.data(), nullptr, nullptr};
  hooks.callback = [](EvalContext* ctx, void*, uint16_t, int16_t, const uint16_t* words) {
    ++calls;
    IntervalSet* out = EvalContextRegister(ctx, words[2]);
    IntervalSetClear(out);
    IntervalSetPush(out, 7, 7, 0);
  };
  struct Step {
    OperatorHookSet* hooks;
    double value;  // of the one result piece
    int calls;
  };
  const Step steps[] = {{nullptr, 3, 0}, {&hooks, 7, 1}, {&hooks, 7, 2}, {nullptr, 3, 2}, {&hooks, 7, 3}};
  // 1 + 2 in a context made without hooks; the runs swap hooks in and out, and the steps must follow them.
  CodeItem items[3] = {};
  items[0].kind = items[1].kind = CodeItemVariable;
  items[0].variable = 'x';
  items[1].variable = 'y';
  uint16_t code[] = {OpAdd, 0, 1, 2, OpEnd};
  CompiledRelation program{5, code, 3, items, 2};
  EvalContext* ctx = EvalContextNew(&program, VarListFromProgram(&program), nullptr, nullptr);
  ASSERT_NE(ctx->steps, nullptr);
  double x[2] = {1, 1}, y[2] = {2, 2};
  EvalContextBind(ctx, 0, x);
  EvalContextBind(ctx, 1, y);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.calls);
    EvalContextSwapHooks(ctx, s.hooks);
    EXPECT_EQ(EvalContextRun(ctx), 2);
    ASSERT_EQ(EvalContextResult(ctx)->count, 1);
    EXPECT_EQ(EvalContextResult(ctx)->pieces[0].lo, s.value);
    EXPECT_EQ(calls, s.calls);
  }
  EvalContextFree(ctx);
}

}  // namespace
