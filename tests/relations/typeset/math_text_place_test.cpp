#include "relations/typeset/math_text_place.h"

#include <gtest/gtest.h>

#include "relations/typeset/math_text.h"
#include "tests/relations/typeset_fixture.h"

namespace {

// At 12 points the fake faces have ascent 9 and descent 3; "abc" is 2 + 3 x 6 = 20 pixels wide.
class MathTextPlaceTest : public TypesetTest {
 protected:
  void SetUp() override {
    TypesetTest::SetUp();
    MathTextSetSize(12, Color16{0, 0, 0});
  }
};

TEST_F(MathTextPlaceTest, TheBoxLiesAtThePointByTheAnchorAndTheOriginOnItsBaseline) {
  struct Case {
    AlignFlags anchor;
    Rect16 bounds;  // {top, left, bottom, right}
  } cases[] = {
      {0, {50, 100, 62, 120}},   // starts at the point
      {6, {38, 80, 50, 100}},    // ends at it both ways
      {15, {44, 90, 56, 110}},   // centred
      {7, {38, 90, 50, 110}},    // centred above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    Rect16 bounds;
    Point16 origin;
    MathTextPlace(Point16{100, 50}, c.anchor, "abc", &bounds, &origin);
    EXPECT_TRUE(RectEqual(bounds, c.bounds)) << bounds.left << "," << bounds.top << "," << bounds.right << "," << bounds.bottom;
    EXPECT_EQ(origin.h, c.bounds.left);
    EXPECT_EQ(origin.v, c.bounds.top + 9);
  }
  // Either output may be left out.
  Point16 origin;
  MathTextPlace(Point16{0, 0}, 0, "abc", nullptr, &origin);
  EXPECT_EQ(origin.v, 9);
  Rect16 bounds;
  MathTextPlace(Point16{0, 0}, 0, "", &bounds, nullptr);
  EXPECT_EQ(bounds.right, 0);
}

}  // namespace
