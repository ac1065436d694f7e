// Operator hooks: a set of flagged operator ids that the interpreter does not execute but hands to a callback,
// which computes the instruction's result register itself. Flag arrays are static tables shared by every set
// made from them; a set record is small and each owner frees its own.
#pragma once
#include <array>
#include <cstdint>

#include "relations/operator_table.h"

struct EvalContext;

// words: the instruction's words after the opcode (after the count word for operators of any arity): the extra
// operand for operators that carry one, the operand items, then the result item.
using OperatorHookFn = void (*)(EvalContext* ctx, void* user, uint16_t opcode, int16_t operandCount,
                                const uint16_t* words);

struct OperatorHookSet {
  const uint8_t* flags;  // OperatorCount bytes, one per operator id; shared, never changed
  OperatorHookFn callback;
  void* user;
};

// The flag tables: the wrappers of the verifying passes (42, 43, 44); those and the relations and their
// combinations for the explicit pass (2, 3, 4, 17, 25); those but the relations for the explicit verifying pass.
using HookFlagTable = std::array<uint8_t, OperatorCount>;
extern const HookFlagTable HookFlagsDefault;
extern const HookFlagTable HookFlagsExplicitPass;
extern const HookFlagTable HookFlagsExplicitVerify;

// A set flagging 42, 43 and 44, with no callback and no user data.
OperatorHookSet* HookSetNew();
// A new record sharing the flag array, with the same callback and user data.
OperatorHookSet* HookSetCopy(const OperatorHookSet* hooks);
void HookSetFree(OperatorHookSet* hooks);
