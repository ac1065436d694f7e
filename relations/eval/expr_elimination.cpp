#include "relations/eval/expr_elimination.h"

#include "relations/expr/expr_canonical.h"
#include "relations/eval/expr_eval_const.h"
#include "relations/expr/expr_node.h"
#include "relations/expr/expr_stack.h"
#include "relations/interval/interval_set.h"

namespace {

bool IsConjunction(const ExprNode* node) { return ExprIsOp(node, OpAnd); }

bool IsRelation(uint16_t op) { return op == OpEqual || op == OpLess || op == OpLessEqual; }

// Removes part i of a conjunction. A binary and left with one part becomes a flattened one, which may hold
// any number of parts.
ExprNode* DetachPart(ExprNode* conjunction, int32_t i) {
  conjunction->kind = ExprKindNary;
  return ExprDetachChild(conjunction, i);
}

// The other side of a relation part with v alone on one side (left tried first) and v nowhere on the other.
ExprNode* LoneVarOtherSide(ExprNode* part, int16_t v) {
  if (!part || part->childCount != 2) return nullptr;
  for (int32_t side = 0; side < 2; ++side) {
    ExprNode* other = part->children[1 - side];
    if (ExprIsVar(part->children[side], v) && other && ExprCountVar(other, v) == 0) return other;
  }
  return nullptr;
}

struct Contexts {
  bool underNot = false;
  bool underOr = false;
};

// Where v occurs in the parts other than skip: below a not, below an or.
Contexts FindContexts(const ExprNode* conjunction, int32_t skip, int16_t v) {
  struct Item {
    const ExprNode* node;
    bool underNot;
    bool underOr;
  };
  Contexts found;
  ExprStack<Item> pending;
  for (int32_t i = 0; i < conjunction->childCount; ++i)
    if (i != skip && conjunction->children[i]) pending.Push({conjunction->children[i], false, false});
  while (!pending.Empty()) {
    Item item = pending.Pop();
    if (ExprIsVar(item.node, v)) {
      found.underNot = found.underNot || item.underNot;
      found.underOr = found.underOr || item.underOr;
    }
    bool underNot = item.underNot || ExprIsOp(item.node, OpNot);
    bool underOr = item.underOr || ExprIsOp(item.node, OpOr);
    for (int32_t i = 0; i < item.node->childCount; ++i)
      if (item.node->children[i]) pending.Push({item.node->children[i], underNot, underOr});
  }
  return found;
}

// Defined at every point: over the whole line the value has pieces, all certain.
bool IsTotal(const ExprNode* e) {
  IntervalSet* value = ExprEvalConst(e);
  double hull[2];
  bool total = value->count > 0 && !IntervalSetHull(value, hull);
  IntervalSetDelete(value);
  return total;
}

// v = E may replace v by E when the conjunction holds exactly where some v does. A single-valued E may
// replace every occurrence, a many-valued E a single one. Below a not, or beside an alternative of an or,
// a place where E has no value no longer makes the conjunction false, so there E must be defined everywhere,
// and below a not also single-valued (not of a set of values is not the set of nots).
bool MayReplace(const ExprNode* conjunction, int32_t part, int32_t count, const ExprNode* e, int16_t v) {
  bool single = ExprIsSingleValued(e);
  if (count != 2 && !single) return false;
  Contexts contexts = FindContexts(conjunction, part, v);
  if (contexts.underNot && !single) return false;
  return !(contexts.underNot || contexts.underOr) || IsTotal(e);
}

// Offers fn(i, part, other, count) each part v = other of the conjunction (v alone on one side), the last part
// first, until fn answers true; count is how often v occurs in the conjunction. Nothing when v occurs at most
// once. True when fn answered true.
template <typename Fn>
bool FindLoneVarEquation(ExprNode* conjunction, int16_t v, Fn fn) {
  int32_t count = ExprCountVar(conjunction, v);
  if (count <= 1) return false;
  for (int32_t i = conjunction->childCount - 1; i >= 0; --i) {
    ExprNode* part = conjunction->children[i];
    if (!ExprIsOp(part, OpEqual)) continue;
    ExprNode* other = LoneVarOtherSide(part, v);
    if (other && fn(i, part, other, count)) return true;
  }
  return false;
}

bool EliminateInConjunction(ExprNode* conjunction, int16_t v) {
  return FindLoneVarEquation(conjunction, v, [&](int32_t i, ExprNode* part, ExprNode* other, int32_t count) {
    if (!MayReplace(conjunction, i, count, other, v)) return false;
    DetachPart(conjunction, i);
    for (int32_t j = 0; j < conjunction->childCount; ++j)
      conjunction->children[j] = ExprSubstVar(conjunction->children[j], v, other);
    ExprFree(part);
    return true;
  });
}

bool Eliminate(ExprNode* tree, int16_t v) {
  if (IsConjunction(tree)) return EliminateInConjunction(tree, v);
  if (!ExprIsOp(tree, OpOr)) return false;
  for (int32_t i = tree->childCount - 1; i >= 0; --i)
    if (Eliminate(tree->children[i], v)) return true;
  return false;
}

// ---- Enumeration ----------------------------------------------------------------------------------------

struct Enumeration {
  int32_t part;
  RealList* values;
  int32_t weight;
};

// The last part v = E of a conjunction whose E is a finite set of certain points.
bool FindEnumeration(ExprNode* conjunction, int16_t v, Enumeration* out) {
  if (!IsConjunction(conjunction)) return false;
  return FindLoneVarEquation(conjunction, v, [&](int32_t i, ExprNode*, ExprNode* other, int32_t count) {
    IntervalSet* value = ExprEvalConst(other);
    RealList* values = IntervalSetPoints(value);
    IntervalSetDelete(value);
    if (!values) return false;
    *out = {i, values, count - 1};
    return true;
  });
}

// The copies follow the order of the value's pieces (the list holds them in reverse).
ExprNode* Enumerate(ExprNode* conjunction, int16_t v, const Enumeration& e) {
  ExprFree(DetachPart(conjunction, e.part));
  uint16_t n = e.values->count;
  ExprNode* result = nullptr;
  if (n == 1) {
    ExprNode* value = ExprNewConst(e.values->values[0]);
    result = ExprSubstVar(conjunction, v, value);
    ExprFree(value);
  } else {
    result = ExprNewNary(OpOr, n);
    for (uint16_t k = 0; k < n; ++k) {
      ExprNode* value = ExprNewConst(e.values->values[n - 1 - k]);
      result->children[k] = ExprSubstVar(ExprCopy(conjunction), v, value);
      ExprFree(value);
    }
    ExprFree(conjunction);
  }
  RealListFree(e.values);
  return result;
}

ExprNode* ReduceOr(ExprNode* tree, double* budget, int16_t v, bool* changed) {
  ExprStack<Enumeration> found;
  double total = 0;
  bool all = tree->childCount > 0;
  for (int32_t i = 0; i < tree->childCount && all; ++i) {
    Enumeration e{};
    all = FindEnumeration(tree->children[i], v, &e);
    if (!all) break;
    found.Push(e);
    total += e.weight;
  }
  double mean = all ? total / tree->childCount : 0;
  if (!all || mean > *budget) {
    while (!found.Empty()) RealListFree(found.Pop().values);
    return tree;
  }
  for (int32_t i = 0; i < tree->childCount; ++i) tree->children[i] = Enumerate(tree->children[i], v, found.At(i));
  *budget /= mean;
  *changed = true;
  return tree;
}

// ---- Bounds ---------------------------------------------------------------------------------------------

// One relation v < c, v <= c, c < v or c <= v; true when it narrowed bounds. *remove when it is a <=
// relation whose c is one exact point: the bounds then hold all of it.
bool BoundFromRelation(const ExprNode* relation, int16_t v, double bounds[2], bool* remove) {
  *remove = false;
  bool lessEqual = ExprIsOpFixed(relation, OpLessEqual);
  if ((!lessEqual && !ExprIsOpFixed(relation, OpLess)) || relation->childCount != 2) return false;
  const ExprNode* left = relation->children[0];
  const ExprNode* right = relation->children[1];
  int end = 0;  // 1: an upper bound (v on the left), 0: a lower bound
  const ExprNode* side = nullptr;
  if (ExprIsVar(left, v) && right && ExprIsConstant(right)) {
    end = 1;
    side = right;
  } else if (ExprIsVar(right, v) && left && ExprIsConstant(left)) {
    side = left;
  } else {
    return false;
  }
  IntervalSet* value = ExprEvalConst(side);
  if (value->count == 0) {
    IntervalSetDelete(value);
    return false;
  }
  double hull[2];
  bool uncertain = IntervalSetHull(value, hull);
  IntervalSetDelete(value);
  double bound = hull[end];
  bool narrower = end == 1 ? bound < bounds[1] : bound > bounds[0];
  if (narrower) bounds[end] = bound;
  *remove = lessEqual && !uncertain && hull[0] == hull[1];
  return narrower;
}

// A conjunction's last part is replaced by 0 = 0 rather than removed, so a conjunction never ends empty.
void RemovePart(ExprNode* conjunction, int32_t i) {
  if (conjunction->childCount > 1) {
    ExprFree(DetachPart(conjunction, i));
    return;
  }
  ExprFree(conjunction->children[i]);
  conjunction->children[i] = ExprNewConstEquation();
}

// ---- Explicit form --------------------------------------------------------------------------------------

// Every variable is b, and no relation, and or or occurs.
bool DependsOnlyOn(const ExprNode* node, int16_t b) {
  if (!node) return false;
  ExprStack<const ExprNode*> pending;
  pending.Push(node);
  while (!pending.Empty()) {
    const ExprNode* n = pending.Pop();
    if (!n) return false;
    if (n->kind == ExprKindVariable && n->variable != b) return false;
    if (n->kind == ExprKindOperator || n->kind == ExprKindNary) {
      uint16_t op = n->op.id;
      if (IsRelation(op) || op == OpAnd || op == OpOr) return false;
    }
    for (int32_t i = 0; i < n->childCount; ++i) pending.Push(n->children[i]);
  }
  return true;
}

bool RelationIsExplicit(const ExprNode* node, int16_t a, int16_t b) {
  if (!node || node->kind != ExprKindOperator || !IsRelation(node->op.id) || node->childCount != 2) return false;
  const ExprNode* left = node->children[0];
  const ExprNode* right = node->children[1];
  if (ExprIsVar(left, a) && DependsOnlyOn(right, b)) return true;
  if (ExprIsVar(right, a) && DependsOnlyOn(left, b)) return true;
  return DependsOnlyOn(left, b) && DependsOnlyOn(right, b);
}

}  // namespace

bool ExprEliminateEqualities(ExprNode* tree, int16_t v) {
  if (!tree || ExprDepthExceeds(tree, ExprRewriteDepthLimit)) return false;
  return Eliminate(tree, v);
}

ExprNode* ExprReduceForVar(ExprNode* tree, double* budget, int16_t v, bool* changed) {
  if (!tree || ExprDepthExceeds(tree, ExprRewriteDepthLimit)) return tree;
  if (ExprIsOp(tree, OpOr)) return ReduceOr(tree, budget, v, changed);
  Enumeration e{};
  if (!FindEnumeration(tree, v, &e)) return tree;
  *budget /= e.weight;
  *changed = true;
  return Enumerate(tree, v, e);
}

bool ExprFindVarBound(ExprNode** holder, int16_t v, double bounds[2]) {
  ExprNode* tree = *holder;
  if (!tree) return false;
  bool remove = false;
  if (!IsConjunction(tree)) {
    bool narrowed = BoundFromRelation(tree, v, bounds, &remove);
    if (remove) {
      ExprFree(tree);
      *holder = ExprNewConstEquation();
    }
    return narrowed;
  }
  for (int32_t i = tree->childCount - 1; i >= 0; --i) {
    bool narrowed = BoundFromRelation(tree->children[i], v, bounds, &remove);
    if (remove) RemovePart(tree, i);
    if (narrowed) return true;
  }
  return false;
}

bool ExprIsExplicitFor(const ExprNode* tree, int16_t a, int16_t b) {
  if (!tree) return false;
  ExprStack<const ExprNode*> pending;
  pending.Push(tree);
  while (!pending.Empty()) {
    const ExprNode* node = pending.Pop();
    if (ExprIsOp(node, OpAnd) || ExprIsOp(node, OpOr)) {
      if (node->childCount == 0) return false;
      for (int32_t i = 0; i < node->childCount; ++i) pending.Push(node->children[i]);
    } else if (!RelationIsExplicit(node, a, b)) {
      return false;
    }
  }
  return true;
}

bool ExprVarIsFinite(const ExprNode* tree, int16_t v) {
  if (!tree) return true;
  ExprStack<const ExprNode*> pending;
  pending.Push(tree);
  while (!pending.Empty()) {
    const ExprNode* node = pending.Pop();
    if (ExprIsVar(node, v)) return false;
    bool step = (ExprIsOp(node, OpFloor) || ExprIsOp(node, OpEvenf)) && node->childCount == 1;
    for (int32_t i = 0; i < node->childCount; ++i) {
      const ExprNode* child = node->children[i];
      if (!child || (step && child->kind == ExprKindVariable)) continue;
      pending.Push(child);
    }
  }
  return true;
}
