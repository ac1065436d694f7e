// Small builders that keep tables of expression trees readable in the tests.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "relations/expr/expr_node.h"

namespace expr_test {

inline ExprNode* C(double v) { return ExprNewConst(v); }
// The id is narrowed to 16 bits, so it must fit int16_t; letters are passed as their character
// codes.
inline ExprNode* V(int id) { return ExprNewVar(static_cast<int16_t>(id)); }

// Stores the child pointers in list order without a bounds check. The node must already have a
// slot for each child, which Op and Nary ensure by creating it with the size of the same list.
inline ExprNode* Fill(ExprNode* node, std::initializer_list<ExprNode*> children) {
  int32_t i = 0;
  for (ExprNode* child : children) node->children[i++] = child;
  return node;
}

inline ExprNode* Op(uint16_t op, std::initializer_list<ExprNode*> children) {
  return Fill(ExprNewOp(op, static_cast<int32_t>(children.size())), children);
}

inline ExprNode* Nary(uint16_t op, std::initializer_list<ExprNode*> children) {
  return Fill(ExprNewNary(op, static_cast<int32_t>(children.size())), children);
}

inline ExprNode* OpX(uint16_t op, int16_t extra, std::initializer_list<ExprNode*> children) {
  ExprNode* node = Op(op, children);
  node->op.extra = extra;
  return node;
}

inline ExprNode* Add(ExprNode* a, ExprNode* b) { return Op(OpAdd, {a, b}); }
inline ExprNode* Sub(ExprNode* a, ExprNode* b) { return Op(OpSubtract, {a, b}); }
inline ExprNode* Mul(ExprNode* a, ExprNode* b) { return Op(OpMultiply, {a, b}); }
inline ExprNode* Div(ExprNode* a, ExprNode* b) { return Op(OpDivide, {a, b}); }
inline ExprNode* Pow(ExprNode* a, ExprNode* b) { return Op(OpPower, {a, b}); }
inline ExprNode* Neg(ExprNode* a) { return Op(OpNegate, {a}); }

// Deletes a tree at the end of a scope.
struct TreeHolder {
  // The holder frees this pointer in its destructor, so the tree must not be freed elsewhere, and
  // a holder must not be copied.
  ExprNode* tree;
  ~TreeHolder() { ExprFree(tree); }
};

}  // namespace expr_test
