// Evaluation of a constant (sub)tree over intervals: a copy is compiled and run with every variable bound to
// the whole line, so the value is the enclosure the interval rules give. Only a value that is one certain
// point is exact; anything else must be used as the enclosure it is. A tree that cannot be evaluated (missing
// parts, deeper than ExprRewriteDepthLimit, not compilable) has the whole line as its value, uncertain.
// The interval readouts evaluate such a tree built around interval(lo, hi) constants.
#pragma once
#include <cstdint>

#include "relations/interval/interval_set.h"

struct ExprNode;

// A new set (IntervalSetDelete it); the tree is kept.
IntervalSet* ExprEvalConst(const ExprNode* tree);

// True when some piece is uncertain; out gets the hull. An empty value (the tree is undefined everywhere)
// gives the whole line and true.
bool ExprEvalConstHull(const ExprNode* tree, double out[2]);

// True, with *v, when the value is one certain point: the hull has no uncertain piece and lo = hi.
bool ExprEvalConstExact(const ExprNode* tree, double* v);

// Readouts over intervals: the operator applied to interval(lo, hi) constants, evaluated as a constant tree,
// so each result encloses the operator's values over the operands as the interval rules do. out gets the
// hull; true when some piece of the value is uncertain (for example a quotient by an interval holding 0).
bool IntervalBinaryEval(uint16_t op, const double a[2], const double b[2], double out[2]);
bool IntervalUnaryEval(uint16_t op, const double a[2], double out[2]);
// root(2, a^2 + b^2): the length of a vector whose components lie in a and b.
bool IntervalRadiusEval(const double a[2], const double b[2], double out[2]);
// a x 180 / pi, divided by pi's enclosure, so that the true degrees of every angle in a are held.
bool IntervalToDegrees(const double a[2], double out[2]);
