// Evaluation of a constant (sub)tree over intervals: a copy is compiled and run with every variable bound to
// the whole line, so the value is the enclosure the interval rules give. Only a value that is one certain
// point is exact; anything else must be used as the enclosure it is. A tree that cannot be evaluated (missing
// parts, deeper than ExprRewriteDepthLimit, not compilable) has the whole line as its value, uncertain.
#pragma once

#include "relations/interval/interval_set.h"

struct ExprNode;

// A new set (IntervalSetDelete it); the tree is kept.
IntervalSet* ExprEvalConst(const ExprNode* tree);

// True when some piece is uncertain; out gets the hull. An empty value (the tree is undefined everywhere)
// gives the whole line and true.
bool ExprEvalConstHull(const ExprNode* tree, double out[2]);

// True, with *v, when the value is one certain point: the hull has no uncertain piece and lo = hi.
bool ExprEvalConstExact(const ExprNode* tree, double* v);
