/*
 * Pins down the arithmetic of 16-bit rectangles and points with literal inputs and results. It
 * covers packing into 32-bit words, overlap and subtraction, mapping and scaling with their
 * rounding and limits, and small helpers for bounds, centre and growth. Rectangles are written
 * top, left, bottom, right but points h, v, so the axes swap places between the two. The calls are
 * independent of each other and share no state.
 */
#include <gtest/gtest.h>

#include "host/raster/region.h"
#include "platform/graphics/rect16.h"

namespace {

::testing::AssertionResult SameRect(Rect16 a, Rect16 b) {
  // Rect16 has no printer here, so a failure spells out both rectangles in the order in which the
  // tests write them.
  if (RectEqual(a, b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "{" << a.top << "," << a.left << "," << a.bottom << "," << a.right
                                       << "} vs {" << b.top << "," << b.left << "," << b.bottom << "," << b.right << "}";
}

TEST(Rect16, PackingsPutTheHorizontalCoordinateInOppositeHalves) {
  // h is the low half, 0x0003, and v the high half, where -2 is 0xFFFE. A rectangle corner is
  // packed the other way round, with its vertical coordinate low.
  EXPECT_EQ(Point16Pack(Point16{3, -2}), 0xFFFE0003u);
  Point16 p = Point16Unpack(0x00070005u);
  EXPECT_EQ(p.h, 5);
  EXPECT_EQ(p.v, 7);
  uint32_t first, second;
  Rect16Pack(Rect16{1, 2, 3, 4}, &first, &second);
  EXPECT_EQ(first, 0x00020001u);  // top low, left high
  EXPECT_EQ(second, 0x00040003u);
  EXPECT_TRUE(SameRect(Rect16Unpack(first, second), Rect16{1, 2, 3, 4}));
  // FromXY takes left, top, right, bottom, unlike the braces.
  EXPECT_TRUE(SameRect(Rect16FromXY(2, 1, 4, 3), Rect16{1, 2, 3, 4}));
}

TEST(Rect16, OverlapCountsTouchingAndSubtractCutsBands) {
  struct Case {
    const char* name;
    Rect16 a, b;
    bool overlap;
    std::vector<Rect16> pieces;
  };
  // The pieces are compared by index, so their order is part of the contract: the full-width bands
  // above and below come first, then the left and right parts, limited to the rows of the hole.
  // Touching corners count as overlap although nothing is cut away.
  const Case cases[] = {
      {"touching corners", {0, 0, 10, 10}, {10, 10, 20, 20}, true, {{0, 0, 10, 10}}},
      {"apart", {0, 0, 10, 10}, {11, 0, 20, 10}, false, {{0, 0, 10, 10}}},
      {"hole in the middle", {0, 0, 10, 10}, {3, 3, 6, 6}, true,
       {{0, 0, 3, 10}, {6, 0, 10, 10}, {3, 0, 6, 3}, {3, 6, 6, 10}}},
      {"bottom part covered", {0, 0, 10, 10}, {5, -5, 20, 20}, true, {{0, 0, 5, 10}}},
      {"all covered", {2, 2, 4, 4}, {0, 0, 10, 10}, true, {}},
      {"right part covered", {0, 0, 10, 10}, {-1, 7, 11, 12}, true, {{0, 0, 10, 7}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(RectsOverlap(k.a, k.b), k.overlap);
    // A hole in the middle gives four pieces, so the caller must provide room for four.
    Rect16 out[4];
    int32_t n = RectSubtract(k.a, k.b, out);
    ASSERT_EQ(n, static_cast<int32_t>(k.pieces.size()));
    for (int32_t i = 0; i < n; ++i) EXPECT_TRUE(SameRect(out[i], k.pieces[i])) << i;
  }
}

TEST(Rect16, MapAndScaleRoundHalfUpAndStayInRange) {
  Rect16 out;
  RectMap(Rect16{0, 0, 10, 10}, Rect16{1, 1, 5, 5}, Rect16{0, 0, 3, 3}, &out);
  EXPECT_TRUE(SameRect(out, Rect16{0, 0, 2, 2}));  // 0.3 -> 0, 1.5 -> 2
  // With nothing to divide by, the result collapses to the top left corner of the target
  // rectangle.
  RectMap(Rect16{0, 0, 0, 0}, Rect16{1, 1, 5, 5}, Rect16{7, 8, 9, 9}, &out);  // no source extent
  EXPECT_TRUE(SameRect(out, Rect16{7, 8, 7, 8}));
  // The first factor is horizontal and the second vertical. Halves go towards the larger number,
  // also below zero.
  RectScale(Rect16{1, -3, 3, 5}, 0.5, 1.5, &out);
  EXPECT_TRUE(SameRect(out, Rect16{2, -1, 5, 3}));  // -1.5 -> -1, 2.5 -> 3, 1.5 -> 2, 4.5 -> 5
  // 30000 * 4 = 120000 does not fit in 16 bits and is held at 32767 instead of wrapping.
  RectScale(Rect16{0, 0, 30000, 30000}, 4.0, 4.0, &out);
  EXPECT_EQ(out.right, 32767);
  EXPECT_EQ(out.bottom, 32767);
}

TEST(Rect16, SmallGeometry) {
  Rect16 out;
  RectIntersect(Rect16{0, 0, 5, 5}, Rect16{6, 6, 9, 9}, &out);
  // The result for disjoint rectangles is not a usable rectangle, so callers must check its order
  // before using it.
  EXPECT_FALSE(RectIsOrdered(out));  // disjoint: inverted
  RectUnion(Rect16{0, 0, 5, 5}, Rect16{6, 6, 9, 9}, &out);
  EXPECT_TRUE(SameRect(out, Rect16{0, 0, 9, 9}));
  EXPECT_TRUE(RectInside(Rect16{0, 0, 5, 5}, Rect16{0, 0, 5, 5}));
  EXPECT_FALSE(RectInside(Rect16{0, 0, 6, 5}, Rect16{0, 0, 5, 5}));
  const Point16 pts[] = {{3, 9}, {-2, 4}, {7, 1}};
  // The bounds are the extreme coordinates themselves, v 1 to 9 and h -2 to 7, with nothing added
  // at the right or bottom.
  RectBoundPoints(3, pts, &out);
  EXPECT_TRUE(SameRect(out, Rect16{1, -2, 9, 7}));
  Point16 moved[3];
  // The largest v, 9, moves to 0, so each point shifts by -9 and 1 becomes -8; h is untouched.
  PtsMoveBottomTo(3, pts, 0, moved);
  EXPECT_EQ(moved[0].v, 0);
  EXPECT_EQ(moved[2].v, -8);
  EXPECT_EQ(moved[2].h, 7);
  Point16 c;
  RectCenter(Rect16{0, 0, 5, 7}, &c);
  // 7 / 2 and 5 / 2 drop the half here, where mapping would round it up.
  EXPECT_EQ(c.h, 3);
  EXPECT_EQ(c.v, 2);
  // Grows by 2 to the left and right and by 1 at the top and bottom.
  RectGrow(Rect16{5, 5, 6, 6}, 2, 1, &out);
  EXPECT_TRUE(SameRect(out, Rect16{4, 3, 7, 8}));
  HostRect sys;
  Rect16 r{1, 2, 3, 4};
  Rect16ToRECT(&r, &sys);
  EXPECT_EQ(sys.left, 2);
  EXPECT_EQ(sys.top, 1);
  RECTToRect16(&sys, &out);
  EXPECT_TRUE(SameRect(out, r));
}

}  // namespace
