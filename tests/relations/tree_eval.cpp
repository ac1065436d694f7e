/*
 * Evaluates an expression tree recursively over interval pieces. TreeEvaluate copies the bindings
 * into an Evaluator, whose Eval handles leaves and passes operator nodes to Operator, which calls
 * Eval again for the children. Arithmetic goes through the interval rules piece by piece, while
 * comparisons and logic yield a truth instead of pieces. Failures clear the shared ok flag and
 * evaluation carries on with what it has, so the result's pieces mean something only when ok is
 * true.
 */
#include "tests/relations/tree_eval.h"

#include <vector>

#include "relations/expr/expr_node.h"
#include "relations/interval/interval_rules.h"
#include "relations/operator_table.h"

namespace {

// Either a truth, with logical set and the two flags in use, or a set of pieces. No pieces and
// logical false means the value is undefined everywhere in the ranges.
struct Value {
  bool logical = false;
  bool possible = false;
  bool certain = false;
  std::vector<IntervalPiece> pieces;
};

struct Evaluator {
  std::vector<TreeEvalBinding> bindings;
  bool ok = true;

  Value Eval(const ExprNode* node) {
    Value v;
    if (!node) {
      ok = false;
      return v;
    }
    switch (node->kind) {
      case ExprKindConstant: v.pieces.push_back({node->value, node->value, 0}); return v;
      case ExprKindVariable:
        // The first binding with a matching id wins, so a later duplicate is ignored.
        for (const TreeEvalBinding& b : bindings)
          if (b.id == node->variable) {
            v.pieces.push_back({b.lo, b.hi, 0});
            return v;
          }
        ok = false;
        return v;
      case ExprKindOperator:
      case ExprKindNary: return Operator(node);
      default: ok = false; return v;
    }
  }

  // Takes over the set: the pieces are copied out before it is deleted, and the caller must not
  // use it afterwards.
  static std::vector<IntervalPiece> Collect(IntervalSet* set) {
    std::vector<IntervalPiece> pieces(set->pieces, set->pieces + set->count);
    IntervalSetDelete(set);
    return pieces;
  }

  std::vector<IntervalPiece> Unary(uint16_t op, const std::vector<IntervalPiece>& a) {
    IntervalSet* out = IntervalSetNew();
    for (const IntervalPiece& p : a)
      if (!IntervalApplyUnary(op, &p, out)) ok = false;
    return Collect(out);
  }

  // Applies the rule to every combination, so 2 pieces against 3 make 6 calls, and an empty
  // operand leaves the result empty without failing.
  std::vector<IntervalPiece> Pair(uint16_t op, const std::vector<IntervalPiece>& a,
                                  const std::vector<IntervalPiece>& b) {
    IntervalSet* out = IntervalSetNew();
    for (const IntervalPiece& p : a)
      for (const IntervalPiece& q : b)
        if (!IntervalApplyPair(op, &p, &q, out)) ok = false;
    return Collect(out);
  }

  // The first child is passed apart from the rest, so the node needs at least one child. The input
  // sets must live until the rule has run and are then deleted here.
  std::vector<IntervalPiece> Kth(const ExprNode* node) {
    std::vector<IntervalSet*> sets;
    for (int32_t i = 0; i < node->childCount; ++i) {
      IntervalSet* set = IntervalSetNew();
      for (const IntervalPiece& p : Eval(node->children[i]).pieces) IntervalSetPush(set, p.lo, p.hi, p.flags);
      sets.push_back(set);
    }
    IntervalSet* out = IntervalSetNew();
    IntervalKthLargestSets(sets[0], sets.data() + 1, static_cast<uint16_t>(sets.size() - 1), out);
    for (IntervalSet* set : sets) IntervalSetDelete(set);
    return Collect(out);
  }

  // Keeps the invariant that a certain truth is also possible.
  static Value Truth(bool possible, bool certain) {
    Value v;
    v.logical = true;
    v.possible = possible;
    v.certain = certain && possible;
    return v;
  }

  // One pair of pieces is enough to make the relation possible or certain, but uncertain pieces
  // never make it certain. For [1,2] < [3,4], 1 < 4 makes it possible and 2 < 3 certain; for [1,3]
  // < [2,4] only the first holds. An empty side gives neither.
  static Value Compare(uint16_t op, const Value& a, const Value& b) {
    bool possible = false, certain = false;
    for (const IntervalPiece& p : a.pieces)
      for (const IntervalPiece& q : b.pieces) {
        bool sure = !(p.flags & IntervalUncertain) && !(q.flags & IntervalUncertain);
        switch (op) {
          case OpLess:
            possible |= p.lo < q.hi;
            certain |= sure && p.hi < q.lo;
            break;
          case OpLessEqual:
            possible |= p.lo <= q.hi;
            certain |= sure && p.hi <= q.lo;
            break;
          // Equality is certain only between two identical points; overlapping ranges merely may
          // be equal.
          default:  // equal
            possible |= p.lo <= q.hi && q.lo <= p.hi;
            certain |= sure && p.lo == p.hi && q.lo == q.hi && p.lo == q.lo;
        }
      }
    return Truth(possible, certain);
  }

  Value Operator(const ExprNode* node) {
    uint16_t op = node->op.id;
    int32_t n = node->childCount;
    Value v;
    switch (op) {
      case OpEqual:
      case OpLess:
      case OpLessEqual: return Compare(op, Eval(node->children[0]), Eval(node->children[1]));
      case OpNot: {
        Value a = Eval(node->children[0]);
        // Negation swaps the roles: possible but not certain stays so, while an operand that is
        // not even possible becomes certain.
        return Truth(!a.certain, !a.possible);
      }
      case OpAnd: {
        bool possible = true, certain = true;
        // There is no early exit, so a failure in a later operand still clears ok.
        for (int32_t i = 0; i < n; ++i) {
          Value a = Eval(node->children[i]);
          possible &= a.possible;
          certain &= a.certain;
        }
        return Truth(possible, certain);
      }
      case OpOr: {
        Value a = Eval(node->children[0]);
        Value b = Eval(node->children[1]);
        // The first operand decides whether this is a logical or or a union of piecewise values. A
        // union just appends the second list, without merging or sorting.
        if (a.logical) return Truth(a.possible || b.possible, a.certain || b.certain);
        a.pieces.insert(a.pieces.end(), b.pieces.begin(), b.pieces.end());
        return a;
      }
      case OpValueIf: {
        Value c = Eval(node->children[0]);
        // The value is then undefined and its subtree is not evaluated, so an unbound variable in
        // there does not clear ok.
        if (!c.possible) return v;
        v = Eval(node->children[1]);
        if (!c.certain)
          for (IntervalPiece& p : v.pieces) p.flags |= IntervalUncertain;
        return v;
      }
      case OpKthLargest: v.pieces = Kth(node); return v;
      default: break;
    }
    if (n == 1) {
      v.pieces = Unary(op, Eval(node->children[0]).pieces);
      return v;
    }
    // Operators of two or more operands (min, max, gcd and lcm may have more) fold from the left.
    v.pieces = Eval(node->children[0]).pieces;
    // The running result is the left operand, so max(a, b, c) is computed as max(max(a, b), c).
    for (int32_t i = 1; i < n; ++i) v.pieces = Pair(op, v.pieces, Eval(node->children[i]).pieces);
    return v;
  }
};

}  // namespace

TreeEvalResult TreeEvaluate(const ExprNode* tree, const std::vector<TreeEvalBinding>& bindings) {
  Evaluator e;
  e.bindings = bindings;
  Value v = e.Eval(tree);
  // A tree whose value is a truth is reported as not ok, because the result has no place for the
  // two flags.
  return {e.ok && !v.logical, v.pieces};
}
