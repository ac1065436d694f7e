#include "relations/expr/expr_expand.h"

#include <cstdint>

#include "relations/expr/defined_functions.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_stack.h"
#include "relations/operator_table.h"

namespace {

struct Expander {
  const DefinedFunctionTable* table;
  int32_t nextFresh;  // -1: the tree already uses the largest id
  uint64_t size;      // nodes in the tree as it stands
};

bool IsDefinedCall(const ExprNode* node) {
  return (node->kind == ExprKindOperator || node->kind == ExprKindNary) && node->op.id >= OperatorCount;
}

uint64_t NodeCount(const ExprNode* tree) {
  uint64_t count = 0;
  ExprStack<const ExprNode*> pending;
  if (tree) pending.Push(tree);
  while (!pending.Empty()) {
    const ExprNode* node = pending.Pop();
    ++count;
    for (int32_t i = 0; i < node->childCount; ++i)
      if (node->children[i]) pending.Push(node->children[i]);
  }
  return count;
}

// Size of the body once the arguments are put in: each use of a parameter becomes a whole argument.
uint64_t InstanceSize(const DefinedFunction* def, const ExprNode* call) {
  uint64_t argSize[DefinedMaxArity] = {};
  for (int16_t k = 0; k < def->arity; ++k) argSize[k] = NodeCount(call->children[k]);
  uint64_t size = 0;
  ExprStack<const ExprNode*> pending;
  pending.Push(def->body);
  while (!pending.Empty()) {
    const ExprNode* node = pending.Pop();
    if (node->kind == ExprKindVariable && node->variable >= 0 && node->variable < def->arity) {
      size += argSize[node->variable];
      continue;
    }
    ++size;
    for (int32_t i = 0; i < node->childCount; ++i)
      if (node->children[i]) pending.Push(node->children[i]);
  }
  return size;
}

// The body with the parameters and hidden variables replaced in one pass, so that an argument holding a
// variable with a parameter's id is never substituted again.
ExprNode* Instantiate(const DefinedFunction* def, const ExprNode* call, int32_t firstFresh) {
  ExprNode* body = ExprCopy(def->body);
  ExprStack<ExprNode**> pending;
  pending.Push(&body);
  while (!pending.Empty()) {
    ExprNode** slot = pending.Pop();
    ExprNode* node = *slot;
    if (!node) continue;
    if (node->kind == ExprKindVariable) {
      int16_t id = node->variable;
      if (id >= 0 && id < def->arity) {
        *slot = ExprCopy(call->children[id]);
        ExprFreeNode(node);
      } else if (id >= DefinedHiddenVarBase && id < DefinedHiddenVarBase + def->hiddenCount) {
        node->variable = static_cast<int16_t>(firstFresh + (id - DefinedHiddenVarBase));
      }
      continue;
    }
    for (int32_t i = 0; i < node->childCount; ++i) pending.Push(&node->children[i]);
  }
  return body;
}

// The instance that replaces a call, or null when the call cannot be expanded.
ExprNode* Expand(Expander* x, const ExprNode* call, uint32_t nesting) {
  const DefinedFunction* def = x->table ? DefinedFunctionGet(x->table, call->op.id) : nullptr;
  if (!def || !def->body || def->arity < 0 || def->arity > DefinedMaxArity || call->childCount != def->arity ||
      nesting >= ExprExpandMaxNesting)
    return nullptr;
  for (int32_t i = 0; i < call->childCount; ++i)
    if (!call->children[i]) return nullptr;
  uint64_t size = x->size - NodeCount(call) + InstanceSize(def, call);
  if (size > ExprExpandNodeLimit) return nullptr;
  int32_t firstFresh = x->nextFresh;
  if (def->hiddenCount > 0) {
    if (firstFresh < 0 || firstFresh + def->hiddenCount - 1 > INT16_MAX) return nullptr;
    x->nextFresh += def->hiddenCount;
  }
  x->size = size;
  return Instantiate(def, call, firstFresh);
}

struct Frame {
  ExprNode** slot;
  uint32_t nesting;  // how many expansions made the node
  bool childrenDone;
};

}  // namespace

ExprNode* ExprExpandDefinitions(ExprNode* tree, const DefinedFunctionTable* table) {
  if (!tree) return nullptr;
  Expander x{table, ExprFreshVarId(tree), NodeCount(tree)};
  if (x.size > ExprExpandNodeLimit) {
    ExprFree(tree);
    return nullptr;
  }
  ExprNode* root = tree;
  // Arguments are expanded before the call that holds them, so the copies of an argument share its hidden
  // variables: a function of a multi-valued argument takes one of its values, not a different one per use.
  ExprStack<Frame> pending;
  pending.Push({&root, 0, false});
  while (!pending.Empty()) {
    Frame frame = pending.Top();
    ExprNode* node = *frame.slot;
    if (!node) {
      pending.Pop();
      continue;
    }
    if (!frame.childrenDone) {
      pending.Top().childrenDone = true;
      for (int32_t i = 0; i < node->childCount; ++i) pending.Push({&node->children[i], frame.nesting, false});
      continue;
    }
    pending.Pop();
    if (!IsDefinedCall(node)) continue;
    ExprNode* instance = Expand(&x, node, frame.nesting);
    if (!instance) {
      ExprFree(root);
      return nullptr;
    }
    ExprFree(node);
    *frame.slot = instance;
    pending.Push({frame.slot, frame.nesting + 1, false});  // calls in the body are expanded in turn
  }
  return root;
}
