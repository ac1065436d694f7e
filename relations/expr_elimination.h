// Elimination of the variables a graph does not show, one step at a time (the graph task repeats them): a
// variable fixed by an equation is substituted away, and the explicit-form and integer tests. Each step keeps
// the set of points where the relation holds for some value of the eliminated variable. Trees deeper than
// ExprRewriteDepthLimit are refused: the steps report that nothing was done.
#pragma once
#include <cstdint>

struct ExprNode;

// In a conjunction, the last part v = E (v alone on the left, else on the right; E free of v) is removed and
// every v of the conjunction replaced by E, when v occurs more than once there and E is single-valued or v
// occurs only twice. In an or, the parts are tried from the last. True when an equation was used; the tree is
// changed in place (its root stays).
bool ExprEliminateEqualities(ExprNode* tree, int16_t v);

// True when the tree is explicit in a as a function of b: every part of its ands and ors is a relation with
// a alone on one side and only b on the other, or with only b on both sides.
bool ExprIsExplicitFor(const ExprNode* tree, int16_t a, int16_t b);

// True when only the integer values of v matter in the tree: every occurrence of v is the operand of floor
// or evenf (a variable that does not occur passes). Such a variable can be searched over integers alone.
bool ExprVarIsFinite(const ExprNode* tree, int16_t v);
