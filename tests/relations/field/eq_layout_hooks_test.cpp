/*
 * Checks that measuring, drawing and caret queries of a field reach a typesetter through installed
 * hooks, and that the field still works with none. The fake hooks note their arguments in one
 * global record and fill in the display's caret data, which the tests then read back through the
 * field's functions.
 */
#include "relations/field/eq_layout_hooks.h"

#include <gtest/gtest.h>

#include "tests/relations/eq_field_fixture.h"

namespace {

struct Calls {
  int layouts;
  int draws;
  int freed;
  int16_t x;
  int16_t y;
  uint16_t size;
};
// The hooks are plain functions without a context argument, so what they record has to be global;
// a test clears it before use.
Calls gCalls;

LayoutBox FakeLayout(EqRelationNode*, EqDisplay* d) {
  ++gCalls.layouts;
  gCalls.size = d->size;
  d->caretBox = LayoutBox{5, 12, 6};
  return LayoutBox{40, 20, 10};
}

void FakeDraw(EqRelationNode*, EqDisplay* d, int16_t x, int16_t y) {
  ++gCalls.draws;
  gCalls.x = x;
  gCalls.y = y;
  // The order is top, left, bottom, right. Drawing at x 7, y 9 gives top 9, left 7, bottom 21 and
  // right 12.
  d->caretRect = EqCaretRect{y, x, static_cast<int16_t>(y + 12), static_cast<int16_t>(x + 5)};
}

void FakeFree(EqNode*) { ++gCalls.freed; }

TEST_F(EqFieldTest, WithoutATypesetterTheFieldRunsHeadless) {
  EqLayoutHooksInstall(nullptr);
  EquationField f;
  EqFieldInit(&f, EqFieldModeRelation);
  EqApply(&f, "x=1");
  LayoutBox box = EqFieldMeasure(&f);
  EXPECT_EQ(box.width, 0);
  EXPECT_EQ(box.height, 0);
  EqFieldDraw(&f, 3, 4);
  EqCaretRect r;
  EqFieldCaretRect(&f, &r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 0);
  ASSERT_NE(f.display, nullptr);
  EXPECT_EQ(f.display->size, EqDefaultDisplaySize);
  EqFieldFree(&f);
}

TEST_F(EqFieldTest, MeasureDrawAndCaretGoThroughTheInstalledHooks) {
  EqLayoutHooks hooks{FakeLayout, FakeDraw, FakeFree};
  EqLayoutHooksInstall(&hooks);
  gCalls = Calls{};
  EquationField f;
  EqFieldInit(&f, EqFieldModeRelation);
  EXPECT_EQ(EqFieldMeasure(&f).width, 0) << "no structure: the empty box, no layout";
  EXPECT_EQ(gCalls.layouts, 0);
  f.showCaret = 1;
  EqApply(&f, "y=x^2");
  EqFieldSetSize(&f, 24);
  LayoutBox box = EqFieldMeasure(&f);
  EXPECT_EQ(box.width, 40);
  EXPECT_EQ(gCalls.size, 24);
  EqFieldDraw(&f, 7, 9);
  EXPECT_EQ(gCalls.x, 7);
  EXPECT_EQ(gCalls.y, 9);
  EqCaretRect r;
  EqFieldCaretRect(&f, &r);
  EXPECT_EQ(r.left, 7);
  EXPECT_EQ(r.bottom, 21);
  // The field is freed while the hooks are still installed, otherwise FakeFree would not be called
  // and the count below would stay 0.
  EqFieldFree(&f);
  EXPECT_GT(gCalls.freed, 0) << "every node given back frees its layout cache";
  EqLayoutHooksInstall(nullptr);
}

}  // namespace
