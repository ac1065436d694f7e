// The kit's buttons: natural sizes with the fake metric source (8 pixels a byte), the press, leave, return and
// release machines of the drawn buttons and boxes, the native push button and scroll bar as kit controls, the
// arrows' step times on the fake clock, and callbacks that dispose their own control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/check_box.h"
#include "controls/picture_button.h"
#include "controls/push_button.h"
#include "controls/scroll_bar.h"
#include "controls/text_block.h"
#include "controls/toggle_button.h"
#include "controls/up_down_arrows.h"
#include "controls/window_helpers.h"
#include "host/window/keyboard.h"
#include "kit_fixture.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/windows/native_window.h"
#include "platform/events/input_state.h"
#include "platform/windows/window_show.h"

namespace {

// Tests drive a control by pointer gestures or direct calls, its callback reports through Note
// into gEvents, and Take hands over what has been collected since the last look. The callbacks are
// lambdas without captures, so what they share with the tests lives in globals or statics that
// have to be reset before use. Setting gDisposeInCallback makes Note dispose the control in the
// middle of its own callback, and the checks that follow then look for controls and timers left
// behind. Timed behaviour is measured by moving the fake clock with Advance.
std::vector<std::string> gEvents;
bool gDisposeInCallback = false;

void Note(ControlRecord* c, const std::string& what) {
  // The event is stored before the dispose. A callback must do nothing more with its control after
  // Note, since it may be gone.
  gEvents.push_back(what);
  if (gDisposeInCallback) ControlDispose(c);
}

class KitButtons : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    gEvents.clear();
    gDisposeInCallback = false;
    // The port and style are chosen before the measure, so that line_ is the line height the
    // expected sizes are built from.
    PortSetWindow(window_);
    PortUseStyle(StyleStandard);
    int16_t unused = 0;
    TextMeasureLine("x", &unused, &line_);
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    // The swap leaves gEvents empty, so each check sees only the events since the previous Take.
    out.swap(gEvents);
    return out;
  }
  ControlRecord* Make(ControlOps* ops, int16_t x = 40, int16_t y = 40) {
    ControlRecord* c = ControlCreate(ops, window_, x, y);
    // The natural size is taken before a caller can set any text, so tests that need a label at
    // creation build their control by hand instead.
    ControlSizeToFit(c);
    ControlShow(c);
    Settle();
    return c;
  }
  // The press, moves and release of one gesture, in window coordinates.
  void Gesture(ControlRecord* c, const std::vector<std::pair<int16_t, int16_t>>& moves, std::pair<int16_t, int16_t> release) {
    // The control is read only here, before its callbacks can run. The moves and the release use
    // plain coordinates, so a callback may dispose it during the gesture.
    Press(static_cast<int16_t>(c->x + 3), static_cast<int16_t>(c->y + 3));
    for (auto [x, y] : moves) MoveTo(x, y);
    Release(release.first, release.second);
  }
  int16_t line_ = 0;
};

TEST_F(KitButtons, NaturalSizes) {
  ControlRecord* ok = ControlCreate(PushButton, window_, 0, 0);
  PushButtonSetText(ok, "OK");
  ControlSizeToFit(ok);
  // Two bytes at 8 pixels are 16, and 16 + 19 = 35.
  EXPECT_EQ(Place(ok), "0,0 35x" + std::to_string(line_ + 9));
  // Two lines are measured line by line: the widest + 19 by two lines + 9.
  PushButtonSetText(ok, "ab\nabcd");
  ControlSizeToFit(ok);
  // "abcd" is the wider line: 4 * 8 + 19 = 51.
  EXPECT_EQ(Place(ok), "0,0 51x" + std::to_string(2 * line_ + 9));

  struct Case {
    const char* name;
    ControlOps* ops;
    const char* label;
    int16_t w;
    int16_t h;
  };
  // A labelled box is as tall as the larger of the text line and the 15 pixel box, plus 4. In the
  // widths below, 24 is the three bytes of "abc" at 8 pixels each.
  const int16_t labelled = static_cast<int16_t>(std::max<int16_t>(line_, 15) + 4);
  const Case cases[] = {
      {"check box without a label", CheckBox, "", 19, 19},
      {"check box", CheckBox, "abc", 19 + 24 + 4, labelled},
      {"radio button", RadioButton, "abc", 18 + 24 + 4, static_cast<int16_t>(std::max<int16_t>(line_, 14) + 4)},
      {"radio button without a label", RadioButton, "", 18, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlRecord* box = ControlCreate(c.ops, window_, 0, 0);
    if (c.ops == CheckBox) CheckBoxSetText(box, c.label);
    else RadioButtonSetText(box, c.label);
    ControlSizeToFit(box);
    EXPECT_EQ(box->width, c.w);
    EXPECT_EQ(box->height, c.h);
  }
  // The drawn buttons: content (16 x 16 without a measure) + 2 margins; emphasis adds 2.
  ControlRecord* picture = ControlCreate(PictureButton, window_, 0, 0);
  ControlSizeToFit(picture);
  // 16 + 2 * 3 = 22 with a margin of 3; the emphasis below brings it to 24.
  EXPECT_EQ(Place(picture), "0,0 22x22");
  PictureButtonSetEmphasis(picture, true);
  ControlSizeToFit(picture);
  EXPECT_EQ(Place(picture), "0,0 24x24");
  ControlRecord* toggle = ControlCreate(ToggleButton, window_, 0, 0);
  ControlSizeToFit(toggle);
  EXPECT_EQ(Place(toggle), "0,0 26x26");  // 3-D margin 5
  ToggleButtonSetFramed(toggle, false);
  ControlSizeToFit(toggle);
  // Without its frame the toggle button has no margin, so just the 16 x 16 content is left.
  EXPECT_EQ(Place(toggle), "0,0 16x16");
  ControlRecord* arrows = ControlCreate(UpDownArrows, window_, 0, 0);
  ControlSizeToFit(arrows);
  EXPECT_EQ(Place(arrows), "0,0 21x38");
  const auto* d = static_cast<UpDownArrowsData*>(arrows->classData);
  // Arrow size 21 - 9 = 12: its outline spans 12 across.
  int16_t lo = 0x7fff, hi = -0x7fff;
  for (const Point16& p : d->upper) {
    lo = std::min(lo, p.h);
    hi = std::max(hi, p.h);
  }
  EXPECT_EQ(lo, 4);
  EXPECT_EQ(hi - lo, 12);
  ControlRecord* bar = ControlCreate(ScrollBar, window_, 0, 0);
  ControlSizeToFit(bar);
  // The bar's natural size is wider than tall, so it starts out horizontal.
  EXPECT_EQ(Place(bar), "0,0 50x21");
}

TEST_F(KitButtons, APushButtonRunsItsActionOncePerClick) {
  ControlRecord* b = ControlCreate(PushButton, window_, 40, 40);
  PushButtonSetText(b, "Press");
  PushButtonSetAction(b, [](ControlRecord* c) { Note(c, "action"); });
  ControlSizeToFit(b);
  ControlShow(b);
  Settle();
  Gesture(b, {}, {static_cast<int16_t>(b->x + 3), static_cast<int16_t>(b->y + 3)});
  EXPECT_EQ(Take(), std::vector<std::string>{"action"});
  // The press is on the button but the release is outside it, so the action must not run.
  Gesture(b, {{300, 300}}, {300, 300});
  EXPECT_TRUE(Take().empty());
  Gesture(b, {{300, 300}, {static_cast<int16_t>(b->x + 5), static_cast<int16_t>(b->y + 5)}},
          {static_cast<int16_t>(b->x + 5), static_cast<int16_t>(b->y + 5)});
  EXPECT_EQ(Take(), std::vector<std::string>{"action"});
  // The focus does not stay on the native button.
  Advance(5);
  // The focus is compared with the native window behind the control, which link.native holds.
  EXPECT_NE(NativeFocus(), static_cast<PushButtonData*>(b->classData)->link.native);
  // Pressing by key: only when enabled.
  PushButtonPress(b);
  EXPECT_EQ(Take(), std::vector<std::string>{"action"});
  ControlDisable(b);
  PushButtonPress(b);
  EXPECT_TRUE(Take().empty());
  // The action may dispose its own button.
  ControlEnable(b);
  gDisposeInCallback = true;
  Gesture(b, {}, {static_cast<int16_t>(b->x + 3), static_cast<int16_t>(b->y + 3)});
  EXPECT_EQ(Take(), std::vector<std::string>{"action"});
  // The button was the window's only control, so a count of zero shows that it was taken off the
  // window's list.
  EXPECT_EQ(window_->controls.count, 0u);
  // Time passes after the dispose so that anything still queued for the button would run, and no
  // timer may be left waiting.
  Advance(10);
  EXPECT_FALSE(TimerAnyDue());
}

TEST_F(KitButtons, APressOnAButtonInAnInactiveWindowActivatesIt) {
  ControlRecord* b = ControlCreate(PushButton, window_, 40, 40);
  PushButtonSetText(b, "Press");
  PushButtonSetAction(b, [](ControlRecord* c) { Note(c, "action"); });
  ControlSizeToFit(b);
  ControlShow(b);
  WindowRecord* other = WindowCreateAt(nullptr, "other", 0, 650, 100, 100, 80);
  WindowShowFront(other);
  WindowSelect(other);
  Settle();
  // The rest means something only if the other window is in front, so the test stops here
  // otherwise.
  ASSERT_EQ(InputActiveWindow(), other);
  // The button's corner is at 40,40, so this is 5 pixels inside it. The one click has to both
  // activate the window and run the action.
  Click(45, 45);
  EXPECT_EQ(InputActiveWindow(), window_);
  EXPECT_EQ(Take(), std::vector<std::string>{"action"});
}

// The press machines: a press and a release over the control act once; a release elsewhere does nothing;
// leaving and coming back before the release acts.
TEST_F(KitButtons, PressLeaveReturnAndReleaseMachines) {
  struct Kind {
    const char* name;
    ControlOps* ops;
  };
  const Kind kinds[] = {{"check box", CheckBox}, {"radio button", RadioButton}, {"picture button", PictureButton},
                        {"toggle button", ToggleButton}};
  for (const Kind& k : kinds) {
    // Each kind runs twice with a fresh control: once through the full set of gestures, once
    // disposed by its first callback.
    for (bool dispose : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (dispose ? ", disposed by its callback" : ""));
      ControlRecord* c = ControlCreate(k.ops, window_, 40, 40);
      if (k.ops == CheckBox) CheckBoxSetCallback(c, [](ControlRecord* x, uint8_t v) { Note(x, "change " + std::to_string(v)); });
      if (k.ops == RadioButton) RadioButtonSetCallback(c, [](ControlRecord* x, uint8_t v) { Note(x, "change " + std::to_string(v)); });
      if (k.ops == PictureButton) PictureButtonSetAction(c, [](ControlRecord* x) { Note(x, "action"); });
      if (k.ops == ToggleButton) ToggleButtonSetAction(c, [](ControlRecord* x, bool on) { Note(x, on ? "change 1" : "change 0"); });
      ControlSizeToFit(c);
      ControlShow(c);
      Settle();
      // Boxes and toggles start at 0, so their first completed click reports a change to 1. The
      // picture button has no state to report.
      const std::string acted = k.ops == PictureButton ? "action" : "change 1";
      // The point is copied out of the control because the last click below uses it after the
      // control is gone.
      const std::pair<int16_t, int16_t> inside{static_cast<int16_t>(c->x + 4), static_cast<int16_t>(c->y + 4)};
      if (!dispose) {
        // The cancelled gesture comes first. It must leave the value at 0, or the next one would
        // not report "change 1".
        Gesture(c, {{300, 300}}, {300, 300});
        EXPECT_TRUE(Take().empty()) << "released outside";
        Gesture(c, {{300, 300}, inside}, inside);
        EXPECT_EQ(Take(), std::vector<std::string>{acted}) << "left and came back";
        Gesture(c, {}, inside);
        // Only the number of events is checked, as the text of a second change depends on the kind
        // and on its state.
        EXPECT_EQ(Take().size(), 1u) << "a second click acts again";
        ControlDispose(c);
      } else {
        gDisposeInCallback = true;
        Gesture(c, {}, inside);
        // The flag is cleared at once, so it covers this one gesture and not the click that
        // follows.
        gDisposeInCallback = false;
        EXPECT_EQ(Take(), std::vector<std::string>{acted});
        EXPECT_EQ(window_->controls.count, 0u);
        // The next gesture there finds nothing.
        Click(inside.first, inside.second);
        EXPECT_TRUE(Take().empty());
      }
      Settle();
    }
  }
}

TEST_F(KitButtons, BoxValuesAndToggleStatesSetWithoutAndWithNotice) {
  ControlRecord* box = Make(CheckBox);
  CheckBoxSetCallback(box, [](ControlRecord* x, uint8_t v) { Note(x, "change " + std::to_string(v)); });
  // The first call sets 1 silently, so the second finds the value already there and must stay
  // silent even with notice on.
  CheckBoxSetValue(box, 1, false);
  CheckBoxSetValue(box, 1, true);  // unchanged: nothing
  EXPECT_TRUE(Take().empty());
  CheckBoxSetValue(box, 0, true);
  EXPECT_EQ(Take(), std::vector<std::string>{"change 0"});
  EXPECT_EQ(CheckBoxValue(box), 0);
  // A disabled box takes no presses.
  ControlDisable(box);
  Click(static_cast<int16_t>(box->x + 3), static_cast<int16_t>(box->y + 3));
  EXPECT_TRUE(Take().empty());

  // At x 100 the toggle button is clear of the box, which starts at 40.
  ControlRecord* toggle = Make(ToggleButton, 100, 40);
  ToggleButtonSetAction(toggle, [](ControlRecord* x, bool on) { Note(x, on ? "on" : "off"); });
  // Setting the state from code does not run the action; only presses do.
  ToggleButtonSetState(toggle, true);
  EXPECT_TRUE(ToggleButtonState(toggle));
  EXPECT_TRUE(Take().empty());
  // With act-on-press the state flips on the press, before any release.
  ToggleButtonSetActOnPress(toggle, true);
  Press(static_cast<int16_t>(toggle->x + 4), static_cast<int16_t>(toggle->y + 4));
  // The state was set to on above, so the press turns it off.
  EXPECT_EQ(Take(), std::vector<std::string>{"off"});
  EXPECT_FALSE(ToggleButtonState(toggle));
  // The release is far outside, yet it neither takes the flip back nor reports a second one.
  Release(300, 300);
  EXPECT_TRUE(Take().empty());
  // Not clickable: presses are not taken.
  ToggleButtonSetClickable(toggle, false);
  Click(static_cast<int16_t>(toggle->x + 4), static_cast<int16_t>(toggle->y + 4));
  EXPECT_TRUE(Take().empty());
}

TEST_F(KitButtons, HeldArrowsStepFasterAndFaster) {
  ControlRecord* arrows = Make(UpDownArrows);
  // Static because the action lambda captures nothing. They keep their contents between runs,
  // hence the clears below.
  static std::vector<uint32_t> times;
  static std::vector<int16_t> deltas;
  times.clear();
  deltas.clear();
  UpDownArrowsSetAction(arrows, [](ControlRecord*, int16_t delta) {
    times.push_back(HostTickCount());
    deltas.push_back(delta);
  });
  EXPECT_EQ(UpDownArrowsPartAt(arrows, arrows->x + 10, arrows->y + 2), UpDownUpper);
  // The control is 38 high. Row 19 still belongs to the upper half and row 20 is the first of the
  // lower one.
  EXPECT_EQ(UpDownArrowsPartAt(arrows, arrows->x + 10, arrows->y + 19), UpDownUpper);
  EXPECT_EQ(UpDownArrowsPartAt(arrows, arrows->x + 10, arrows->y + 20), UpDownLower);
  // The control is 21 wide, so columns 0 to 20 are inside and 21 is the first one past it.
  EXPECT_EQ(UpDownArrowsPartAt(arrows, arrows->x + 21, arrows->y + 2), UpDownNone);

  Press(static_cast<int16_t>(arrows->x + 10), static_cast<int16_t>(arrows->y + 5));
  const uint32_t start = times.empty() ? 0 : times[0];
  // The nine delays add up to 2274, or 2283 with the extra tick of each. The next step would come
  // at 2384, so 2300 ends cleanly between two steps.
  Advance(2300);
  // The step delays 600, 450, 337, 252, 189, 141, 105, then 100: steps at 0, 600, 1050, 1387, 1639, 1828,
  // 1969, 2074, 2174, ... ms. The timer queue runs an entry once the clock has passed its tick, so each
  // interval on the fake clock is its delay + 1.
  std::vector<uint32_t> intervals;
  for (size_t i = 1; i < times.size(); ++i) intervals.push_back(times[i] - times[i - 1] - 1);
  // Each delay is three quarters of the one before, cut to a whole number, and never below 100:
  // 337 gives 252, while 105 would give 78 and is held at 100.
  EXPECT_EQ(intervals, (std::vector<uint32_t>{600, 450, 337, 252, 189, 141, 105, 100, 100}));
  (void)start;
  EXPECT_EQ(deltas.front(), 1);
  // Off the pressed half the steps pause; back on, they start slow again.
  times.clear();
  // Row 30 is in the lower half, but the press began in the upper one. The steps must pause rather
  // than change direction.
  MoveTo(static_cast<int16_t>(arrows->x + 10), static_cast<int16_t>(arrows->y + 30));
  Advance(1000);
  EXPECT_TRUE(times.empty());
  MoveTo(static_cast<int16_t>(arrows->x + 10), static_cast<int16_t>(arrows->y + 5));
  Advance(1500);
  // The interval below reads two entries, so the test stops here if there are fewer.
  ASSERT_GE(times.size(), 2u);
  // The delay is back at 600, not at the 100 it had reached before the pointer left.
  EXPECT_EQ(times[1] - times[0], 600u + 1);
  Release(static_cast<int16_t>(arrows->x + 10), static_cast<int16_t>(arrows->y + 5));
  times.clear();
  Advance(1000);
  EXPECT_TRUE(times.empty());
  EXPECT_FALSE(TimerAnyDue());
  // The lower half steps down.
  deltas.clear();
  Press(static_cast<int16_t>(arrows->x + 10), static_cast<int16_t>(arrows->y + 30));
  // 5 ms is far below the first delay of 600, so only the step made by the press itself is seen.
  Advance(5);
  Release(static_cast<int16_t>(arrows->x + 10), static_cast<int16_t>(arrows->y + 30));
  EXPECT_EQ(deltas, std::vector<int16_t>{-1});
}

TEST_F(KitButtons, ArrowsDisposedByTheirActionLeaveNoTimer) {
  ControlRecord* arrows = Make(UpDownArrows);
  static int steps;
  steps = 0;
  UpDownArrowsSetAction(arrows, [](ControlRecord* c, int16_t) {
    // The third step comes about 1052 ms after the first (601 + 451), so the 3000 ms below would
    // bring several more if the timer outlived the control.
    if (++steps == 3) ControlDispose(c);
  });
  const int16_t x = static_cast<int16_t>(arrows->x + 10), y = static_cast<int16_t>(arrows->y + 5);
  Press(x, y);
  Advance(3000);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(TimerAnyDue());
  // -1 is the answer when no timer is queued at all.
  EXPECT_EQ(TimerMillisUntilDue(), -1);
  // The button was held the whole time, so this ends a press whose control no longer exists.
  Release(x, y);
}

TEST_F(KitButtons, AScrollBarIsRebuiltWhenItTurnsAndClampsItsValues) {
  ControlRecord* bar = Make(ScrollBar);
  ScrollBarSetMax(bar, 10);
  ScrollBarSetPos(bar, 5);
  HostWindow* before = static_cast<ScrollBarData*>(bar->classData)->link.native;
  // Taller than wide turns the bar vertical, and the native bar is replaced by a new one.
  ControlResize(bar, 21, 100);
  auto* d = static_cast<ScrollBarData*>(bar->classData);
  EXPECT_NE(d->link.native, before);
  // The old pointer is only asked about here, never read through.
  EXPECT_FALSE(NativeWindowIsAlive(before));
  EXPECT_EQ(d->horizontal, 0);
  // The maximum and the position have to survive the move to the new native bar.
  EXPECT_EQ(ScrollBarMax(bar), 10);
  EXPECT_EQ(ScrollBarPos(bar), 5);
  EXPECT_EQ(HostGetWindowLong(d->link.native, HostGwlStyle) & HostSbsVert, HostSbsVert);
  struct Case {
    const char* name;
    int32_t max;
    // -1 means that the position is not set, which is why the negative position below is -3.
    int32_t pos;
    uint16_t wantMax;
    uint16_t wantPos;
  };
  // The cases share one bar and run in order: position 5 is cut to 3 by the first maximum and to 0
  // by the second, then the last two set their own.
  const Case cases[] = {
      {"a lower max lowers the position", 3, -1, 3, 3},
      {"a negative max is 0", -4, -1, 0, 0},
      {"a position above the max", 8, 20, 8, 8},
      {"a negative position", 8, -3, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollBarSetMax(bar, c.max);
    if (c.pos != -1) ScrollBarSetPos(bar, c.pos);
    EXPECT_EQ(ScrollBarMax(bar), c.wantMax);
    EXPECT_EQ(ScrollBarPos(bar), c.wantPos);
  }
  // Resizing to the same size changes nothing; back to horizontal rebuilds again.
  HostWindow* vertical = d->link.native;
  ControlResize(bar, 21, 100);
  EXPECT_EQ(d->link.native, vertical);
  // A size of 0 x 0 asks for the natural size, 50 x 21, which is wider than tall and so horizontal
  // again.
  ControlResize(bar, 0, 0);
  EXPECT_EQ(Place(bar), "40,40 50x21");
  EXPECT_EQ(d->horizontal, 1);
}

TEST_F(KitButtons, AScrollBarsPressesReachItsHandlersAsParts) {
  ControlRecord* bar = ControlCreate(ScrollBar, window_, 40, 40);
  ControlResize(bar, 200, 16);
  ControlShow(bar);
  // The bar is 200 long with two arrows of 16 and a thumb of 16, so the thumb can travel 200 - 48
  // = 152 pixels. A maximum of 152 makes one unit one pixel.
  ScrollBarSetMax(bar, 152);
  auto handler = [](ControlRecord* c, uint16_t part, int16_t value) {
    Note(c, std::to_string(part) + " " + std::to_string(value));
  };
  // The same handler goes in all four places, so the part number in the text tells the presses
  // apart.
  ScrollBarSetHandlers(bar, handler, handler, handler, handler);
  Settle();
  Click(45, 48);    // the left arrow
  Click(235, 48);   // the right arrow
  Click(100, 48);   // the page area right of the thumb
  // Arrows report part 0 and the page area part 1, with the sign giving the direction. The left
  // arrow reports -1 even at position 0, so keeping within range is left to the handler or to
  // ScrollBarSetPos.
  EXPECT_EQ(Take(), (std::vector<std::string>{"0 -1", "0 1", "1 1"}));
  // The bar never moves its own thumb; a drag is reported at the drop.
  EXPECT_EQ(ScrollBarPos(bar), 0);
  Press(60, 48);  // the thumb at 16 .. 32, taken 4 in
  MoveTo(120, 48);
  EXPECT_TRUE(Take().empty());
  Release(120, 48);
  // The drag went from 60 to 120, and at one unit a pixel that is a value of 60.
  EXPECT_EQ(Take(), std::vector<std::string>{"3 60"});
  // A handler that disposes the bar.
  gDisposeInCallback = true;
  Click(45, 48);
  EXPECT_EQ(Take(), std::vector<std::string>{"0 -1"});
  EXPECT_EQ(window_->controls.count, 0u);
  // An arrow press that went on repeating would show up within this second.
  Advance(1000);
  EXPECT_FALSE(TimerAnyDue());
}

}  // namespace
