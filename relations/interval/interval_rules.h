// Interval operator rules: map one piece (unary) or a pair of pieces (binary) to result pieces with flags.
// Every piece the rules return encloses every value of the operator on the operand pieces: bounds computed by
// rounded arithmetic or a library call are stepped outward, exact results stay points. A piece is certain only
// where the operator is defined on the whole of its operands; outside an operator's domain no piece results.
#pragma once
#include <array>
#include <cstdint>

#include "relations/interval/interval_set.h"
#include "relations/operator_table.h"

using IntervalUnaryRule = void (*)(const IntervalPiece* a, IntervalSet* out);
using IntervalPairRule = void (*)(const IntervalPiece* a, const IntervalPiece* b, IntervalSet* out);

// The rules by operator id; null where an operator has no rule of that kind (relations, logical operators and
// code words belong to the interpreter). Rules append their pieces to out.
extern const std::array<IntervalUnaryRule, OperatorCount> IntervalUnaryRules;
extern const std::array<IntervalPairRule, OperatorCount> IntervalPairRules;

// False when the operator has no such rule (no piece is appended then).
bool IntervalApplyUnary(uint16_t op, const IntervalPiece* a, IntervalSet* out);
bool IntervalApplyPair(uint16_t op, const IntervalPiece* a, const IntervalPiece* b, IntervalSet* out);
// Power (e^b by the library exponential) and log (the natural logarithm of b) whose base is the constant e,
// null for other operators. A piece holding e's value is only that number to the other rules: the evaluator
// takes these for a base that comes from the constant e of the tree.
IntervalPairRule IntervalEulerRule(uint16_t op);

// k-th largest (id 40) for one combination of pieces: the rank piece and n value pieces; appends 0 or 1 piece.
void IntervalKthLargestRule(const IntervalPiece* rank, const IntervalPiece* const* values, uint16_t n,
                            IntervalSet* out);
// k-th largest over whole operand sets: every combination of one piece per operand, the last operand varying
// fastest; nothing when an operand is empty. Past IntervalKthCombinationLimit combinations each operand is
// replaced by its hull, which still encloses.
constexpr uint32_t IntervalKthCombinationLimit = 4096;
void IntervalKthLargestSets(const IntervalSet* rank, const IntervalSet* const* values, uint16_t n, IntervalSet* out);

// The same rules computed in plain round-to-nearest without outward steps. Their pieces are NOT enclosures;
// they exist only so that benchmarks can measure what the outward rounding costs.
extern const std::array<IntervalUnaryRule, OperatorCount> IntervalUnaryRulesNearest;
extern const std::array<IntervalPairRule, OperatorCount> IntervalPairRulesNearest;
