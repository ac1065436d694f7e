#include <gtest/gtest.h>

#include "tests/relations/eq_field_fixture.h"
#include "platform/text/str.h"

namespace {

using namespace eqkeys;

struct DepthProbe {
  uint32_t depth;
  uint32_t deepest;
};

void ProbeChild(EqNode** slot, void* data);

void Probe(EqNode* node, DepthProbe* p) {
  ++p->depth;
  if (p->depth > p->deepest) p->deepest = p->depth;
  EqNodeForEachChild(node, ProbeChild, p);
  --p->depth;
}

void ProbeChild(EqNode** slot, void* data) { Probe(*slot, static_cast<DepthProbe*>(data)); }

uint32_t TreeDepth(const EquationField* f) {
  DepthProbe p{0, 0};
  if (f->root) Probe(&f->root->head, &p);
  return p.deepest;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Input that nests without end is refused at a bounded depth: the refused key and everything after it
// come back as the rest, and the field stays usable.
TEST_F(EqFieldTest, DeepNestingIsRefusedCleanlyAtABoundedDepth) {
  const uint32_t bound = EqMaxDepth + EqMarkDepthSlack;
  struct Case {
    std::string unit;
  };
  const Case cases[] = {{"("}, {"-"}, {"x^"}, {"{"}, {"|"}, {"_"}, {"`"}, {"sin"}, {"max("}, {Floor}, {"x" + FullExp},
                        {"{x" + Ret + "if" + Ret + "x>"}, {"log\\"}};
  for (const Case& c : cases) {
    for (bool caret : {false, true}) {
      SCOPED_TRACE(EqShowKeys(c.unit) + (caret ? " with caret" : ""));
      std::string keys = Repeat(c.unit, 6000);
      EquationField f;
      EqFieldInit(&f, EqFieldModeRelation);
      f.showCaret = caret;
      std::string rest = EqApply(&f, keys);
      EXPECT_FALSE(rest.empty());
      EXPECT_EQ(EqBeforeKeys(&f).size() + rest.size(), keys.size());
      EXPECT_LE(TreeDepth(&f), bound);
      EXPECT_GE(TreeDepth(&f), EqMaxDepth / 2) << "refused well before the bound";
      if (caret) {
        EXPECT_EQ(f.caretMarkIn, 1) << "the caret is shown even at the deepest point";
      }
      // The field goes on working: edits, key text and clearing.
      EqApply(&f, Bs + Left + Right);
      char* text = EqFieldKeyText(&f);
      StrFree(text);
      EXPECT_EQ(EqApply(&f, Clear), "");
      EXPECT_EQ(EqFieldTreeText(&f), caret ? "rel(@)" : "");
      EqFieldFree(&f);
    }
  }
}

// Postfix keys wrap a finished factor and braces move their first value down when they become a list:
// both push whole subtrees deeper, and the bound still holds.
TEST_F(EqFieldTest, RestructuringNeverTakesATreePastTheBound) {
  const uint32_t bound = EqMaxDepth + EqMarkDepthSlack;
  struct Case {
    std::string open;
    std::string close;
  };
  const Case cases[] = {{"(", ")!!!!"}, {"{", ",1}"}, {"{", Ret + "if" + Ret + "x>0}"}, {"|", "|''''"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(EqShowKeys(c.open + "..." + c.close));
    EquationField f;
    EqFieldInit(&f, EqFieldModeExpression);
    f.showCaret = 1;
    std::string rest = EqApply(&f, Repeat(c.open, 6000));
    size_t opened = 6000 - rest.size() / c.open.size();
    EqApply(&f, "x");
    for (size_t i = 0; i < opened; ++i) EqApply(&f, c.close);
    EXPECT_LE(TreeDepth(&f), bound);
    EqFieldFree(&f);
  }
}

TEST_F(EqFieldTest, AFactorTakesAtMostFourPostfixKeys) {
  EqRun run = EqRunKeys(EqFieldModeExpression, false, "x!" + Degree + "'\"%");
  EXPECT_EQ(run.tree, "rel(\"('(deg(!(x))));end)");
  EXPECT_EQ(run.rest, "%");
}

// The key count is capped so that lengths and key texts never wrap: a paste beyond it comes back as the rest.
TEST_F(EqFieldTest, AFieldHoldsAtMostTheKeyCap) {
  EquationField f;
  EqFieldInit(&f, EqFieldModeExpression);
  std::string keys(40000, '1');
  std::string rest = EqApply(&f, keys);
  EXPECT_EQ(f.beforeLength + f.afterLength, EqMaxKeys + 1);  // the end marker rides at the end
  EXPECT_EQ(rest.size(), keys.size() - EqMaxKeys);
  EXPECT_EQ(EqShowKeys(EqApply(&f, "2")), "2");
  // Moving the caret keeps the count; the key text of a field with its caret at the start is twice the cap.
  EXPECT_EQ(EqApply(&f, Home), "");
  EXPECT_EQ(f.afterLength, EqMaxKeys);
  char* text = EqFieldKeyText(&f);
  EXPECT_EQ(StrLength(text), 2 * EqMaxKeys);
  // It replays to the same field.
  EquationField g;
  EqFieldInit(&g, EqFieldModeExpression);
  EXPECT_EQ(EqApply(&g, text), "");
  EXPECT_EQ(g.afterLength, EqMaxKeys);
  EXPECT_EQ(g.beforeLength, 0u);
  StrFree(text);
  // Deleting makes room again.
  EXPECT_EQ(EqApply(&f, Del + "2"), "");
  EXPECT_EQ(EqBeforeKeys(&f), "2");
  EqFieldFree(&g);
  EqFieldFree(&f);
}

}  // namespace
