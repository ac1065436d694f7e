/*
 * Exercises the memory monitor window in a headless application, with made-up memory figures in
 * place of real ones. The fixture installs a status source that copies a shared record to the
 * monitor, and hooks that count openings and closings. Tests change that record or the
 * preferences, then open the window or let its timer run, and compare draw counts, shown figures
 * and window geometry with expected values. Preference changes that affect the layout are followed
 * by MonitorSetOptions before the window is opened. Two tests need no window: one checks the bar
 * arithmetic, the other the string table.
 */
#include "app/memory_monitor.h"

#include <gtest/gtest.h>

#include "app/pref_values.h"
#include "platform/events/timer_queue.h"
#include "platform/fonts/text_measure.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory_status.h"
#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/windows/window_place.h"
#include "tests/app/title_window_fixture.h"

namespace {

// Shared between the fixture and the status source, because the source is a plain function and
// cannot reach fixture members. SetUp fills it anew, so one test's changes do not reach the next.
MemoryStatus gFigures{};
void Figures(MemoryStatus* out) {
  const MemoryStatus keep = *out;
  *out = gFigures;
  // The whole-record copy above also overwrites the four stack entries, so the values the caller
  // passed in are put back. The source thus supplies everything except the stack figures.
  std::copy(keep.stack, keep.stack + 4, out->stack);
}

class MemoryMonitorTest : public HeadlessAppTest {
 protected:
  void SetUp() override {
    Start();
    gFigures = MemoryStatus{};
    gFigures.total = 8u << 20;
    gFigures.free = 3u << 20;
    gFigures.largestFree = 2u << 20;
    // Used and free add up to the total: 5 MB + 3 MB = 8 MB. The expected values of the held-back
    // test are worked out from these numbers.
    gFigures.used = 5u << 20;
    MonitorSetStatusSourceForTest(Figures);
    // Static so that the lambdas below can count without a capture; a capturing lambda would not
    // convert to a plain function pointer. They outlive a single test, hence the reset to 0 on the
    // next line.
    static int opened, closed;
    opened = closed = 0;
    opened_ = &opened;
    closed_ = &closed;
    static const MonitorShellHooks hooks{[] { ++opened; }, [] { ++closed; }};
    MonitorSetShellHooks(&hooks);
  }
  void TearDown() override {
    MonitorResetForTest();
    HeadlessAppTest::TearDown();
  }

  // Event steps over ms of the fake clock (each idle step moves it to the next timer or poll).
  static void RunFor(uint32_t ms) {
    const uint32_t end = HostTickCount() + ms;
    // The signed difference keeps the comparison right when the 32-bit tick count wraps: with now
    // at 0xFFFFFF00 and end at 0x100 it is -512, so the loop goes on. The step limit ends the loop
    // even if the clock stops moving.
    for (int i = 0; i < 10000 && static_cast<int32_t>(HostTickCount() - end) < 0; ++i) EventPumpOnceAny();
  }

  static WindowRecord* Window() {
    // Takes the first listed window that has a draw handler as the monitor's, so a test that opens
    // another such window could get the wrong one. Null when there is none.
    for (CursorListNode* n = WindowList()->first; n; n = n->next) {
      auto* w = static_cast<WindowRecord*>(n->data);
      if (w->handlers[WindowSlotDraw]) return w;
    }
    return nullptr;
  }

  int* opened_ = nullptr;
  int* closed_ = nullptr;
};

TEST_F(MemoryMonitorTest, RedrawsOnlyWhenAComparedFigureChanges) {
  PrefsRecord()->monitorResources = 0;
  MonitorSetOptions();
  MonitorSetInterval(1000);
  MonitorOpenCommand();
  Settle();
  EXPECT_TRUE(MonitorIsOpen());
  EXPECT_EQ(*opened_, 1);
  const uint32_t first = MonitorDrawCount();
  EXPECT_GE(first, 1u);
  struct Case {
    const char* change;
    void (*apply)(MemoryStatus* s);
    bool redraws;
  };
  const Case cases[] = {
      {"nothing", [](MemoryStatus*) {}, false},
      {"largest block alone", [](MemoryStatus* s) { s->largestFree -= 4096; }, false},
      {"resources while not shown", [](MemoryStatus* s) { s->resourcesFreePct = 40, s->resourcesUsedPct = 60; }, false},
      {"free", [](MemoryStatus* s) { s->free -= 4096; }, true},
      {"used", [](MemoryStatus* s) { s->used += 16; }, true},
      {"total", [](MemoryStatus* s) { s->total += 16; }, true},
      {"avail", [](MemoryStatus* s) { s->avail += 16; }, true},
  };
  // The window is already open here, but avail is still 0, so adding it to used or not gives the
  // same figures and the first case sees no redraw.
  PrefsRecord()->monitorAmalgamate = 0;  // so that avail is compared as it is
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const uint32_t before = MonitorDrawCount();
    // Changes pile up from case to case; each is judged against the figures left by the one
    // before, not against those of SetUp.
    c.apply(&gFigures);
    // 1100 ms is long enough for one refresh at the 1000 ms interval set above.
    RunFor(1100);
    EXPECT_EQ(MonitorDrawCount() - before, c.redraws ? 1u : 0u);
    RunFor(1100);  // and nothing more while the figures stay
    EXPECT_EQ(MonitorDrawCount() - before, c.redraws ? 1u : 0u);
  }
  EXPECT_EQ(MonitorShown()->free, gFigures.free);
  MonitorClose();
  EXPECT_FALSE(MonitorIsOpen());
  EXPECT_EQ(*closed_, 1);
  EXPECT_EQ(TimerQueueCount(), 0u);  // the refresh timer lives only while the window is open
}

TEST_F(MemoryMonitorTest, HeldBackAndAmalgamateShapeTheFigures) {
  gFigures.avail = 1000;
  struct Case {
    uint8_t amalgamate;
    uint32_t heldBack;
    uint32_t total, free, largest, used, avail;
  };
  const Case cases[] = {
      {1, 0, 8u << 20, 3u << 20, 2u << 20, (5u << 20) + 1000, 0},
      {0, 0, 8u << 20, 3u << 20, 2u << 20, 5u << 20, 1000},
      {0, 2u << 20, 6u << 20, 1u << 20, 1u << 20, 5u << 20, 1000},       // largest held to the free memory
      {0, 9u << 20, 5u << 20, 0, 0, 5u << 20, 1000},                      // at most all of the free memory
  };
  // Amalgamating moves avail into used and leaves 0. Holding back 2 MB lowers both total and free
  // by 2 MB (8 to 6, 3 to 1) while used stays at 5. Holding back 9 MB can take only the 3 MB that
  // are free, so the total stops at 5 MB.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.amalgamate) << " " << c.heldBack);
    PrefsRecord()->monitorAmalgamate = c.amalgamate;
    MonitorSetHeldBack(c.heldBack);
    MonitorOpenCommand();
    const MemoryStatus* s = MonitorShown();
    EXPECT_EQ(s->total, c.total);
    EXPECT_EQ(s->free, c.free);
    EXPECT_EQ(s->largestFree, c.largest);
    EXPECT_EQ(s->used, c.used);
    EXPECT_EQ(s->avail, c.avail);
    MonitorClose();
  }
}

TEST_F(MemoryMonitorTest, SegmentPixelsScaleLargeTotalsAndShowNothingForAZeroTotal) {
  struct Case {
    uint32_t t, d, e;
    int32_t first, last;
  };
  const Case cases[] = {
      {100, 0, 100, 16, 15 + 199},            // the whole bar of 200 from 15
      {100, 0, 50, 16, 15 + 99},
      {100, 50, 100, 15 + 100, 15 + 199},
      {100, 30, 30, 15 + 60, 15 + 59},        // empty
      {0, 0, 0, 15, 14},                      // a total of 0: empty, no division
      {0, 5, 9, 15, 14},
      {0xFFFFFFFFu, 0, 0x7FFFFFFFu, 16, 15 + 99},           // 4 GB: scaled, no overflow
      {0xFFFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu, 15 + 100, 15 + 199},
      {3000000000u, 1000000000u, 2000000000u, 15 + 67, 15 + 132},
      {0x80000u, 0x40000u, 0x80000u, 15 + 100, 15 + 199},   // just above 0x7FFFF
  };
  // Both results are inclusive, so an empty segment has last one below first: 30 to 30 of 100
  // gives 75 and 74. Neighbours meet without a gap: 0 to 50 ends at 114 and 50 to 100 begins at
  // 115. A segment starting at 0 begins at 16, not 15. Thirds round to the nearest pixel: 66.67
  // becomes 67, and 133.33 becomes 133, less one for the last pixel.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << " " << c.d << " " << c.e);
    int32_t first = 0, last = 0;
    MonitorSegmentPixels(c.t, c.d, c.e, 15, 200, &first, &last);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

TEST_F(MemoryMonitorTest, LayoutSizesFollowTheOptionsAndTheFont) {
  PortSetMain(nullptr);
  PortUseStyle(StyleStandard);
  TextExtent x5, nine;
  TextMeasure("XXXXX", &x5);
  TextMeasure("999.9M", &nine);
  // One text line takes e + 4 pixels, with 2 more for the window: two lines give 2e + 10, three
  // give 3e + 14.
  const int32_t w1 = x5.advance, w2 = nine.advance, e = x5.ascent + x5.descent;
  ASSERT_GT(w1, 0);
  // With equal widths, a layout that mixed up the label and number columns would still pass.
  ASSERT_NE(w1, w2);
  const WinGeometry& main = MainPortGet()->geometry;
  struct Case {
    const char* name;
    uint8_t bars, horizontal, labels, numbers, amalgamate;
    int32_t width, height;  // -1: from the main window
  };
  const Case cases[] = {
      {"text, amalgamated", 0, 0, 1, 1, 1, w1 + w2 + 10, 2 * e + 10},
      {"text", 0, 0, 1, 1, 0, w1 + w2 + 10, 3 * e + 14},
      {"horizontal, labels and numbers", 1, 1, 1, 1, 1, -1, 30 + 2 * e},
      {"horizontal, numbers", 1, 1, 0, 1, 1, -1, 30 + e},
      {"vertical, labels and numbers", 1, 0, 1, 1, 1, 20 + w1 + 22 + w2 + 2, -1},
      {"vertical, labels", 1, 0, 1, 0, 1, 20 + w1 + 22, -1},
      {"vertical, bare", 1, 0, 0, 0, 1, 20, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreferencesRecord* p = PrefsRecord();
    p->monitorBars = c.bars;
    p->monitorHorizontal = c.horizontal;
    p->monitorLabels = c.labels;
    p->monitorNumbers = c.numbers;
    p->monitorAmalgamate = c.amalgamate;
    // Also makes the monitor forget the place kept from the previous case; otherwise reopening
    // would restore that instead of laying the window out.
    MonitorSetOptions();
    MonitorOpenCommand();
    WindowRecord* w = Window();
    ASSERT_NE(w, nullptr);
    const WinGeometry& g = w->geometry;
    // Held to the window's limits (a document window's minimum by default).
    const int32_t width = std::max<int32_t>(w->minWidth, c.width >= 0 ? c.width : main.contentWidth - g.insetLeft - g.insetRight - 10);
    const int32_t height = std::max<int32_t>(w->minHeight, c.height >= 0 ? c.height : main.contentHeight - g.insetTop - g.insetBottom - 10);
    EXPECT_EQ(g.contentWidth, width);
    EXPECT_EQ(g.contentHeight, height);
    // 5 pixels in from the layout's corner of the main window's content.
    const int32_t right = main.contentX + main.contentWidth - 5, bottom = main.contentY + main.contentHeight - 5;
    // The insets turn content edges into outer edges, which are what sits 5 pixels in. Only
    // horizontal bars align to the left; text and vertical bars align to the right.
    if (!c.bars || !c.horizontal) EXPECT_EQ(g.contentX + g.contentWidth + g.insetRight, right);
    else EXPECT_EQ(g.contentX - g.insetLeft, main.contentX + 5);
    // Vertical bars hang from the top, the other layouts sit at the bottom.
    if (c.bars && !c.horizontal) EXPECT_EQ(g.contentY - g.insetTop, main.contentY + 5);
    else EXPECT_EQ(g.contentY + g.contentHeight + g.insetBottom, bottom);
    MonitorClose();
  }
}

TEST_F(MemoryMonitorTest, ReopeningRestoresPlaceAndSizeUntilTheOptionsChange) {
  PrefsRecord()->monitorBars = 0;
  PrefsRecord()->monitorResizable = 1;
  MonitorSetOptions();
  MonitorOpenCommand();
  WindowRecord* w = Window();
  const WinGeometry laid = w->geometry;
  // Four different offsets, so that a value restored into the wrong field shows up.
  WindowPlace(w, static_cast<int16_t>(laid.contentX - 200), static_cast<int16_t>(laid.contentY - 100),
              static_cast<int16_t>(laid.contentWidth + 31), static_cast<int16_t>(laid.contentHeight + 7), false);
  const WinGeometry moved = w->geometry;
  MonitorClose();
  MonitorOpenCommand();
  w = Window();
  EXPECT_EQ(w->geometry.contentX, moved.contentX);
  EXPECT_EQ(w->geometry.contentY, moved.contentY);
  EXPECT_EQ(w->geometry.contentWidth, moved.contentWidth);
  EXPECT_EQ(w->geometry.contentHeight, moved.contentHeight);
  MonitorOpenCommand();  // open: raised, not a second window
  // Two openings: the first and the one after closing. The command given while the window was open
  // must not count.
  EXPECT_EQ(*opened_, 2);
  MonitorClose();
  MonitorSetOptions();  // an option change lays the window out again
  MonitorOpenCommand();
  w = Window();
  EXPECT_EQ(w->geometry.contentX, laid.contentX);
  EXPECT_EQ(w->geometry.contentWidth, laid.contentWidth);
  EXPECT_EQ(w->geometry.contentHeight, laid.contentHeight);
}

TEST_F(MemoryMonitorTest, ResourcesAndStackActOnlyWhenTheFiguresExist) {
  MemCapabilities caps{};
  MemGetCapabilities(&caps);
  // The rest of the test holds only where these figures are missing, so it stops here otherwise.
  ASSERT_EQ(caps.resourceFigures, 0);  // no 16-bit library here
  ASSERT_EQ(caps.stackFigures, 0);
  EXPECT_EQ(MemHasResourceFigures(), 0);
  EXPECT_EQ(MemHasStackFigures(), 0);
  PrefsRecord()->monitorBars = 0;
  PrefsRecord()->monitorAmalgamate = 1;
  PrefsRecord()->monitorResources = 1;  // as a preferences file may set them
  PrefsRecord()->monitorStack = 1;
  MonitorSetOptions();
  MemMonitorOptions options{};
  MemGetMonitorOptions(&options);
  EXPECT_EQ(options.monitorOn, 1);
  // Both preferences are set to 1, yet the options in effect report 0, because the figures do not
  // exist.
  EXPECT_EQ(options.resources, 0);
  EXPECT_EQ(options.stack, 0);
  MonitorOpenCommand();
  TextExtent x5;
  PortSetMain(nullptr);
  PortUseStyle(StyleStandard);
  TextMeasure(StringListGet(565), &x5);
  // No resources lines: 2e + 8 more would lift the height above the window's minimum.
  EXPECT_EQ(Window()->geometry.contentHeight, std::max<int32_t>(Window()->minHeight, 2 * (x5.ascent + x5.descent) + 10));
  // These two show that the height check above can tell the cases apart: two lines fit under the
  // minimum height, while four lines, 4e + 18, would exceed it.
  EXPECT_LT(2 * (x5.ascent + x5.descent) + 10, Window()->minHeight);
  EXPECT_GT(4 * (x5.ascent + x5.descent) + 18, Window()->minHeight);
  MonitorClose();
  MonitorStop();
  MemGetMonitorOptions(&options);
  EXPECT_EQ(options.monitorOn, 0);
}

TEST_F(MemoryMonitorTest, EveryLayoutDrawsZeroAndHugeFigures) {
  struct Figures {
    uint32_t total, free, largest, used;
  };
  for (const Figures& f : {Figures{0, 0, 0, 0}, Figures{0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000000u, 0x80000000u},
                           Figures{1, 1, 1, 0}}) {
    // 0 is text, 1 horizontal bars, 2 vertical bars.
    for (uint8_t layout = 0; layout < 3; ++layout) {
      SCOPED_TRACE(testing::Message() << f.total << " layout " << int(layout));
      gFigures.total = f.total;
      gFigures.free = f.free;
      gFigures.largestFree = f.largest;
      gFigures.used = f.used;
      PrefsRecord()->monitorBars = layout != 0;
      PrefsRecord()->monitorHorizontal = layout == 1;
      MonitorSetOptions();
      const uint32_t before = MonitorDrawCount();
      MonitorOpenCommand();
      // Opening draws once by itself, before any events are pumped.
      EXPECT_EQ(MonitorDrawCount(), before + 1);
      MonitorInvalidate();
      Settle();
      // A window shrunk far below its layout: bars of no length, texts with no room.
      WindowRecord* w = Window();
      // The next round's MonitorSetOptions drops this tiny size, so each layout starts from its
      // own measurements.
      WindowPlace(w, w->geometry.contentX, w->geometry.contentY, 3, 2, false);
      MonitorRefreshNow();
      MonitorInvalidate();
      Settle();
      MonitorClose();
    }
  }
}

}  // namespace

namespace {

TEST_F(MemoryMonitorTest, TextsComeFromTheStringTable) {
  struct Case {
    uint16_t k;
    const char* text;
  };
  // Entries 565 and 566 are the texts that the layout test measures as literals; changing them in
  // the table means changing that test too.
  for (const Case& c : {Case{246, "Used"}, Case{247, "Avail"}, Case{248, "Free"}, Case{297, "Free"}, Case{250, ""},
                        Case{565, "XXXXX"}, Case{566, "999.9M"}, Case{569, "Rsrc."}}) {
    SCOPED_TRACE(c.k);
    EXPECT_STREQ(StringListGet(c.k), c.text);
  }
  EXPECT_STREQ(FormatTempString(StringListGet(572), 42), "42%");
}

}  // namespace
