/*
 * Checks region arithmetic on half-open rectangles. RegionOf builds each operand by OR-ing its
 * rectangles into an empty region and frees it at the end of the scope. The first test combines
 * two operands into a separate output region and judges it by the reported type, the summed area
 * of its rectangles and its bounding box. The second probes single points around the edges, before
 * and after the region is moved.
 */
#include <gtest/gtest.h>

#include "host/raster/region.h"

namespace {

struct RegionOf {
  HostRegion* region;
  // The start is an empty region, so an empty list leaves it empty, as for operand b of the copy
  // case.
  explicit RegionOf(std::initializer_list<HostRect> rects) : region(HostRegionNewRect(0, 0, 0, 0)) {
    for (const HostRect& r : rects) {
      HostRegion* piece = HostRegionNewRect(r.left, r.top, r.right, r.bottom);
      HostRegionCombine(region, region, piece, HostCombineOr);
      HostRegionFree(piece);
    }
  }
  ~RegionOf() { HostRegionFree(region); }
};

// Overlap is not looked for, so the sum is the covered area only if the region's rectangles are
// disjoint: the overlapping OR has to give 100 + 100 - 25 = 175.
int Area(const HostRegion* region) {
  int area = 0;
  for (const HostRect& r : HostRegionRects(region)) area += (r.right - r.left) * (r.bottom - r.top);
  return area;
}

TEST(RasterRegion, CombinesExactlyAndReportsItsType) {
  struct Case {
    const char* name;
    std::initializer_list<HostRect> a, b;
    HostCombineMode mode;
    HostRegionType type;
    int area;
    HostRect box;
  };
  const Case cases[] = {
      {"and of overlapping", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, HostCombineAnd, HostRegionSimple, 25, {5, 5, 10, 10}},
      {"and of disjoint", {{0, 0, 5, 5}}, {{5, 0, 10, 5}}, HostCombineAnd, HostRegionNull, 0, {0, 0, 0, 0}},
      {"or of touching makes one", {{0, 0, 5, 5}}, {{5, 0, 10, 5}}, HostCombineOr, HostRegionSimple, 50, {0, 0, 10, 5}},
      {"or of overlapping", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, HostCombineOr, HostRegionComplex, 175, {0, 0, 15, 15}},
      {"difference leaves a frame", {{0, 0, 10, 10}}, {{2, 2, 8, 8}}, HostCombineDiff, HostRegionComplex, 64, {0, 0, 10, 10}},
      {"difference of all", {{2, 2, 8, 8}}, {{0, 0, 10, 10}}, HostCombineDiff, HostRegionNull, 0, {0, 0, 0, 0}},
      {"copy", {{1, 2, 3, 4}, {5, 6, 7, 8}}, {}, HostCombineCopy, HostRegionComplex, 8, {1, 2, 7, 8}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RegionOf a(k.a), b(k.b);
    HostRegion* out = HostRegionNewRect(0, 0, 0, 0);
    EXPECT_EQ(HostRegionCombine(out, a.region, b.region, k.mode), k.type);
    EXPECT_EQ(Area(out), k.area);
    HostRect box;
    EXPECT_EQ(HostRegionBox(out, &box), k.type);
    EXPECT_EQ(box.left, k.box.left);
    EXPECT_EQ(box.top, k.box.top);
    EXPECT_EQ(box.right, k.box.right);
    EXPECT_EQ(box.bottom, k.box.bottom);
    HostRegionFree(out);
  }
}

TEST(RasterRegion, ContainsFollowsExclusiveEdgesAndOffsetMoves) {
  // x = 4 is just past the first rectangle, x = 5 lies in the gap, and y = 2 is just below the
  // second.
  RegionOf r({{0, 0, 4, 4}, {6, 0, 8, 2}});
  EXPECT_TRUE(HostRegionContains(r.region, 3, 3));
  EXPECT_FALSE(HostRegionContains(r.region, 4, 0));
  EXPECT_FALSE(HostRegionContains(r.region, 5, 1));
  EXPECT_TRUE(HostRegionContains(r.region, 7, 1));
  EXPECT_FALSE(HostRegionContains(r.region, 7, 2));
  HostRegionOffset(r.region, 10, 20);
  EXPECT_TRUE(HostRegionContains(r.region, 13, 23));
  EXPECT_FALSE(HostRegionContains(r.region, 3, 3));
  // Right is less than left and bottom less than top, which must give an empty region.
  HostRegion* inverted = HostRegionNewRect(5, 5, 1, 1);
  EXPECT_EQ(HostRegionKind(inverted), HostRegionNull);
  HostRegionFree(inverted);
}

}  // namespace
