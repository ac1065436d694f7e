/*
 * Turns a copy of a relation into a simplified tree and classifies it as implicit or explicit in
 * one view variable. The copy passes through expansion, elimination by equations, budgeted
 * reduction and bound collection, in that order, and a null tree from one stage skips the rest.
 * The last three stages work on the non-view variables and repeat until a round changes nothing;
 * each round lists the variables afresh, since the one before may have rewritten the tree.
 */
#include "graphing/task_prepare.h"

#include <algorithm>

#include "graphing/param_range.h"
#include "platform/memory/memory.h"
#include "relations/expr/defined_functions.h"
#include "relations/expr/expr_canonical.h"
#include "relations/eval/expr_elimination.h"
#include "relations/expr/expr_expand.h"
#include "relations/expr/expr_node.h"
#include "relations/eval/variable_list.h"

namespace {

enum TaskFormValue : uint16_t { kFormImplicit = 0, kFormXOfY = 1, kFormYOfX = 2 };

// A variable at two leaves is tallied twice; a null subtree adds nothing.
void Tally(const ExprNode* node, VariableList* list) {
  if (!node) return;
  if (node->kind == ExprKindVariable) {
    VarListTally(list, node->variable);
    return;
  }
  for (int32_t i = 0; i < node->childCount; ++i) Tally(node->children[i], list);
}

bool IsViewVariable(int16_t v, const int16_t view[2]) { return v == view[0] || v == view[1]; }

// Canonical form, then elimination by equations of every non-view variable, until nothing changes.
ExprNode* EliminateRounds(ExprNode* tree, const int16_t view[2]) {
  for (;;) {
    tree = ExprCanonicalize(tree);
    if (!tree) return nullptr;
    VariableList* vars = ExprVariables(tree);
    bool changed = false;
    for (uint16_t i = 0; i < vars->count; ++i) {
      int16_t v = vars->entries[i].id;
      if (!IsViewVariable(v, view) && ExprEliminateEqualities(tree, v)) changed = true;
    }
    VarListFree(vars);
    if (!changed) return tree;
  }
}

// One budget serves all variables and rounds and is not reset between them: from 64, three
// reductions leave at most 8, whichever variables they were for.
ExprNode* ReduceRounds(ExprNode* tree, const int16_t view[2]) {
  double budget = ExprReductionBudget;
  for (;;) {
    tree = ExprCanonicalize(tree);
    if (!tree) return nullptr;
    VariableList* vars = ExprVariables(tree);
    bool changed = false;
    // A null tree ends the loop early, yet the list is still freed before the null return.
    for (uint16_t i = 0; i < vars->count && tree; ++i) {
      int16_t v = vars->entries[i].id;
      if (IsViewVariable(v, view)) continue;
      bool reduced = false;
      double before = budget;
      tree = ExprReduceForVar(tree, &budget, v, &reduced);
      // Every enumeration step spends the budget: one of weight 1, which the division leaves as it was, still
      // doubles the tree, so each step at least halves it.
      if (reduced) budget = std::min(budget, before / 2);
      changed = changed || reduced;
    }
    VarListFree(vars);
    if (!tree) return nullptr;
    if (!changed) return tree;
  }
}

}  // namespace

// The caller owns the list and releases it with VarListFree.
VariableList* ExprVariables(const ExprNode* tree) {
  auto* list = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  *list = VariableList{};
  Tally(tree, list);
  return list;
}

// Definitions are expanded first, so that the substitution also reaches what their bodies bring
// in.
ExprNode* ExprExpandAndSubst(ExprNode* tree) {
  tree = ExprExpandDefinitions(tree, DefinedFunctions());
  return tree ? ExprSubstPiE(tree) : nullptr;
}

ExprNode* ParamBoundsCollect(ExprNode* tree, const int16_t viewVariables[2], ParamRangeTable* table) {
  bool narrowed;
  do {
    narrowed = false;
    tree = ExprCanonicalize(tree);
    if (!tree) return nullptr;
    VariableList* vars = ExprVariables(tree);
    for (int32_t i = static_cast<int32_t>(vars->count) - 1; i >= 0; --i) {
      int16_t v = vars->entries[i].id;
      if (IsViewVariable(v, viewVariables)) continue;
      double range[2];
      // The search starts from the range the table already holds, so a later round builds on what
      // earlier ones stored.
      ParamRangeLookup(table, static_cast<uint16_t>(v), range);
      if (ExprFindVarBound(&tree, v, range)) {
        ParamRangeStore(table, static_cast<uint16_t>(v), range);
        narrowed = true;
      }
    }
    VarListFree(vars);
  } while (narrowed);
  return ExprCanonicalize(tree);
}

ExprNode* PrepareRelationTree(const ExprNode* relation, int16_t xVar, int16_t yVar, ParamRangeTable* table,
                              uint16_t* form) {
  const int16_t view[2] = {xVar, yVar};
  *form = kFormImplicit;
  ExprNode* tree = ExprExpandAndSubst(ExprCopy(relation));
  if (tree) tree = EliminateRounds(tree, view);
  if (tree) tree = ReduceRounds(tree, view);
  if (tree) tree = ParamBoundsCollect(tree, view, table);
  // A null or constant tree keeps kFormImplicit; one that is explicit both ways takes kFormXOfY,
  // since that test comes first.
  if (!tree || ExprIsConstant(tree)) return tree;
  if (ExprIsExplicitFor(tree, xVar, yVar)) {
    *form = kFormXOfY;
  } else if (ExprIsExplicitFor(tree, yVar, xVar)) {
    *form = kFormYOfX;
  }
  return tree;
}
