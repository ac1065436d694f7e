// Reading the words that the interpreter hands an operator hook: the extra operand when the operator carries
// one, the operand items, then the result item. The result item is found from the operator's layout, so a
// hook that leaves an operator it does not know empty clears that instruction's result and nothing else.
#pragma once
#include <cstdint>

#include "relations/operator_table.h"

inline uint16_t HookResultItem(uint16_t opcode, int16_t operandCount, const uint16_t* words) {
  uint16_t extra = opcode < OperatorCount ? OperatorTable[opcode].extraOperand : 0;
  return words[extra + (operandCount > 0 ? operandCount : 0)];
}
