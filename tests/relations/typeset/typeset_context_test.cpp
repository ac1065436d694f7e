/*
 * Pins the typesetter's numbers that follow from the point size alone, without a font or a field.
 * TypesetContextPrepare takes a fractional size, keeps a whole one for the spacing and links the
 * styles of the given set; TypesetContextSetSize later changes the size in place.
 */
#include "relations/typeset/typeset_context.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TypesetContext, SpacingFollowsTheWholePointSize) {
  struct Case {
    int16_t size;
    int16_t gap, extra, divisor, columnGap, braceGap, rowCaretGap, limit;
  };
  // The fraction is dropped: size 25 has a bracketLimit of 37, one and a half times 25 being 37.5.
  const Case cases[] = {
      {8, 1, 1, 7, 2, 1, 1, 12},      // products below one give one
      {12, 1, 1, 7, 3, 1, 1, 18},
      {25, 2, 3, 8, 8, 4, 1, 37},
      {36, 2, 4, 9, 11, 5, 2, 54},
      {100, 8, 13, 11, 33, 16, 6, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TypesetSpacing s;
    TypesetDeriveSpacing(c.size, &s);
    for (int16_t v : {s.relationGap, s.sumGap, s.signGap, s.productGap, s.postfixGap, s.fractionGap, s.barThickness,
                      s.bracketGap, s.functionGap, s.listGap, s.atomCaretGap, s.rootOffset, s.rootStroke})
      EXPECT_EQ(v, c.gap);
    EXPECT_EQ(s.fractionExtra, c.extra);
    EXPECT_EQ(s.rootExtra, c.extra);
    EXPECT_EQ(s.fractionDivisor, c.divisor);
    EXPECT_EQ(s.braceColumnGap, c.columnGap);
    EXPECT_EQ(s.braceRowGap, c.columnGap);
    EXPECT_EQ(s.braceGap, c.braceGap);
    EXPECT_EQ(s.rowCaretGap, c.rowCaretGap);
    EXPECT_EQ(s.bracketLimit, c.limit);
  }
}

TEST(TypesetContext, TheWholePointSizeIsHeldWithinTheFontRange) {
  EquationStyleSet set{};
  struct Case {
    double size;
    int16_t whole;
  };
  // Sizes are cut, not rounded, so 28.8 gives 28; the ends are 8 and 4096, and NAN lands on 8.
  const Case cases[] = {{36.0, 36}, {28.8, 28}, {8.99, 8}, {7.9, 8}, {0.0, 8}, {-5.0, 8}, {NAN, 8}, {1e9, 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TypesetContext ctx;
    TypesetContextPrepare(&ctx, &set, c.size, false);
    EXPECT_EQ(ctx.size16, c.whole);
    EXPECT_EQ(ctx.scales.fraction, 0.9);
    EXPECT_EQ(ctx.scales.exponent, 0.8);
    EXPECT_EQ(ctx.scales.radicand, 1.0);
    // The same address, not an equal copy: the set has to outlive the context.
    EXPECT_EQ(ctx.styles[EqStyleBoldOperator], &set.styles[EqStyleBoldOperator]);
  }
}

TEST(TypesetContext, SpacingIsDerivedAgainOnlyWhenTheWholePointsChange) {
  EquationStyleSet set{};
  TypesetContext ctx;
  TypesetContextPrepare(&ctx, &set, 36.0, false);
  ctx.spacing.sumGap = 99;  // a mark that survives as long as nothing is derived
  // 36.7 still cuts to 36, so the mark stays although size takes the exact value; 25.0 overwrites
  // it.
  TypesetContextSetSize(&ctx, 36.7);
  EXPECT_EQ(ctx.size, 36.7);
  EXPECT_EQ(ctx.spacing.sumGap, 99);
  TypesetContextSetSize(&ctx, 25.0);
  EXPECT_EQ(ctx.spacing.sumGap, 2);
}

}  // namespace
