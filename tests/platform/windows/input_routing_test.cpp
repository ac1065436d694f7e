/*
 * Feeds raw mouse and key input to the headless host and checks which window or control receives
 * it, and in what form. The tests queue input, pump it with Settle (directly or through Key and
 * Click) and compare the fixture's log, whose lines also carry the flags, points and key records.
 * Most use one document with one button. The modal tests add a second window that takes the input
 * over, and one test reads keys ahead of the normal dispatch through EventPollKey.
 */
#include <gtest/gtest.h>

#include "host/window/key_layout.h"
#include "host/window/keyboard.h"
#include "platform/events/input_state.h"
#include "platform/events/modal_state.h"
#include "platform_window_fixture.h"

namespace {

// A shown document with one button, with the log emptied of what showing them caused, so a test
// sees only the calls its own input makes.
class InputRouting : public PlatformWindowsTest {
 protected:
  void SetUp() override {
    PlatformWindowsTest::SetUp();
    doc_ = Recorded("doc", WindowFlagResizable, 20, 60, 300, 200);
    WindowShowFront(doc_);
    // The button covers x 20 to 100 and y 20 to 60 of the content, so the point 30,30 used below
    // is on it while 5,5 and 150,150 are beside it.
    button_ = RecordedControl("button", doc_, Rect16{20, 20, 60, 100});  // top, left, bottom, right
    Settle();
    TakeLog();
  }
  WindowRecord* doc_ = nullptr;
  ControlRecord* button_ = nullptr;
};

TEST_F(InputRouting, APressReleasedOutsideStillReachesItsTarget) {
  HostPoint down = ScreenOf(doc_, 30, 30);
  HostHeadlessMouseMove(down.x, down.y);
  HostHeadlessMouseButton(0, true, down.x, down.y);
  HostHeadlessMouseMove(790, 590);
  HostHeadlessMouseButton(0, false, 790, 590);
  Settle();
  // Controls get points relative to the window's content, not to their own corner: the press at
  // 30,30 is logged as 30,30 although the button starts at 20,20. The release is converted the
  // same way, which puts it far outside the button.
  const int16_t upX = static_cast<int16_t>(790 - doc_->geometry.contentX), upY = static_cast<int16_t>(590 - doc_->geometry.contentY);
  EXPECT_EQ(TakeLog(), std::vector<std::string>({"doc MouseEnter", "button MouseEnter", "button MouseDown 16 30,30",
                                                 "button MouseUp 16 " + std::to_string(upX) + "," + std::to_string(upY)}));
  // The press captured the mouse, which is how the button got the release, and the release must
  // give the capture up again.
  EXPECT_EQ(HostGetCapture(), nullptr);
}

TEST_F(InputRouting, EnterAndLeaveFollowThePointerAcrossControlAndWindow) {
  for (HostPoint p : {ScreenOf(doc_, 5, 5), ScreenOf(doc_, 30, 30), ScreenOf(doc_, 150, 150), ScreenOf(doc_, 30, 30),
                      HostPoint{700, 580}}) {
    HostHeadlessMouseMove(p.x, p.y);
    // Pumping after each move lets every crossing be seen on its own. Going onto the button does
    // not leave the window, so the document logs one enter and one leave for the whole path.
    Settle();
  }
  EXPECT_EQ(TakeLog(), Calls({"doc MouseEnter", "button MouseEnter", "button MouseLeave", "button MouseEnter",
                              "button MouseLeave", "doc MouseLeave"}));
}

TEST_F(InputRouting, KeysGoToTheControlUnderThePointerElseToTheWindow) {
  HostPoint over = ScreenOf(doc_, 30, 30);
  HostHeadlessMouseMove(over.x, over.y);
  Settle();
  TakeLog();
  Key({}, 'A');
  HostPoint off = ScreenOf(doc_, 200, 150);
  HostHeadlessMouseMove(off.x, off.y);
  Settle();
  TakeLog();
  Key({}, 'A');
  // A press carries the character twice, here 97 for 'a'. A release has no character, so its first
  // number is 0 and the second is the virtual key, 65 for the A key.
  EXPECT_EQ(TakeLog(), Calls({"doc KeyDown 97/97/0", "doc KeyUp 0/65/0"}));
}

// One key press: the held keys go down before vk and come up after it, and calls is the complete
// log expected, in order.
struct KeyCase {
  const char* name;
  bool german;
  std::vector<uint8_t> held;
  uint8_t vk;
  std::vector<std::string> calls;
};

// The numbers are character, base character and modifiers. Shift+A gives 65/97/2: 'A', the
// unshifted 'a' and the Shift bit. Ctrl+P keeps the letter 112 instead of a control character and
// sets bit 8. AltGr+Q on the German layout is a plain '@' with no modifier bits. A dead key's
// press gives no record, only its release does.
TEST_F(InputRouting, KeyPressesBecomeRecordsByTheKeyTableAndTheLayout) {
  const KeyCase cases[] = {
      {"Shift+A", false, {HostVkLShift}, 'A', {"doc KeyDown 65/97/2", "doc KeyUp 0/65/2", "doc KeyUp 0/16/0"}},
      {"left arrow", false, {}, HostVkLeft, {"doc KeyDown 28/28/0", "doc KeyUp 0/37/0"}},
      {"up arrow", false, {}, HostVkUp, {"doc KeyDown 29/29/0", "doc KeyUp 0/38/0"}},
      {"Delete", false, {}, HostVkDelete, {"doc KeyDown 127/127/0", "doc KeyUp 0/46/0"}},
      {"Ctrl+P", false, {HostVkLControl}, 'P', {"doc KeyDown 112/112/8", "doc KeyUp 0/80/8", "doc KeyUp 0/17/0"}},
      {"AltGr+Q", true, {HostVkRMenu}, 'Q', {"doc KeyDown 64/64/0", "doc KeyUp 0/81/0", "doc KeyUp 0/165/0"}},
      {"dead acute then e", true, {}, HostVkOem6, {"doc KeyUp 0/221/0"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case, so that no case inherits the layout of the one before.
    HostKeyboardSetLayout(c.german ? HostKeyLayoutGerman() : HostKeyLayoutUs());
    Key(c.held, c.vk);
    std::vector<std::string> log = TakeLog();
    // Modifier presses give no record (their translation is empty); only their releases are delivered.
    EXPECT_EQ(log, c.calls);
  }
}

TEST_F(InputRouting, CapsLockAndTwoRecordsFromADeadKeyAndNothingForNonAscii) {
  Key({}, HostVkCapital);
  TakeLog();
  Key({}, 'A');
  // With Caps Lock the base character is a capital too, unlike Shift+A, where it stays 97, and no
  // modifier bit is set.
  EXPECT_EQ(TakeLog().front(), "doc KeyDown 65/65/0");
  Key({}, HostVkCapital);
  HostKeyboardSetLayout(HostKeyLayoutGerman());
  Key({}, HostVkOem5);  // dead '^'
  TakeLog();
  Key({}, '2');
  // '^' and '2' do not combine, so the single press of 2 delivers both characters, 94 and then 50,
  // followed by one release.
  EXPECT_EQ(TakeLog(), Calls({"doc KeyDown 94/94/0", "doc KeyDown 50/50/0", "doc KeyUp 0/50/0"}));
  Key({}, HostVkOem6);  // dead acute, then e: é is not ASCII
  Key({}, 'E');
  EXPECT_EQ(TakeLog(), Calls({"doc KeyUp 0/221/0", "doc KeyUp 0/69/0"}));
}

TEST_F(InputRouting, AltCtrlIsAShortcutWhoseReleaseIsSwallowedAndAltGrIsNot) {
  Key({HostVkLControl, HostVkLMenu}, 'Q');
  // Ctrl comes up first while Alt is still down, so its release carries the Alt bit, 4.
  EXPECT_EQ(TakeLog(), Calls({"doc KeyUp 0/17/4"}));  // the Q press went to the menus, its release nowhere
  HostKeyboardSetLayout(HostKeyLayoutGerman());
  Key({HostVkRMenu}, 'Q');
  EXPECT_EQ(TakeLog().front(), "doc KeyDown 64/64/0");
}

TEST_F(InputRouting, WithAModalWindowUpInputGoesToIt) {
  WindowRecord* modal = Recorded("modal", WindowFlagModal, 400, 300, 200, 100);
  WindowShowFront(modal);
  RecordedControl("ok", modal, Rect16{10, 10, 30, 80});
  // Not modal, and still enabled while the modal window is up, unlike the document, so it can take
  // the click further down.
  WindowRecord* popup = Recorded("popup", WindowFlagPopup, 600, 60, 100, 100);
  WindowShow(popup);
  Settle();
  TakeLog();
  // A key with the pointer over the modal window's control goes to the modal window itself.
  HostPoint over = ScreenOf(modal, 20, 20);
  HostHeadlessMouseMove(over.x, over.y);
  Settle();
  TakeLog();
  Key({}, 'B');
  EXPECT_EQ(TakeLog(), Calls({"modal KeyDown 98/98/0", "modal KeyUp 0/66/0"}));
  // Alt+Ctrl is a press for the modal window, not a shortcut.
  Key({HostVkLControl, HostVkLMenu}, 'Q');
  // 12 is Ctrl (8) and Alt (4) together. Without a modal window the same keys are a shortcut and
  // give no KeyDown.
  EXPECT_EQ(TakeLog(), Calls({"modal KeyDown 113/113/12", "modal KeyUp 0/81/12", "modal KeyUp 0/17/4"}));
  // A click on another enabled window reaches the modal window at its own point, outside its content.
  HostPoint elsewhere = ScreenOf(popup, 5, 5);
  Click(elsewhere);
  const int16_t x = static_cast<int16_t>(elsewhere.x - modal->geometry.contentX);
  const int16_t y = static_cast<int16_t>(elsewhere.y - modal->geometry.contentY);
  // Click moves the pointer first, so the leaves for the control and the modal window come before
  // the press.
  EXPECT_EQ(TakeLog(), std::vector<std::string>({"ok MouseLeave", "modal MouseLeave",
                                                 "modal MouseDown 16 " + std::to_string(x) + "," + std::to_string(y),
                                                 "modal MouseUp 16 " + std::to_string(x) + "," + std::to_string(y)}));
  // The disabled document window gets nothing.
  Click(ScreenOf(doc_, 150, 150));
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(InputRouting, EventPollKeyReadsAheadAndKeepsTheSecondRecordOfADeadKey) {
  HostKeyboardSetLayout(HostKeyLayoutGerman());
  HostHeadlessKey(HostVkOem5, true);
  HostHeadlessKey(HostVkOem5, false);
  HostHeadlessKey('2', true);
  HostHeadlessKey('2', false);
  HostHeadlessKey('X', true);
  KeyRecord key{};
  int16_t x = 0, y = 0, x2 = 0, y2 = 0;
  // Only characters are returned: the key releases lying between them in the queue are passed
  // over.
  ASSERT_TRUE(EventPollKey(&key, &x, &y));
  EXPECT_EQ(key.ch, '^');
  ASSERT_TRUE(EventPollKey(&key, &x2, &y2));
  EXPECT_EQ(key.ch, '2');
  // The second record belongs to the same press as the first and must report the same pointer
  // position.
  EXPECT_EQ(x2, x);
  EXPECT_EQ(y2, y);
  ASSERT_TRUE(EventPollKey(&key, &x, &y));
  EXPECT_EQ(key.ch, 'x');
  EXPECT_FALSE(EventPollKey(&key, &x, &y));
  // A system key is left waiting.
  HostHeadlessKey(HostVkLMenu, true);
  EXPECT_FALSE(EventPollKey(&key, &x, &y));
  EXPECT_TRUE(EventIsWaiting());
}

TEST_F(InputRouting, ModifiersAndIdleTime) {
  HostHeadlessKey(HostVkLShift, true);
  HostHeadlessKey(HostVkLControl, true);
  Settle();
  EXPECT_EQ(EventGetModifiers(), KeyModShift | KeyModCtrl);
  HostClockAdvance(250);
  // Idle time counts from the last input, so the clock's 250 shows in full, and the two releases
  // below set it back to 0.
  EXPECT_EQ(InputIdleMillis(), 250);
  HostHeadlessKey(HostVkLShift, false);
  HostHeadlessKey(HostVkLControl, false);
  Settle();
  EXPECT_EQ(InputIdleMillis(), 0);
}

}  // namespace

namespace {

// A modal window that comes up while a press is held in another window (a tool opening its dialog on the
// press) ends the press at once: the window beneath is disabled and would never get the release.
TEST_F(InputRouting, AModalWindowOpenedDuringAPressEndsThePress) {
  HostPoint down = ScreenOf(doc_, 30, 30);
  HostHeadlessMouseMove(down.x, down.y);
  HostHeadlessMouseButton(0, true, down.x, down.y);
  Settle();
  TakeLog();
  WindowRecord* modal = Recorded("modal", WindowFlagModal, 400, 300, 200, 100);
  WindowShowFront(modal);
  // Taken without pumping, so the MouseUp must have been sent from within WindowShowFront and not
  // by a later message.
  const std::vector<std::string> log = TakeLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "button MouseUp 16 30,30");  // before the modal window takes over
  HostHeadlessMouseButton(0, false, down.x, down.y);  // over the disabled window: nobody's
  Settle();
  // The button has had its release already, and the real one must not produce a second.
  for (const std::string& call : TakeLog()) EXPECT_EQ(call.find("MouseUp"), std::string::npos) << call;
  EXPECT_EQ(HostGetCapture(), nullptr);
}

}  // namespace
