/*
 * Answers lookups by operator id, checking the id against the table's size before indexing.
 */
#include "relations/operator_table.h"

const OperatorInfo* OperatorInfoFor(uint16_t id) { return id < OperatorCount ? &OperatorTable[id] : nullptr; }

OperatorPrintInfo OperatorPrintInfoFor(uint16_t id) {
  if (id < OperatorCount) return OperatorTable[id].print;
  return {PrintCall, 10, nullptr};
}
