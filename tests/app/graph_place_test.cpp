#include <gtest/gtest.h>

#include <vector>

#include "app/graph.h"

namespace {

Rect16 R(int16_t top, int16_t left, int16_t bottom, int16_t right) { return Rect16{top, left, bottom, right}; }

// A window whose content rectangle is w x h pixels as the arranging counts them (right - left + 1).
GraphArrangeEntry Sized(int16_t w, int16_t h, int16_t pictureAreaWidth = 0) {
  return GraphArrangeEntry{R(0, 0, static_cast<int16_t>(h - 1), static_cast<int16_t>(w - 1)), pictureAreaWidth, 0, 0};
}

}  // namespace

TEST(GraphPlace, NewWindowGoesBelowTheRightmostElseANewColumnElseTheCorner) {
  const Rect16 content = R(20, 0, 600, 800);
  const GraphPlaceNew window{200, 150, 4, 24};  // frame 200 x 150, content 4 right and 24 below its corner
  struct Case {
    const char* name;
    std::vector<Rect16> others;
    int16_t x, y;
  };
  const std::vector<Case> cases = {
      {"no other window", {}, 9, 49},
      {"room below", {R(25, 5, 175, 205)}, 9, 204},
      {"no room below: a new column", {R(400, 5, 550, 205)}, 214, 49},
      {"no room for a column either", {R(400, 700, 550, 790)}, 9, 49},
      {"equally far right: the lowest", {R(180, 5, 330, 205), R(25, 5, 175, 205)}, 9, 359},
      {"further right wins over lower", {R(180, 5, 330, 205), R(25, 210, 175, 410)}, 214, 204},
      {"exactly fits below", {R(25, 5, 445, 205)}, 9, 474},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t x = 0, y = 0;
    GraphPlacePosition(content, c.others.data(), static_cast<uint32_t>(c.others.size()), window, &x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST(GraphPlace, ArrangingStacksViewsAtTheRightAndRelationWindowsAtTheLeft) {
  const Rect16 area = R(0, 0, 599, 799);  // 600 x 800 as the arranging counts
  struct Case {
    const char* name;
    bool horizontal;
    std::vector<GraphArrangeEntry> views, relations;
    std::vector<std::pair<int16_t, int16_t>> viewPlaces, relationPlaces;
  };
  const std::vector<Case> cases = {
      // free 799 - 120 - 180 = 499: the columns move in by 166; views rise from the bottom in list order,
      // relation windows read top to bottom, each group spread evenly over its length of 600.
      {"vertical",
       false,
       {Sized(200, 150, 120), Sized(200, 150, 120)},
       {Sized(180, 100), Sized(180, 100)},
       {{513, 349}, {513, 99}},
       {{166, 133}, {166, 366}}},
      // free 599 - 150 - 100 = 349: the rows move in by 116; views run leftward from the right edge,
      // relation windows left to right.
      {"horizontal",
       true,
       {Sized(200, 150, 120), Sized(200, 150, 120)},
       {Sized(180, 100), Sized(180, 100)},
       {{466, 333}, {133, 333}},
       {{147, 116}, {473, 116}}},
      // A view taller than the length is a group of its own, centred; the next view starts a new group.
      {"oversize view centred",
       false,
       {Sized(200, 700, 120), Sized(200, 150, 120)},
       {},
       {{453, -51}, {453, 224}},
       {}},
      // Three relation windows of 250 in a length of 600: two in the first group, one in the second.
      {"groups cut where the length is passed",
       false,
       {},
       {Sized(180, 250), Sized(180, 250), Sized(180, 250)},
       {},
       {{206, 33}, {206, 316}, {206, 174}}},
      // No free space left over: the rectangle is used as it is.
      {"no free space",
       false,
       {Sized(500, 100, 500)},
       {Sized(400, 100)},
       {{299, 249}},
       {{0, 249}}},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    GraphArrangePlan(area, c.views.data(), static_cast<uint32_t>(c.views.size()), c.relations.data(),
                     static_cast<uint32_t>(c.relations.size()), c.horizontal);
    for (size_t i = 0; i < c.views.size(); ++i) {
      EXPECT_EQ(c.views[i].x, c.viewPlaces[i].first) << "view " << i;
      EXPECT_EQ(c.views[i].y, c.viewPlaces[i].second) << "view " << i;
    }
    for (size_t i = 0; i < c.relations.size(); ++i) {
      EXPECT_EQ(c.relations[i].x, c.relationPlaces[i].first) << "relation window " << i;
      EXPECT_EQ(c.relations[i].y, c.relationPlaces[i].second) << "relation window " << i;
    }
  }
}
