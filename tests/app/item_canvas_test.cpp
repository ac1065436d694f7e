#include <gtest/gtest.h>

#include <cmath>

#include "app/box_item.h"
#include "app/item_geometry.h"
#include "app/line_item.h"
#include "tests/app/item_canvas_fixture.h"

namespace {

// --- Hit test ------------------------------------------------------------------------------------------------

TEST_F(CanvasTest, HitTestContestBetweenMovePartsAndNearerItems) {
  // The back item answers a move part, the one in front of it a distance; the move part wins only against an
  // item far enough away (above 4 for the inside of a rectangle, above 1 for the nearness of a line).
  struct Case {
    int16_t back;
    int16_t front;
    bool backWins;
  };
  const Case cases[] = {
      {PartMoveInside, 3, false}, {PartMoveInside, 4, false}, {PartMoveInside, 5, true},
      {PartMoveNear, 1, false},   {PartMoveNear, 2, true},    {-3, 0, true},  // a handle beats the inside
      {6, 8, true},               {8, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "back " << c.back << " front " << c.front);
    CanvasItem* back = Fake(0, 0, c.back);
    CanvasItem* front = Fake(0, 0, c.front);
    int16_t part;
    CanvasItem* hit = CanvasHitTest(&canvas_, Point16{5, 5}, &part);
    EXPECT_EQ(hit, c.backWins ? back : front);
    EXPECT_EQ(part, c.backWins ? c.back : c.front);
    CanvasItemListClear(list_);
  }
}

TEST_F(CanvasTest, HitTestSkipsPinnedItemsAndFindsNothingTenPixelsAway) {
  CanvasItem* back = Fake(0, 0);     // (0, 0)-(20, 20)
  CanvasItem* pinned = Fake(0, 0);
  CanvasPinItem(&canvas_, pinned);
  int16_t part;
  EXPECT_EQ(CanvasHitTest(&canvas_, Point16{5, 5}, &part), back);
  EXPECT_EQ(part, 0);
  EXPECT_EQ(CanvasHitTest(&canvas_, Point16{30, 10}, &part), nullptr);  // 10 from the right side
  EXPECT_EQ(part, 10);
  EXPECT_EQ(CanvasHitTest(&canvas_, Point16{29, 10}, &part), back);
  EXPECT_EQ(part, 9);
}

TEST_F(CanvasTest, SelectedBoxLosesItsInsideToALineThreePixelsAwayButNotFive) {
  // Real kinds: a selected box behind a line; the pointer inside the box.
  for (int16_t gap : {3, 5}) {
    SCOPED_TRACE(gap);
    CanvasItem* box = CanvasNewItem(&canvas_, &BoxItemKind, Point16{50, 50});  // (40, 40)-(60, 60)
    CanvasSelectItem(&canvas_, box);
    CanvasItem* line = CanvasNewItem(&canvas_, &LineItemKind, Point16{0, static_cast<int16_t>(50 - gap)});
    static_cast<LineItemData*>(line->data)->end = Point16{100, static_cast<int16_t>(50 - gap)};
    LineItemRebuild(line);
    int16_t part;
    CanvasItem* hit = CanvasHitTest(&canvas_, Point16{45, 50}, &part);
    EXPECT_EQ(hit, gap == 3 ? line : box);
    EXPECT_EQ(part, gap == 3 ? 3 : PartMoveInside);
    CanvasSelectItem(&canvas_, nullptr);
    CanvasItemListClear(list_);
  }
}

// --- Resizes -------------------------------------------------------------------------------------------------

TEST(CanvasResize, HandlesMoveTheirSidesAndKeepTenPixels) {
  struct Case {
    int16_t handle;
    Point16 pointer;
    Rect16 expected;  // top, left, bottom, right
  };
  const Rect16 start{10, 10, 50, 60};
  const Case cases[] = {
      {7, {80, 90}, {10, 10, 90, 80}},  // bottom-right corner to the pointer
      {4, {0, 30}, {10, 10, 50, 20}},   // right side dragged past the left: 10 wide, left kept
      {3, {90, 30}, {10, 50, 50, 60}},  // left side dragged past the right: right kept
      {1, {30, 45}, {40, 10, 50, 60}},  // top side close to the bottom: 10 high, bottom kept
      {6, {30, 12}, {10, 10, 20, 60}},  // bottom side to 2 below the top: top kept
      {0, {5, 5}, {5, 5, 50, 60}},
      {1, {99, 0}, {0, 10, 50, 60}},    // a side handle leaves the other axis alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    Rect16 r = start;
    CanvasResize(&r, c.handle, c.pointer);
    EXPECT_TRUE(RectEqual(r, c.expected)) << r.top << " " << r.left << " " << r.bottom << " " << r.right;
  }
}

TEST(CanvasResize, KeepingAspectFitsTheRatioFromTheOppositeCorner) {
  struct Case {
    int16_t handle;
    Point16 pointer;
    Rect16 expected;
    bool accepted;
  };
  const Rect16 start{0, 0, 50, 100};  // 2 : 1
  const Case cases[] = {
      {7, {200, 60}, {0, 0, 60, 120}, true},    // limited by height: 60 high, 120 wide
      {7, {40, 300}, {0, 0, 20, 40}, true},     // limited by width
      {0, {-100, -10}, {-10, -20, 50, 100}, true},  // anchored at the bottom-right
      {4, {140, 0}, {-10, 0, 60, 140}, true},   // side: 140 wide, 20 taken half above, half below
      {7, {9, 100}, {0, 0, 4, 9}, false},       // 9 wide is not more than 9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    Rect16 r;
    EXPECT_EQ(CanvasResizeKeepingAspect(start, 2, 1, c.handle, c.pointer, &r), c.accepted);
    EXPECT_TRUE(RectEqual(r, c.expected)) << r.top << " " << r.left << " " << r.bottom << " " << r.right;
  }
}

// --- Geometry ------------------------------------------------------------------------------------------------

TEST(CanvasGeometry, RectFrameDistanceMeasuresToSidesOrCorners) {
  struct Case {
    Point16 p;
    int16_t expected;
  };
  const Point16 tl{10, 10}, br{50, 30};
  const Case cases[] = {
      {{53, 6}, 5},    // above and right: to the top-right corner (3, 4)
      {{6, 33}, 5},    // below and left: the bottom-left corner
      {{30, 2}, 8},    // above: to the top side
      {{58, 20}, 8},   // right of it: to the right side
      {{30, 20}, 10},  // inside: to the nearest side
      {{12, 20}, 2},
      {{10, 10}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.h << "," << c.p.v);
    EXPECT_EQ(GeomRectFrameDistance(tl, br, c.p), c.expected);
  }
}

TEST(CanvasGeometry, SegmentDistanceUsesTheEndsBeyondTheProjection) {
  struct Case {
    Point16 a, b, p;
    int16_t expected;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {5, 7}, 7},     // perpendicular
      {{0, 0}, {10, 0}, {-3, 4}, 5},    // before the start
      {{0, 0}, {10, 0}, {13, -4}, 5},   // past the end
      {{4, 4}, {4, 4}, {7, 8}, 5},      // a point
      {{0, 0}, {10, 10}, {0, 10}, 7},   // 7.07 truncated
      {{-30000, 0}, {30000, 0}, {0, 30000}, 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(GeomSegmentDistance(c.a, c.b, c.p), c.expected);
  }
  const Point16 poly[] = {{0, 0}, {10, 0}, {10, 10}};
  EXPECT_EQ(GeomPolylineDistance(3, poly, Point16{14, 5}), 4);
  EXPECT_EQ(GeomPolylineDistance(1, poly, Point16{3, 4}), 5);
}

TEST_F(CanvasTest, LineOutlinesReachThicknessBeyondTheirEnds) {
  struct Case {
    Point16 start, end;
    uint16_t thickness;
    Rect16 bounds;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, 2, {-2, -2, 2, 12}},    // two points: 2 beyond both ends
      {{5, 5}, {5, 5}, 3, {2, 2, 8, 8}},        // one point: a square of side 2 x thickness
      {{0, 0}, {0, -20}, 1, {-21, -1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thickness);
    CanvasItem* line = CanvasNewItem(&canvas_, &LineItemKind, c.start);
    auto* d = static_cast<LineItemData*>(line->data);
    d->end = c.end;
    d->thickness = c.thickness;
    LineItemRebuild(line);
    EXPECT_EQ(d->outlineCount, 4);
    EXPECT_TRUE(RectEqual(line->bounds, c.bounds))
        << line->bounds.top << " " << line->bounds.left << " " << line->bounds.bottom << " " << line->bounds.right;
  }
}

TEST(ArrowheadPolygon, HeadsScaleWithShortArrowsAndVanishAtZeroLength) {
  struct Case {
    Point16 end;
    uint16_t heads;
    int32_t count;
    double headLength;  // distance from the tip to the base of the end head
  };
  // From (0, 0), width 3, size 3: over 75 pixels the head is 15 x 0.333 x 3 long; at 75 and below it is
  // 0.2 x 0.333 x 3 of the length.
  const Case cases[] = {
      {{100, 0}, ArrowHeadEnd, 6, 14.985},
      {{0, 200}, ArrowHeadStart | ArrowHeadEnd, 10, 14.985},
      {{75, 0}, ArrowHeadEnd, 6, 75 * 0.1998},
      {{50, 0}, ArrowHeadEnd, 6, 50 * 0.1998},
      {{50, 0}, 0, 2, 0},
      {{0, 0}, ArrowHeadStart | ArrowHeadEnd, 2, 0},  // zero length: no heads
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.end.h << "," << c.end.v << " heads " << c.heads);
    DblPt out[10];
    int32_t n = ArrowheadPolygon(Point16{0, 0}, c.end, 3, 3, c.heads, out);
    ASSERT_EQ(n, c.count);
    if (!(c.heads & ArrowHeadEnd) || n == 2) continue;
    const DblPt& base = out[n - 1];
    const DblPt& tip = out[n - 3];
    EXPECT_DOUBLE_EQ(tip.x, c.end.h);
    EXPECT_DOUBLE_EQ(tip.y, c.end.v);
    EXPECT_NEAR(std::hypot(tip.x - base.x, tip.y - base.y), c.headLength, 1e-9);
    // The wings stand w / 4 of the head length to each side, across the shaft.
    EXPECT_NEAR(std::hypot(out[n - 4].x - base.x, out[n - 4].y - base.y), c.headLength * 3 / 4, 1e-9);
  }
}

TEST(BoxItemSpan, AClickGivesTwentyByTwentyAndShortSidesGrowEvenly) {
  struct Case {
    Point16 a, b;
    Rect16 expected;
  };
  const Case cases[] = {
      {{50, 50}, {50, 50}, {40, 40, 60, 60}},  // a click: 20 x 20 around the point
      {{10, 10}, {60, 15}, {3, 10, 22, 60}},   // 5 high grows by 7 on each side
      {{60, 40}, {10, 10}, {10, 10, 40, 60}},  // dragged up and left: spans the two
  };
  for (const Case& c : cases) {
    Rect16 r = BoxItemSpan(c.a, c.b);
    EXPECT_TRUE(RectEqual(r, c.expected)) << r.top << " " << r.left << " " << r.bottom << " " << r.right;
  }
}

TEST_F(CanvasTest, CoordinatesFollowZoomAndOrigin) {
  CanvasSetZoom(&canvas_, 2.5);
  CanvasSetOrigin(&canvas_, Point16{36, 36});
  Rect16 w = CanvasRectToWindow(&canvas_, Rect16{0, 0, 9, 9});
  EXPECT_TRUE(RectEqual(w, Rect16{36, 36, 61, 61}));
  Rect16 thin = CanvasRectToWindow(&canvas_, Rect16{1, 1, 0, 0});  // never under a pixel
  EXPECT_EQ(thin.right - thin.left, 1);
  Point16 p = CanvasWindowToPage(&canvas_, Point16{61, 41});
  EXPECT_EQ(p.h, 10);
  EXPECT_EQ(p.v, 2);
}

// --- The fake kind: z-order, pins, keys ------------------------------------------------------------------------

TEST_F(CanvasTest, NewItemsGoBelowThePinnedOnesAndPinsStayInFront) {
  Fake(0, 0);  // 0
  Fake(0, 0);  // 1
  CanvasPinItem(&canvas_, list_->items[0]);
  EXPECT_EQ(Order(), (std::vector<int>{1, 0}));
  Fake(0, 0);  // 2, drawn over the pinned one, still below it
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(list_->pinnedCount, 1);
  CanvasSendToBack(&canvas_, list_->items[1]);
  EXPECT_EQ(Order(), (std::vector<int>{2, 1, 0}));
  CanvasBringToFront(&canvas_, list_->items[0]);  // to just below the pinned item
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
  CanvasSendToBack(&canvas_, list_->items[2]);  // a pinned item stays among the pinned
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
  CanvasPinItem(&canvas_, list_->items[0]);  // the newly pinned item goes to the front of the unpinned
  EXPECT_EQ(Order(), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(list_->pinnedCount, 2);
}

TEST_F(CanvasTest, KeysDeleteReorderAndDropTheCurrentItem) {
  UseTool(ToolSelect);
  CanvasItem* a = Fake(0, 0);    // id 0, at (0, 0)-(20, 20)
  Fake(100, 0);                  // id 1
  Fake(200, 0);                  // id 2
  MoveTo(5, 5);
  CanvasMouseButton(&canvas_, true);
  CanvasMouseButton(&canvas_, false);
  ASSERT_EQ(canvas_.current, a);
  Key(KeyCodeUp);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
  Key(KeyCodeDown);
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));
  Key(KeyCodeReturn);
  EXPECT_EQ(canvas_.selection, nullptr);
  EXPECT_EQ(canvas_.current, nullptr);
  Key(KeyCodeBackspace);  // nothing current: nothing deleted
  EXPECT_EQ(list_->count, 3);
  for (uint8_t key : {KeyCodeBackspace, KeyCodeDelete}) {
    SCOPED_TRACE(key);
    MoveTo(static_cast<int16_t>(list_->items[0] == a ? 5 : 105), 5);
    CanvasMouseButton(&canvas_, true);
    CanvasMouseButton(&canvas_, false);
    CanvasItem* picked = canvas_.current;
    ASSERT_NE(picked, nullptr);
    int id = FakeData(picked)->id;
    Key(key);
    EXPECT_EQ(canvas_.current, nullptr);
    EXPECT_EQ(canvas_.selection, nullptr);
    EXPECT_EQ(gFakeLog.disposed.back(), id);
  }
  EXPECT_EQ(list_->count, 1);
}

TEST_F(CanvasTest, SpaceSwitchesBetweenSelectAndThePreviousTool) {
  UseTool(ToolSelect);
  EXPECT_EQ(canvas_.previousTool, ToolText);  // the previous tool at set-up
  CanvasSelectTool(&canvas_, ToolLine);
  Key(' ');
  EXPECT_EQ(canvas_.toolType, ToolSelect);
  Key(' ');
  EXPECT_EQ(canvas_.toolType, ToolLine);
  Key('x');  // other keys do nothing
  EXPECT_EQ(canvas_.toolType, ToolLine);
}

TEST_F(CanvasTest, SwitchingToolsDropsTheSelection) {
  UseTool(ToolSelect);
  CanvasItem* a = Fake(0, 0);
  CanvasPickItem(&canvas_, a, false);
  EXPECT_EQ(canvas_.selection, a);
  CanvasSelectTool(&canvas_, ToolBox);
  EXPECT_EQ(canvas_.selection, nullptr);
  EXPECT_EQ(canvas_.current, nullptr);
  EXPECT_EQ(gFakeLog.deselected, 1);
}

TEST_F(CanvasTest, SelectToolMovesThePickedItemByItsBody) {
  UseTool(ToolSelect);
  CanvasItem* a = Fake(0, 0);
  Press(5, 5);
  Release(5, 5);  // picked
  ASSERT_EQ(canvas_.selection, a);
  Press(6, 6);  // inside the selected item: its move part
  EXPECT_EQ(canvas_.dragPart, PartMoveInside);
  MoveTo(16, 26);
  Release(16, 26);
  EXPECT_TRUE(RectEqual(FakeData(a)->rect, Rect16{20, 10, 40, 30}));
  EXPECT_EQ(canvas_.move, nullptr);
  EXPECT_EQ(canvas_.dragPart, 0);
  Press(500, 500);  // nothing there: the selection is dropped
  Release(500, 500);
  EXPECT_EQ(canvas_.selection, nullptr);
}

TEST_F(CanvasTest, DrawingToolMakesAnItemAndPicksItWithoutSwitching) {
  ItemKindRegister(ToolLine, &LineItemKind);
  UseTool(ToolLine);
  Press(10, 10);
  MoveTo(40, 50);
  Release(40, 50);
  ASSERT_EQ(list_->count, 1);
  CanvasItem* line = list_->items[0];
  EXPECT_EQ(line->kind, &LineItemKind);
  auto* d = static_cast<LineItemData*>(line->data);
  EXPECT_EQ(d->end.h, 40);
  EXPECT_EQ(d->end.v, 50);
  EXPECT_EQ(canvas_.selection, line);
  EXPECT_EQ(canvas_.toolType, ToolLine);
  // Its end handle drags the end point; a press away from it starts a new line.
  Press(40, 50);
  EXPECT_EQ(canvas_.dragPart, -2);
  Release(60, 50);
  EXPECT_EQ(d->end.h, 60);
  Press(200, 200);
  Release(210, 200);
  EXPECT_EQ(list_->count, 2);
  EXPECT_EQ(canvas_.selection, list_->items[1]);
  ItemKindRegister(ToolLine, &FakeKind);
}

TEST_F(CanvasTest, BoxHandlesResizeButNeverBelowTenPixels) {
  UseTool(ToolBox);
  Press(50, 50);
  Release(50, 50);  // a click: 20 x 20
  CanvasItem* box = list_->items[0];
  auto* d = static_cast<BoxItemData*>(box->data);
  ASSERT_TRUE(RectEqual(d->rect, Rect16{40, 40, 60, 60}));
  Press(60, 50);  // the right-centre handle
  EXPECT_EQ(canvas_.dragPart, -5);
  Release(0, 50);  // past the left side
  EXPECT_TRUE(RectEqual(d->rect, Rect16{40, 40, 60, 50}));
  EXPECT_TRUE(RectEqual(box->bounds, Rect16{39, 39, 61, 51}));
}

TEST_F(CanvasTest, DeletingRepaintsTheItemAndDisposesIt) {
  CanvasItem* a = Fake(10, 10);
  invalidated_.clear();
  CanvasDeleteItem(&canvas_, a);
  ASSERT_EQ(invalidated_.size(), 1u);
  EXPECT_TRUE(RectEqual(invalidated_[0], Rect16{9, 9, 32, 32}));  // window area grown by 1
  EXPECT_EQ(gFakeLog.disposed, (std::vector<int>{0}));
  EXPECT_EQ(list_->count, 0);
}

TEST_F(CanvasTest, SettingsListenersRunNewestFirstForTheirCallbackOnly) {
  static std::vector<ItemCanvas*> calls;
  calls.clear();
  ItemCanvas other{};
  SettingsRefreshFn a = [](ItemCanvas* c) { calls.push_back(c); };
  SettingsRefreshFn b = [](ItemCanvas*) { calls.push_back(nullptr); };
  SettingsListenersAdd(a, &canvas_);
  SettingsListenersAdd(b, &canvas_);
  SettingsListenersAdd(a, &other);
  SettingsListenersCall(a);
  EXPECT_EQ(calls, (std::vector<ItemCanvas*>{&other, &canvas_}));
  SettingsListenersRemove(a, &other);
  SettingsListenersRemove(a, &canvas_);
  SettingsListenersRemove(b, &canvas_);
  calls.clear();
  SettingsListenersCall(a);
  EXPECT_TRUE(calls.empty());
}

}  // namespace

namespace {

TEST_F(CanvasTest, PinnedItemsReadInSavedOrderKeepTheirOrder) {
  // A reader pins each item as it is read, back to front: the saved order must come back.
  for (int i = 0; i < 3; ++i) CanvasPinItemAtFront(&canvas_, Fake(0, 0));
  Fake(0, 0);
  EXPECT_EQ(Order(), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(list_->pinnedCount, 3);
}

}  // namespace
