/*
 * Lays out equation boxes in resizable windows and checks their sizes, controls, key line, caret
 * and scrolling against the sums the layout should give. The tests share one fixture, which puts
 * the settings in place, then makes and shows a window and then creates the pane in it. Keys or
 * mouse steps change the pane, a window resized by hand is followed by a relayout, and anything
 * read from the screen or from drawn positions needs an invalidate and a settle first. The
 * expected numbers rest on the fake metrics, and the blink test moves the fake clock itself.
 */
#include "box_fixture.h"
#include "controls/ctl_add_basic.h"
#include "controls/item_label.h"
#include "controls/push_button.h"
#include "controls/stack_box.h"
#include "host/window/headless_backend.h"
#include "host/window/keyboard.h"
#include "platform/events/key_events.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"
#include "host/kernel/clock.h"
#include "relations/typeset/math_text.h"

namespace {

using namespace boxkeys;

class BoxGeometry : public PaneTest {
 protected:
  // A pane of its own in a resizable window, with the settings given.
  EquationListPane* Pane(const EqBoxSettings& s) {
    // The settings are not tied to a pane, so they must be in place before NewPane builds the
    // first box, which takes its controls from them.
    EqBoxSetSettings(s);
    WindowRecord* w = WindowCreateAt(nullptr, "boxes", WindowFlagResizable, 20, 60, 120, 90);
    // A minimum of 1 by 1 lets the window shrink to any content. A larger one could stop it short
    // of the size the tests expect.
    WindowSetMinSize(w, 1, 1);
    WindowShowFront(w);
    Settle();
    return NewPane(w, &owner_);
  }
  static EqBoxSettings With(bool slider, bool palette, bool prompt) {
    EqBoxSettings s = EqBoxSettingsDefaults();
    s.sizeSlider = slider;
    s.easyButtons = palette;
    s.teleprompter = prompt;
    return s;
  }
};

// With the fake metric source the 24-point key line is 24 high with a "1" 12 wide.
constexpr int kKeyLine = 24 + 7;

TEST_F(BoxGeometry, NaturalSizesFollowTheControlsTheCurrentBoxShows) {
  struct Case {
    const char* name;
    bool slider, palette, prompt;
  };
  const Case cases[] = {
      {"no controls", false, false, false}, {"prompt alone", false, false, true}, {"palette alone", false, true, false},
      {"palette and prompt", false, true, true}, {"slider alone", true, false, false}, {"all", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EquationListPane* p = Pane(With(c.slider, c.palette, c.prompt));
    // The open bracket gives the prompt something to ask for. Without it there would be no text to
    // compare.
    Feed(p, "(x");
    EquationBox* b = p->boxes[0];
    const int h0 = b->eqHeight + 6;
    // The current box keeps an equation area at least 50 high, even for a low equation.
    int w = b->eqWidth + 8, h = std::max(50, h0);
    if (b->paletteArea) {
      w += b->paletteArea->width + 1;
      h = std::max<int>(h, b->paletteArea->height);
    }
    if (b->promptLabel) {
      EXPECT_STREQ(reinterpret_cast<const char*>(ItemLabelValue(b->promptLabel)), "Press ) to finish term");
      // Below, or with no palette, the prompt adds its height to the whole box. Beside a palette
      // it shares the equation's column, so it counts only if that column becomes the taller one.
      // With h0 = 30, a palette 60 high and a prompt 15 high, the height is 60 + 16 = 76 below and
      // max(60, 46) = 60 beside.
      if (b->promptBelow || !b->paletteArea) h += b->promptLabel->height + 1;
      else h = std::max(h, h0 + b->promptLabel->height + 1);
    }
    if (b->sliderGroup) w += b->sliderGroup->width + 1;
    EXPECT_EQ(b->naturalWidth, w);
    // The key line is 24 for the text and 7 for the room around it, 31 in all, and comes on top of
    // whatever the controls need.
    EXPECT_EQ(b->naturalHeight, h + kKeyLine);
    EXPECT_EQ(c.slider, b->sliderGroup != nullptr);
    EXPECT_EQ(c.palette, b->paletteArea != nullptr);
    EXPECT_EQ(c.prompt, b->promptLabel != nullptr);
    // Left, the box shows no control and takes only its equation's room.
    Feed(p, Esc);
    // The minimum of 50, the key line and the controls all belong to the current box. The box
    // itself stays in the list because it is not empty.
    EXPECT_EQ(b->naturalWidth, b->eqWidth + 8);
    EXPECT_EQ(b->naturalHeight, b->eqHeight + 6);
    EXPECT_EQ(b->promptLabel, nullptr);
  }
}

TEST_F(BoxGeometry, ThePlacementKeepsTheControlsAroundTheEquationArea) {
  EquationListPane* p = Pane(With(true, true, true));
  Feed(p, "(x");
  EquationBox* b = p->boxes[0];
  const Rect16 r = b->outer;
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, p->headerHeight + 1);
  // Measured up from the bottom: the 24 of the key line and 3 more. The band then starts 2 below
  // the separator and keeps 2 clear of the outer edges.
  EXPECT_EQ(b->separatorY, r.bottom - 24 - 3);
  EXPECT_EQ(b->band.top, b->separatorY + 2);
  EXPECT_EQ(b->band.left, r.left + 2);
  EXPECT_EQ(b->band.bottom, r.bottom - 2);
  EXPECT_EQ(b->band.right, r.right - 2);
  EXPECT_EQ(b->caretWidth, 13);
  // The caret column is centred in the band and the keys lie to its two sides. For a band from 3
  // to 116 it starts at (3 + 116 - 13) / 2 = 53.
  EXPECT_EQ(b->caretColumnX, (b->band.left + b->band.right - 13) / 2);
  EXPECT_EQ(b->sliderGroup->x, r.left + 2);
  EXPECT_EQ(b->sliderGroup->height, b->separatorY - (r.top + 2) - 1);
  EXPECT_EQ(b->area.left, b->sliderGroup->x + b->sliderGroup->width + 1);
  EXPECT_EQ(b->paletteArea->x, r.right - b->paletteArea->width - 2);
  EXPECT_EQ(b->area.right, b->paletteArea->x - 2);
  // The window fitted the box, so the prompt is wider than the room between slider and palette: below.
  EXPECT_TRUE(b->promptBelow);
  EXPECT_EQ(b->area.bottom, b->promptLabel->y - 1);
  EXPECT_GE(b->promptLabel->y + b->promptLabel->height - 1, b->area.bottom);
  // A window widened by the user past its content gives the prompt room beside the palette.
  WindowSetSize(p->window, 900, p->window->geometry.contentHeight);
  // The size was set from outside the pane, so the boxes keep their old places until this call.
  EqListRelayout(p, true);
  EXPECT_FALSE(b->promptBelow);
  EXPECT_LE(b->promptLabel->x + b->promptLabel->width, b->paletteArea->x);
  // Beside the palette the prompt is stacked only on the equation, so the height is the largest of
  // the minimum, the palette and that stack, and the key line is added after.
  EXPECT_EQ(b->naturalHeight, std::max<int>({50, b->paletteArea->height, b->eqHeight + 6 + b->promptLabel->height + 1}) +
                                  kKeyLine);
}

TEST_F(BoxGeometry, AWindowWithinTwentyPixelsOfItsContentFollowsIt) {
  EquationListPane* p = Pane(With(false, false, false));
  WindowRecord* w = p->window;
  auto content = [p](int* cw, int* ch) {
    *cw = 0;
    *ch = p->headerHeight - 9;
    // The width is that of the widest box. The height is the header plus 2 for one box, and each
    // further box adds its own height and 11: with a header of 20 and boxes of 81 that is 103 for
    // one and 195 for two.
    for (uint16_t i = 0; i < p->count; ++i) {
      *cw = std::max<int>(*cw, p->boxes[i]->naturalWidth);
      *ch += p->boxes[i]->naturalHeight + 11;
    }
  };
  int cw = 0, ch = 0;
  Feed(p, "y=x+x+x+x+x+x+x");
  content(&cw, &ch);
  EXPECT_EQ(w->geometry.contentWidth, cw);
  EXPECT_EQ(w->geometry.contentHeight, ch);
  Feed(p, Tab + "y<1");
  content(&cw, &ch);
  EXPECT_EQ(w->geometry.contentHeight, ch);
  // Replaces the long first equation by a short one, so the window has to shrink as well as grow.
  Feed(p, ShiftTab + Clear + "y=1");
  content(&cw, &ch);
  EXPECT_EQ(w->geometry.contentWidth, cw);
  // The user sizes the window within 20 pixels of its content: it goes on following.
  WindowSetSize(w, static_cast<int16_t>(cw + 15), static_cast<int16_t>(ch + 15));
  EqListRelayout(p, true);
  // The content must change here, or a window that had stopped following would go unnoticed.
  Feed(p, "+x+x+x+x+x+x");
  content(&cw, &ch);
  EXPECT_EQ(w->geometry.contentWidth, cw);
  // Sized well past it, the window stays as the user left it.
  WindowSetSize(w, static_cast<int16_t>(cw + 200), static_cast<int16_t>(ch + 200));
  EqListRelayout(p, true);
  Feed(p, Clear + "y=1");
  // cw is still the width from before the last feed. The shorter equation would ask for less, so
  // the equality shows that the window was left alone.
  EXPECT_EQ(w->geometry.contentWidth, cw + 200);
  // Extra height is shared out among the boxes.
  EXPECT_GT(p->boxes[0]->outer.bottom - p->boxes[0]->outer.top, p->boxes[0]->naturalHeight);
}

TEST_F(BoxGeometry, AClickOnTheKeyLineMovesOrDeletesAsManyKeysAsLieBetween) {
  EquationListPane* p = Pane(With(false, false, false));
  WindowSetSize(p->window, 400, 200);  // room for the whole key line
  EqListRelayout(p, true);
  Feed(p, "x+y+z");
  WinInvalidateAll(p->window);
  Settle();  // drawn: the key line's places are known
  EquationBox* b = p->boxes[0];
  const int16_t y = static_cast<int16_t>((b->band.top + b->band.bottom) / 2);
  // MathTextMeasure uses the size set last, so the key line's 24 is set first, and again further
  // down after the window has been drawn.
  MathTextSetSize(24, Color16{0, 0, 0});
  TextExtent two{};
  MathTextMeasure("x+", &two);
  auto keys = [&](uint16_t modifiers, int16_t x) {
    char* k = EquationBoxClickKeys(b, modifiers, x, y);
    // No keys come back as null, which is turned into a text of its own so that it can be told
    // from an empty string.
    std::string s = k ? k : "<none>";
    StrFree(k);
    return s;
  };
  // One pixel past the "x+" at the start of the line. Three keys, y, + and z, lie between there
  // and the caret, hence three Lefts, or three Backspaces with Ctrl.
  const int16_t left = static_cast<int16_t>(b->beforeX + two.advance + 1);
  EXPECT_EQ(keys(0, left), Left + Left + Left);
  EXPECT_EQ(keys(KeyModCtrl, left), Bs + Bs + Bs);
  EXPECT_EQ(keys(1, left), Bs + Bs + Bs);
  // Points on the 13-wide caret itself, or left of the band, stand for no move.
  EXPECT_EQ(keys(0, b->caretColumnX), "<none>");
  EXPECT_EQ(keys(0, static_cast<int16_t>(b->caretColumnX + 5)), "<none>");
  EXPECT_EQ(keys(0, static_cast<int16_t>(b->band.left - 2)), "<none>");
  // The real press feeds those keys, so the caret now stands after x+ and the y+z moves to the
  // other side for the second half.
  EqListMouseDown(p, MouseFlagLeft, left, y);
  EXPECT_EQ(BoxText(b), At36("x+y+z" + Left + Left + Left));
  WinInvalidateAll(p->window);
  Settle();
  MathTextSetSize(24, Color16{0, 0, 0});
  // Past "y+", which is as wide as "x+" with the fake metrics, so two keys lie between. A point
  // beyond the end of the text takes all three.
  const int16_t right = static_cast<int16_t>(b->afterX + two.advance + 1);
  EXPECT_EQ(keys(0, right), Right + Right);
  EXPECT_EQ(keys(KeyModCtrl, right), "\x7f\x7f");
  EXPECT_EQ(keys(0, static_cast<int16_t>(b->band.right - 1)), Right + Right + Right);
}

// The caret's pixels in the key line: "filled", "clear" or "frame".
std::string KeyCaretLook(EquationListPane* p) {
  // Indexes with current, so a box must be selected.
  EquationBox* b = p->boxes[p->current];
  // The caret is centred in the height of the band. Both pixels are read on its middle row, one at
  // its centre and one on its left edge.
  const int16_t top = static_cast<int16_t>(b->band.top + (b->band.bottom - b->band.top - b->caretHeight) / 2);
  PortSetWindow(p->window);
  Color16 centre{}, edge{};
  DrawReadPixel(static_cast<int16_t>(b->caretColumnX + b->caretWidth / 2), static_cast<int16_t>(top + b->caretHeight / 2),
                &centre);
  DrawReadPixel(b->caretColumnX, static_cast<int16_t>(top + b->caretHeight / 2), &edge);
  PortSetNone();
  const bool c = centre.red == 0, e = edge.red == 0;
  // A dark edge with a clear centre is the frame. "?" marks a dark centre without an edge, which
  // no check expects.
  return c && e ? "filled" : e ? "frame" : c ? "?" : "clear";
}

TEST_F(BoxGeometry, TheCaretBlinksAtOnceAndEvery400MillisecondsWhileActiveAndIsAFrameOtherwise) {
  EquationListPane* p = Pane(With(false, false, false));
  Feed(p, "x");
  EqListSetActive(p, false);
  WinInvalidateAll(p->window);
  Settle();
  EXPECT_EQ(KeyCaretLook(p), "frame");
  // The clock moved by hand and the due timers run, without event steps that could wait on it.
  auto step = [](uint32_t ms) {
    // Advancing the clock alone runs nothing. The due timers have to be run after it.
    HostClockAdvance(ms);
    TimerRunDue();
  };
  EqListSetActive(p, true);
  step(1);  // a timer falls due when the clock has passed its time
  EXPECT_EQ(KeyCaretLook(p), "filled");
  // The first blink came at 1, so the next is set for 401. At 400 the caret is still filled, at
  // 402 it clears, and at 803 it has passed 802 and fills again.
  step(399);
  EXPECT_EQ(KeyCaretLook(p), "filled");
  step(2);
  EXPECT_EQ(KeyCaretLook(p), "clear");
  step(401);
  EXPECT_EQ(KeyCaretLook(p), "filled");
  // The frame shows at once, with no step of the clock, and 800 ms more, two blink periods, do not
  // change it.
  EqListSetKeysElsewhere(p, true);
  EXPECT_EQ(KeyCaretLook(p), "frame");
  step(800);
  EXPECT_EQ(KeyCaretLook(p), "frame");
  EqListSetKeysElsewhere(p, false);
  step(1);
  EXPECT_EQ(KeyCaretLook(p), "filled");
  EqListSetActive(p, false);
  EXPECT_EQ(KeyCaretLook(p), "frame");
  // Lets whatever is still queued run out. A blink that re-armed itself while the pane is inactive
  // would leave the count above zero.
  step(1000);
  EXPECT_EQ(TimerQueueCount(), 0u);
  EqListSetActive(p, true);
  Feed(p, Tab + "y");  // the blink, and the 100 ms follow-up of the pointer over changed controls
  EXPECT_EQ(TimerQueueCount(), 2u);
  // Both timers are still pending here, and freeing the pane has to take them out of the queue
  // with it.
  FreePane(p);
  EXPECT_EQ(TimerQueueCount(), 0u);
}

}  // namespace

namespace {

using namespace boxkeys;

class BoxControls : public BoxGeometry {};

TEST_F(BoxControls, TheSliderSetsEveryBoxOrWithCtrlOnlyTheCurrentOne) {
  EquationListPane* p = Pane(With(true, false, false));
  Feed(p, "y=x" + Tab + "x>0");
  EquationBox* current = p->boxes[1];
  ControlRecord* number = StackBoxChildAt(current->sliderGroup, 1);
  ASSERT_NE(number, nullptr);
  // Without Ctrl the choice goes to both boxes, although it is made on the slider of the second.
  ASSERT_TRUE(PopupChooseText(number, "48"));
  EXPECT_EQ(p->boxes[0]->fontSize, 48);
  EXPECT_EQ(p->boxes[1]->fontSize, 48);
  EXPECT_EQ(p->count, 2);
  // The key is down before the choice and is released after it, so that the state does not carry
  // over into later steps.
  HostHeadlessKey(HostVkControl, true);
  Settle();
  // Looked up anew instead of reusing the earlier pointer, so that the choice is made on the
  // control the box holds now.
  number = StackBoxChildAt(p->boxes[1]->sliderGroup, 1);
  ASSERT_TRUE(PopupChooseText(number, "60"));  // for the current box only
  HostHeadlessKey(HostVkControl, false);
  Settle();
  EXPECT_EQ(p->boxes[0]->fontSize, 48);
  EXPECT_EQ(p->boxes[1]->fontSize, 60);
}

TEST_F(BoxControls, ChoosingAnotherPaletteRebuildsItsButtonsInRows) {
  EquationListPane* p = Pane(With(false, true, false));
  EquationBox* b = p->boxes[0];
  // The buttons sit in rows, and each row is a child of paletteButtons, so the total is summed
  // over the rows.
  auto buttons = [b] {
    int n = 0;
    for (uint16_t i = 0; i < StackBoxChildCount(b->paletteButtons); ++i)
      n += StackBoxChildCount(StackBoxChildAt(b->paletteButtons, i));
    return n;
  };
  EXPECT_EQ(buttons(), 9);  // "Algebra": 9 buttons of 2 units in rows of 6: three rows
  EXPECT_EQ(StackBoxChildCount(b->paletteButtons), 3);
  ControlRecord* chooser = StackBoxChildAt(b->paletteChooser, 0);
  ASSERT_TRUE(PopupChooseText(chooser, "Arithmetic"));
  EXPECT_EQ(b->paletteIndex, 1);
  EXPECT_EQ(buttons(), 6);  // "Arithmetic": rows of 2 + 2 + 2, 3 + 3 and 2 units
  EXPECT_EQ(StackBoxChildCount(b->paletteButtons), 3);
  // The palette area may have a new width, and the box must have been measured again with it.
  EXPECT_EQ(b->naturalWidth, b->eqWidth + 8 + b->paletteArea->width + 1);
  // Palette keys are fed unless the owner refuses them.
  EqListFeedPaletteKeys(p, "min(");
  EXPECT_EQ(BoxText(b), At36("min("));
  // Makes the owner's mayEdit answer no, and the box then keeps min( without the x.
  owner_.refuse = true;
  EqListFeedPaletteKeys(p, "x");
  EXPECT_EQ(BoxText(b), At36("min("));
}

}  // namespace

namespace {

using namespace boxkeys;

class BoxScrolling : public BoxGeometry {};

TEST_F(BoxScrolling, AWindowSmallerThanItsContentScrollsTheBoxes) {
  EquationListPane* p = Pane(With(false, false, false));
  Feed(p, "y=1" + Tab + "y=2" + Tab + "y=3" + Tab + "y=4");
  WindowSetSize(p->window, 200, 90);  // far below the content: the window no longer follows it
  EqListRelayout(p, true);
  ASSERT_TRUE(p->scroller.vScrollable);
  // Taken before the scroll, so the check holds wherever the relayout put the first box.
  const int16_t top = p->boxes[0]->outer.top;
  WindowCallScroll(p->window, WindowSlotVScrollThumb, 3, 30);
  EXPECT_EQ(p->scroller.vPos, 30);
  // A position of 30 moves the boxes up by the same 30 pixels.
  EXPECT_EQ(p->boxes[0]->outer.top, top - 30);
}

}  // namespace

namespace {

using namespace boxkeys;

class BoxCaretScroll : public BoxGeometry {};

TEST_F(BoxCaretScroll, ACaretOutsideTheEquationAreaIsScrolledToItsMiddle) {
  EquationListPane* p = Pane(With(false, false, false));
  WindowSetSize(p->window, 150, 120);
  EqListRelayout(p, true);
  Feed(p, "y=x+x+x+x+x+x+x+x+x+x+x+x");
  // The window is set narrow a second time because the feed in between may have changed its size.
  WindowSetSize(p->window, 150, 120);  // the user keeps the window narrow
  EqListRelayout(p, true);
  // Typing at the end puts the caret past the right edge. More than 20 keys at 18 pixels each make
  // the equation over 360 wide in a window of 150.
  Feed(p, "+1");
  WinInvalidateAll(p->window);
  Settle();
  EquationBox* b = p->boxes[0];
  // If the equation fitted, there would be nothing to scroll and the checks below would prove
  // nothing.
  ASSERT_GT(b->eqWidth, b->area.right - b->area.left);
  // A negative offset shifts the equation to the left, which brings its far end into view.
  EXPECT_LT(b->scrollX, 0);
  const int caretMiddle = (b->caretRect.left + b->caretRect.right) / 2;
  EXPECT_GE(caretMiddle, b->area.left);
  EXPECT_LE(caretMiddle, b->area.right);
}

}  // namespace
