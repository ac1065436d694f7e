#include "relations/eval/interval_interpreter.h"

#include <algorithm>

#include "platform/memory/memory.h"
#include "relations/eval/compiled_relation.h"
#include "relations/eval/compiler.h"
#include "relations/eval/eval_cache.h"
#include "relations/eval/eval_context.h"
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

// ---- Relations: a from the left side, b from the right ------------------------------------------------------

void RunEqual(const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  for (int32_t i = a->count - 1; i >= 0; --i) {
    const IntervalPiece p = a->pieces[i];
    for (int32_t j = b->count - 1; j >= 0; --j) {
      const IntervalPiece q = b->pieces[j];
      if (p.lo > q.hi || q.lo > p.hi) continue;
      // Two equal points are equal at every point of the cell; anything wider only possibly.
      bool points = p.lo == p.hi && q.lo == q.hi;
      Push(out, std::max(p.lo, q.lo), std::min(p.hi, q.hi),
                      points ? static_cast<uint8_t>(p.flags | q.flags) : Uncertain);
    }
  }
}

void RunLess(const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  for (int32_t i = a->count - 1; i >= 0; --i) {
    const IntervalPiece p = a->pieces[i];
    for (int32_t j = b->count - 1; j >= 0; --j) {
      const IntervalPiece q = b->pieces[j];
      if (p.lo >= q.hi) continue;
      Push(out, std::max(p.lo, q.lo), q.hi, p.hi < q.lo ? static_cast<uint8_t>(p.flags | q.flags) : Uncertain);
    }
  }
}

void RunLessEqual(const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  for (int32_t i = a->count - 1; i >= 0; --i) {
    const IntervalPiece p = a->pieces[i];
    for (int32_t j = b->count - 1; j >= 0; --j) {
      const IntervalPiece q = b->pieces[j];
      if (p.lo > q.hi) continue;
      Push(out, std::max(p.lo, q.lo), q.hi, p.hi <= q.lo ? static_cast<uint8_t>(p.flags | q.flags) : Uncertain);
    }
  }
}

// ---- Truth sets -------------------------------------------------------------------------------------------

void PushAllReversed(const IntervalSet* set, IntervalSet* out) {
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

void RunOr(const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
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

// ---- Arithmetic through the rule tables ---------------------------------------------------------------------

void RunPairRule(IntervalPairRule rule, const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  if (!rule) return;
  for (int32_t i = a->count - 1; i >= 0; --i)
    for (int32_t j = b->count - 1; j >= 0; --j) rule(&a->pieces[i], &b->pieces[j], out);
}

void RunUnaryRule(IntervalUnaryRule rule, const IntervalSet* a, IntervalSet* out) {
  if (!rule) return;
  if (a->count == 1) {
    rule(a->pieces, out);
    return;
  }
  for (int32_t i = a->count - 1; i >= 0; --i) rule(&a->pieces[i], out);
}

void RunBinary(uint16_t op, const IntervalSet* a, const IntervalSet* b, IntervalSet* out) {
  HullOperand hullA, hullB;
  if (op != OpOr && op != OpValueIf && op != OpAnd) BoundPairWork(&a, &b, &hullA, &hullB);
  switch (op) {
    case OpEqual: RunEqual(a, b, out); break;
    case OpLess: RunLess(a, b, out); break;
    case OpLessEqual: RunLessEqual(a, b, out); break;
    case OpOr: RunOr(a, b, out); break;
    case OpValueIf: RunValueIf(a, b, out); break;
    case OpAnd: RunAnd(a, b, out); break;
    default: RunPairRule(IntervalPairRules[op], a, b, out); break;
  }
}

void RunUnary(uint16_t op, const IntervalSet* a, IntervalSet* out) {
  if (op == OpNot) {
    RunNot(a, out);
    return;
  }
  RunUnaryRule(IntervalUnaryRules[op], a, out);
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

}  // namespace

int32_t EvalContextRun(EvalContext* ctx) {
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
          RunBinary(op, &registers[words[0]], &registers[words[1]], out);
        pc += 4 + info.extraOperand;
        break;
      }
      case 1: {
        const uint16_t* words = code + pc + 1 + info.extraOperand;
        IntervalSet* out = &registers[words[1]];
        out->count = 0;
        RunUnary(op, &registers[words[0]], out);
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
