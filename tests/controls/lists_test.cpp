// Pop-up menus and their open lists, list boxes, item labels and scrolling lists: measuring, placement,
// hit tests, highlight and release rules, arrow-zone scrolling and auto-scroll on the fake clock.
#include <gtest/gtest.h>

#include <vector>

#include "controls/item_label.h"
#include "controls/list_box.h"
#include "controls/popup_menu.h"
#include "controls/scroll_bar.h"
#include "controls/scrolling_list.h"
#include "kit_fixture.h"
#include "platform/events/cursor_state.h"
#include "platform/events/input_state.h"
#include "platform/events/key_events.h"
#include "platform/events/timer_queue.h"
#include "platform/fonts/font_spec.h"
#include "platform/fonts/text_measure.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/windows/window_place.h"

namespace {

// Moves the fake clock on one millisecond at a time, running the due timers, the idle mouse poll and the
// messages they cause (a blocking step would jump the fake clock to the next timer).
void Tick(uint32_t ms) {
  for (uint32_t i = 0; i < ms; ++i) {
    HostClockAdvance(1);
    TimerRunDue();
    MouseIdlePoll();
    for (int k = 0; k < 500 && EventIsWaiting(); ++k) EventPumpOnceAny();
  }
}

// Test items: the value is height * 1000 + width; 0 is a separator of 0 x 3 that cannot be chosen.
void SizedMeasure(ControlRecord*, ItemWord item, int16_t* w, int16_t* h) {
  *w = static_cast<int16_t>(item ? item % 1000 : 0);
  *h = static_cast<int16_t>(item ? item / 1000 : 3);
}
void SizedDraw(ControlRecord*, ItemWord, Rect16, Rect16, bool) {}
ItemWord SizedCreate(ControlRecord*, ItemWord value) { return value; }
ItemWord SizedValue(ControlRecord*, ItemWord item) { return item; }
void SizedDestroy(ControlRecord*, ItemWord) {}
bool SizedSelectable(ControlRecord*, ItemWord item) { return item != 0; }
const ItemCallbacks kSized{SizedMeasure, SizedDraw, SizedCreate, SizedValue, SizedDestroy, SizedSelectable};

ItemWord Sized(int h, int w) { return h * 1000 + w; }

std::vector<int> gChanges;
void RecordChange(ControlRecord*, int16_t index) { gChanges.push_back(index); }

class Lists : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    gChanges.clear();
  }
  ControlRecord* Popup(int16_t x, int16_t y, const std::vector<ItemWord>& values) {
    ControlRecord* c = ControlCreate(PopupMenu, window_, x, y);
    PopupMenuSetItemCallbacks(c, kSized);
    PopupMenuSetItems(c, static_cast<int16_t>(values.size()), values.data());
    ControlSizeToFit(c);
    ControlShow(c);
    PopupMenuSetCallback(c, RecordChange);
    Settle();
    return c;
  }
};

TEST_F(Lists, PopupMeasuresItemsAndPlacesItsTriangle) {
  ControlRecord* c = Popup(30, 40, {Sized(10, 30), Sized(13, 44), Sized(13, 20)});
  auto* d = static_cast<PopupMenuData*>(c->classData);
  EXPECT_EQ(d->widest, 44);
  EXPECT_EQ(d->tallest, 13);
  EXPECT_EQ(d->listHeight, 1 + 11 + 14 + 14);
  EXPECT_EQ(c->height, 17);
  EXPECT_EQ(d->triangleWidth, 6);
  EXPECT_EQ(c->width, 44 + 18);
  // Centred on x + width - c - 4 and the middle, half-width c = 3, pointing down.
  const Point16 want[3] = {{30 + 62 - 7 - 3, 48 - 3}, {30 + 62 - 7 + 3, 48 - 3}, {30 + 62 - 7, 48 + 3}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(d->triangle[k].h, want[k].h);
    EXPECT_EQ(d->triangle[k].v, want[k].v);
  }
  ControlMove(c, 50, 40);
  EXPECT_EQ(d->triangle[2].h, 50 + 62 - 7);
  // Values past the end are 0; new items make item 0 current.
  PopupMenuSetCurrent(c, 2);
  EXPECT_EQ(PopupMenuCurrentValue(c), Sized(13, 20));
  EXPECT_EQ(PopupMenuValueAt(c, 3), 0);
  EXPECT_EQ(PopupMenuValueAt(c, -1), 0);
  const ItemWord two[] = {Sized(5, 5), Sized(6, 6)};
  PopupMenuSetItems(c, 2, two);
  EXPECT_EQ(PopupMenuCurrent(c), 0);
  EXPECT_EQ(c->width, 62);  // the control's size does not change
}

TEST(PopupTriangle, PointsUpAndDown) {
  Point16 p[3];
  TrianglePoints(50, 10, 17, false, p);
  EXPECT_EQ(p[0].h, 47);
  EXPECT_EQ(p[0].v, 15);
  EXPECT_EQ(p[2].v, 21);
  TrianglePoints(50, 10, 17, true, p);
  EXPECT_EQ(p[0].v, 21);
  EXPECT_EQ(p[2].v, 15);
}

TEST_F(Lists, OpenListPutsTheCurrentItemOverTheControl) {
  ControlRecord* c = Popup(30, 40, {Sized(10, 30), Sized(13, 44), Sized(13, 20)});
  PopupMenuSetCurrent(c, 2);
  Press(40, 45);
  PopupListData* list = PopupMenuOpenList(c);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->scrolling);
  EXPECT_EQ(list->tops[2], 26);
  EXPECT_EQ(list->window->geometry.contentX, window_->geometry.contentX + 30 + 1);
  EXPECT_EQ(list->window->geometry.contentY, window_->geometry.contentY + 40 - 26 + 2);
  EXPECT_EQ(list->window->geometry.contentWidth, 44 + 6 + 10);
  EXPECT_EQ(list->window->geometry.contentHeight, 40);
  EXPECT_EQ(list->highlighted, 2);
  Release(40, 45);
  EXPECT_EQ(PopupMenuOpenList(c), nullptr);
  EXPECT_TRUE(gChanges.empty());  // released on the current item
}

TEST_F(Lists, ReleaseChoosesOnlyAnotherSelectableItem) {
  struct Case {
    const char* what;
    int16_t dx, dy;  // where the release goes, from the list's top-left
    std::vector<int> changes;
  };
  const Case cases[] = {
      {"another item", 10, 3, {0}},
      {"the separator", 10, 13, {}},
      {"outside, right", 200, 3, {}},
      {"below the list", 10, 90, {}},
      {"the current item", 10, 20, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    gChanges.clear();
    ControlRecord* c = Popup(30, 40, {Sized(10, 30), 0, Sized(13, 44)});
    PopupMenuSetCurrent(c, 2);
    Press(40, 45);
    PopupListData* list = PopupMenuOpenList(c);
    ASSERT_NE(list, nullptr);
    const int16_t lx = static_cast<int16_t>(list->window->geometry.contentX - window_->geometry.contentX);
    const int16_t ly = static_cast<int16_t>(list->window->geometry.contentY - window_->geometry.contentY);
    MoveTo(lx + k.dx, ly + k.dy);
    if (k.dy == 13) {
      EXPECT_EQ(list->highlighted, list->count);  // a separator is never highlighted
    }
    Release(lx + k.dx, ly + k.dy);
    EXPECT_EQ(gChanges, k.changes);
    EXPECT_EQ(PopupMenuCurrent(c), k.changes.empty() ? 2 : k.changes[0]);
    EXPECT_EQ(PopupMenuOpenList(c), nullptr);
    ControlDispose(c);
  }
}

TEST_F(Lists, ListKeptOnTheScreenMovesThePointerWithIt) {
  // The test window's content runs past the screen's bottom; the control sits 20 pixels above that bottom.
  WindowMoveTo(window_, 20, static_cast<int16_t>(MainPortGet()->geometry.contentHeight - 200));
  Settle();
  const int16_t bottom = static_cast<int16_t>(MainPortGet()->geometry.contentY + MainPortGet()->geometry.contentHeight -
                                              window_->geometry.contentY);
  // Near the screen's bottom with the first item current: the list would hang below the screen.
  ControlRecord* c = Popup(30, static_cast<int16_t>(bottom - 20), {Sized(13, 30), Sized(13, 30), Sized(13, 30),
                                                                  Sized(13, 30), Sized(13, 30)});
  int16_t px = 0, py = 0;
  Press(40, static_cast<int16_t>(bottom - 15));
  CursorGetPos(&px, &py);
  PopupListData* list = PopupMenuOpenList(c);
  ASSERT_NE(list, nullptr);
  const WinGeometry& g = list->window->geometry;
  const int32_t wantY = window_->geometry.contentY + bottom - 20 - 1 + 2;
  const int32_t shift = g.contentY - wantY;
  EXPECT_LT(shift, 0);
  EXPECT_EQ(g.contentY + g.contentHeight + g.insetBottom, MainPortGet()->geometry.contentY +
                                                            MainPortGet()->geometry.contentHeight);
  EXPECT_EQ(py, Screen(40, static_cast<int16_t>(bottom - 15)).y + shift);
  Release(40, 5);
}

TEST(PopupListGeometry, IndexAtYAndThePause) {
  int32_t tops[] = {1, 12, 26, 40};
  PopupListData plain{};
  plain.count = 3;
  plain.tops = tops;
  plain.areaBottom = 39;
  struct Case {
    int16_t y;
    int16_t index;
  };
  for (const Case& k : {Case{-1, 3}, Case{0, 0}, Case{10, 0}, Case{11, 1}, Case{24, 1}, Case{25, 2}, Case{38, 2},
                        Case{39, 3}}) {
    SCOPED_TRACE(k.y);
    EXPECT_EQ(PopupListIndexAtY(&plain, k.y), k.index);
  }
  PopupListData scrolling = plain;
  scrolling.scrolling = 1;
  scrolling.areaTop = 12;
  scrolling.areaBottom = 30;
  scrolling.scroll = 5;
  for (const Case& k : {Case{11, PopupZoneUp}, Case{12, 0}, Case{18, 1}, Case{29, 1}, Case{30, PopupZoneDown}}) {
    SCOPED_TRACE(k.y);
    EXPECT_EQ(PopupListIndexAtY(&scrolling, k.y), k.index);
  }
  EXPECT_EQ(PopupListMaxScroll(&scrolling), 40 - 18);
  EXPECT_EQ(PopupListScrollPause(8), 60);
  EXPECT_EQ(PopupListScrollPause(0), 300);
  EXPECT_EQ(PopupListScrollPause(598), 1);
}

TEST_F(Lists, TallListScrollsThroughArrowZones) {
  std::vector<ItemWord> values(80, Sized(13, 30));
  ControlRecord* c = Popup(30, 40, values);
  PopupMenuSetCurrent(c, 0);
  Press(40, 45);
  PopupListData* list = PopupMenuOpenList(c);
  ASSERT_NE(list, nullptr);
  const WinGeometry& main = MainPortGet()->geometry;
  ASSERT_TRUE(list->scrolling);
  EXPECT_EQ(list->window->geometry.contentHeight, main.contentHeight - 8);
  EXPECT_EQ(list->areaTop, 12);
  EXPECT_EQ(list->areaBottom, main.contentHeight - 8 - 12);
  // At the top of the screen (as far as keeping its frame on the screen allows).
  EXPECT_GE(list->window->geometry.contentY, main.contentY + 2);
  EXPECT_LE(list->window->geometry.contentY, main.contentY + 2 + list->window->geometry.insetTop + 4);
  // The list starts scrolled so that item 0 lies where the control is, within the limits.
  EXPECT_EQ(list->scroll, 0);
  const int16_t lx = static_cast<int16_t>(list->window->geometry.contentX - window_->geometry.contentX);
  const int16_t ly = static_cast<int16_t>(list->window->geometry.contentY - window_->geometry.contentY);
  // Into the bottom zone, 8 pixels beyond its inner edge: one scroll, then a pause of 60 ms.
  MoveTo(lx + 10, static_cast<int16_t>(ly + list->areaBottom + 8));
  const int32_t first = list->scroll;
  EXPECT_GT(first, 0);
  EXPECT_EQ(list->highlighted, PopupZoneDown);
  EXPECT_NE(list->scrollTimer, nullptr);
  Tick(30);
  EXPECT_EQ(list->scroll, first);  // still pausing
  Tick(200);
  EXPECT_GT(list->scroll, first);  // the pointer is looked at again after the pause
  // Back over an item and release: it becomes current.
  MoveTo(lx + 10, static_cast<int16_t>(ly + 40));
  const int16_t over = list->highlighted;
  EXPECT_GE(over, 1);
  Release(lx + 10, static_cast<int16_t>(ly + 40));
  EXPECT_EQ(gChanges, std::vector<int>{over});
}

TEST_F(Lists, ListsTallerThan16BitsOpenAtTheirLastItem) {
  std::vector<ItemWord> values(2000, Sized(17, 30));
  ControlRecord* c = Popup(30, 40, values);
  EXPECT_EQ(static_cast<PopupMenuData*>(c->classData)->listHeight, 1 + 2000 * 18);
  PopupMenuSetCurrent(c, 1999);
  Press(40, 45);
  PopupListData* list = PopupMenuOpenList(c);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->tops[2000], 1 + 2000 * 18);
  EXPECT_EQ(list->scroll, PopupListMaxScroll(list));  // as far as the list goes
  // The last item lies just above the bottom zone and is highlighted.
  EXPECT_EQ(PopupListIndexAtY(list, static_cast<int16_t>(list->areaBottom - 2)), 1999);
  EXPECT_EQ(list->highlighted, 1999);
  // Released where the pointer was put (on the current item): no change.
  int16_t px = 0, py = 0;
  CursorGetPos(&px, &py);
  HostHeadlessMouseButton(0, false, px, py);
  Settle();
  EXPECT_EQ(PopupMenuOpenList(c), nullptr);
  EXPECT_TRUE(gChanges.empty());
}

TEST_F(Lists, PopupDisposedWithItsListOpenClosesTheList) {
  ControlRecord* c = Popup(30, 40, {Sized(10, 30), Sized(13, 44)});
  Press(40, 45);
  ASSERT_NE(PopupMenuOpenList(c), nullptr);
  ControlDispose(c);
  Release(40, 45);
  EXPECT_TRUE(gChanges.empty());
}

// --- list boxes ---

struct ListLog {
  std::vector<int> clicks, hovers;
  ControlRecord* disposeOnHover = nullptr;
};
ListLog gList;
void LogClick(ControlRecord*, int32_t index, uint16_t, int32_t released) {
  gList.clicks.push_back(released ? 1000 + index : index);
}
void LogHover(ControlRecord* c, int32_t index) {
  gList.hovers.push_back(index);
  if (gList.disposeOnHover == c) ControlDispose(c);
}

class ListBoxes : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    gList = ListLog{};
  }
  ControlRecord* List(int16_t x, int16_t y, int n, int16_t h = 0) {
    ControlRecord* c = ControlCreate(ListBox, window_, x, y);
    ListBoxSetItemCallbacks(c, kSized);
    std::vector<ItemWord> values(n, Sized(10, 40));
    ListBoxSetItems(c, static_cast<uint16_t>(n), values.data());
    ControlResize(c, 0, h);
    ControlShow(c);
    ListBoxSetHandlers(c, LogClick, LogHover, nullptr);
    Settle();
    return c;
  }
};

TEST_F(ListBoxes, NaturalSizeAndLastVisible) {
  ControlRecord* empty = List(10, 10, 0);
  EXPECT_EQ(Place(empty), "10,10 16x16");
  EXPECT_EQ(ListBoxLastVisible(empty), -1);
  ControlRecord* all = List(10, 10, 5);
  EXPECT_EQ(Place(all), "10,10 44x55");  // 40 + 4, 1 + 5 x 10 + 4
  EXPECT_EQ(ListBoxLastVisible(all), 4);
  // Three items and a bit high: the fourth shows partly.
  ControlRecord* part = List(10, 10, 8, 2 + 3 * 10 + 4 + 2);
  EXPECT_EQ(ListBoxLastVisible(part), 3);
  EXPECT_FALSE(ListBoxItemFullyVisible(part, 3));
  EXPECT_TRUE(ListBoxItemFullyVisible(part, 2));
  ListBoxSetShowPartialLast(part, false);
  EXPECT_EQ(ListBoxLastVisible(part), 2);
  // Exactly three rows: the third is the last, whatever the flag.
  ControlRecord* exact = List(10, 10, 8, 2 + 3 * 10 + 2);
  EXPECT_EQ(ListBoxLastVisible(exact), 2);
  ListBoxSetFirstVisible(exact, 6);
  EXPECT_EQ(ListBoxLastVisible(exact), 7);
  ListBoxSetFirstVisible(exact, 99);
  EXPECT_EQ(ListBoxFirstVisible(exact), 8);
  ListBoxSetFirstVisible(exact, -4);
  EXPECT_EQ(ListBoxFirstVisible(exact), 0);
}

TEST_F(ListBoxes, HitTestSelectionAndRows) {
  ControlRecord* c = List(100, 50, 8, 2 + 3 * 10 + 4 + 2);
  struct Case {
    int16_t x, y;
    int32_t index;
  };
  const Case cases[] = {{110, 52, 0},  {110, 61, 0},  {110, 62, 1},   {143, 75, 2},  {110, 49, -2},
                        {110, 0, -2},  {110, 88, -3}, {99, 60, -1},   {144, 60, -1}, {110, 50, -1},
                        {110, 85, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
    EXPECT_EQ(ListBoxHitTest(c, k.x, k.y), k.index);
  }
  Rect16 r{};
  EXPECT_TRUE(ListBoxItemRect(c, 1, &r));
  EXPECT_EQ(r.top, 62);
  EXPECT_EQ(r.bottom, 72);
  EXPECT_FALSE(ListBoxItemRect(c, 5, &r));
  ListBoxSelectItem(c, 1);
  ListBoxSelectItem(c, 99);
  ListBoxDeselectItem(c, -1);
  EXPECT_TRUE(ListBoxIsSelected(c, 1));
  EXPECT_FALSE(ListBoxIsSelected(c, 99));
  ListBoxSizeForRows(c, 5, Sized(12, 3));
  EXPECT_EQ(c->height, 5 * 12 + 4);
}

TEST_F(ListBoxes, PressReleaseHoverAndAutoScroll) {
  ControlRecord* c = List(100, 50, 8, 40);
  Press(110, 63);
  Release(110, 63);
  EXPECT_EQ(gList.clicks, (std::vector<int>{1, 1001}));
  // Dragging above the list: -2 at once, then again every 500 ms until the pointer comes back.
  Press(110, 53);
  MoveTo(110, 30);
  EXPECT_EQ(gList.hovers.back(), ListHitAbove);
  const size_t n = gList.hovers.size();
  Tick(1020);
  EXPECT_EQ(gList.hovers.size(), n + 2);
  MoveTo(110, 53);
  EXPECT_EQ(gList.hovers.back(), 0);
  EXPECT_FALSE(ListBoxAutoScrolling(c));
  MoveTo(110, 120);
  EXPECT_TRUE(ListBoxAutoScrolling(c));
  Release(110, 120);  // a button event stops it
  EXPECT_FALSE(ListBoxAutoScrolling(c));
}

TEST_F(ListBoxes, DisposeStopsAutoScrollAndAHoverMayDisposeTheList) {
  ControlRecord* c = List(100, 50, 8, 40);
  Press(110, 53);
  MoveTo(110, 120);
  ASSERT_TRUE(ListBoxAutoScrolling(c));
  const uint32_t timers = TimerQueueCount();
  ControlDispose(c);
  EXPECT_EQ(TimerQueueCount(), timers - 1);
  Tick(1200);  // no call on freed data
  Release(110, 120);

  ControlRecord* d = List(100, 50, 8, 40);
  Press(110, 53);
  MoveTo(110, 120);
  gList.disposeOnHover = d;
  const size_t n = gList.hovers.size();
  Tick(600);  // the repeated hover disposes the list: no timer re-armed
  EXPECT_EQ(gList.hovers.size(), n + 1);
  Tick(1200);
  EXPECT_EQ(gList.hovers.size(), n + 1);
  Release(110, 120);
}

std::vector<std::pair<int, int>> gKeys;
void LogKey(ControlRecord*, int32_t index, KeyRecord* key, int32_t) { gKeys.emplace_back(index, key->ch); }

TEST_F(ListBoxes, KeysGoToOnKeyWithTheItemUnderThePointer) {
  ControlRecord* c = List(100, 50, 8, 40);
  ListBoxSetHandlers(c, LogClick, LogHover, LogKey);
  gKeys.clear();
  struct Case {
    int16_t x, y;
    int32_t index;
  };
  for (const Case& k : {Case{110, 53, 0}, Case{110, 75, 2}, Case{110, 30, -2}, Case{150, 53, -1}}) {
    SCOPED_TRACE(k.y);
    KeyRecord key{'a', 'a', 0};
    c->cls->keyDown(c, &key, k.x, k.y);
    KeyRecord up{0, 'A', 0};
    c->cls->keyUp(c, &up, k.x, k.y);
    ASSERT_EQ(gKeys.size(), 2u);
    EXPECT_EQ(gKeys[0], std::make_pair(static_cast<int>(k.index), static_cast<int>('a')));
    EXPECT_EQ(gKeys[1].first, k.index);
    gKeys.clear();
  }
  // Through the window: the key goes to the list under the pointer.
  MoveTo(110, 64);
  Key({}, 'B');
  ASSERT_FALSE(gKeys.empty());
  EXPECT_EQ(gKeys[0].first, 1);
}

// --- item labels ---

TEST_F(Lists, ItemLabelOfNullTextAndEmptyText) {
  ControlRecord* label = ControlCreate(ItemLabel, window_, 10, 10);
  ControlSizeToFit(label);
  EXPECT_EQ(Place(label), "10,10 4x7");  // a separator, 0 x 3, framed
  ItemLabelSetText(label, ItemText(""));
  EXPECT_EQ(Place(label), "10,10 4x7");  // the size does not change
  int16_t w = 0, h = 0;
  ItemLabelItemSize(label, &w, &h);
  ControlSelectPort(label);
  PortUseStyle(label->style);
  FontHeights f{};
  FontCurrentMetrics(&f);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, f.ascent + f.descent);
  ItemLabelSetText(label, ItemText("abc"));
  ItemLabelSetFramed(label, false);
  EXPECT_EQ(Place(label), "10,10 4x7");
  ControlSizeToFit(label);
  EXPECT_EQ(label->width, 3 * 8);
  EXPECT_STREQ(reinterpret_cast<const char*>(ItemLabelValue(label)), "abc");
}

// --- scrolling lists ---

TEST_F(Lists, ScrollingListRangesRequestsAndSelection) {
  ControlRecord* c = ControlCreate(ScrollingList, window_, 20, 20);
  ScrollingListSetItemCallbacks(c, kSized);
  std::vector<ItemWord> values(20, Sized(10, 40));
  ScrollingListSetItems(c, 20, values.data());
  ControlResize(c, 80, 2 + 5 * 10 + 2);
  ControlShow(c);
  ControlRecord* list = ScrollingListList(c);
  ControlRecord* bar = ScrollingListBar(c);
  EXPECT_EQ(list->width, 80 - 16 + 1);
  EXPECT_EQ(bar->height, list->height);
  EXPECT_EQ(ScrollBarMax(bar), 20 - 5);
  struct Step {
    uint16_t part;
    int16_t value;
    int32_t pos;
  };
  for (const Step& s : {Step{0, 1, 1}, Step{1, 1, 6}, Step{2, 1, 15}, Step{0, 1, 15}, Step{3, 4, 4},
                        Step{1, -1, 0}, Step{0, -1, 0}}) {
    SCOPED_TRACE(std::to_string(s.part) + " " + std::to_string(s.value));
    auto* data = static_cast<ScrollBarData*>(bar->classData);
    data->lineHandler(bar, s.part, s.value);
    EXPECT_EQ(ScrollBarPos(bar), s.pos);
    EXPECT_EQ(ListBoxFirstVisible(list), s.pos);
  }
  ScrollingListScrollTo(c, 3);
  ScrollingListSelect(c, 4);
  EXPECT_TRUE(ListBoxIsSelected(list, 4));
  ScrollingListSelect(c, 6);
  EXPECT_FALSE(ListBoxIsSelected(list, 4));
  // Hovering below the list moves the selection down one and scrolls toward it.
  auto* ld = static_cast<ListBoxData*>(list->classData);
  ld->onHover(list, ListHitBelow);
  ld->onHover(list, ListHitBelow);
  ld->onHover(list, ListHitBelow);
  EXPECT_EQ(ScrollingListSelected(c), 9);
  EXPECT_EQ(ListBoxLastVisible(list), 9);
  ScrollingListSelect(c, -1);
  EXPECT_EQ(ScrollingListSelected(c), -1);
  ControlDispose(c);
}

}  // namespace
