// The window system's own control classes "button", "edit" and "scrollbar", driven by messages and injected
// input, with a recording parent that logs what the controls tell it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/fonts/fonts.h"
#include "host/clipboard/clipboard.h"
#include "host/window/keyboard.h"
#include "host/window/native_text.h"
#include "host/window/scroll_bar.h"
#include "window_server_fixture.h"

namespace {

// The identifier of the child controls; it comes back in the low word of their WM_COMMAND, hence
// "COMMAND 42 0".
constexpr int32_t kId = 42;

// The parent turns the notifications of its controls into short strings. Move and Button pump
// after each event, so a test can look at capture, selection and notes between two steps of a
// gesture.
class NativeControls : public WindowServerTest {
 protected:
  void SetUp() override {
    WindowServerTest::SetUp();
    parent_ = Make("parent", HostWsOverlappedWindow | HostWsVisible, nullptr, HostRect{0, 0, 500, 400});
    // The parent logs its notifications with their codes.
    onMessage = [this](HostWindow* h, uint32_t m, HostWParam wp, HostLParam lp, HostLResult*) {
      // The hook also sees messages of the controls themselves; only the parent's are of interest.
      if (h != parent_) return false;
      // The low word is the control's identifier and the high word the notification code. For the
      // scroll messages below, the low word is the scroll code and the high word a signed 16-bit
      // position.
      if (m == HostWmCommand)
        notes_.push_back("COMMAND " + std::to_string(wp & 0xFFFF) + " " + std::to_string(wp >> 16));
      if (m == HostWmHScroll || m == HostWmVScroll)
        notes_.push_back(std::string(m == HostWmHScroll ? "H " : "V ") + std::to_string(wp & 0xFFFF) + " " +
                         std::to_string(static_cast<int16_t>(wp >> 16)));
      // Called after the note is logged and while the control is still sending, so a test can
      // destroy the sender in the middle of its own notification. lp is the sender's handle.
      if ((m == HostWmCommand || m == HostWmHScroll || m == HostWmVScroll) && onNote) onNote(lp);
      return false;
    };
    Pump();
  }

  // The rectangle is in the parent's client coordinates. For a child window the menu argument
  // carries the control's identifier.
  HostWindow* Child(const char* cls, const char* text, uint32_t style, HostRect r) {
    HostWindow* h = HostCreateWindowEx(0, cls, text, HostWsChild | HostWsVisible | style, r.left, r.top,
                                       r.right - r.left, r.bottom - r.top, parent_,
                                       reinterpret_cast<HostMenu*>(static_cast<intptr_t>(kId)), nullptr, nullptr);
    Pump();
    return h;
  }

  // Injected mouse input takes screen coordinates, while the tests think in the control's own.
  static HostPoint At(HostWindow* h, int32_t x, int32_t y) {
    HostPoint p{x, y};
    HostClientToScreen(h, &p);
    return p;
  }
  void Move(HostPoint p) {
    HostHeadlessMouseMove(p.x, p.y);
    Pump();
  }
  void Button(HostPoint p, bool down) {
    HostHeadlessMouseButton(0, down, p.x, p.y);
    Pump();
  }
  // Empties the log as it returns it, so each check sees just what came since the last one.
  std::vector<std::string> TakeNotes() {
    std::vector<std::string> out;
    out.swap(notes_);
    return out;
  }

  // The returned length is used instead of the terminator; texts must fit in 512 bytes.
  static std::string Text(HostWindow* h) {
    char buffer[512];
    const auto n = HostSendMessage(h, HostWmGetText, sizeof buffer, reinterpret_cast<HostLParam>(buffer));
    return std::string(buffer, static_cast<size_t>(n));
  }
  // Both ends come back through pointers, and equal values mean a bare caret.
  static std::pair<uint32_t, uint32_t> Selection(HostWindow* h) {
    uint32_t from = 0, to = 0;
    HostSendMessage(h, HostEmGetSel, reinterpret_cast<HostWParam>(&from), reinterpret_cast<HostLParam>(&to));
    return {from, to};
  }
  // With no selection this inserts at the caret and leaves the caret after the new text.
  static void Replace(HostWindow* h, const char* text) {
    HostSendMessage(h, HostEmReplaceSel, 0, reinterpret_cast<HostLParam>(text));
  }
  // Sent straight to the control, so the key is handled before the call returns and no character
  // message follows on its own.
  static void KeyDown(HostWindow* h, uint8_t vk) { HostSendMessage(h, HostWmKeyDown, vk, 0); }

  HostWindow* parent_ = nullptr;
  std::vector<std::string> notes_;
  std::function<void(HostLParam)> onNote;
};

// ---- button ----

TEST_F(NativeControls, AButtonSendsOneCommandPerClickReleasedOverIt) {
  HostWindow* b = Child("button", "OK", 0, HostRect{10, 10, 90, 35});
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> moves;  // pointer moves while held, in the button's coordinates
    HostPoint release;
    std::vector<std::string> expected;
  };
  // The button is 80 wide, so x = 200 is well outside. What matters is where the pointer is at the
  // release, not where it went in between.
  const Case cases[] = {
      {"inside", {}, {40, 12}, {"COMMAND 42 0"}},
      {"released outside", {{200, 12}}, {200, 12}, {}},
      {"out and back", {{200, 12}, {30, 10}}, {30, 10}, {"COMMAND 42 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Button(At(b, 40, 12), true);
    // The capture is what lets the button follow the pointer once it has left.
    EXPECT_EQ(HostGetCapture(), b);
    for (auto [x, y] : c.moves) Move(At(b, x, y));
    Button(At(b, c.release.x, c.release.y), false);
    EXPECT_EQ(TakeNotes(), c.expected);
    EXPECT_EQ(HostGetCapture(), nullptr);
  }
  // Clicking must not move the focus to the button.
  EXPECT_NE(HostGetFocus(), b);
}

TEST_F(NativeControls, AButtonMayBeDestroyedByItsOwnClick) {
  HostWindow* b = Child("button", "OK", 0, HostRect{10, 10, 90, 35});
  // The button is still handling its release when this destroys it, so it must not touch its own
  // window after sending the command.
  onNote = [](HostLParam lp) { HostDestroyWindow(reinterpret_cast<HostWindow*>(lp)); };
  Button(At(b, 20, 12), true);
  Button(At(b, 20, 12), false);
  EXPECT_EQ(TakeNotes(), Lines({"COMMAND 42 0"}));
  EXPECT_FALSE(HostIsWindow(b));
  EXPECT_EQ(HostGetCapture(), nullptr);
}

TEST_F(NativeControls, AButtonKeepsItsTextAndTheDefaultStyle) {
  HostWindow* b = Child("button", "Cancel", 0, HostRect{10, 10, 90, 35});
  EXPECT_EQ(Text(b), "Cancel");
  HostSendMessage(b, HostBmSetStyle, HostBsDefPushButton, 1);
  // The low four bits of the style hold the kind of button, and the message must replace only
  // those.
  EXPECT_EQ(HostGetWindowLong(b, HostGwlStyle) & 0xF, HostBsDefPushButton);
  HostSendMessage(b, HostBmSetStyle, 0, 1);
  EXPECT_EQ(HostGetWindowLong(b, HostGwlStyle) & 0xF, 0);
}

// ---- edit ----

TEST_F(NativeControls, AnEditKeepsCrLfLinesAsTyped) {
  HostWindow* e = Child("edit", "", HostEsMultiline | HostWsBorder, HostRect{10, 10, 210, 110});
  // The lone line feed must be stored as a carriage return and line feed; the existing pair must
  // not be doubled.
  HostSendMessage(e, HostWmSetText, 0, reinterpret_cast<HostLParam>("one\ntwo\r\nthree"));
  EXPECT_EQ(Text(e), "one\r\ntwo\r\nthree");
  EXPECT_EQ(HostSendMessage(e, HostEmGetLineCount, 0, 0), 3);
  struct Line {
    int32_t index;
    int32_t start;
    int32_t length;
  };
  // A line break counts as two characters, so the lines start at 0, at 0 + 3 + 2 = 5 and at 5 + 3
  // + 2 = 10.
  for (Line l : {Line{0, 0, 3}, Line{1, 5, 3}, Line{2, 10, 5}}) {
    SCOPED_TRACE(l.index);
    EXPECT_EQ(HostSendMessage(e, HostEmLineIndex, static_cast<HostWParam>(l.index), 0), l.start);
    // The line is named by a character position in it, not by its index.
    EXPECT_EQ(HostSendMessage(e, HostEmLineLength, static_cast<HostWParam>(l.start), 0), l.length);
    char buffer[16] = {};
    const uint16_t size = sizeof buffer;
    // The control reads the buffer's capacity from its first two bytes, so it has to be stored
    // there before the call.
    std::memcpy(buffer, &size, sizeof size);
    const auto n = HostSendMessage(e, HostEmGetLine, static_cast<HostWParam>(l.index), reinterpret_cast<HostLParam>(buffer));
    EXPECT_EQ(n, l.length);
  }
  EXPECT_EQ(HostSendMessage(e, HostEmLineIndex, 3, 0), -1);
}

TEST_F(NativeControls, AnEditDeletesOnceForABackspaceGivenAsKeyDownAndChar) {
  HostWindow* e = Child("edit", "", HostEsMultiline, HostRect{10, 10, 210, 110});
  Replace(e, "abc");
  KeyDown(e, HostVkBack);
  // This is the character that normally follows the key-down. The key has already deleted the 'c',
  // so acting on it again would leave just "a".
  HostSendMessage(e, HostWmChar, 8, 0);
  EXPECT_EQ(Text(e), "ab");
  // WM_CHAR inserts nothing: whoever drives the field inserts.
  HostSendMessage(e, HostWmChar, 'x', 0);
  EXPECT_EQ(Text(e), "ab");
  // A line break is one step for the caret and for deleting.
  Replace(e, "\r\n");
  // "ab" plus the two characters of the line break puts the caret at 4; the next Backspace must
  // remove both at once.
  EXPECT_EQ(Selection(e), std::make_pair(4u, 4u));
  KeyDown(e, HostVkBack);
  EXPECT_EQ(Text(e), "ab");
}

TEST_F(NativeControls, AnEditDoesItsOwnCaretKeysDeleteAndClear) {
  HostWindow* e = Child("edit", "", HostEsMultiline, HostRect{10, 10, 210, 110});
  struct Case {
    const char* name;
    uint32_t selFrom;
    int32_t selTo;
    std::vector<uint8_t> keys;
    bool shift;
    const char* text;
    std::pair<uint32_t, uint32_t> selection;
  };
  // Left or Right on a selection only collapses it: from 1 to 4, Right gives 4 and not 5. Delete
  // without a selection takes the next character, whereas Clear then does nothing.
  const Case cases[] = {
      {"left", 3, 3, {HostVkLeft}, false, "abcdef", {2, 2}},
      {"right collapses a selection to its end", 1, 4, {HostVkRight}, false, "abcdef", {4, 4}},
      {"left collapses a selection to its start", 1, 4, {HostVkLeft}, false, "abcdef", {1, 1}},
      {"shift extends", 2, 2, {HostVkRight, HostVkRight}, true, "abcdef", {2, 4}},
      {"delete after the caret", 2, 2, {HostVkDelete}, false, "abdef", {2, 2}},
      {"delete the selection", 1, 3, {HostVkDelete}, false, "adef", {1, 1}},
      {"clear the selection", 0, 2, {HostVkClear}, false, "cdef", {0, 0}},
      {"clear without a selection", 2, 2, {HostVkClear}, false, "abcdef", {2, 2}},
      {"backspace at the start", 0, 0, {HostVkBack}, false, "abcdef", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostSendMessage(e, HostWmSetText, 0, reinterpret_cast<HostLParam>("abcdef"));
    HostSendMessage(e, HostEmSetSel, c.selFrom, c.selTo);
    uint8_t keys[256] = {};
    // The keys are sent, not injected, so the control can learn of Shift only from the keyboard
    // state.
    if (c.shift) keys[HostVkShift] = 0x80;
    HostSetKeyboardState(keys);
    for (uint8_t k : c.keys) KeyDown(e, k);
    // Releases Shift again, so it does not leak into the next case.
    keys[HostVkShift] = 0;
    HostSetKeyboardState(keys);
    EXPECT_EQ(Text(e), c.text);
    EXPECT_EQ(Selection(e), c.selection);
  }
  // EM_SETSEL 0, -1 selects everything; a start of -1 leaves the caret.
  HostSendMessage(e, HostEmSetSel, 0, static_cast<HostLParam>(-1));
  EXPECT_EQ(Selection(e), std::make_pair(0u, 6u));
}

TEST_F(NativeControls, AnEditWrapsAtItsFormatRectButGivesItsLinesAsTyped) {
  HostWindow* e = Child("edit", "", HostEsMultiline, HostRect{10, 10, 310, 210});
  HostSendMessage(e, HostWmSetText, 0, reinterpret_cast<HostLParam>("aaaa bbbb cccc"));
  // Wide enough for "aaaa bb" (with the margins): the text wraps before "bbbb" and before "cccc".
  const int32_t wrap = NativeTextWidth(HostFontDefaultGui(), "aaaa bb", 7) + 4;
  HostRect format{0, 0, wrap, 0x7fff};
  HostSendMessage(e, HostEmSetRect, 0, reinterpret_cast<HostLParam>(&format));
  HostTextMetrics tm{};
  HostFontGetMetrics(HostFontDefaultGui(), &tm);
  struct Case {
    int32_t row;
    uint32_t caret;
  };
  for (Case c : {Case{0, 0}, Case{1, 5}, Case{2, 10}}) {
    SCOPED_TRACE(c.row);
    // Aims at the left margin and the middle of the row, so the caret lands before the row's first
    // character.
    HostPoint p = At(e, 2, c.row * tm.height + tm.height / 2);
    Button(p, true);
    Button(p, false);
    EXPECT_EQ(Selection(e), std::make_pair(c.caret, c.caret));
  }
  // Wrapping is display only: one line was typed, so one line is counted and no break enters the
  // text.
  EXPECT_EQ(HostSendMessage(e, HostEmGetLineCount, 0, 0), 1);
  EXPECT_EQ(Text(e), "aaaa bbbb cccc");
  // Up and down move by display lines.
  HostSendMessage(e, HostEmSetSel, 0, 0);
  KeyDown(e, HostVkDown);
  EXPECT_EQ(Selection(e).first, 5u);
  KeyDown(e, HostVkUp);
  EXPECT_EQ(Selection(e).first, 0u);
  // Unwrapped again at 0x7fff.
  format.right = 0x7fff;
  HostSendMessage(e, HostEmSetRect, 0, reinterpret_cast<HostLParam>(&format));
  // With a single display row there is nothing below, so the caret stays at 0.
  KeyDown(e, HostVkDown);
  EXPECT_EQ(Selection(e).first, 0u);
}

TEST_F(NativeControls, AnEditTakesTheFocusOnAPressAndSelectsByDragging) {
  HostWindow* e = Child("edit", "", HostEsMultiline, HostRect{10, 10, 310, 60});
  HostSendMessage(e, HostWmSetText, 0, reinterpret_cast<HostLParam>("drag me"));
  EXPECT_NE(HostGetFocus(), e);
  // The x position of a gap between two characters is the width of the text before it plus the
  // left margin of 2. Pressing after "dr" and dragging to after "drag " selects from 2 to 5.
  const int32_t two = NativeTextWidth(HostFontDefaultGui(), "dr", 2) + 2;
  const int32_t five = NativeTextWidth(HostFontDefaultGui(), "drag ", 5) + 2;
  Button(At(e, two, 5), true);
  EXPECT_EQ(HostGetFocus(), e);
  EXPECT_EQ(HostGetCapture(), e);
  Move(At(e, five, 5));
  Button(At(e, five, 5), false);
  EXPECT_EQ(Selection(e), std::make_pair(2u, 5u));
  EXPECT_EQ(HostGetCapture(), nullptr);
}

TEST_F(NativeControls, AnEditCutsCopiesAndPastesThroughTheTextClipboard) {
  HostWindow* e = Child("edit", "", HostEsMultiline, HostRect{10, 10, 310, 60});
  HostSendMessage(e, HostWmSetText, 0, reinterpret_cast<HostLParam>("one\ntwo"));
  // In the stored "one\r\ntwo" positions 2 to 6 cover the 'e', the two break characters and the
  // 't', which leaves "on" and "wo" after the cut.
  HostSendMessage(e, HostEmSetSel, 2, 6);
  HostSendMessage(e, HostWmCopy, 0, 0);
  std::string clip;
  ASSERT_TRUE(HostClipboardGetText8(&clip));
  EXPECT_EQ(clip, "e\r\nt");
  HostSendMessage(e, HostWmCut, 0, 0);
  EXPECT_EQ(Text(e), "onwo");
  // At the end of "onwo" the four pasted characters move the caret from 4 to 8.
  HostSendMessage(e, HostEmSetSel, 4, 4);
  HostSendMessage(e, HostWmPaste, 0, 0);
  EXPECT_EQ(Text(e), "onwoe\r\nt");
  EXPECT_EQ(Selection(e), std::make_pair(8u, 8u));
  // Copy without a selection leaves the clipboard alone.
  ASSERT_TRUE(HostClipboardPutText8("kept", 4));
  HostSendMessage(e, HostWmCopy, 0, 0);
  ASSERT_TRUE(HostClipboardGetText8(&clip));
  EXPECT_EQ(clip, "kept");
}

// ---- scroll bar ----

class NativeScrollBar : public NativeControls {
 protected:
  void SetUp() override {
    NativeControls::SetUp();
    // 200 long: arrows of 16 at both ends, a thumb of 16 on a track of 152.
    bar_ = Child("scrollbar", "", 0, HostRect{10, 10, 210, 26});
    // The thumb can travel 200 - 2 * 16 - 16 = 152 pixels. A range of 152 makes one position equal
    // one pixel, which keeps the numbers in the tests simple.
    HostSetScrollRange(bar_, HostSbCtl, 0, 152, false);
  }
  HostWindow* bar_ = nullptr;
};

TEST_F(NativeScrollBar, ALinePressRepeatsWhileHeldAndEndsWithEndScroll) {
  Button(At(bar_, 5, 8), true);
  EXPECT_EQ(TakeNotes(), Lines({"H 0 0"}));
  // The first repeat is due 400 after the press, so 399 must stay silent and the next unit must
  // bring it. After that one follows every 50.
  HostClockAdvance(399);
  Pump();
  EXPECT_TRUE(TakeNotes().empty());
  HostClockAdvance(1);
  Pump();
  EXPECT_EQ(TakeNotes(), Lines({"H 0 0"}));
  for (int i = 0; i < 3; ++i) {
    HostClockAdvance(50);
    Pump();
  }
  EXPECT_EQ(TakeNotes(), Lines({"H 0 0", "H 0 0", "H 0 0"}));
  // Off the arrow the repeat pauses; back on it goes on.
  Move(At(bar_, 100, 40));
  HostClockAdvance(50);
  Pump();
  EXPECT_TRUE(TakeNotes().empty());
  Move(At(bar_, 5, 8));
  HostClockAdvance(50);
  Pump();
  EXPECT_EQ(TakeNotes(), Lines({"H 0 0"}));
  // Letting go reports code 8, the end of scrolling, and must also stop the timer: the 1000 that
  // follow bring nothing.
  Button(At(bar_, 5, 8), false);
  EXPECT_EQ(TakeNotes(), Lines({"H 8 0"}));
  HostClockAdvance(1000);
  Pump();
  EXPECT_TRUE(TakeNotes().empty());
  // The bar never moves its own thumb and never takes the focus.
  EXPECT_EQ(HostGetScrollPos(bar_, HostSbCtl), 0);
  EXPECT_NE(HostGetFocus(), bar_);
}

TEST_F(NativeScrollBar, EachPartGivesItsCode) {
  HostSetScrollPos(bar_, HostSbCtl, 76, false);  // the thumb at 16 + 76 = 92 .. 108
  struct Case {
    int32_t x;
    const char* code;
  };
  // The right arrow covers 184 to 200 and gives code 1. A press at 40 is on the track before the
  // thumb, code 2, and one at 150 is behind it, code 3.
  for (Case c : {Case{195, "H 1 0"}, Case{40, "H 2 0"}, Case{150, "H 3 0"}}) {
    SCOPED_TRACE(c.x);
    Button(At(bar_, c.x, 8), true);
    Button(At(bar_, c.x, 8), false);
    EXPECT_EQ(TakeNotes(), Lines({c.code, "H 8 0"}));
  }
  // The bar only reports; moving the thumb is up to the parent.
  EXPECT_EQ(HostGetScrollPos(bar_, HostSbCtl), 76);
}

TEST_F(NativeScrollBar, TheThumbIsReportedOnceAtTheDrop) {
  Button(At(bar_, 20, 8), true);  // on the thumb, 4 into it
  // Moves during the drag are followed silently, with no note until the button is released.
  for (int x = 30; x <= 80; x += 10) Move(At(bar_, x, 8));
  EXPECT_TRUE(TakeNotes().empty());
  // The grip of 4 pixels is kept: 80 - 4 puts the thumb's start at 76, and 76 - 16 is position 60.
  Button(At(bar_, 80, 8), false);
  // The thumb's start went from 16 to 76: position 60 of 152.
  EXPECT_EQ(TakeNotes(), Lines({"H 4 60", "H 8 0"}));
  EXPECT_EQ(HostGetScrollPos(bar_, HostSbCtl), 0);
  EXPECT_EQ(HostGetCapture(), nullptr);
}

TEST_F(NativeScrollBar, AVerticalBarSendsVScrollAndTheRangeClampsThePosition) {
  HostWindow* v = Child("scrollbar", "", HostSbsVert, HostRect{300, 10, 316, 210});
  HostSetScrollRange(v, HostSbCtl, 0, 10, false);
  // The bar is 200 high, so y = 195 is on its lower arrow.
  Button(At(v, 8, 195), true);
  Button(At(v, 8, 195), false);
  EXPECT_EQ(TakeNotes(), Lines({"V 1 0", "V 8 0"}));
  // The call returns the previous position, 0, while the 30 asked for is cut to the upper limit of
  // 10.
  EXPECT_EQ(HostSetScrollPos(v, HostSbCtl, 30, false), 0);
  EXPECT_EQ(HostGetScrollPos(v, HostSbCtl), 10);
  // Narrowing the range pulls the stored position along, from 10 to 4.
  HostSetScrollRange(v, HostSbCtl, 0, 4, false);
  EXPECT_EQ(HostGetScrollPos(v, HostSbCtl), 4);
  int32_t lo = -1, hi = -1;
  EXPECT_TRUE(HostGetScrollRange(v, HostSbCtl, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 4);
}

TEST_F(NativeScrollBar, ABarDestroyedByItsOwnNotificationLeavesNoTimer) {
  onNote = [this](HostLParam lp) {
    // Runs on the very first line note, before the press has been fully handled, so the bar must
    // not start its repeat timer afterwards.
    if (reinterpret_cast<HostWindow*>(lp) == bar_) HostDestroyWindow(bar_);
  };
  Button(At(bar_, 5, 8), true);
  EXPECT_FALSE(HostIsWindow(bar_));
  EXPECT_EQ(TakeNotes(), Lines({"H 0 0"}));
  // Well past the 400 of the first repeat: a timer left behind would fire here.
  HostClockAdvance(1000);
  Pump();
  // The release finds no bar any more, so no end-of-scroll note may follow.
  HostHeadlessMouseButton(0, false, 0, 0);
  Pump();
  EXPECT_TRUE(TakeNotes().empty());
}

}  // namespace
