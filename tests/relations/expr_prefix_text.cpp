/*
 * Turns an expression tree into nested text by recursion: constants and variables end a branch,
 * while an operator or flattened node writes its name and then its children in parentheses. The
 * name comes from a fixed list indexed by operator id, then from the function name table, and
 * failing both is "f" with the id.
 */
#include "tests/relations/expr_prefix_text.h"

#include <cstdio>

#include "relations/expr/expr_node.h"
#include "relations/field/function_names.h"
#include "relations/field/keyword_table.h"
#include "relations/operator_table.h"

namespace {

const char* OperatorName(uint16_t op) {
  // The position in this list is the operator id, so a new operator needs its name at the matching
  // place or the later ones shift.
  static const char* const kNames[OperatorCount] = {
      "none", "end", "eq", "lt", "le", "not", "add", "sub", "ArcTan", "mul", "div", "neg", "pm", "pow", "fact",
      "ival", "abs", "or", "if", "root", "sin", "cos", "log", "floor", "ceil", "and", "Arctan", "min", "max",
      "stage", "store", "sgn", "evenf", "mark", "inter", "openlo", "openhi", "mod", "gcd", "lcm", "kth", "int",
      "eqwrap", "altwrap", "slot"};
  return op < OperatorCount ? kNames[op] : nullptr;
}

std::string Name(const ExprNode* node) {
  if (const char* name = OperatorName(node->op.id)) return name;
  const KeywordTable* names = FunctionNameTable();
  const char* name = names ? KeywordTableNameOf(names, node->op.id) : nullptr;
  return name ? name : "f" + std::to_string(node->op.id);
}

}  // namespace

std::string ExprPrefixText(const ExprNode* node) {
  if (!node) return "null";
  char buffer[40];
  switch (node->kind) {
    case ExprKindConstant:
      // 17 significant digits tell any two doubles apart, so 0.1 prints as 0.10000000000000001.
      std::snprintf(buffer, sizeof buffer, "%.17g", node->value);
      return buffer;
    case ExprKindVariable: {
      int16_t id = node->variable;
      if ((id >= 'a' && id <= 'z') || (id >= 'A' && id <= 'Z')) return std::string(1, static_cast<char>(id));
      if (id == ExprVarPi) return "pi";
      return "v" + std::to_string(id);
    }
    case ExprKindOperator:
    case ExprKindNary: {
      std::string text = Name(node) + (node->kind == ExprKindNary ? ".n(" : "(");
      // A null child still takes its place as "null", which keeps the positions of its siblings
      // readable.
      for (int32_t i = 0; i < node->childCount; ++i) text += (i ? "," : "") + ExprPrefixText(node->children[i]);
      return text + ")";
    }
    default: return "?";
  }
}
