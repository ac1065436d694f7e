// The scroller's ranges, requests and offsets over bars and a window's own bars; the progress window's show
// times, estimates, nesting and end on the fake clock; the busy cursor's nesting.
#include <gtest/gtest.h>

#include <vector>

#include "controls/alert.h"
#include "controls/busy_cursor.h"
#include "controls/item_label.h"
#include "controls/progress_bar.h"
#include "controls/progress_window.h"
#include "controls/scroll_bar.h"
#include "controls/scroller.h"
#include "host/window/keyboard.h"
#include "kit_fixture.h"
#include "platform/events/cursor_state.h"
#include "platform/events/modal_state.h"
#include "platform/windows/window_create.h"

namespace {

std::vector<std::pair<int, int>> gScrollable;
int gScrolled = 0;
void OnScroll(Scroller*) { ++gScrolled; }
void OnScrollable(Scroller*, uint8_t h, uint8_t v) { gScrollable.emplace_back(h, v); }

class Scrollers : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    gScrollable.clear();
    gScrolled = 0;
  }
};

TEST_F(Scrollers, RangesRequestsAndOffsetsOverBars) {
  ControlRecord* h = ControlCreate(ScrollBar, window_, 0, 200);
  ControlResize(h, 200, 16);
  ControlRecord* v = ControlCreate(ScrollBar, window_, 200, 0);
  ControlResize(v, 16, 200);
  Scroller s{};
  ScrollerInitBars(&s, h, v);
  ScrollerSetOnScroll(&s, OnScroll);
  ScrollerSetOnScrollable(&s, OnScrollable);
  ScrollerSetMargins(&s, 40, 20);
  ScrollerSetViewSize(&s, 200, 100);
  // No larger than the view: nothing scrolls, position 0 whatever is asked.
  ScrollerSetContentSize(&s, 200, 100);
  ScrollerSetPos(&s, 50, 50, true);
  EXPECT_EQ(s.hPos, 0);
  EXPECT_EQ(s.vPos, 0);
  EXPECT_EQ(ScrollerOffsetX(&s), 0);
  EXPECT_TRUE(gScrollable.empty());
  ScrollerSetContentSize(&s, 300, 400);
  ASSERT_EQ(gScrollable.size(), 1u);
  EXPECT_EQ(gScrollable[0], std::make_pair(1, 1));
  EXPECT_EQ(s.hRange, 100 + 40);
  EXPECT_EQ(s.vRange, 300 + 20);
  EXPECT_EQ(ScrollBarMax(v), 320);
  struct Case {
    bool vertical;
    uint16_t part;
    int16_t value;
    int16_t pos;
  };
  const Case cases[] = {
      {true, 0, 1, 10},  {true, 1, 1, 100},  {true, 0, -1, 90}, {true, 1, -1, 0},   {true, 1, -1, 0},
      {true, 2, 1, 320}, {true, 3, 500, 320}, {true, 2, -1, 0}, {true, 3, 33, 33}, {false, 0, 1, 20},
      {false, 1, 1, 140}, {false, 0, -3, 80}, {false, 3, -7, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.vertical) + " " + std::to_string(k.part) + " " + std::to_string(k.value));
    const int before = gScrolled;
    ScrollerRequest(&s, k.vertical, k.part, k.value);
    EXPECT_EQ(k.vertical ? s.vPos : s.hPos, k.pos);
    EXPECT_EQ(ScrollBarPos(k.vertical ? v : h), k.pos);
    EXPECT_EQ(gScrolled, before + 1);  // user requests always notify
  }
  // Offsets: horizontally from half the range (centred), vertically from half the margin.
  ScrollerSetPos(&s, 70, 10, false);
  EXPECT_EQ(ScrollerOffsetX(&s), 140 / 2 - 70);
  EXPECT_EQ(ScrollerOffsetY(&s), 20 / 2 - 10);
  // The bar's own part handlers reach the scroller.
  static_cast<ScrollBarData*>(v->classData)->pageHandler(v, 1, 1);
  EXPECT_EQ(s.vPos, 100);
  ScrollerScrollBy(&s, 5, -200);
  EXPECT_EQ(s.hPos, 75);
  EXPECT_EQ(s.vPos, 0);
  // Shrinking the content below the view clamps the positions and reports the change.
  ScrollerSetContentSize(&s, 100, 400);
  EXPECT_EQ(s.hPos, 0);
  EXPECT_EQ(gScrollable.back(), std::make_pair(0, 1));
}

TEST_F(Scrollers, DrivesAWindowsOwnBars) {
  Scroller s{};
  ScrollerInitWindow(&s, window_);
  EXPECT_EQ(ScrollerOfWindow(window_), &s);
  ScrollerSetOnScroll(&s, OnScroll);
  ScrollerSetViewSize(&s, 100, 100);
  ScrollerSetContentSize(&s, 100, 1000);
  EXPECT_TRUE(window_->vScrollShown);
  EXPECT_FALSE(window_->hScrollShown);
  EXPECT_EQ(window_->vScrollMax, 900);
  WindowCallScroll(window_, WindowSlotVScrollPage, 1, 1);
  EXPECT_EQ(s.vPos, 90);
  EXPECT_EQ(window_->vScrollPos, 90);
  WindowCallScroll(window_, WindowSlotVScrollLine, 0, 1);
  EXPECT_EQ(s.vPos, 100);
  EXPECT_EQ(window_->handlers[WindowSlotVScrollEnd], nullptr);  // the End slots are not set
  EXPECT_EQ(gScrolled, 2);
}

// --- progress ---

class Progress : public KitTest {
 protected:
  static void Wait(uint32_t ms) { HostClockAdvance(ms); }
};

TEST_F(Progress, ShowTimes) {
  struct Case {
    const char* what;
    uint32_t total;
    std::vector<std::pair<uint32_t, uint32_t>> steps;  // (ms before the step, units)
    std::vector<bool> shown;                           // after each step
  };
  const Case cases[] = {
      {"ends within 2 s", 100, {{500, 10}, {1400, 10}}, {false, false}},
      {"a third done at 2 s", 90, {{1000, 30}, {1000, 10}, {10, 1}}, {false, true, true}},
      {"most done at 2 s: only at 3 s", 90, {{1000, 70}, {1000, 5}, {999, 1}, {1, 1}}, {false, false, false, true}},
      {"just two thirds at 2 s", 90, {{1900, 60}, {100, 1}}, {false, true}},
      {"a total of 0", 0, {{2500, 0}}, {true}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ProgressBegin("Working", k.total);
    for (size_t i = 0; i < k.steps.size(); ++i) {
      Wait(k.steps[i].first);
      ProgressStep(k.steps[i].second);
      EXPECT_EQ(ProgressCurrent()->window != nullptr, k.shown[i]) << i;
    }
    ProgressEnd();
    EXPECT_EQ(ProgressCurrent(), nullptr);
    Settle();
  }
}

const char* LabelText(ControlRecord* label) { return reinterpret_cast<const char*>(ItemLabelValue(label)); }

TEST_F(Progress, EstimatesCapsAndModality) {
  EXPECT_EQ(CursorGetKind(), CursorArrow);
  ProgressBegin("Working", 500000);
  EXPECT_EQ(CursorGetKind(), CursorWait);
  Wait(3000);
  ProgressStep(0);  // shown, nothing done: no estimate
  ProgressWindow* p = ProgressCurrent();
  ASSERT_NE(p->window, nullptr);
  EXPECT_EQ(WindowModalWindow(), p->window);
  Wait(7000);
  ProgressStep(250000);  // 10 s for half: 10 s to go (elapsed x total passes 32 bits)
  EXPECT_STREQ(LabelText(p->elapsedLabel), "0:10");
  EXPECT_STREQ(LabelText(p->remainingLabel), "0:10");
  EXPECT_EQ(ProgressBarValue(p->bar), 250000u);
  Wait(500);
  ProgressStep(900000);  // capped at the total; texts wait for a second since the last
  EXPECT_EQ(p->done, 500000u);
  EXPECT_EQ(ProgressBarValue(p->bar), 500000u);
  EXPECT_STREQ(LabelText(p->remainingLabel), "0:10");
  ProgressEnd();
  EXPECT_EQ(WindowModalWindow(), nullptr);
  EXPECT_EQ(CursorGetKind(), CursorArrow);
  uint32_t ms = 0;
  EXPECT_FALSE(ProgressRemainingMs(1000, 0.0, 0, &ms));
  EXPECT_TRUE(ProgressRemainingMs(10000, 500000.0, 250000, &ms));
  EXPECT_EQ(ms, 10000u);
  EXPECT_TRUE(ProgressShouldShow(2000, 60, 90));
  EXPECT_FALSE(ProgressShouldShow(2000, 61, 90));
  EXPECT_TRUE(ProgressShouldShow(2000, 1400000000u, 3000000000u));  // done x 3 and total x 2 in 64 bits
}

TEST_F(Progress, NestedWindowsAndABlockingAlertInside) {
  ProgressBegin("Outer", 100);
  Wait(3000);
  ProgressStep(10);
  ProgressWindow* outer = ProgressCurrent();
  ASSERT_NE(outer->window, nullptr);
  // A blocking alert answered by a key typed while it waits; the progress window is modal again after it.
  HostHeadlessKey(HostVkReturn, true);
  HostHeadlessKey(HostVkReturn, false);
  EXPECT_TRUE(AlertShowModal(nullptr, 4130, "Half-way.", "OK", nullptr));
  EXPECT_EQ(WindowModalWindow(), outer->window);
  ProgressStep(10);
  EXPECT_EQ(outer->done, 20u);
  // An inner operation's window sits 30 pixels right of and below the outer one.
  ProgressBegin("Inner", 10);
  Wait(3000);
  ProgressStep(1);
  ProgressWindow* inner = ProgressCurrent();
  ASSERT_NE(inner->window, nullptr);
  EXPECT_EQ(inner->window->geometry.contentX, outer->window->geometry.contentX + 30);
  EXPECT_EQ(inner->window->geometry.contentY, outer->window->geometry.contentY + 30);
  EXPECT_EQ(WindowModalWindow(), inner->window);
  EXPECT_EQ(BusyCursorNesting(), 2);
  ProgressEnd();
  EXPECT_EQ(ProgressCurrent(), outer);
  EXPECT_EQ(WindowModalWindow(), outer->window);
  ProgressStep(80);
  ProgressEnd();
  EXPECT_EQ(WindowModalWindow(), nullptr);
  EXPECT_EQ(BusyCursorNesting(), 0);
}

TEST_F(Progress, BusyCursorNests) {
  CursorSetKind(CursorCross);
  BusyCursorBegin();
  BusyCursorBegin();
  EXPECT_EQ(CursorGetKind(), CursorWait);
  CursorSetKind(CursorIBeam);  // changed meanwhile: the outermost End still restores the first kind
  BusyCursorEnd();
  EXPECT_EQ(CursorGetKind(), CursorIBeam);
  BusyCursorEnd();
  EXPECT_EQ(CursorGetKind(), CursorCross);
  BusyCursorEnd();  // unmatched: nothing
  EXPECT_EQ(BusyCursorNesting(), 0);
  EXPECT_EQ(CursorGetKind(), CursorCross);
}

}  // namespace
