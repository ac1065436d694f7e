#include <gtest/gtest.h>

#include "controls/alignment.h"

namespace {

TEST(Alignment, BoxesAndAnchorsByTheirFlags) {
  struct Case {
    AlignFlags flags;
    Point16 box;     // top-left of a 20 x 10 box at (100, 50)
    Point16 offset;  // the anchor moved away by (3, 4)
  } cases[] = {
      {0, {100, 50}, {103, 54}},   // start both ways
      {5, {100, 40}, {103, 46}},   // start, end
      {10, {80, 50}, {97, 54}},    // end, start
      {15, {90, 45}, {100, 50}},   // centred
      {7, {90, 40}, {100, 46}},    // centred above
      {11, {90, 50}, {100, 54}},   // centred below
      {13, {100, 45}, {103, 50}},  // right of it, centred
      {14, {80, 45}, {97, 50}},    // left of it, centred
      {0x1F, {90, 45}, {100, 50}}, // only the low 4 bits count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Point16 out;
    AlignBoxAtPoint(Point16{100, 50}, c.flags, 20, 10, &out);
    EXPECT_EQ(out.h, c.box.h);
    EXPECT_EQ(out.v, c.box.v);
    AlignOffsetAnchor(Point16{100, 50}, c.flags, 3, 4, &out);
    EXPECT_EQ(out.h, c.offset.h);
    EXPECT_EQ(out.v, c.offset.v);
  }
  // Centring shifts arithmetically: an odd or negative size rounds towards minus infinity.
  Point16 out;
  AlignBoxAtPoint(Point16{0, 0}, 15, 5, -5, &out);
  EXPECT_EQ(out.h, -2);
  EXPECT_EQ(out.v, 3);
  // Results are held to 16 bits.
  AlignBoxAtPoint(Point16{-32760, 32760}, 6, 100, -100, &out);
  EXPECT_EQ(out.h, -32768);
  EXPECT_EQ(out.v, 32767);
}

TEST(Alignment, AnchorFromDirectionPutsTheBoxTowardsTheDirection) {
  struct Case {
    Point16 direction;
    AlignFlags flags;
  } cases[] = {
      {{0, 0}, 15}, {{1, -1}, 5}, {{-1, 1}, 10}, {{3, 0}, 13}, {{-3, 0}, 14}, {{0, -7}, 7}, {{0, 7}, 11}, {{1, 1}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.direction.h) + "," + std::to_string(c.direction.v));
    EXPECT_EQ(AnchorFromDirection(c.direction), c.flags);
  }
}

}  // namespace
