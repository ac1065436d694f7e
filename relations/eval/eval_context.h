// The evaluation context in which compiled code runs: one interval register per code item, the variable bindings,
// the stage cache and operator hooks. The context owns its registers and variable map; the program, cache and
// hook set stay their creator's.
#pragma once
#include <cstdint>

#include "relations/interval/interval_set.h"

struct CompiledRelation;
struct VariableList;
struct EvalCache;
struct OperatorHookSet;
struct EvalSteps;

struct EvalRegisters {
  uint16_t count;
  IntervalSet* sets;  // register i is item i
};

struct EvalContext {
  EvalRegisters* registers;          // owned
  const CompiledRelation* program;   // the creator's
  VariableList* variables;           // owned: position -> item index (positions 0 and 1 the view's axes)
  EvalCache* cache;                  // the creator's
  OperatorHookSet* hooks;            // the creator's
  EvalSteps* steps;                  // owned: the program decoded for these registers, or null
};

EvalRegisters* EvalRegistersNew(uint16_t n);
void EvalRegistersFree(EvalRegisters* registers);

// Constant items are loaded at once, each as one certain point. The cache and hook set are kept as given.
EvalContext* EvalContextNew(const CompiledRelation* program, VariableList* variables, EvalCache* cache,
                            OperatorHookSet* hooks);
void EvalContextFree(EvalContext* ctx);
void EvalContextBind(EvalContext* ctx, uint16_t position, const double interval[2]);
int16_t EvalContextVarItem(const EvalContext* ctx, uint16_t position);
IntervalSet* EvalContextRegister(EvalContext* ctx, uint16_t i);
IntervalSet* EvalContextResult(EvalContext* ctx);
OperatorHookSet* EvalContextSwapHooks(EvalContext* ctx, OperatorHookSet* hooks);
