// Elimination of the variables a graph does not show, one step at a time (the graph task repeats them): a
// variable fixed by an equation is substituted away or enumerated over its finitely many values, constant
// bounds become search ranges, and the explicit-form and integer tests. Each step keeps the set of points
// where the relation holds for some value of the variable. Trees deeper than ExprRewriteDepthLimit are
// refused: the steps report that nothing was done.
#pragma once
#include <cstdint>

struct ExprNode;

// In a conjunction, the last part v = E (v alone on the left, else on the right; E free of v) is removed and
// every v of the conjunction replaced by E, when v occurs more than once there and E is single-valued or v
// occurs only twice; where v occurs below a not or an or, E must also be defined everywhere (and below a not,
// single-valued). In an or, the parts are tried from the last. True when an equation was used; the tree is
// changed in place (its root stays).
bool ExprEliminateEqualities(ExprNode* tree, int16_t v);

// The reduction budget a relation's enumerations start from.
constexpr double ExprReductionBudget = 50.0;

// Enumeration: a part v = E of a conjunction (E free of v, v occurring more than once there) whose E takes
// finitely many exact values is removed, and the conjunction becomes an or of copies, one per value, with v
// replaced by the value. Its weight is the count of v in the conjunction minus 1; the budget is divided by
// it. In an or every part must have such an equation, and the parts are enumerated only when the mean weight
// is at most the budget (which is then divided by the mean). Sets *changed when it enumerated.
ExprNode* ExprReduceForVar(ExprNode* tree, double* budget, int16_t v, bool* changed);

// Bounds from the relations v < c, v <= c, c < v and c <= v with c constant (the tree, or the parts of a
// conjunction from the last): the hull of c narrows bounds[1] (v on the left) or bounds[0] (v on the right).
// A <= relation whose c is one exact point is then fully held by the bounds and removed (a whole-tree
// relation becomes 0 = 0, so *holder may change); strict relations and inexact ones stay. True at the first
// relation that narrowed a bound.
bool ExprFindVarBound(ExprNode** holder, int16_t v, double bounds[2]);

// True when the tree is explicit in a as a function of b: every part of its ands and ors is a relation with
// a alone on one side and only b on the other, or with only b on both sides.
bool ExprIsExplicitFor(const ExprNode* tree, int16_t a, int16_t b);

// True when only the integer values of v matter in the tree: every occurrence of v is the operand of floor
// or evenf (a variable that does not occur passes). Such a variable can be searched over integers alone.
bool ExprVarIsFinite(const ExprNode* tree, int16_t v);
