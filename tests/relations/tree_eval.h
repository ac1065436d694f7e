// A small evaluator of expression trees for tests: the value of a tree at fixed variable ranges, computed
// with the interval rules piece by piece, relations giving a truth {possible, certain} and value-if keeping
// its value where the condition possibly holds (marked uncertain where it does not certainly hold). It
// stands in for the compiled interpreter where a test needs the value of a tree itself.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "relations/interval/interval_set.h"

struct ExprNode;

struct TreeEvalBinding {
  int16_t id;
  double lo;
  double hi;
};

// The pieces of the tree's value; a variable without a binding makes the evaluation fail (ok = false).
struct TreeEvalResult {
  bool ok;
  std::vector<IntervalPiece> pieces;
};

TreeEvalResult TreeEvaluate(const ExprNode* tree, const std::vector<TreeEvalBinding>& bindings);
