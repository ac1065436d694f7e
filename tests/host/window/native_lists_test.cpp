/*
 * Exercises a list box, a drop-down combo box and a single-line edit field inside one dialog,
 * using simulated mouse and keyboard input as well as messages. The fixture builds the dialog from
 * a text template, fills both lists and drains the queue, and NoteProc then records each command
 * message the dialog receives as "id code" in the fixture's notes. A test step clears the notes,
 * acts, calls Run so that queued input takes effect, and then compares state, geometry and notes.
 * Skipping Run before a comparison would leave posted input undelivered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "host/kernel/clock.h"
#include "host/raster/device.h"
#include "host/raster/surface.h"
#include "host/window/compositor.h"
#include "host/window/dialog.h"
#include "host/window/dialog_template.h"
#include "host/window/dialog_template_text.h"
#include "host/window/list_box_control.h"
#include "host/window/scroll_bar.h"
#include "host/window/window_manager.h"
#include "window_server_fixture.h"

namespace {

// The ids 10, 12 and 13 are the ones SetUp looks up and the first number in each note. The order
// of the lines matters too: combo 12 follows list 13, so Tab from the list is expected to land on
// the combo.
constexpr const char* kListsTemplate = R"(dialog 901
style popup caption modalframe visible
caption "Lists"
font 8 "MS Sans Serif"
rect 20 20 200 160
edit 10 left 6 6 100 12 "" border autohscroll tabstop
listbox 13 left 6 24 100 44 "" border vscroll notify tabstop
combobox 12 left 6 74 100 60 "" dropdownlist vscroll tabstop
button 1 center 130 6 60 14 "OK" default tabstop
)";

// A dialog procedure is a plain function with no link to the fixture, so it reaches the notes
// through this pointer. It is null outside a running test, and NoteProc then drops the command.
std::vector<std::string>* gNotes = nullptr;

HostLResult NoteProc(HostWindow*, uint32_t message, HostWParam wParam, HostLParam) {
  // The low word carries the control id and the high word the notification code, so a wParam of
  // 0x0001000D becomes "13 1". The cast to a signed 16-bit value makes an id of 0xFFFF read as -1.
  if (message == HostWmCommand && gNotes)
    gNotes->push_back(std::to_string(static_cast<int16_t>(HostLoWord(wParam))) + " " + std::to_string(HostHiWord(wParam)));
  // Only a command is reported as handled; any other message, initialisation included, yields 0.
  return message == HostWmInitDialog ? 0 : message == HostWmCommand;
}

class NativeLists : public WindowServerTest {
 protected:
  void SetUp() override {
    WindowServerTest::SetUp();
    gNotes = &notes_;
    main_ = Make("main", HostWsOverlappedWindow | HostWsVisible, nullptr, HostRect{0, 0, 1024, 768});
    DialogTemplate t;
    // A fatal failure here leaves SetUp at once, and the test body is skipped, so tests may use
    // the control handles without checking the dialog again. TearDown still runs.
    ASSERT_TRUE(DialogTemplateFromText(kListsTemplate, &t));
    dialog_ = HostCreateDialogIndirect(t, main_, NoteProc, 0);
    ASSERT_NE(dialog_, nullptr);
    list_ = HostGetDlgItem(dialog_, 13);
    combo_ = HostGetDlgItem(dialog_, 12);
    edit_ = HostGetDlgItem(dialog_, 10);
    // Each item starts with a different letter, so a typed letter has exactly one target: 'F' can
    // only mean "fig" at index 5.
    for (const char* item : {"apple", "banana", "cherry", "date", "elder", "fig", "grape", "kiwi", "lemon", "mango"})
      HostSendMessage(list_, HostLbAddString, 0, reinterpret_cast<HostLParam>(item));
    for (const char* item : {"Text Files (.TXT)", "All Files (.*)", "Windows Bitmap Files (.BMP)"})
      HostSendMessage(combo_, HostCbAddString, 0, reinterpret_cast<HostLParam>(item));
    HostSendMessage(combo_, HostCbSetCurSel, 0, 0);
    Run();
    // Filling and showing the controls may already have sent commands, so they are dropped here
    // and the first step of a test starts with no notes.
    notes_.clear();
  }
  void TearDown() override {
    // Cut off before the base class tears down, so that commands sent while windows go away are no
    // longer recorded.
    gNotes = nullptr;
    WindowServerTest::TearDown();
  }

  void Run() {
    HostMsg msg;
    // The cap of 2000 messages ends the loop even if handling one message keeps queueing another.
    // The dialog gets first refusal, which is what turns Tab into a focus change; only what it
    // declines is translated and dispatched. Quit messages are swallowed.
    for (int n = 0; n < 2000 && HostPeekMessage(&msg, nullptr, 0, 0, HostPmRemove); ++n)
      if (msg.message != HostWmQuit && !HostIsDialogMessage(dialog_, &msg)) {
        HostTranslateMessage(&msg);
        HostDispatchMessage(&msg);
      }
  }
  int32_t Selected() const { return static_cast<int32_t>(HostSendMessage(list_, HostLbGetCurSel, 0, 0)); }
  int32_t Top() const { return static_cast<int32_t>(HostSendMessage(list_, HostLbGetTopIndex, 0, 0)); }
  static HostRect RectOf(HostWindow* w) {
    HostRect r{};
    HostGetWindowRect(w, &r);
    return r;
  }
  // The combo box's pop-up list: the topmost shown window that is not the dialog.
  HostWindow* DroppedList() const {
    // With the list closed the dialog itself is on top, so the result is null and callers can tell
    // "not dropped" from a real window.
    HostWindow* top = DialogDriver::Top();
    return top == dialog_ ? nullptr : top;
  }

  HostWindow* main_ = nullptr;
  HostWindow* dialog_ = nullptr;
  HostWindow* list_ = nullptr;
  HostWindow* combo_ = nullptr;
  HostWindow* edit_ = nullptr;
  std::vector<std::string> notes_;
};

TEST_F(NativeLists, AListSelectsByClickDoubleClickAndKeysAndNotifiesEachChange) {
  // The 2 takes off the border pixels at top and bottom, and the division discards a partly
  // visible row. A height of 70 with rows of 13 would give 68 / 13 = 5.
  const int32_t rows = (RectOf(list_).bottom - RectOf(list_).top - 2) /
                       static_cast<int32_t>(HostSendMessage(list_, HostLbGetItemHeight, 0, 0));
  // These bounds keep the cases below meaningful: with 10 or more rows nothing would scroll, and
  // End could not show that the selection is brought into view.
  ASSERT_GE(rows, 3);
  ASSERT_LT(rows, 10);
  int32_t min = 0, max = 0;
  HostGetScrollRange(list_, HostSbVert, &min, &max);
  EXPECT_EQ(max, 10 - rows);  // the scroll bar covers the rows out of view

  struct Case {
    const char* what;
    std::function<void()> act;
    int32_t selected;
    std::vector<std::string> notes;
  };
  using D = DialogDriver;
  // The cases run in order on one dialog, each starting from the selection the one before it left.
  // For the list, code 1 is a selection change, 2 a double-click, 4 focus gained and 5 focus lost;
  // for the combo, 3 is focus gained. The 'F' case starts from row 9, the last, so it reaches row
  // 5 only by wrapping round to the top.
  const std::vector<Case> cases = {
      {"a click selects and takes the focus", [&] { D::ClickListItem(dialog_, 13, "banana"); }, 1, {"13 4", "13 1"}},
      {"a second click on it changes nothing", [&] { D::ClickListItem(dialog_, 13, "banana"); }, 1, {}},
      {"a double-click selects and says so", [&] { D::ClickListItem(dialog_, 13, "cherry", true); }, 2, {"13 1", "13 2"}},
      {"Down moves on", [] { D::Key(HostVkDown); }, 3, {"13 1"}},
      {"End goes to the last, scrolled into view", [] { D::Key(HostVkEnd); }, 9, {"13 1"}},
      {"a letter goes to the next item starting with it", [] { D::Key('F'); }, 5, {"13 1"}},
      {"Home goes to the first", [] { D::Key(HostVkHome); }, 0, {"13 1"}},
      {"Up at the first stays", [] { D::Key(HostVkUp); }, 0, {}},
      {"Tab leaves it", [] { D::Key(HostVkTab); }, 0, {"13 5", "12 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notes_.clear();
    HostClockAdvance(1000);  // apart from the click before: no double-click
    c.act();
    Run();
    EXPECT_EQ(Selected(), c.selected);
    // Together these two checks say that the selected row is in view: with 5 rows and row 9
    // selected, the top must lie between 5 and 9.
    EXPECT_LE(Top(), c.selected);
    EXPECT_GT(Top() + rows, c.selected);
    EXPECT_EQ(notes_, c.notes);
  }
  // The scroll bar's lower arrow scrolls a row.
  HostSendMessage(list_, HostLbSetTopIndex, 0, 0);
  HostRect bar = RectOf(list_);
  DialogDriver::ClickAt(HostPoint{bar.right - 4, bar.bottom - 4});
  Run();
  EXPECT_EQ(Top(), 1);
  notes_.clear();
  EXPECT_EQ(HostSendMessage(list_, HostLbSetCurSel, 7, 0), 7);
  // Passing -1 clears the selection and returns the error value even though it worked, so the next
  // check looks at the selection itself.
  EXPECT_EQ(HostSendMessage(list_, HostLbSetCurSel, static_cast<HostWParam>(-1), 0), HostLbErr);
  EXPECT_EQ(Selected(), -1);
  EXPECT_TRUE(notes_.empty());  // set by message: no notification
  // Four bytes hold three characters and the terminator. The copy is cut to "ban" while the result
  // is still the full length of "banana", 6, so a caller can detect the cut.
  char text[4];
  EXPECT_EQ(HostListBoxText(list_, 1, text, sizeof text), 6);
  EXPECT_STREQ(text, "ban");
  EXPECT_EQ(HostListBoxText(list_, 10, text, sizeof text), HostLbErr);
}

TEST_F(NativeLists, AComboKeepsItsFieldHeightAndDropsItsListAboveEveryWindow) {
  // Index -1 asks for the height of the closed field, and index 0 for that of a row in the list.
  const int32_t field = static_cast<int32_t>(HostSendMessage(combo_, HostCbGetItemHeight, static_cast<HostWParam>(-1), 0));
  const int32_t item = static_cast<int32_t>(HostSendMessage(combo_, HostCbGetItemHeight, 0, 0));
  EXPECT_EQ(RectOf(combo_).bottom - RectOf(combo_).top, field);
  // Placed with room for its entries: the field stays, the list takes the rest.
  HostMoveWindow(combo_, 9, 120, 150, 3 * item + field + 3, true);
  // The height passed in covers field and list together. With rows of 13 and a field of 20 it is
  // 62: the window keeps 20, and the other 42 become the height of the dropped list checked below.
  EXPECT_EQ(RectOf(combo_).bottom - RectOf(combo_).top, field);
  EXPECT_EQ(RectOf(combo_).right - RectOf(combo_).left, 150);

  DialogDriver::ClickControl(dialog_, 12);
  Run();
  HostWindow* dropped = DroppedList();
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(HostSendMessage(combo_, HostCbGetDroppedState, 0, 0), 1);
  const HostRect lr = RectOf(dropped);
  EXPECT_EQ(lr.top, RectOf(combo_).bottom);
  EXPECT_EQ(lr.bottom - lr.top, 3 * item + 3);
  EXPECT_EQ(lr.right - lr.left, 150);
  EXPECT_EQ(notes_, (std::vector<std::string>{"12 3", "12 7"}));

  // A release over an entry chooses it.
  notes_.clear();
  // Aims at the middle of the third row in the list's own coordinates: with rows of 13, y is 26 +
  // 6 = 32. The click takes screen coordinates, hence the conversion.
  HostPoint p{10, item * 2 + item / 2};
  HostClientToScreen(dropped, &p);
  DialogDriver::ClickAt(p);
  Run();
  EXPECT_FALSE(HostIsWindowVisible(dropped));
  EXPECT_EQ(HostSendMessage(combo_, HostCbGetCurSel, 0, 0), 2);
  // The close, 8, is reported before the selection change, 1.
  EXPECT_EQ(notes_, (std::vector<std::string>{"12 8", "12 1"}));

  // A press elsewhere closes it with the choice put back.
  DialogDriver::ClickControl(dialog_, 12);
  Run();
  // Cleared after the drop, so its own notification is not counted. What remains must be the close
  // alone, because a choice that was put back is no change.
  notes_.clear();
  p = HostPoint{10, item / 2};
  HostClientToScreen(DroppedList(), &p);
  HostHeadlessMouseMove(p.x, p.y);  // the pointer over the first entry selects it...
  DialogDriver::ClickAt(HostPoint{900, 700});  // ...and a press outside puts the choice back
  Run();
  EXPECT_EQ(HostSendMessage(combo_, HostCbGetDroppedState, 0, 0), 0);
  EXPECT_EQ(HostSendMessage(combo_, HostCbGetCurSel, 0, 0), 2);
  EXPECT_EQ(notes_, (std::vector<std::string>{"12 8"}));

  // A list longer than its room scrolls: a press on its scroll bar scrolls it and leaves it dropped.
  for (int i = 0; i < 20; ++i) HostSendMessage(combo_, HostCbAddString, 0, reinterpret_cast<HostLParam>("more"));
  // The combo now has 23 entries but room for three. Entry 2 is still chosen and fits with the top
  // at 0, so one press on the arrow must give a top of exactly 1.
  DialogDriver::ClickControl(dialog_, 12);
  Run();
  HostWindow* list = DroppedList();
  ASSERT_NE(list, nullptr);
  const HostRect scrolled = RectOf(list);
  DialogDriver::ClickAt(HostPoint{scrolled.right - 4, scrolled.bottom - 4});
  Run();
  EXPECT_EQ(HostSendMessage(combo_, HostCbGetDroppedState, 0, 0), 1);
  EXPECT_EQ(HostSendMessage(list, HostLbGetTopIndex, 0, 0), 1);
  // Escape closes the list but not the dialog, which is still needed by the loop below.
  DialogDriver::Key(HostVkEscape);
  Run();
  EXPECT_EQ(HostSendMessage(combo_, HostCbGetDroppedState, 0, 0), 0);

  // Placed with room for more than the screen holds, it drops to the screen's edge, or above when that has more.
  for (const int32_t y : {0, 600}) {
    SCOPED_TRACE(y);
    HostSetWindowPos(dialog_, nullptr, 100, y, 0, 0, HostSwpNoSize | HostSwpNoZOrder);
    // A height of 2000 exceeds the 768 of the screen, so the list must be cut. With the dialog at
    // 0 there is more room below the field, and at 600 more above it.
    HostMoveWindow(combo_, 9, 120, 150, 2000, true);
    DialogDriver::ClickControl(dialog_, 12);
    Run();
    ASSERT_NE(DroppedList(), nullptr);
    const HostRect dropped = RectOf(DroppedList()), field = RectOf(combo_);
    if (y == 0) {
      EXPECT_EQ(dropped.top, field.bottom);
      EXPECT_EQ(dropped.bottom, 768);
    } else {
      EXPECT_EQ(dropped.bottom, field.top);
      EXPECT_EQ(dropped.top, 0);
    }
    DialogDriver::Key(HostVkEscape);
    Run();
  }
}

TEST_F(NativeLists, ASingleLineFieldTypesWithinItsLimitAndNotifiesEveryChange) {
  HostSendMessage(edit_, HostEmLimitText, 5, 0);
  HostSetFocus(edit_);
  Run();
  notes_.clear();
  // The record counts beeps since before this test step, so only the difference is compared. Of
  // the seven letters typed, "f" and "g" exceed the limit of 5: each beeps and sends no
  // notification.
  const int32_t beeps = HostHeadlessRecord().beeps;
  DialogDriver::Type("abcdefg");
  Run();
  EXPECT_EQ(DialogDriver::TextOf(edit_), "abcde");
  EXPECT_EQ(HostHeadlessRecord().beeps, beeps + 2);
  EXPECT_EQ(notes_.size(), 5u);
  notes_.clear();
  // Backspace turns "abcde" into "abcd", Home only moves the caret, and Delete then removes the
  // "a". Three keys therefore give two change notifications, code 768.
  DialogDriver::Key(HostVkBack);
  DialogDriver::Key(HostVkHome);
  DialogDriver::Key(HostVkDelete);
  Run();
  EXPECT_EQ(DialogDriver::TextOf(edit_), "bcd");
  EXPECT_EQ(notes_, (std::vector<std::string>{"10 768", "10 768"}));
  notes_.clear();
  // A single line ends at the first line break, so the rest is dropped. Unlike setting the list's
  // selection by message, setting this text does notify.
  HostSendMessage(edit_, HostWmSetText, 0, reinterpret_cast<HostLParam>("one\r\ntwo"));
  EXPECT_EQ(DialogDriver::TextOf(edit_), "one");
  EXPECT_EQ(notes_, (std::vector<std::string>{"10 768"}));

  // Its text shows highlighted only while selected in the focused field.
  auto highlighted = [&] {
    // Run delivers the pending paint and the flush carries it to the screen surface; without both,
    // the count would come from old pixels.
    Run();
    HostDisplayFlush();
    const HostRect r = RectOf(edit_);
    int32_t n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        n += HostSurfaceGetPixel(HostScreen()->surface, x, y) == HostSysColor(HostSysHighlight);
    return n;
  };
  HostSendMessage(edit_, HostEmSetSel, 0, -1);
  EXPECT_GT(highlighted(), 0);
  HostSendMessage(edit_, HostEmSetSel, 3, 3);
  EXPECT_EQ(highlighted(), 0);
  // Selects everything again first, so that the zero below comes from the lost focus and not from
  // an empty selection.
  HostSendMessage(edit_, HostEmSetSel, 0, -1);
  HostSetFocus(list_);
  EXPECT_EQ(highlighted(), 0);
}

}  // namespace
