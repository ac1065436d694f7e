/*
 * Creates, copies, compares, rewrites and frees expression trees. Nodes come from one shared pool
 * made on first use, while their child arrays are separate heap blocks, so releasing a node means
 * giving back both. Builders take over the operands they are given, and substitution copies its
 * replacement, so a node has one parent and can be freed once. Walks over whole trees keep an
 * explicit stack instead of recursing, which keeps deep trees from exhausting the call stack, and
 * they accept null children.
 */
#include "relations/expr/expr_node.h"

#include <cstring>

#include "platform/memory/block_pool.h"
#include "platform/memory/memory.h"
#include "relations/interval/math_constants.h"
#include "relations/expr/expr_stack.h"

namespace {

// Shared by all trees; a node must go back through ExprFreeNode, not MemFree.
BlockPool* gNodePool = nullptr;

ExprNode* NewNode(uint16_t kind) {
  ExprPoolInit();
  ExprNode* node = static_cast<ExprNode*>(BlockPoolTake(gNodePool));
  node->kind = kind;
  node->childCount = 0;
  node->children = nullptr;
  // The payload members differ in size, so clearing all of it leaves no leftover pool bytes for
  // the whole-payload comparison in SameNode to trip over.
  std::memset(node->payload, 0, sizeof node->payload);
  return node;
}

bool CountFits(int32_t n) { return n >= 0 && n <= ExprMaxChildren; }

ExprNode** NewChildArray(int32_t n) {
  if (n == 0) return nullptr;
  auto** children = static_cast<ExprNode**>(MemAlloc(static_cast<int32_t>(n * sizeof(ExprNode*))));
  // Null slots let a partly filled node be walked, copied or freed at any moment.
  for (int32_t i = 0; i < n; ++i) children[i] = nullptr;
  return children;
}

ExprNode* NewOperator(uint16_t kind, uint16_t op, int16_t extra, int32_t n) {
  // Refused before a node is taken from the pool, so there is nothing to release; ExprNewOp and
  // the n-ary builders hand this null on to their callers.
  if (!CountFits(n)) return nullptr;
  ExprNode* node = NewNode(kind);
  node->op.id = op;
  node->op.extra = extra;
  node->childCount = static_cast<int16_t>(n);
  node->children = NewChildArray(n);
  return node;
}

bool IsOperatorKind(const ExprNode* node) {
  return node->kind == ExprKindOperator || node->kind == ExprKindNary;
}

// The node alone: kind, count, payload, and a child array of nulls for the caller to fill.
ExprNode* CopyShallow(const ExprNode* node) {
  ExprNode* copy = NewNode(node->kind);
  std::memcpy(copy->payload, node->payload, sizeof copy->payload);
  copy->childCount = node->childCount;
  copy->children = NewChildArray(node->childCount);
  return copy;
}

// Only the payload member of the node's kind counts: a node turned into another kind in place may keep stale
// bytes past it.
bool SameNode(const ExprNode* a, const ExprNode* b) {
  if (a->kind != b->kind || a->childCount != b->childCount) return false;
  switch (a->kind) {
    case ExprKindConstant:
      // Compares bits, not numbers: 0.0 and -0.0 count as different, and a NaN equals another with
      // the same bits. ExprIsConstValue compares numerically instead.
      return std::memcmp(&a->value, &b->value, sizeof a->value) == 0;
    case ExprKindOperator:
    case ExprKindNary:
      return a->op.id == b->op.id && a->op.extra == b->op.extra;
    case ExprKindVariable:
      return a->variable == b->variable;
    case ExprKindItem:
      return a->item == b->item;
    default:
      return std::memcmp(a->payload, b->payload, sizeof a->payload) == 0;
  }
}

// Calls visit(node) for every node in the tree, parents before children; stops when visit answers false.
template <typename Visit>
bool ExprVisitAll(const ExprNode* root, Visit visit) {
  // A null tree passes every test, so ExprIsConstant and ExprIsSingleValued answer true for it.
  if (!root) return true;
  ExprStack<const ExprNode*> pending;
  pending.Push(root);
  while (!pending.Empty()) {
    const ExprNode* node = pending.Pop();
    if (!visit(node)) return false;
    // Pushed last to first, so that the children are visited left to right.
    for (int32_t i = node->childCount - 1; i >= 0; --i)
      if (node->children[i]) pending.Push(node->children[i]);
  }
  return true;
}

}  // namespace

void ExprPoolInit() {
  if (!gNodePool) gNodePool = BlockPoolNew(32, sizeof(ExprNode));
}

uint32_t ExprNodesInUse() { return gNodePool ? static_cast<uint32_t>(gNodePool->inUse) : 0; }

ExprNode* ExprNewOp(uint16_t op, int32_t n) { return NewOperator(ExprKindOperator, op, 0, n); }

ExprNode* ExprNewNary(uint16_t op, int32_t n) { return NewOperator(ExprKindNary, op, 0, n); }

ExprNode* ExprNewNaryExtra(uint16_t op, int16_t extra, int32_t n) {
  return NewOperator(ExprKindNary, op, extra, n);
}

ExprNode* ExprNewUnaryExtra(uint16_t op, int16_t extra, ExprNode* a) {
  ExprNode* node = NewOperator(ExprKindOperator, op, extra, 1);
  node->children[0] = a;
  return node;
}

ExprNode* ExprNewBinaryExtra(uint16_t op, int16_t extra, ExprNode* a, ExprNode* b) {
  ExprNode* node = NewOperator(ExprKindOperator, op, extra, 2);
  node->children[0] = a;
  node->children[1] = b;
  return node;
}

ExprNode* ExprNewUnary(uint16_t op, ExprNode* a) { return ExprNewUnaryExtra(op, 0, a); }

ExprNode* ExprNewBinary(uint16_t op, ExprNode* a, ExprNode* b) { return ExprNewBinaryExtra(op, 0, a, b); }

ExprNode* ExprNewConst(double value) {
  ExprNode* node = NewNode(ExprKindConstant);
  node->value = value;
  return node;
}

ExprNode* ExprNewVar(int16_t id) {
  ExprNode* node = NewNode(ExprKindVariable);
  node->variable = id;
  return node;
}

ExprNode* ExprNewInterval(double a, double b) {
  return ExprNewBinary(OpInterval, ExprNewConst(a), ExprNewConst(b));
}

ExprNode* ExprNewEuler() {
  // The extra mark tells e apart from an ordinary interval with the same two ends; ExprIsEuler
  // looks for the mark and not at the ends.
  return ExprNewBinaryExtra(OpInterval, ExprExtraEuler, ExprNewConst(MathELo), ExprNewConst(MathEHi));
}

bool ExprIsEuler(const ExprNode* node) {
  return node && node->kind == ExprKindOperator && node->op.id == OpInterval && node->op.extra == ExprExtraEuler;
}

ExprNode* ExprNewScaled(ExprNode* x, ExprNode* p, ExprNode* q) {
  return ExprNewBinary(OpMultiply, x, ExprNewBinary(OpDivide, p, q));
}

ExprNode* ExprNewNonZeroGuard(ExprNode* x) {
  // x ends up in the tree twice, so the condition gets a copy and the original becomes the guarded
  // value. Sharing one node would free it twice.
  ExprNode* isZero = ExprNewBinary(OpEqual, ExprCopy(x), ExprNewConst(0.0));
  return ExprNewBinary(OpValueIf, ExprNewUnary(OpNot, isZero), x);
}

ExprNode* ExprNewNonZeroValues(ExprNode* x) {
  // A value of 4 becomes 0.25 and then 4 again, while 0 has no reciprocal and drops out. Since x
  // appears once, each of its values is handled on its own and no copy is needed.
  return ExprNewBinary(OpPower, ExprNewBinary(OpPower, x, ExprNewConst(-1.0)), ExprNewConst(-1.0));
}

ExprNode* ExprNewConstEquation() { return ExprNewBinary(OpEqual, ExprNewConst(0.0), ExprNewConst(0.0)); }

ExprNode* ExprCopy(const ExprNode* node) {
  if (!node) return nullptr;
  struct Pair {
    const ExprNode* from;
    ExprNode* to;
  };
  ExprNode* root = CopyShallow(node);
  ExprStack<Pair> pending;
  pending.Push({node, root});
  while (!pending.Empty()) {
    Pair pair = pending.Pop();
    for (int32_t i = 0; i < pair.from->childCount; ++i) {
      const ExprNode* child = pair.from->children[i];
      if (!child) continue;
      pair.to->children[i] = CopyShallow(child);
      // A leaf is complete after the shallow copy; only nodes with children need another visit.
      if (child->childCount > 0) pending.Push({child, pair.to->children[i]});
    }
  }
  return root;
}

// Releases the array but not the nodes it pointed to: the caller must already have moved or freed
// them, or they are lost to the pool.
void ExprFreeChildArray(ExprNode* node) {
  MemFree(node->children);
  node->children = nullptr;
  node->childCount = 0;
}

// Leaves the children alive, for callers that have taken them over, such as a rewrite that
// dissolves a node into its parent's chain.
void ExprFreeNode(ExprNode* node) {
  if (!node) return;
  MemFree(node->children);
  BlockPoolGive(gNodePool, node);
}

void ExprFree(ExprNode* node) {
  if (!node) return;
  ExprStack<ExprNode*> pending;
  pending.Push(node);
  while (!pending.Empty()) {
    ExprNode* next = pending.Pop();
    for (int32_t i = 0; i < next->childCount; ++i)
      if (next->children[i]) pending.Push(next->children[i]);
    // Must come after the children are pushed, because it releases the array they are read from.
    ExprFreeNode(next);
  }
}

ExprNode* ExprDetachChild(ExprNode* node, int32_t i) {
  if (!node || i < 0 || i >= node->childCount) return nullptr;
  ExprNode* child = node->children[i];
  int32_t remaining = node->childCount - 1;
  // Closes the gap so that the later children keep their order: detaching child 1 of 3 leaves
  // remaining = 2 and moves one pointer, from slot 2 to slot 1.
  std::memmove(node->children + i, node->children + i + 1, (remaining - i) * sizeof(ExprNode*));
  node->childCount = static_cast<int16_t>(remaining);
  // Keeps the rule set by NewChildArray that a node without children has a null array.
  if (remaining == 0) {
    MemFree(node->children);
    node->children = nullptr;
  } else {
    node->children =
        static_cast<ExprNode**>(MemRealloc(node->children, static_cast<int32_t>(remaining * sizeof(ExprNode*))));
  }
  return child;
}

bool ExprDeleteChild(ExprNode* node, int32_t i) {
  // Checked here as well because a null from ExprDetachChild is ambiguous: it can mean a bad index
  // or an empty slot. Removing an empty slot still counts as success.
  if (!node || i < 0 || i >= node->childCount) return false;
  ExprFree(ExprDetachChild(node, i));
  return true;
}

bool ExprEqual(const ExprNode* a, const ExprNode* b) {
  struct Pair {
    const ExprNode* a;
    const ExprNode* b;
  };
  ExprStack<Pair> pending;
  pending.Push({a, b});
  while (!pending.Empty()) {
    Pair pair = pending.Pop();
    // Two empty slots match; an empty slot against a node does not.
    if (!pair.a || !pair.b) {
      if (pair.a != pair.b) return false;
      continue;
    }
    if (!SameNode(pair.a, pair.b)) return false;
    // SameNode has already found the child counts equal, so one index is valid for both arrays.
    for (int32_t i = 0; i < pair.a->childCount; ++i) pending.Push({pair.a->children[i], pair.b->children[i]});
  }
  return true;
}

bool ExprIsOp(const ExprNode* node, uint16_t op) { return node && IsOperatorKind(node) && node->op.id == op; }

// Matches the fixed-arity kind only, whereas ExprIsOp also accepts the flattened n-ary node of the
// same operator.
bool ExprIsOpFixed(const ExprNode* node, uint16_t op) {
  return node && node->kind == ExprKindOperator && node->op.id == op;
}

bool ExprIsVar(const ExprNode* node, int16_t id) {
  return node && node->kind == ExprKindVariable && node->variable == id;
}

bool ExprIsConstValue(const ExprNode* node, double v) {
  return node && node->kind == ExprKindConstant && node->value == v;
}

bool ExprIsConstant(const ExprNode* node) {
  // pi and e count as variables here until ExprSubstPiE has replaced them by intervals.
  return ExprVisitAll(node, [](const ExprNode* n) { return n->kind != ExprKindVariable; });
}

int32_t ExprCountVar(const ExprNode* node, int16_t id) {
  int32_t count = 0;
  ExprVisitAll(node, [&](const ExprNode* n) {
    if (n->kind == ExprKindVariable && n->variable == id) ++count;
    return true;
  });
  return count;
}

int32_t ExprMaxVarId(const ExprNode* node) {
  bool any = false;
  int32_t largest = 0;
  ExprVisitAll(node, [&](const ExprNode* n) {
    // The any flag lets the first variable set the maximum whatever its id, so a tree holding only
    // negative ids is not reported as having 0.
    if (n->kind == ExprKindVariable && (!any || n->variable > largest)) {
      largest = n->variable;
      any = true;
    }
    return true;
  });
  return any ? largest : -1;
}

int32_t ExprFreshVarId(const ExprNode* node) {
  int32_t largest = ExprMaxVarId(node);
  if (largest >= INT16_MAX) return -1;
  // The result lies above every id in the tree and never below ExprFirstFreshVar: a largest id of
  // 3 gives ExprFirstFreshVar, and so does a tree without variables, while 300 gives 301.
  return largest + 1 >= ExprFirstFreshVar ? largest + 1 : ExprFirstFreshVar;
}

bool ExprIsSingleValued(const ExprNode* node) {
  return ExprVisitAll(node, [](const ExprNode* n) {
    if (!IsOperatorKind(n)) return true;
    const OperatorInfo* info = OperatorInfoFor(n->op.id);
    // An operator without table information counts as many-valued, the cautious answer.
    return info && info->singleValued != 0;
  });
}

OperatorPrintInfo ExprPrintInfo(const ExprNode* node) {
  if (!node || !IsOperatorKind(node)) return {PrintNotPrintable, 0, nullptr};
  return OperatorPrintInfoFor(node->op.id);
}

bool ExprDepthExceeds(const ExprNode* node, uint32_t limit) {
  if (!node) return false;
  struct Level {
    const ExprNode* node;
    uint32_t depth;
  };
  ExprStack<Level> pending;
  // The root is at depth 1, so a lone node exceeds a limit of 0 but not of 1. Callers use this
  // check before they recurse, so it must not recurse itself.
  pending.Push({node, 1});
  while (!pending.Empty()) {
    Level level = pending.Pop();
    if (level.depth > limit) return true;
    for (int32_t i = 0; i < level.node->childCount; ++i)
      if (level.node->children[i]) pending.Push({level.node->children[i], level.depth + 1});
  }
  return false;
}

ExprNode* ExprSubstVar(ExprNode* tree, int16_t id, const ExprNode* replacement) {
  if (!tree) return nullptr;
  // The root has no parent slot to overwrite, so it is handled apart; callers must go on with the
  // returned pointer. The replacement stays the caller's and must not lie inside the tree, since
  // the variable node is freed before the copy is made.
  if (ExprIsVar(tree, id)) {
    ExprFree(tree);
    return ExprCopy(replacement);
  }
  // Copies put in are not walked again, so a replacement that holds the variable itself is safe.
  ExprStack<ExprNode*> pending;
  pending.Push(tree);
  while (!pending.Empty()) {
    ExprNode* node = pending.Pop();
    for (int32_t i = 0; i < node->childCount; ++i) {
      ExprNode* child = node->children[i];
      if (!child) continue;
      if (ExprIsVar(child, id)) {
        ExprFree(child);
        node->children[i] = ExprCopy(replacement);
      } else if (child->childCount > 0) {
        pending.Push(child);
      }
    }
  }
  return tree;
}

// The nearest doubles to pi and e: the values the evaluator's constant table holds.
ExprNode* ExprSubstPiE(ExprNode* tree) {
  // Neither constant is a double: each becomes the one-ulp interval that holds it.
  ExprNode* pi = ExprNewInterval(MathPiLo, MathPiHi);
  // Built with its mark, which every copy put into the tree keeps.
  ExprNode* e = ExprNewEuler();
  tree = ExprSubstVar(tree, ExprVarPi, pi);
  tree = ExprSubstVar(tree, ExprVarE, e);
  // Each occurrence received its own copy, so these two patterns are still owned here.
  ExprFree(pi);
  ExprFree(e);
  return tree;
}
