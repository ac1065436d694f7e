/*
 * Exercises the expression-tree primitives on small hand-built trees: construction, copying,
 * equality, substitution, child removal, variable counts and depth. The larger tests run over
 * tables of captureless lambdas, so each tree is built afresh inside the running test and compared
 * with an expected one by ExprEqual. Trees a test owns sit in a TreeHolder, while ExprSubstVar
 * takes its tree over and hands back the one to go on with. CollectNodes reduces a tree to the set
 * of its node addresses, which lets the copy and substitution tests show that two trees share
 * nothing. The last test repeats the main walks on a chain of 300000 nested signs.
 */
#include "relations/expr/expr_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <set>
#include <vector>

#include "platform/text/str.h"
#include "relations/expr/expr_text.h"
#include "tests/relations/expr_test_trees.h"
#include "tests/relations/node_pool_fixture.h"

namespace {

using namespace expr_test;

// Every test must give back every node it takes.
class ExprNodeTest : public NodePoolTest {};

using MakeTree = ExprNode* (*)();

// Gathers the address of each node below and including the given one. The pending vector stands in
// for recursion, so the depth of the tree does not matter. Null children are pushed like others
// and dropped when popped, so they never count towards the size of the set. A node reachable by
// two paths is counted once, which makes unwanted sharing show up as a smaller set.
void CollectNodes(const ExprNode* node, std::set<const ExprNode*>* out) {
  std::vector<const ExprNode*> pending{node};
  while (!pending.empty()) {
    const ExprNode* n = pending.back();
    pending.pop_back();
    if (!n) continue;
    out->insert(n);
    for (int32_t i = 0; i < n->childCount; ++i) pending.push_back(n->children[i]);
  }
}

// Functions instead of trees: each call builds a new tree that the caller must release, and
// nothing is allocated before a test runs. Between them the samples hold the shapes a walk must
// cope with: bare leaves, fixed and flattened operators, an operator with an extra word, and a
// null child.
const MakeTree kSampleTrees[] = {
    [] { return C(2.5); },
    [] { return V('x'); },
    [] { return Op(OpEqual, {V('y'), Add(Mul(V('x'), V('x')), Neg(C(1)))}); },
    [] { return Nary(OpAnd, {Op(OpLess, {C(1), V('x')}), Op(OpLessEqual, {V('x'), C(2)})}); },
    [] { return Nary(OpAdd, {V('a'), V('b'), V('c'), V('a')}); },
    [] { return OpX(OpRelationSlot, 3, {V('y'), Op(OpSin, {V('x')})}); },
    [] { return Op(OpKthLargest, {C(2), V('a'), V('b'), V('c')}); },
    [] { return Op(OpAdd, {nullptr, V('x')}); },  // the parser leaves null sub-trees for unknown structures
};

TEST_F(ExprNodeTest, ConstructorsRefuseChildCountsOutsideTheSignedSixteenBitRange) {
  struct Case {
    int32_t n;
    bool made;
  };
  // 32767 is the largest count a signed 16-bit field can hold. 70000 is there because narrowing it
  // to 16 bits would give 4464, a believable count, so the check has to be made on the full 32-bit
  // argument before any narrowing.
  const Case cases[] = {{-1, false}, {0, true}, {1, true}, {32767, true}, {32768, false}, {70000, false}};
  using Maker = ExprNode* (*)(int32_t);
  // All three constructors must apply the same limits, so each one runs through the whole table.
  const Maker makers[] = {
      [](int32_t n) { return ExprNewOp(OpMin, n); },
      [](int32_t n) { return ExprNewNary(OpAdd, n); },
      [](int32_t n) { return ExprNewNaryExtra(OpRelationSlot, 7, n); },
  };
  for (Maker make : makers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.n);
      ExprNode* node = make(c.n);
      ASSERT_EQ(node != nullptr, c.made);
      if (!node) continue;
      EXPECT_EQ(node->childCount, c.n);
      // A node without children has a null array, not an empty one. Otherwise the slots start out
      // as null, and ExprFree below has to accept a node in which none of them has been filled.
      EXPECT_EQ(node->children == nullptr, c.n == 0);
      for (int32_t i = 0; i < c.n; ++i) ASSERT_EQ(node->children[i], nullptr);
      ExprFree(node);
    }
  }
}

TEST_F(ExprNodeTest, CopyIsDeepSharesNoNodeAndComparesEqual) {
  for (size_t k = 0; k < std::size(kSampleTrees); ++k) {
    SCOPED_TRACE(k);
    TreeHolder original{kSampleTrees[k]()};
    TreeHolder copy{ExprCopy(original.tree)};
    EXPECT_TRUE(ExprEqual(original.tree, copy.tree));
    std::set<const ExprNode*> a, b;
    CollectNodes(original.tree, &a);
    CollectNodes(copy.tree, &b);
    EXPECT_EQ(a.size(), b.size());
    // Equal sizes together with no common address mean that each node was duplicated exactly once.
    // A copy that used one of its own nodes in two places would give a smaller set, even though
    // ExprEqual would still call the trees equal.
    for (const ExprNode* n : b) EXPECT_EQ(a.count(n), 0u);
    // The child array is an allocation of its own, so it is checked apart from the nodes. Leaves
    // are left out, having no array to tell apart.
    if (copy.tree->childCount > 0) {
      EXPECT_NE(copy.tree->children, original.tree->children);
    }
  }
}

TEST_F(ExprNodeTest, EqualTellsTreesApartByEveryPartOfTheirShape) {
  struct Case {
    const char* what;
    MakeTree a;
    MakeTree b;
    bool equal;
  };
  // The constant cases show that values are not compared with the == of doubles, which holds for
  // 0.0 and -0.0 and fails for NaN against itself; here the results are the other way round. The
  // constant 120 stands against variable 120, the code of 'x', so the kind must be compared as
  // well as the number.
  const Case cases[] = {
      {"same sum", [] { return Add(V('x'), C(1)); }, [] { return Add(V('x'), C(1)); }, true},
      {"constant value", [] { return C(1); }, [] { return C(2); }, false},
      {"zero and minus zero", [] { return C(0.0); }, [] { return C(-0.0); }, false},
      {"the same NaN", [] { return C(std::numeric_limits<double>::quiet_NaN()); },
       [] { return C(std::numeric_limits<double>::quiet_NaN()); }, true},
      {"variable id", [] { return V('x'); }, [] { return V('y'); }, false},
      {"constant against variable", [] { return C(120); }, [] { return V(120); }, false},
      {"operator id", [] { return Add(V('x'), V('y')); }, [] { return Sub(V('x'), V('y')); }, false},
      {"fixed against flattened", [] { return Add(V('x'), V('y')); },
       [] { return Nary(OpAdd, {V('x'), V('y')}); }, false},
      {"child count", [] { return Nary(OpAdd, {V('x'), V('y')}); },
       [] { return Nary(OpAdd, {V('x'), V('y'), V('z')}); }, false},
      {"child order", [] { return Add(V('x'), V('y')); }, [] { return Add(V('y'), V('x')); }, false},
      {"deep leaf", [] { return Op(OpSin, {Mul(V('x'), C(2))}); }, [] { return Op(OpSin, {Mul(V('x'), C(3))}); },
       false},
      {"null child", [] { return Op(OpAdd, {nullptr, V('x')}); }, [] { return Op(OpAdd, {V('x'), V('x')}); },
       false},
      {"both null children", [] { return Op(OpAdd, {nullptr, V('x')}); },
       [] { return Op(OpAdd, {nullptr, V('x')}); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TreeHolder a{c.a()};
    TreeHolder b{c.b()};
    // Asked in both directions, because a mismatch such as a null child or a shorter child list
    // may sit on either side.
    EXPECT_EQ(ExprEqual(a.tree, b.tree), c.equal);
    EXPECT_EQ(ExprEqual(b.tree, a.tree), c.equal);
  }
}

// The compiler shares nodes that compare equal; two hook operands with different slot or entry indices must
// stay two items, or one slot's results would be written into the other's.
TEST_F(ExprNodeTest, HookOperandsDifferingOnlyInTheirExtraWordCompareDifferent) {
  const uint16_t hooks[] = {OpEquationWrap, OpAlternativeWrap, OpRelationSlot};
  for (uint16_t op : hooks) {
    SCOPED_TRACE(op);
    // The operator table tells whether a hook takes one operand or two, and the lambda below picks
    // the matching constructor. Each call of it builds a new tree, since every result goes to an
    // owner of its own.
    bool binary = OperatorTable[op].operandCount == 2;
    auto make = [&](int16_t extra) {
      return binary ? ExprNewBinaryExtra(op, extra, V('y'), Op(OpSin, {V('x')}))
                    : ExprNewUnaryExtra(op, extra, Sub(V('y'), V('x')));
    };
    TreeHolder slot0{make(0)};
    TreeHolder slot1{make(1)};
    TreeHolder again1{make(1)};
    EXPECT_FALSE(ExprEqual(slot0.tree, slot1.tree));
    EXPECT_TRUE(ExprEqual(slot1.tree, again1.tree));
    // The extra word has to survive copying too, or a copy would no longer compare equal to its
    // source.
    TreeHolder copy{ExprCopy(slot1.tree)};
    EXPECT_EQ(copy.tree->op.extra, 1);
    EXPECT_TRUE(ExprEqual(copy.tree, slot1.tree));
    // The same difference one level down, inside an alternative.
    TreeHolder inA{Nary(OpOr, {make(0), make(1)})};
    // Both alternatives have the same operator and child count, so only a comparison that looks at
    // the extra word of every nested node can tell them apart.
    TreeHolder inB{Nary(OpOr, {make(0), make(0)})};
    EXPECT_FALSE(ExprEqual(inA.tree, inB.tree));
  }
}

TEST_F(ExprNodeTest, SubstVarReplacesEveryOccurrenceByItsOwnFreshCopy) {
  struct Case {
    const char* what;
    MakeTree tree;
    int16_t id;
    MakeTree replacement;
    MakeTree expected;
  };
  // The case whose replacement holds the variable fixes the order of work: x*x with x+1 put for x
  // gives (x+1)*(x+1). Copies already put in are not searched again, otherwise the substitution
  // would never end. Where the root itself is the variable the result has a different root, so
  // callers must go on with the returned pointer.
  const Case cases[] = {
      {"root is the variable", [] { return V('a'); }, 'a', [] { return Add(V('x'), C(1)); },
       [] { return Add(V('x'), C(1)); }},
      {"root is another variable", [] { return V('b'); }, 'a', [] { return C(3); }, [] { return V('b'); }},
      {"every occurrence", [] { return Op(OpEqual, {V('y'), Mul(V('a'), Add(V('a'), V('x')))}); }, 'a',
       [] { return C(2); }, [] { return Op(OpEqual, {V('y'), Mul(C(2), Add(C(2), V('x')))}); }},
      {"flattened operands", [] { return Nary(OpAdd, {V('a'), V('b'), V('a')}); }, 'a', [] { return V('c'); },
       [] { return Nary(OpAdd, {V('c'), V('b'), V('c')}); }},
      {"replacement holds the variable", [] { return Mul(V('x'), V('x')); }, 'x',
       [] { return Add(V('x'), C(1)); }, [] { return Mul(Add(V('x'), C(1)), Add(V('x'), C(1))); }},
      {"absent variable", [] { return Op(OpSin, {V('x')}); }, 'q', [] { return C(1); },
       [] { return Op(OpSin, {V('x')}); }},
      {"past null children", [] { return Op(OpAdd, {nullptr, Neg(V('a'))}); }, 'a', [] { return C(5); },
       [] { return Op(OpAdd, {nullptr, Neg(C(5))}); }},
      {"fresh ids", [] { return Add(V(256), V(15)); }, 256, [] { return V(300); },
       [] { return Add(V(300), V(15)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TreeHolder replacement{c.replacement()};
    TreeHolder untouched{c.replacement()};
    // The tree goes in without a holder because ExprSubstVar takes it over. The replacement is
    // only read and stays with its holder, which is why it can serve any number of occurrences.
    TreeHolder result{ExprSubstVar(c.tree(), c.id, replacement.tree)};
    TreeHolder expected{c.expected()};
    EXPECT_TRUE(ExprEqual(result.tree, expected.tree));
    EXPECT_TRUE(ExprEqual(replacement.tree, untouched.tree));  // not consumed, not changed
    std::set<const ExprNode*> inResult, inReplacement;
    CollectNodes(result.tree, &inResult);
    CollectNodes(replacement.tree, &inReplacement);
    // No node of the replacement may appear in the result: both trees are released separately, and
    // a shared node would be released twice.
    for (const ExprNode* n : inReplacement) EXPECT_EQ(inResult.count(n), 0u);
  }
}

TEST_F(ExprNodeTest, SubstitutingAVariableAwayAndBackGivesTheTreeAgain) {
  for (size_t k = 0; k < std::size(kSampleTrees); ++k) {
    SCOPED_TRACE(k);
    TreeHolder original{kSampleTrees[k]()};
    ExprNode* tree = ExprCopy(original.tree);
    // The way back works only because the new id does not occur in the original. An id already in
    // use would be turned into x along with the substituted ones.
    TreeHolder fresh{V(ExprFreshVarId(original.tree))};
    TreeHolder x{V('x')};
    tree = ExprSubstVar(tree, 'x', fresh.tree);
    EXPECT_EQ(ExprCountVar(tree, 'x'), 0);
    // As many fresh variables must appear as there were x before. For samples without x both
    // counts are 0 and the tree passes through unchanged.
    EXPECT_EQ(ExprCountVar(tree, fresh.tree->variable), ExprCountVar(original.tree, 'x'));
    tree = ExprSubstVar(tree, fresh.tree->variable, x.tree);
    EXPECT_TRUE(ExprEqual(tree, original.tree));
    ExprFree(tree);
  }
}

TEST_F(ExprNodeTest, SubstPiEPutsTheEnclosuresOfPiAndEInPlaceOfTheirVariables) {
  TreeHolder tree{ExprSubstPiE(Mul(V(ExprVarPi), Pow(V(ExprVarE), V('x'))))};
  // The two ends differ by one in the last hexadecimal digit of a 53-bit significand, so they are
  // neighbouring doubles and the interval is as narrow as it can be around pi.
  TreeHolder expected{Mul(ExprNewInterval(0x1.921fb54442d18p+1, 0x1.921fb54442d19p+1), Pow(ExprNewEuler(), V('x')))};
  EXPECT_TRUE(ExprEqual(tree.tree, expected.tree));
  // The enclosures hold the true values, which no double equals.
  TreeHolder alone{ExprSubstPiE(V(ExprVarE))};
  ASSERT_TRUE(ExprIsOp(alone.tree, OpInterval));
  EXPECT_LT(alone.tree->children[0]->value, alone.tree->children[1]->value);
  // The double nearest to e lies just below the true value, so it serves as the lower end and its
  // successor as the upper one.
  EXPECT_EQ(alone.tree->children[0]->value, std::numbers::e);
  EXPECT_EQ(alone.tree->children[1]->value, 0x1.5bf0a8b14576ap+1);
  // e is marked as e; the interval of a decimal close to e is not.
  EXPECT_TRUE(ExprIsEuler(alone.tree));
  // Same operator and same two ends as the interval of e, yet the trees compare different: the
  // mark takes part in ExprEqual.
  TreeHolder near{ExprNewInterval(0x1.5bf0a8b145769p+1, 0x1.5bf0a8b14576ap+1)};
  EXPECT_FALSE(ExprIsEuler(near.tree));
  EXPECT_FALSE(ExprEqual(near.tree, alone.tree));
}

TEST_F(ExprNodeTest, DetachChildMovesLaterChildrenDownAndShrinksTheArray) {
  TreeHolder node{Nary(OpAdd, {V('a'), V('b'), V('c')})};
  // Valid indices run from 0 to childCount - 1, so 3 is already outside a node of three children.
  // Such a call leaves the node as it was.
  EXPECT_EQ(ExprDetachChild(node.tree, 3), nullptr);
  EXPECT_EQ(ExprDetachChild(node.tree, -1), nullptr);
  EXPECT_FALSE(ExprDeleteChild(node.tree, 3));
  // A detached child belongs to the caller, here to a holder of its own, while ExprDeleteChild
  // further down leaves nothing to release and only reports whether there was such a child.
  TreeHolder b{ExprDetachChild(node.tree, 1)};
  EXPECT_TRUE(ExprIsVar(b.tree, 'b'));
  ASSERT_EQ(node.tree->childCount, 2);
  EXPECT_TRUE(ExprIsVar(node.tree->children[0], 'a'));
  EXPECT_TRUE(ExprIsVar(node.tree->children[1], 'c'));
  EXPECT_TRUE(ExprDeleteChild(node.tree, 0));
  ASSERT_EQ(node.tree->childCount, 1);
  EXPECT_TRUE(ExprIsVar(node.tree->children[0], 'c'));
  EXPECT_TRUE(ExprDeleteChild(node.tree, 0));
  EXPECT_EQ(node.tree->childCount, 0);
  // Removing the last child leaves a null array, the same state in which a node made for zero
  // children starts.
  EXPECT_EQ(node.tree->children, nullptr);
  EXPECT_EQ(ExprDetachChild(node.tree, 0), nullptr);
  EXPECT_EQ(ExprDetachChild(nullptr, 0), nullptr);
}

TEST_F(ExprNodeTest, VariableCountsAndFreshIds) {
  struct Case {
    const char* what;
    MakeTree tree;
    int32_t countX;
    int32_t maxId;
    int32_t freshId;
    bool constant;
  };
  // The largest id is -1 when there is no variable. Fresh ids start at 256, above the letters and
  // the parameters 0 to 15, and otherwise follow the largest id in use: with 256 and 300 present
  // the next is 301, and the gap at 257 is not filled. After 32767 no id is left, which is
  // reported as -1.
  const Case cases[] = {
      {"no variables", [] { return Add(C(1), C(2)); }, 0, -1, 256, true},
      {"letters only", [] { return Add(V('x'), Mul(V('y'), V('x'))); }, 2, 'y', 256, false},
      {"definition parameters", [] { return Add(V(0), V(15)); }, 0, 15, 256, false},
      {"fresh ids in use", [] { return Nary(OpAdd, {V(256), V('x'), V(300)}); }, 1, 300, 301, false},
      {"largest id in use", [] { return Add(V(32767), V('x')); }, 1, 32767, -1, false},
      {"variable below a null", [] { return Op(OpAdd, {nullptr, V('x')}); }, 1, 'x', 256, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TreeHolder t{c.tree()};
    EXPECT_EQ(ExprCountVar(t.tree, 'x'), c.countX);
    EXPECT_EQ(ExprMaxVarId(t.tree), c.maxId);
    EXPECT_EQ(ExprFreshVarId(t.tree), c.freshId);
    EXPECT_EQ(ExprIsConstant(t.tree), c.constant);
  }
}

TEST_F(ExprNodeTest, SingleValuedNeedsTheFlagOnEveryOperator) {
  struct Case {
    const char* what;
    MakeTree tree;
    bool single;
  };
  // One operator without the flag anywhere in the tree decides the answer, as the plus-minus under
  // a sum shows. A call of a defined function that is still unexpanded counts as not
  // single-valued.
  const Case cases[] = {
      {"leaf", [] { return V('x'); }, true},
      {"arithmetic", [] { return Op(OpSin, {Add(V('x'), Pow(V('y'), C(2)))}); }, true},
      {"plus-minus deep down", [] { return Add(V('x'), Op(OpPlusMinus, {V('y')})); }, false},
      {"alternatives", [] { return Op(OpOr, {C(1), C(-1)}); }, false},
      {"defined function", [] { return Op(1000, {V('x')}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TreeHolder t{c.tree()};
    EXPECT_EQ(ExprIsSingleValued(t.tree), c.single);
  }
}

TEST_F(ExprNodeTest, CompositeConstructorsBuildTheirShapes) {
  struct Case {
    const char* what;
    MakeTree made;
    MakeTree expected;
  };
  // The guard is a value under a condition: x+1 is given only where x+1=0 does not hold. The
  // scaled form keeps its factor as a separate quotient, d*(pi/180), and does not fold it into
  // (d*pi)/180.
  const Case cases[] = {
      {"interval", [] { return ExprNewInterval(1, 2); }, [] { return Op(OpInterval, {C(1), C(2)}); }},
      {"scaled", [] { return ExprNewScaled(V('d'), V(ExprVarPi), C(180)); },
       [] { return Mul(V('d'), Div(V(ExprVarPi), C(180))); }},
      {"non-zero guard", [] { return ExprNewNonZeroGuard(Add(V('x'), C(1))); },
       [] {
         return Op(OpValueIf, {Op(OpNot, {Op(OpEqual, {Add(V('x'), C(1)), C(0)})}), Add(V('x'), C(1))});
       }},
      {"always true", [] { return ExprNewConstEquation(); }, [] { return Op(OpEqual, {C(0), C(0)}); }},
      {"extra operand", [] { return ExprNewUnaryExtra(OpEquationWrap, 4, V('x')); },
       [] { return OpX(OpEquationWrap, 4, {V('x')}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TreeHolder made{c.made()};
    TreeHolder expected{c.expected()};
    EXPECT_TRUE(ExprEqual(made.tree, expected.tree));
  }
  // The guard takes x over and tests a copy of it.
  ExprNode* x = V('x');
  TreeHolder guard{ExprNewNonZeroGuard(x)};
  // Operand 1 is the very node passed in. The path of the next line goes through the negation and
  // the equation to the tested operand, which must be another node, since freeing the guard would
  // otherwise release x twice.
  EXPECT_EQ(guard.tree->children[1], x);
  EXPECT_NE(guard.tree->children[0]->children[0]->children[0], x);
}

TEST_F(ExprNodeTest, DepthExceedsCountsLevels) {
  struct Case {
    MakeTree tree;
    uint32_t limit;
    bool exceeds;
  };
  // Depth counts the nodes on the longest path, the leaf included, and the limit itself is still
  // allowed. In x+(-(-y)) that path is sum, sign, sign, y, so 4 is not exceeded and 3 is. Four
  // operands side by side add only one level.
  const Case cases[] = {
      {[] { return V('x'); }, 1, false},
      {[] { return V('x'); }, 0, true},
      {[] { return Add(V('x'), Neg(Neg(V('y')))); }, 4, false},
      {[] { return Add(V('x'), Neg(Neg(V('y')))); }, 3, true},
      {[] { return Nary(OpAdd, {V('a'), V('b'), V('c'), V('d')}); }, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    TreeHolder t{c.tree()};
    EXPECT_EQ(ExprDepthExceeds(t.tree, c.limit), c.exceeds);
  }
}

// A key text of nested signs or brackets gives a tree as deep as the text is long; no walk may recurse.
TEST_F(ExprNodeTest, WalksHandleTreesFarDeeperThanTheStackAllows) {
  const int32_t depth = 300000;
  ExprNode* chain = V('x');
  for (int32_t i = 0; i < depth; ++i) chain = Neg(chain);
  TreeHolder tree{chain};
  TreeHolder copy{ExprCopy(tree.tree)};
  EXPECT_TRUE(ExprEqual(tree.tree, copy.tree));
  EXPECT_EQ(ExprCountVar(copy.tree, 'x'), 1);
  EXPECT_TRUE(ExprIsSingleValued(copy.tree));
  // The chain has 300000 signs and one leaf, so 300001 levels: the limit 300000 is exceeded by
  // exactly one.
  EXPECT_TRUE(ExprDepthExceeds(copy.tree, depth));
  EXPECT_FALSE(ExprDepthExceeds(copy.tree, depth + 1));
  TreeHolder y{V('y')};
  // The holder must receive the returned pointer, because the tree it held has been taken over by
  // the call.
  copy.tree = ExprSubstVar(copy.tree, 'x', y.tree);
  EXPECT_EQ(ExprCountVar(copy.tree, 'y'), 1);
  EXPECT_FALSE(ExprEqual(tree.tree, copy.tree));
  char* text = ExprToText(tree.tree);
  // Each sign prints as a single '-' with no brackets between them, so the text is the signs
  // followed by x, which stands at index 300000.
  ASSERT_EQ(StrLength(text), static_cast<uint32_t>(depth + 1));
  EXPECT_EQ(text[depth], 'x');
  EXPECT_EQ(StrCountChar(text, '-'), static_cast<uint32_t>(depth));
  StrFree(text);
}

}  // namespace
