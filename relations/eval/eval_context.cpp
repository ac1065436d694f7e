/*
 * Builds and frees the state one compiled program runs in, and gives access to its registers by
 * item index. Creation sizes the registers from the program, loads the constants and then decodes
 * the steps for those registers. Before a run, EvalContextBind writes variable intervals;
 * afterwards EvalContextResult reads the register of the program's result item.
 */
#include "relations/eval/eval_context.h"

#include "platform/memory/memory.h"
#include "relations/eval/compiled_relation.h"
#include "relations/eval/interval_interpreter.h"
#include "relations/eval/variable_list.h"

EvalRegisters* EvalRegistersNew(uint16_t n) {
  EvalRegisters* registers = static_cast<EvalRegisters*>(MemAlloc(sizeof(EvalRegisters)));
  registers->count = n;
  registers->sets = n ? static_cast<IntervalSet*>(MemAlloc(static_cast<int32_t>(sizeof(IntervalSet) * n))) : nullptr;
  for (uint16_t i = 0; i < n; ++i) IntervalSetInit(&registers->sets[i]);
  return registers;
}

void EvalRegistersFree(EvalRegisters* registers) {
  if (!registers) return;
  for (uint16_t i = 0; i < registers->count; ++i) IntervalSetFreePieces(&registers->sets[i]);
  MemFree(registers->sets);
  MemFree(registers);
}

EvalContext* EvalContextNew(const CompiledRelation* program, VariableList* variables, EvalCache* cache,
                            OperatorHookSet* hooks) {
  EvalContext* ctx = static_cast<EvalContext*>(MemAlloc(sizeof(EvalContext)));
  ctx->registers = EvalRegistersNew(program->itemCount);
  ctx->program = program;
  ctx->variables = variables;
  ctx->cache = cache;
  ctx->hooks = hooks;
  for (uint16_t i = 0; i < program->itemCount; ++i) {
    const CodeItem& item = program->items[i];
    // Loaded once per context; EvalContextBind replaces only the register its position maps to.
    if (item.kind == CodeItemConstant) IntervalSetPush(&ctx->registers->sets[i], item.value, item.value, 0);
  }
  ctx->steps = EvalStepsNew(program, ctx->registers);
  return ctx;
}

void EvalContextFree(EvalContext* ctx) {
  if (!ctx) return;
  // The steps were decoded for these registers, so they go first. Program, cache and hooks are
  // left to their creator.
  EvalStepsFree(ctx->steps);
  EvalRegistersFree(ctx->registers);
  VarListFree(ctx->variables);
  MemFree(ctx);
}

namespace {

inline int16_t VarItemAt(const EvalContext* ctx, uint16_t position) {
  // A missing map and a position past its end both give -1, which EvalContextBind ignores.
  if (!ctx->variables || position >= ctx->variables->count) return -1;
  return ctx->variables->entries[position].value;
}

}  // namespace

int16_t EvalContextVarItem(const EvalContext* ctx, uint16_t position) { return VarItemAt(ctx, position); }

void EvalContextBind(EvalContext* ctx, uint16_t position, const double interval[2]) {
  int16_t item = VarItemAt(ctx, position);
  if (item < 0 || item >= ctx->registers->count) return;
  IntervalSet* set = &ctx->registers->sets[item];
  // Only the first bind of an untouched register needs the push. Later ones overwrite piece 0 in
  // place, and setting count to 1 discards further pieces.
  if (set->capacity == 0) {
    IntervalSetPush(set, interval[0], interval[1], 0);
    return;
  }
  set->pieces[0] = {interval[0], interval[1], 0};
  set->count = 1;
}

IntervalSet* EvalContextRegister(EvalContext* ctx, uint16_t i) { return &ctx->registers->sets[i]; }

IntervalSet* EvalContextResult(EvalContext* ctx) { return &ctx->registers->sets[ctx->program->resultItem]; }

// Hands back the previous set so that the caller can restore it; neither set is freed.
OperatorHookSet* EvalContextSwapHooks(EvalContext* ctx, OperatorHookSet* hooks) {
  OperatorHookSet* previous = ctx->hooks;
  ctx->hooks = hooks;
  return previous;
}
