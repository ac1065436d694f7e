#include "relations/eval/interval_interpreter.h"

#include <algorithm>

#include "platform/memory/memory.h"
#include "relations/eval/compiled_relation.h"
#include "relations/eval/compiler.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"
#include "relations/interval/interval_piece_rules.h"
#include "relations/interval/interval_rules.h"
#include "relations/interval/interval_set.h"
#include "relations/eval/operator_hook_set.h"
#include "relations/operator_table.h"

namespace {

constexpr uint8_t Uncertain = IntervalUncertain;

// Appends a piece; in place while the register has room, through the set (which grows it) otherwise.
inline void Push(IntervalSet* out, double lo, double hi, uint8_t flags) {
  if (out->count < out->capacity) {
    IntervalPiece& p = out->pieces[out->count++];
    p.lo = lo;
    p.hi = hi;
    p.flags = flags;
    return;
  }
  IntervalSetPush(out, lo, hi, flags);
}

// Operand lists of the k-th-largest rule and the scratch of operand hulls: shared, grown as needed, never freed.
const IntervalSet** gKthValues = nullptr;
uint32_t gKthCapacity = 0;
IntervalPiece* gHullScratch = nullptr;
uint32_t gHullCapacity = 0;

// An operand standing as its hull: a one-piece set over a piece of its own.
struct HullOperand {
  IntervalPiece piece;
  IntervalSet set;
};

const IntervalSet* AsHull(const IntervalSet* operand, HullOperand* hull) {
  if (operand->count > gHullCapacity) {
    gHullCapacity = std::max<uint32_t>(operand->count, gHullCapacity * 2);
    gHullScratch = static_cast<IntervalPiece*>(
        MemRealloc(gHullScratch, static_cast<int32_t>(gHullCapacity * sizeof(IntervalPiece))));
  }
  hull->piece = IntervalSetHullPiece(operand, gHullScratch);
  hull->set = IntervalSet{1, 1, &hull->piece};
  return &hull->set;
}

// Past EvalPairLimit pairs the operand with more pieces stands as its hull, then the other when still past.
void BoundPairWork(const IntervalSet** a, const IntervalSet** b, HullOperand* hullA, HullOperand* hullB) {
  for (int round = 0; round < 2; ++round) {
    if (uint32_t{(*a)->count} * (*b)->count <= EvalPairLimit) return;
    if ((*a)->count >= (*b)->count) {
      *a = AsHull(*a, hullA);
    } else {
      *b = AsHull(*b, hullB);
    }
  }
}

// Writes the pieces of an inline rule straight into the result register.
struct RegisterSink {
  IntervalSet* set;
  void Add(double lo, double hi, uint8_t flags) { Push(set, lo, hi, flags); }
  void Add(const IntervalPiece& p) { Push(set, p.lo, p.hi, p.flags); }
};

using R = IntervalOutward;
using InlinePairRule = void (*)(const IntervalPiece&, const IntervalPiece&, RegisterSink&);
using InlineUnaryRule = void (*)(const IntervalPiece&, RegisterSink&);

// Every piece of a and, for each, every piece of b, both from the last to the first, through an inline rule.
template <InlinePairRule Rule>
[[gnu::noinline]] void RunPairs(const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  RegisterSink sink{out};
  for (int32_t i = a->count - 1; i >= 0; --i)
    for (int32_t j = b->count - 1; j >= 0; --j) Rule(a->pieces[i], b->pieces[j], sink);
}

template <InlineUnaryRule Rule>
[[gnu::noinline]] void RunPieces(const IntervalSet* a, IntervalSet* out) {
  RegisterSink sink{out};
  for (int32_t i = a->count - 1; i >= 0; --i) Rule(a->pieces[i], sink);
}

// ---- Truth sets -------------------------------------------------------------------------------------------

[[gnu::always_inline]] inline void PushAllReversed(const IntervalSet* set, IntervalSet* out) {
  for (int32_t i = set->count - 1; i >= 0; --i) {
    const IntervalPiece p = set->pieces[i];
    Push(out, p.lo, p.hi, p.flags);
  }
}

uint8_t FlagsOf(const IntervalSet* set) {
  uint8_t flags = 0;
  for (uint16_t i = 0; i < set->count; ++i) flags |= set->pieces[i].flags;
  return flags;
}

bool HasCertainPiece(const IntervalSet* set) {
  for (uint16_t i = 0; i < set->count; ++i)
    if (!(set->pieces[i].flags & Uncertain)) return true;
  return false;
}

[[gnu::always_inline]] inline void RunOr(const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  PushAllReversed(a, out);
  PushAllReversed(b, out);
}

void RunValueIf(const IntervalSet* condition, const IntervalSet* value, IntervalSet* out) {
  if (condition->count == 0) return;
  bool certain = HasCertainPiece(condition);
  for (int32_t i = value->count - 1; i >= 0; --i) {
    const IntervalPiece p = value->pieces[i];
    Push(out, p.lo, p.hi, certain ? p.flags : Uncertain);
  }
}

// Certain only when every piece of both is: both relations hold on the whole cell.
void RunAnd(const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  if (a->count == 0 || b->count == 0) return;
  Push(out, 0, 0, static_cast<uint8_t>(FlagsOf(a) | FlagsOf(b)));
}

// No piece: the relation fails on the whole cell, so its negation holds there. All pieces certain: the relation
// holds on the whole cell, so its negation fails there. Otherwise undecided.
void RunNot(const IntervalSet* a, IntervalSet* out) {
  if (a->count == 0) {
    Push(out, 0, 0, 0);
    return;
  }
  uint8_t flags = FlagsOf(a);
  if (flags & Uncertain) Push(out, 0, 0, flags);
}

// ---- Arithmetic -------------------------------------------------------------------------------------------

void RunPairRule(IntervalPairRule rule, const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  if (!rule) return;
  for (int32_t i = a->count - 1; i >= 0; --i)
    for (int32_t j = b->count - 1; j >= 0; --j) rule(&a->pieces[i], &b->pieces[j], out);
}

void RunUnaryRule(IntervalUnaryRule rule, const IntervalSet* a, IntervalSet* out) {
  if (!rule) return;
  for (int32_t i = a->count - 1; i >= 0; --i) rule(&a->pieces[i], out);
}

// A point exponent that is a small whole number from 1 up: the power rule's own first case.
bool IsSmallPowerExponent(const IntervalPiece& e) {
  return IntervalIsPoint(e) && e.lo >= 1 && IntervalIsSmallInteger(e.lo);
}

bool IsPointTwo(const IntervalPiece& p) { return p.lo == 2 && p.hi == 2; }

// x^0.5 is the square root: the power rule gives what the root rule gives for the index 2.
bool IsPointHalf(const IntervalPiece& p) { return p.lo == 0.5 && p.hi == 0.5; }

// x^n over every piece of a, the square by its own form.
void RunSmallPower(const IntervalSet* a, const IntervalPiece& exponent, IntervalSet* out) {
  RegisterSink sink{out};
  bool square = exponent.lo == 2;
  for (int32_t i = a->count - 1; i >= 0; --i) {
    const IntervalPiece& p = a->pieces[i];
    auto flags = static_cast<uint8_t>(p.flags | exponent.flags);
    if (square) {
      IntervalRuleSquare<R>(p, flags, sink);
    } else {
      IntervalRuleSmallPower<R>(p, exponent.lo, flags, sink);
    }
  }
}

// The root rule for an index that is the point 2, over every piece of the radicand b (index: the index piece, or
// the exponent 0.5 of a power).
void RunSquareRoot(const IntervalPiece& index, const IntervalSet* b, IntervalSet* out) {
  RegisterSink sink{out};
  for (int32_t j = b->count - 1; j >= 0; --j) IntervalRuleSquareRoot(index.flags, b->pieces[j], sink);
}

// The general path of a binary instruction: operands of any number of pieces, bounded to EvalPairLimit pairs.
[[gnu::noinline]] void RunBinarySets(uint16_t op, const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  HullOperand hullA, hullB;
  if (uint32_t{a->count} * b->count > EvalPairLimit && op != OpOr && op != OpValueIf && op != OpAnd)
    BoundPairWork(&a, &b, &hullA, &hullB);
  switch (op) {
    case OpOr: RunOr(a, b, out); return;
    case OpValueIf: RunValueIf(a, b, out); return;
    case OpAnd: RunAnd(a, b, out); return;
    case OpEqual: RunPairs<IntervalRelationEqual>(a, b, out); return;
    case OpLess: RunPairs<IntervalRelationLess>(a, b, out); return;
    case OpLessEqual: RunPairs<IntervalRelationLessEqual>(a, b, out); return;
    case OpAdd: RunPairs<IntervalRuleAdd<R>>(a, b, out); return;
    case OpSubtract: RunPairs<IntervalRuleSubtract<R>>(a, b, out); return;
    case OpMultiply: RunPairs<IntervalRuleMultiply<R>>(a, b, out); return;
    case OpDivide: RunPairs<IntervalRuleDivide<R>>(a, b, out); return;
    case OpMin: RunPairs<IntervalRuleMin<R>>(a, b, out); return;
    case OpMax: RunPairs<IntervalRuleMax<R>>(a, b, out); return;
    case OpPower:
      if (b->count == 1 && IsSmallPowerExponent(b->pieces[0])) {
        RunSmallPower(a, b->pieces[0], out);
        return;
      }
      if (b->count == 1 && IsPointHalf(b->pieces[0])) {
        RunSquareRoot(b->pieces[0], a, out);
        return;
      }
      break;
    case OpRoot:
      if (a->count == 1 && IsPointTwo(a->pieces[0])) {
        RunSquareRoot(a->pieces[0], b, out);
        return;
      }
      break;
    default: break;
  }
  RunPairRule(IntervalPairRules[op], a, b, out);
}

[[gnu::noinline]] void RunUnarySet(uint16_t op, const IntervalSet* a, IntervalSet* out) {
  switch (op) {
    case OpNot: RunNot(a, out); return;
    case OpNegate: RunPieces<IntervalRuleNegate<R>>(a, out); return;
    case OpAbs: RunPieces<IntervalRuleAbs<R>>(a, out); return;
    case OpSin: RunPieces<IntervalRuleSin<R>>(a, out); return;
    case OpCos: RunPieces<IntervalRuleCos<R>>(a, out); return;
    case OpFloor: RunPieces<IntervalRuleFloor<R>>(a, out); return;
    case OpCeil: RunPieces<IntervalRuleCeil<R>>(a, out); return;
    default: RunUnaryRule(IntervalUnaryRules[op], a, out); return;
  }
}

// k-th largest: operand 0 the rank, the rest the values.
void RunKthLargest(IntervalSet* registers, const uint16_t* operands, uint16_t count, IntervalSet* out) {
  if (count == 0) return;
  uint32_t values = count - 1u;
  if (values > gKthCapacity) {
    gKthCapacity = std::max(values, gKthCapacity * 2);
    gKthValues = static_cast<const IntervalSet**>(
        MemRealloc(gKthValues, static_cast<int32_t>(gKthCapacity * sizeof(IntervalSet*))));
  }
  for (uint32_t i = 0; i < values; ++i) gKthValues[i] = &registers[operands[i + 1]];
  IntervalKthLargestSets(&registers[operands[0]], gKthValues, static_cast<uint16_t>(values), out);
}

// Hands a flagged instruction to the hook set's callback; without one its result is left empty, as for an
// operator without a rule. Returns the position of the next instruction.
uint32_t RunHook(EvalContext* ctx, const uint16_t* code, uint32_t pc, uint16_t op, const OperatorInfo& info) {
  uint32_t counted = info.operandCount == -1 ? 1 : 0;
  int32_t count = counted ? code[pc + 1] : info.operandCount;
  const uint16_t* words = code + pc + 1 + counted;
  const OperatorHookSet* hooks = ctx->hooks;
  if (hooks && hooks->callback) {
    hooks->callback(ctx, hooks->user, op, static_cast<int16_t>(count), words);
  } else {
    ctx->registers->sets[words[info.extraOperand + count]].count = 0;
  }
  return pc + 1 + counted + info.extraOperand + count + 1;
}

int32_t Verdict(const IntervalSet* result) {
  if (result->count == 0) return EvalVerdictOutside;
  for (int32_t i = result->count - 1; i >= 0; --i)
    if (!(result->pieces[i].flags & Uncertain)) return EvalVerdictInside;
  return EvalVerdictUndecided;
}

// ---- Decoded steps ----------------------------------------------------------------------------------------

// Step codes: an operator's id, or one of these for the steps that are no plain operator.
constexpr uint16_t StepHook = OperatorCount;       // the hook set flags the operator: its callback runs it
constexpr uint16_t StepEuler = OperatorCount + 1;  // power or log whose base is the constant e
// Powers and roots by a constant that no step writes, told apart once when the code is decoded.
constexpr uint16_t StepSquare = OperatorCount + 2;      // x^2
constexpr uint16_t StepSmallPower = OperatorCount + 3;  // x^n, n a small whole number from 1 up
constexpr uint16_t StepPowerHalf = OperatorCount + 4;   // x^0.5
constexpr uint16_t StepSquareRoot = OperatorCount + 5;  // the root of index 2

// One instruction with its registers looked up, so that a run reads no code words and no operator table (but for
// hooked instructions and k-th largest, which take their words from the code at pc).
struct EvalStep {
  uint16_t code;      // what the run does: a step code
  uint16_t own;       // the code when no hook flags the operator
  uint16_t op;
  uint16_t stage;     // stage marks and stores
  uint8_t hookable;   // an operator with operands, which a hook set may flag
  uint32_t pc;        // the instruction's first word
  uint32_t skip;      // stage marks: the steps of the stage, its store included
  IntervalSet* a;
  IntervalSet* b;     // null for unary operators
  IntervalSet* out;
  IntervalSet* constant;  // the constant operand a constant form relies on, or null
};

}  // namespace

struct EvalSteps {
  uint32_t count;
  EvalStep* steps;
  const uint8_t* hookFlags;  // the flag table the step codes were set for
};

namespace {

// A power whose exponent, or a root whose index, is a constant item that takes a form of its own: the step's
// code for it, with the constant's register noted (the decoder drops the form if a step writes that register).
void ConstantForm(const CompiledRelation* program, uint16_t op, const uint16_t* words, EvalStep* step) {
  uint16_t item = op == OpPower ? words[1] : op == OpRoot ? words[0] : UINT16_MAX;
  if (item == UINT16_MAX || program->items[item].kind != CodeItemConstant) return;
  double v = program->items[item].value;
  IntervalPiece point{v, v, 0};
  uint16_t form = op;
  if (op == OpRoot) {
    if (IsPointTwo(point)) form = StepSquareRoot;
  } else if (IsPointTwo(point)) {
    form = StepSquare;
  } else if (IsSmallPowerExponent(point)) {
    form = StepSmallPower;
  } else if (IsPointHalf(point)) {
    form = StepPowerHalf;
  }
  if (form == op) return;
  step->own = step->code = form;
  step->constant = op == OpPower ? step->b : step->a;
}

// Reads one instruction at pc into step; false for anything the decoder does not take (an unknown opcode, a
// word or a register out of range). next is the position of the following instruction.
bool DecodeOne(const CompiledRelation* program, EvalRegisters* registers, uint32_t pc, EvalStep* step,
               uint32_t* next) {
  const uint16_t* code = program->code;
  uint32_t length = program->codeLength;
  auto fits = [&](uint32_t words) { return pc + words <= length; };
  auto reg = [&](uint16_t item) -> IntervalSet* { return item < registers->count ? &registers->sets[item] : nullptr; };
  if (!fits(1)) return false;
  uint16_t op = code[pc];
  if (op >= OperatorCount) return false;
  const OperatorInfo& info = OperatorTable[op];
  *step = EvalStep{};
  step->own = step->code = step->op = op;
  step->pc = pc;
  step->hookable = info.operandCount != 0;
  uint32_t extra = info.extraOperand;
  switch (info.operandCount) {
    case 2: {
      if (!fits(4 + extra)) return false;
      const uint16_t* words = code + pc + 1 + extra;
      step->a = reg(words[0]), step->b = reg(words[1]), step->out = reg(words[2]);
      if (!step->a || !step->b || !step->out) return false;
      if ((op == OpPower || op == OpLog) && program->items[words[0]].kind == CodeItemEuler)
        step->own = step->code = StepEuler;
      else
        ConstantForm(program, op, words, step);
      *next = pc + 4 + extra;
      return true;
    }
    case 1: {
      if (!fits(3 + extra)) return false;
      const uint16_t* words = code + pc + 1 + extra;
      step->a = reg(words[0]), step->out = reg(words[1]);
      if (!step->a || !step->out) return false;
      *next = pc + 3 + extra;
      return true;
    }
    case -1: {
      if (!fits(2)) return false;
      uint32_t count = code[pc + 1];
      if (!fits(3 + extra + count)) return false;
      const uint16_t* operands = code + pc + 2 + extra;
      for (uint32_t k = 0; k <= count; ++k)
        if (!reg(operands[k])) return false;
      step->out = reg(operands[count]);
      *next = pc + 3 + extra + count;
      return true;
    }
    default: break;
  }
  if (op == OpEnd) {
    *next = pc + 1;
    return true;
  }
  if (op == OpStageMark) {
    if (!fits(CodeStageMarkWords)) return false;
    step->stage = code[pc + 1];
    step->skip = code[pc + 2];  // words for now; steps once every instruction is known
    *next = pc + CodeStageMarkWords;
    return true;
  }
  if (op == OpStageStore) {
    if (!fits(CodeStageStoreWords)) return false;
    step->stage = code[pc + 1];
    *next = pc + CodeStageStoreWords;
    return true;
  }
  return false;
}

// Every instruction up to the first end word, and each stage mark's skip turned from words into steps; null
// when an instruction cannot be decoded or a skip does not land on an instruction.
EvalSteps* DecodeSteps(const CompiledRelation* program, EvalRegisters* registers) {
  if (!program->code || program->codeLength == 0) return nullptr;
  uint32_t length = program->codeLength;
  // At most one step per word; stepAt maps a word position to its step, or UINT32_MAX.
  auto* steps = static_cast<EvalStep*>(MemAlloc(static_cast<int32_t>(sizeof(EvalStep) * length)));
  auto* stepAt = static_cast<uint32_t*>(MemAlloc(static_cast<int32_t>(sizeof(uint32_t) * (length + 1))));
  std::fill(stepAt, stepAt + length + 1, UINT32_MAX);
  uint32_t count = 0, pc = 0;
  bool ok = true;
  for (;;) {
    uint32_t next = 0;
    if (!DecodeOne(program, registers, pc, &steps[count], &next)) {
      ok = false;
      break;
    }
    stepAt[pc] = count;
    if (steps[count++].op == OpEnd) break;
    pc = next;
  }
  for (uint32_t i = 0; ok && i < count; ++i) {
    if (steps[i].op != OpStageMark) continue;
    uint32_t target = steps[i].pc + CodeStageMarkWords + steps[i].skip;
    if (target > length || stepAt[target] == UINT32_MAX || stepAt[target] <= i) {
      ok = false;
    } else {
      steps[i].skip = stepAt[target] - i - 1;
    }
  }
  MemFree(stepAt);
  // A constant form holds only while its constant's register keeps the value it was loaded with.
  for (uint32_t i = 0; ok && i < count; ++i) {
    EvalStep& s = steps[i];
    if (!s.constant) continue;
    for (uint32_t j = 0; j < count; ++j)
      if (steps[j].out == s.constant) {
        s.own = s.code = s.op;
        s.constant = nullptr;
        break;
      }
  }
  if (!ok) {
    MemFree(steps);
    return nullptr;
  }
  auto* list = static_cast<EvalSteps*>(MemAlloc(sizeof(EvalSteps)));
  list->count = count;
  list->steps = static_cast<EvalStep*>(MemRealloc(steps, static_cast<int32_t>(sizeof(EvalStep) * count)));
  list->hookFlags = nullptr;
  return list;
}

// Sets each step's code for a flag table (tables are never changed, so the codes hold until the table does).
void StepsFollowHooks(EvalSteps* list, const uint8_t* hooked) {
  for (uint32_t i = 0; i < list->count; ++i) {
    EvalStep& s = list->steps[i];
    s.code = s.hookable && hooked[s.op] ? StepHook : s.own;
  }
  list->hookFlags = hooked;
}

// A binary step: operands of one piece each (the common case) take the inline rule once, written straight
// into the result; an empty operand gives nothing; a few pieces take the rule pair by pair; past the pair bound
// the general path takes over.
// Pairwise false: a rule over whole sets (value-if, and), whose one-piece case alone is inline.
template <InlinePairRule Rule, bool Pairwise = true>
[[gnu::always_inline]] inline void PairStep(const EvalStep* s) {
  const IntervalSet *a = s->a, *b = s->b;
  IntervalSet* out = s->out;
  out->count = 0;
  if (a->count == 1 && b->count == 1) {
    RegisterSink sink{out};
    Rule(a->pieces[0], b->pieces[0], sink);
  } else if (a->count == 0 || b->count == 0) {
    return;  // no pair, and no value without a condition
  } else if (Pairwise && uint32_t{a->count} * b->count <= EvalPairLimit) {
    RunPairs<Rule>(a, b, out);
  } else {
    RunBinarySets(s->op, a, b, out);
  }
}

template <InlineUnaryRule Rule, bool Piecewise = true>
[[gnu::always_inline]] inline void PieceStep(const EvalStep* s) {
  const IntervalSet* a = s->a;
  IntervalSet* out = s->out;
  out->count = 0;
  if (a->count == 1) {
    RegisterSink sink{out};
    Rule(a->pieces[0], sink);
  } else if (Piecewise) {
    RunPieces<Rule>(a, out);
  } else {
    RunUnarySet(s->op, a, out);
  }
}

void SquarePair(const IntervalPiece& p, const IntervalPiece& q, RegisterSink& sink) {
  IntervalRuleSquare<R>(p, static_cast<uint8_t>(p.flags | q.flags), sink);
}

void SmallPowerPair(const IntervalPiece& p, const IntervalPiece& q, RegisterSink& sink) {
  IntervalRuleSmallPower<R>(p, q.lo, static_cast<uint8_t>(p.flags | q.flags), sink);
}

void SquareRootPair(const IntervalPiece& p, const IntervalPiece& q, RegisterSink& sink) {
  IntervalRuleSquareRoot(p.flags, q, sink);
}

void PowerHalfPair(const IntervalPiece& p, const IntervalPiece& q, RegisterSink& sink) {
  IntervalRuleSquareRoot(q.flags, p, sink);
}

// The truth-set rules for one piece each.
void ValueIfPair(const IntervalPiece& condition, const IntervalPiece& value, RegisterSink& sink) {
  sink.Add(value.lo, value.hi, (condition.flags & Uncertain) ? Uncertain : value.flags);
}

void AndPair(const IntervalPiece& p, const IntervalPiece& q, RegisterSink& sink) {
  sink.Add(0, 0, static_cast<uint8_t>(p.flags | q.flags));
}

void NotPiece(const IntervalPiece& p, RegisterSink& sink) {
  if (p.flags & Uncertain) sink.Add(0, 0, p.flags);
}

// The square is told apart first: it is the common power, and the test for it is two comparisons.
void PowerStep(const EvalStep* s) {
  if (s->b->count == 1 && IsPointTwo(s->b->pieces[0])) {
    PairStep<SquarePair>(s);
    return;
  }
  if (s->b->count == 1 && IsSmallPowerExponent(s->b->pieces[0])) {
    PairStep<SmallPowerPair>(s);
    return;
  }
  if (s->b->count == 1 && IsPointHalf(s->b->pieces[0])) {
    PairStep<PowerHalfPair>(s);
    return;
  }
  s->out->count = 0;
  RunBinarySets(OpPower, s->a, s->b, s->out);
}

void RootStep(const EvalStep* s) {
  if (s->a->count == 1 && IsPointTwo(s->a->pieces[0])) {
    PairStep<SquareRootPair>(s);
    return;
  }
  s->out->count = 0;
  RunBinarySets(OpRoot, s->a, s->b, s->out);
}

int32_t RunSteps(EvalContext* ctx, EvalSteps* list) {
  const uint16_t* code = ctx->program->code;
  const uint8_t* hooked = ctx->hooks ? ctx->hooks->flags : HookFlagsDefault.data();
  if (list->hookFlags != hooked) StepsFollowHooks(list, hooked);
  EvalCache* cache = ctx->cache;
  for (const EvalStep* s = list->steps;; ++s) {
    switch (s->code) {
      case OpEqual: PairStep<IntervalRelationEqual>(s); break;
      case OpLess: PairStep<IntervalRelationLess>(s); break;
      case OpLessEqual: PairStep<IntervalRelationLessEqual>(s); break;
      case OpAdd: PairStep<IntervalRuleAdd<R>>(s); break;
      case OpSubtract: PairStep<IntervalRuleSubtract<R>>(s); break;
      case OpMultiply: PairStep<IntervalRuleMultiply<R>>(s); break;
      case OpDivide: PairStep<IntervalRuleDivide<R>>(s); break;
      case OpMin: PairStep<IntervalRuleMin<R>>(s); break;
      case OpMax: PairStep<IntervalRuleMax<R>>(s); break;
      case OpPower: PowerStep(s); break;
      case OpRoot: RootStep(s); break;
      case StepSquare: PairStep<SquarePair>(s); break;
      case StepSmallPower: PairStep<SmallPowerPair>(s); break;
      case StepPowerHalf: PairStep<PowerHalfPair>(s); break;
      case StepSquareRoot: PairStep<SquareRootPair>(s); break;
      case OpValueIf: PairStep<ValueIfPair, false>(s); break;
      case OpAnd: PairStep<AndPair, false>(s); break;
      case OpOr:
        // A concatenation: an empty operand still leaves the other's pieces.
        s->out->count = 0;
        RunOr(s->a, s->b, s->out);
        break;
      case OpNegate: PieceStep<IntervalRuleNegate<R>>(s); break;
      case OpAbs: PieceStep<IntervalRuleAbs<R>>(s); break;
      case OpSin: PieceStep<IntervalRuleSin<R>>(s); break;
      case OpCos: PieceStep<IntervalRuleCos<R>>(s); break;
      case OpFloor: PieceStep<IntervalRuleFloor<R>>(s); break;
      case OpCeil: PieceStep<IntervalRuleCeil<R>>(s); break;
      case OpNot: PieceStep<NotPiece, false>(s); break;
      case OpKthLargest: {
        uint16_t count = code[s->pc + 1];
        const uint16_t* operands = code + s->pc + 2 + OperatorTable[OpKthLargest].extraOperand;
        IntervalSet* registers = ctx->registers->sets;
        IntervalSet* out = &registers[operands[count]];
        out->count = 0;
        RunKthLargest(registers, operands, count, out);
        break;
      }
      case StepHook: RunHook(ctx, code, s->pc, s->op, OperatorTable[s->op]); break;
      case StepEuler:
        s->out->count = 0;
        RunPairRule(IntervalEulerRule(s->op), s->a, s->b, s->out);
        break;
      case OpStageMark:
        if (cache && EvalCacheQuery(cache, s->stage, ctx->registers)) s += s->skip;
        break;
      case OpStageStore:
        if (cache) EvalCacheStore(cache, s->stage, ctx->registers);
        break;
      case OpEnd: return Verdict(&ctx->registers->sets[ctx->program->resultItem]);
      default:
        s->out->count = 0;
        if (s->b) {
          RunBinarySets(s->op, s->a, s->b, s->out);
        } else {
          RunUnarySet(s->op, s->a, s->out);
        }
        break;
    }
  }
}

// The run over the code words themselves, for code that the decoder does not take.
int32_t RunWords(EvalContext* ctx) {
  const CompiledRelation* program = ctx->program;
  const uint16_t* code = program->code;
  IntervalSet* registers = ctx->registers->sets;
  const uint8_t* hooked = ctx->hooks ? ctx->hooks->flags : HookFlagsDefault.data();
  EvalCache* cache = ctx->cache;
  uint32_t pc = 0;
  for (;;) {
    const uint16_t op = code[pc];
    if (op >= OperatorCount) return op - 30;
    const OperatorInfo& info = OperatorTable[op];
    if (info.operandCount != 0 && hooked[op]) {
      pc = RunHook(ctx, code, pc, op, info);
      continue;
    }
    switch (info.operandCount) {
      case 2: {
        const uint16_t* words = code + pc + 1 + info.extraOperand;
        IntervalSet* out = &registers[words[2]];
        out->count = 0;
        if ((op == OpPower || op == OpLog) && program->items[words[0]].kind == CodeItemEuler)
          RunPairRule(IntervalEulerRule(op), &registers[words[0]], &registers[words[1]], out);
        else
          RunBinarySets(op, &registers[words[0]], &registers[words[1]], out);
        pc += 4 + info.extraOperand;
        break;
      }
      case 1: {
        const uint16_t* words = code + pc + 1 + info.extraOperand;
        IntervalSet* out = &registers[words[1]];
        out->count = 0;
        RunUnarySet(op, &registers[words[0]], out);
        pc += 3 + info.extraOperand;
        break;
      }
      case -1: {
        uint16_t count = code[pc + 1];
        const uint16_t* operands = code + pc + 2 + info.extraOperand;
        IntervalSet* out = &registers[operands[count]];
        out->count = 0;
        RunKthLargest(registers, operands, count, out);
        pc += 3 + info.extraOperand + count;
        break;
      }
      default:
        if (op == OpEnd) return Verdict(&registers[program->resultItem]);
        if (op == OpStageMark) {
          uint16_t stage = code[pc + 1], skip = code[pc + 2];
          pc += CodeStageMarkWords;
          if (cache && EvalCacheQuery(cache, stage, ctx->registers)) pc += skip;
        } else if (op == OpStageStore) {
          if (cache) EvalCacheStore(cache, code[pc + 1], ctx->registers);
          pc += CodeStageStoreWords;
        } else {
          return op - 30;
        }
        break;
    }
  }
}

}  // namespace

EvalSteps* EvalStepsNew(const CompiledRelation* program, EvalRegisters* registers) {
  return DecodeSteps(program, registers);
}

void EvalStepsFree(EvalSteps* steps) {
  if (!steps) return;
  MemFree(steps->steps);
  MemFree(steps);
}

int32_t EvalContextRun(EvalContext* ctx) { return ctx->steps ? RunSteps(ctx, ctx->steps) : RunWords(ctx); }
