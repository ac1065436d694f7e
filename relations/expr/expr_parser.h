// The expression parser: turns the structure tree of an equation field into an expression tree (relation
// chains, sums, products, signs, powers, postfix units, numbers, letters, calls, brackets, intervals, braces,
// fractions and roots). A structure with a piece missing, of an unknown kind or nested deeper than
// ExprParseMaxDepth gives null as a whole, never a tree with holes. Decimals a double cannot hold become the
// interval that encloses them; pi and e stay the variables 240 and 101 until ExprSubstPiE.
#pragma once
#include <cstdint>

#include "relations/field/eq_node.h"

struct ExprNode;

// Deepest structure the parser follows: every structure an equation field builds is within it.
constexpr uint32_t ExprParseMaxDepth = EqMaxDepth + EqMarkDepthSlack;

// The tree of a relation structure, or null. *bracketFlag non-zero makes one-field square brackets the
// simplification mark; zero lets them only group.
ExprNode* ParseRelationTree(const EqRelationNode* root, const uint8_t* bracketFlag);

// The tree of a key text replayed into a scratch relation field (escapes skipped, the whole text typed
// whatever caret moves it holds), parsed with a zero bracket flag; null when it gives no relation.
ExprNode* ParseKeyText(const char* text);
// The same, but null unless every key was taken and the field is complete.
ExprNode* ParseKeyTextComplete(const char* text);

// ParseKeyText with one-field square brackets read as the simplification mark (custom tick formulas).
ExprNode* ParseKeyTextMarked(const char* text);

// The Math preference "Use extra wide relations and intervals": on, round brackets of an interval leave its
// ends closed. Off at start; the preferences set it.
void ParseSetExtraWide(bool on);
