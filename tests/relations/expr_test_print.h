// Readable one-line forms of expression trees for test messages: (op ...) for an operator's own node,
// [op ...] for a flattened node, letters for variables (v<id> past the letters), shortest decimals for
// constants and _ for a missing child.
#pragma once
#include <charconv>
#include <string>

#include "relations/expr/expr_node.h"

namespace expr_test {

// Returns null for an operator without a symbol here; AppendTree then writes "op" and the numeric
// id, so the tree still prints.
inline const char* OpName(uint16_t op) {
  switch (op) {
    case OpEqual: return "=";
    case OpLess: return "<";
    case OpLessEqual: return "<=";
    case OpNot: return "not";
    case OpAdd: return "+";
    case OpSubtract: return "-";
    case OpMultiply: return "*";
    case OpDivide: return "/";
    case OpNegate: return "neg";
    case OpPower: return "^";
    case OpFactorial: return "!";
    case OpInterval: return "interval";
    case OpAbs: return "abs";
    case OpOr: return "or";
    case OpValueIf: return "if";
    case OpSin: return "sin";
    case OpFloor: return "floor";
    case OpCeil: return "ceil";
    case OpAnd: return "and";
    case OpMin: return "min";
    case OpMax: return "max";
    case OpSgn: return "sgn";
    case OpEvenf: return "evenf";
    case OpSimplifyMark: return "mark";
    case OpGcd: return "gcd";
    case OpLcm: return "lcm";
    case OpKthLargest: return "kth";
    default: return nullptr;
  }
}

// Walks the tree depth first and appends to one shared string, so each call adds its text right
// after that of its parent and earlier siblings.
inline void AppendTree(const ExprNode* node, std::string* out) {
  if (!node) {
    *out += '_';
    return;
  }
  switch (node->kind) {
    case ExprKindConstant: {
      char buffer[32];
      // The shortest form of a double needs at most 24 characters, so the buffer suffices and the
      // error code is not read. to_chars writes no terminating zero, hence the append up to
      // result.ptr.
      auto result = std::to_chars(buffer, buffer + sizeof buffer, node->value);
      out->append(buffer, result.ptr);
      return;
    }
    case ExprKindVariable:
      // Capitals are printed by number too: 'A' has the value 65 and gives v65.
      if (node->variable >= 'a' && node->variable <= 'z') {
        *out += static_cast<char>(node->variable);
      } else {
        *out += "v" + std::to_string(node->variable);
      }
      return;
    case ExprKindOperator:
    case ExprKindNary: {
      // The bracket shape is the sole difference in the text: 1 + x is (+ 1 x) as an operator node
      // and [+ 1 x] as a flattened one.
      bool flat = node->kind == ExprKindNary;
      *out += flat ? '[' : '(';
      const char* name = OpName(node->op.id);
      *out += name ? std::string(name) : "op" + std::to_string(node->op.id);
      for (int32_t i = 0; i < node->childCount; ++i) {
        *out += ' ';
        AppendTree(node->children[i], out);
      }
      *out += flat ? ']' : ')';
      return;
    }
    default:
      *out += "item" + std::to_string(node->item);
  }
}

inline std::string TreeText(const ExprNode* node) {
  std::string out;
  AppendTree(node, &out);
  return out;
}

}  // namespace expr_test
