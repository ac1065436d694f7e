// Canonical form of expression trees: a sum becomes P - N over flattened adds, a product Num / Den over
// flattened multiplies, and nested or, and, min, max, gcd and lcm one flattened node each. The form keeps the
// value of the tree (a factor brought back up through two divisions keeps a non-zero guard, a many-valued one
// loses only its values 0) and is a fixed point: taking it again changes nothing. Trees deeper than
// ExprRewriteDepthLimit are refused and come back as they were.
#pragma once
#include <cstdint>

struct ExprNode;

// The deepest tree that the rewriting steps (canonical form, simplifier, elimination, constant evaluation)
// accept; they recurse over trees, and trees come from typed text and documents.
constexpr uint32_t ExprRewriteDepthLimit = 4096;

// Consumes the tree and returns the canonical tree.
ExprNode* ExprCanonicalize(ExprNode* tree);

// The canonical form of the tree's top chain only (the sum, product or flattened operator it heads, if any);
// the operands are left as they are. For rewriting that brings every operand to its form in turn.
ExprNode* ExprCanonicalizeTop(ExprNode* tree);

// In place: the operands of every flattened multiply are sorted, stably, constants first by ascending value,
// then variables by ascending id, then every other operand in its previous order.
void ExprSortNaryOperands(ExprNode* tree);
