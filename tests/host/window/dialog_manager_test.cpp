/*
 * Drives the dialog code with simulated keys and clicks and checks focus, commands and return
 * values. Dialogs come from template text, from compiled bytes or from a resource library built on
 * the spot. LoggingProc writes commands through a global pointer that the fixture aims at its own
 * vector, and KeysDialog drains and clears that log before a test acts. Modeless tests queue keys
 * and then run PumpDialog. A modal call runs its own loop and returns only when the dialog has
 * ended, so its keys come from a DialogDriver step that has to be registered before the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../pe_image_builder.h"
#include "dialog_driver.h"
#include "host/resources/resources.h"
#include "host/fonts/fonts.h"
#include "host/window/dialog.h"
#include "host/window/dialog_template.h"
#include "host/window/dialog_template_text.h"
#include "host/window/keyboard.h"
#include "host/window/list_box_control.h"
#include "host/window/message_box.h"
#include "host/window/ui_resources.h"
#include "host/window/window_manager.h"
#include "window_server_fixture.h"

namespace {

// A dialog with a label and field, a labelled drop-down list, a list, a push button, OK and Cancel.
constexpr const char* kKeysTemplate = R"(dialog 900
style popup caption modalframe visible
caption "Keys"
font 8 "MS Sans Serif"
size 220 120
static -1 left 6 6 60 9 "&Name:"
edit 10 left 6 16 100 12 "" border autohscroll tabstop
static -1 left 6 32 60 9 "&Kind:"
combobox 12 left 6 42 100 60 "" dropdownlist vscroll tabstop
static 14 left 6 60 100 9 "&Zed folder" noprefix
listbox 13 left 6 72 100 40 "" border vscroll notify tabstop
button 11 center 150 40 60 14 "Push" tabstop
button 1 center 150 6 60 14 "OK" default tabstop
button 2 center 150 22 60 14 "Cancel" tabstop
)";

// The check is EXPECT and not ASSERT because ASSERT needs a function returning void. After a
// failed parse the test is marked failed but goes on with whatever `t` holds.
DialogTemplate Parsed(const char* text) {
  DialogTemplate t;
  EXPECT_TRUE(DialogTemplateFromText(text, &t));
  return t;
}

// LoggingProc is a plain function with no fixture to reach, so it finds the running test's vector
// here. It is null outside SetUp to TearDown, and LoggingProc checks for that.
std::vector<std::string>* gCommands = nullptr;

// Looks at the code alone, not at the control that sent it, so the same number from another kind
// of control is left out of the log too.
bool IsFocusNotification(uint32_t code) {
  return code == HostEnSetFocus || code == HostEnKillFocus || code == HostCbnSetFocus || code == HostCbnKillFocus ||
         code == HostLbnSetFocus || code == HostLbnKillFocus;
}

// Logs every WM_COMMAND but the focus notifications as "id code"; OK and Cancel end a modal run with their id.
HostLResult LoggingProc(HostWindow* dialog, uint32_t message, HostWParam wParam, HostLParam) {
  if (message == HostWmInitDialog) return 1;
  if (message != HostWmCommand) return 0;
  // The cast through int16_t restores the sign: a control made with id -1 arrives as 65535 in the
  // low word and is logged as -1.
  const int32_t id = static_cast<int16_t>(HostLoWord(wParam));
  // The high word is the notification code: 0 for a button click, 768 (0x300) for a change in the
  // edit field. Logging comes before the dialog is ended, so the closing click is in the log as
  // well, as "1 0" or "2 0".
  if (gCommands && !IsFocusNotification(HostHiWord(wParam)))
    gCommands->push_back(std::to_string(id) + " " + std::to_string(HostHiWord(wParam)));
  // The modeless dialogs of KeysDialog get here too. The key table still reads their focus
  // afterwards and destroys them itself, so ending one must not destroy the window or move its
  // focus.
  if (id == HostIdOk || id == HostIdCancel) HostEndDialog(dialog, id);
  return 1;
}

class DialogManager : public WindowServerTest {
 protected:
  void SetUp() override {
    WindowServerTest::SetUp();
    // Set before any dialog exists, so that no command of a test is lost. The base SetUp has to
    // come first, since Make needs the window server running.
    gCommands = &commands_;
    main_ = Make("main", HostWsOverlappedWindow | HostWsVisible, nullptr, HostRect{0, 0, 1024, 768});
  }
  void TearDown() override {
    // Cleared ahead of the base TearDown, so a command that arrives while windows are being taken
    // down is ignored.
    gCommands = nullptr;
    WindowServerTest::TearDown();
  }

  // Takes every message, through the dialog keyboard of `dialog`.
  void PumpDialog(HostWindow* dialog) {
    HostMsg msg;
    // The limit of 2000 messages keeps a queue that refills itself, for example by repeated
    // painting, from hanging the test.
    for (int n = 0; n < 2000 && HostPeekMessage(&msg, nullptr, 0, 0, HostPmRemove); ++n) {
      if (msg.message == HostWmQuit) continue;
      // A true result means the message has been dealt with, dispatch included. Dispatching it
      // again would deliver the same key twice.
      if (!HostIsDialogMessage(dialog, &msg)) {
        HostTranslateMessage(&msg);
        HostDispatchMessage(&msg);
      }
    }
  }

  // Makes the modeless dialog that the keyboard tests start from. The drop-down list holds alpha,
  // beta and gamma with alpha chosen, so one Down moves to beta and counts as a change of choice.
  HostWindow* KeysDialog() {
    HostWindow* d = HostCreateDialogIndirect(Parsed(kKeysTemplate), main_, LoggingProc, 0);
    EXPECT_NE(d, nullptr);
    for (int i = 0; i < 3; ++i)
      HostSendDlgItemMessage(d, 12, HostCbAddString, 0, reinterpret_cast<HostLParam>(i == 0 ? "alpha" : i == 1 ? "beta" : "gamma"));
    HostSendDlgItemMessage(d, 12, HostCbSetCurSel, 0, 0);
    // Messages left over from creation are handled now and what they logged is dropped, so a test
    // sees only the commands its own input causes.
    PumpDialog(d);
    commands_.clear();
    return d;
  }

  static int32_t FocusId() { return static_cast<int32_t>(HostGetWindowLong(HostGetFocus(), HostGwlId)); }

  HostWindow* main_ = nullptr;
  std::vector<std::string> commands_;
};

// Reading and then writing must give back the same bytes, so reader and writer have to agree on
// padding as well as on values. The cuts run from 0 to size - 2: for 100 bytes, lengths 0 to 98
// are tried, and 99 is left out.
TEST_F(DialogManager, EveryProgramTemplateIsCompiledToBytesTheCheckedReaderReads) {
  for (int id : {1, 2, 3, 5, 100}) {
    SCOPED_TRACE(id);
    uint32_t size = 0;
    const uint8_t* bytes = UiResourceBytes("dialog", id, &size);
    ASSERT_NE(bytes, nullptr);
    DialogTemplate t;
    ASSERT_TRUE(DialogTemplateFromBytes(bytes, size, &t));
    EXPECT_EQ(DialogTemplateToBytes(t), std::vector<uint8_t>(bytes, bytes + size));
    // Every cut short of the end is refused (the last item's trailing word included).
    for (uint32_t cut = 0; cut + 1 < size; ++cut) EXPECT_FALSE(DialogTemplateFromBytes(bytes, cut, &t)) << cut;
  }
}

TEST_F(DialogManager, AResourceLibrarysTemplatesReplaceTheProgramsAndADamagedOneGivesNoDialog) {
  uint32_t size = 0;
  const uint8_t* open = UiResourceBytes("dialog", 1, &size);
  ASSERT_NE(open, nullptr);
  std::vector<uint8_t> whole(open, open + size), damaged(open, open + size / 2);
  // Bytes 0 to 7 hold the style and the extended style, so index 8 is the low byte of the 16-bit
  // item count. With 0xFF there the count is at least 255, while only half of the data follows.
  damaged[8] = 0xFF;  // and far more items than it holds
  PeTestImage image = PeTestBuild({{HostResDialog, 1, 0x409, whole}, {HostResDialog, 2, 0x409, damaged}});
  // The process id in the name keeps two test runs at the same time from writing over each other's
  // file.
  const std::string path = (std::filesystem::temp_directory_path() / ("curvix-dialogs-" + std::to_string(getpid()) + ".dll")).string();
  // The stream is a temporary, destroyed at the end of this statement. The file is therefore
  // flushed and closed before the library is loaded from it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.bytes.data()),
                                              static_cast<std::streamsize>(image.bytes.size()));
  HostModule* library = HostLoadResourceLibrary(path.c_str());
  ASSERT_NE(library, nullptr);
  DialogDriver driver;
  // Escape becomes a Cancel command, and LoggingProc ends the run with that id, which is the value
  // checked on the next line.
  driver.Step("Open File", [](HostWindow*) { DialogDriver::Key(HostVkEscape); });
  EXPECT_EQ(HostDialogBoxParam(library, 1, main_, LoggingProc, 0), HostIdCancel);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  // A modal run that can't start answers -1, which differs from the ids LoggingProc ends with. The
  // modeless call below reports the same damage as a null window.
  EXPECT_EQ(HostDialogBoxParam(library, 2, main_, LoggingProc, 0), -1);
  EXPECT_EQ(HostDialogBoxParam(library, 3, main_, LoggingProc, 0), -1);  // not in the library: none
  EXPECT_EQ(HostCreateDialogParam(library, 2, main_, LoggingProc, 0), nullptr);
  // The failed runs must not leave the owner disabled, or the program would take no more input.
  EXPECT_TRUE(HostIsWindowEnabled(main_));
  HostFreeResourceLibrary(library);
  std::filesystem::remove(path);
}

TEST_F(DialogManager, TemplateTextGivesClassesStylesAndTexts) {
  const DialogTemplate t = Parsed(kKeysTemplate);
  EXPECT_EQ(t.caption, "Keys");
  EXPECT_EQ(t.pointSize, 8);
  // Items keep the order of the text, so index 1 is the field 10, 3 the drop-down list 12, 4 the
  // text 14 and 7 the OK button. The checks below depend on that order.
  ASSERT_EQ(t.items.size(), 9u);
  EXPECT_EQ(t.items[1].className, "edit");
  EXPECT_EQ(t.items[1].style & (HostWsTabStop | HostWsBorder | HostEsAutoHScroll),
            HostWsTabStop | HostWsBorder | HostEsAutoHScroll);
  // The kind of combo box is a number in the low two bits and not a set of flags, so the bits are
  // masked out and compared whole. The button kind below is handled the same way with four bits.
  EXPECT_EQ(t.items[3].style & 3u, HostCbsDropDownList);
  EXPECT_TRUE(t.items[4].style & HostSsNoPrefix);
  EXPECT_EQ(t.items[7].style & 0xFu, HostBsDefPushButton);
  EXPECT_EQ(t.items[7].text, "OK");
  DialogTemplate bad;
  // One unknown style word makes the whole text fail instead of being skipped. The next line shows
  // the same for an unknown alignment word.
  EXPECT_FALSE(DialogTemplateFromText("dialog 1\nsize 10 10\nbutton 1 left 0 0 5 5 \"x\" sparkly\n", &bad));
  EXPECT_FALSE(DialogTemplateFromText("dialog 1\nsize 10 10\nbutton 1 middle 0 0 5 5 \"x\"\n", &bad));
}

TEST_F(DialogManager, DialogUnitsComeFromTheFontsMeanLetterWidthAndHeight) {
  HostWindow* d = KeysDialog();
  HostFont* font = HostDialogFont(d);
  HostTextSize size{};
  HostFontTextExtent(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size);
  HostTextMetrics tm{};
  HostFontGetMetrics(font, &tm);
  // The text has 52 letters, so dividing by 26 gives the width of two, and adding 1 before halving
  // rounds the mean to the nearest pixel. A width of 338 gives 13, then 14 / 2 = 7; a width of 312
  // gives 12, then 13 / 2 = 6.
  const int32_t baseX = (size.cx / 26 + 1) / 2;
  // A horizontal unit is a quarter of the mean letter width and a vertical one an eighth of the
  // font height. With a mean width of 6, 100 units are 150 pixels; 80 units down are ten font
  // heights.
  const HostPoint p = HostDialogUnitsToPixels(d, 100, 80);
  EXPECT_EQ(p.x, 100 * baseX / 4);
  EXPECT_EQ(p.y, 80 * tm.height / 8);
  HostRect client{};
  HostGetClientRect(d, &client);
  // The template's width of 220 is the client area's, with the frame added outside it. A mean
  // width of 6 makes it 330 pixels.
  EXPECT_EQ(client.right, 220 * baseX / 4);
}

// One row of the keyboard table: `focus` and `focusAfter` are control ids, and `commands` is the
// exact log expected, in the "id code" form of LoggingProc. An empty list means that no command
// may be sent.
struct KeyCase {
  const char* what;
  int32_t focus;
  std::function<void()> keys;
  int32_t focusAfter;
  std::vector<std::string> commands;
};

TEST_F(DialogManager, TheDialogKeyboard) {
  using D = DialogDriver;
  // The arguments of Key after the key itself are Shift and then Alt. Tab stops run 10, 12, 13,
  // 11, 1, 2 and wrap round. Label 14 is marked noprefix, so its "&Z" is plain text and Alt+Z
  // finds nothing.
  const std::vector<KeyCase> cases = {
      {"Tab from the field goes to the next tab stop", 10, [] { D::Key(HostVkTab); }, 12, {}},
      {"Tab skips labels and goes round", 2, [] { D::Key(HostVkTab); }, 10, {}},
      {"Shift+Tab goes back round", 10, [] { D::Key(HostVkTab, true); }, 2, {}},
      {"Return in the field clicks the default button", 10, [] { D::Key(HostVkReturn); }, 10, {"1 0"}},
      {"Return on a push button clicks it", 11, [] { D::Key(HostVkReturn); }, 11, {"11 0"}},
      {"Space on a push button clicks it", 11, [] { D::Key(HostVkSpace); }, 11, {"11 0"}},
      {"Escape clicks Cancel", 13, [] { D::Key(HostVkEscape); }, 13, {"2 0"}},
      {"Alt+mnemonic goes to the control after the label", 11, [] { D::Key('N', false, true); }, 10, {}},
      {"Alt+mnemonic of a later label", 10, [] { D::Key('K', false, true); }, 12, {}},
      {"A mnemonic alone works where the focus takes no characters", 11, [] { D::Key('K'); }, 12, {}},
      {"A letter typed in the field is typed", 10, [] { D::Key('K'); }, 10, {"10 768"}},
      {"A text shown as it is has no mnemonic", 11, [] { D::Key('Z', false, true); }, 11, {}},
      {"Return in a dropped list chooses, no command", 12,
       [] {
         // F4 drops the list (code 7), Down moves inside it, and Return closes it (8) and then
         // reports the new choice (1). No "1 0" follows, because the open list takes Return before
         // the default button can.
         D::Key(HostVkF4);
         D::Key(HostVkDown);
         D::Key(HostVkReturn);
       },
       12, {"12 7", "12 8", "12 1"}},
      {"Escape in a dropped list puts the choice back", 12,
       [] {
         // Escape closes the list with code 8 but without code 1, as the choice goes back to what
         // it was. There is no "2 0" either, so the dialog itself isn't cancelled.
         D::Key(HostVkF4);
         D::Key(HostVkDown);
         D::Key(HostVkEscape);
       },
       12, {"12 7", "12 8"}},
      {"Up and Down on the closed list choose", 12, [] { D::Key(HostVkDown); }, 12, {"12 1"}},
      {"Alt+Down drops the list and Alt+Up chooses", 12,
       [] {
         // Alt+Down gives the same codes as F4, and Alt+Up the same as Return in the open list: 7,
         // 8, then 1.
         D::Key(HostVkDown, false, true);
         D::Key(HostVkDown);
         D::Key(HostVkUp, false, true);
       },
       12, {"12 7", "12 8", "12 1"}},
      {"Alt+F4 closes the dialog as Cancel", 12, [] { D::Key(HostVkF4, false, true); }, 12, {"2 0"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    HostWindow* d = KeysDialog();
    HostSetFocus(HostGetDlgItem(d, c.focus));
    // Moving the focus is finished and its log dropped before the keys go in, so the expected
    // commands belong to the keys alone.
    PumpDialog(d);
    commands_.clear();
    c.keys();
    PumpDialog(d);
    EXPECT_EQ(FocusId(), c.focusAfter);
    EXPECT_EQ(commands_, c.commands);
    // Each row gets a new dialog, so a choice made or a letter typed in one row can't change the
    // outcome of the next.
    HostDestroyWindow(d);
  }
}

TEST_F(DialogManager, TheDefaultLookFollowsTheFocusedPushButton) {
  HostWindow* d = KeysDialog();
  // The button kind sits in the low four bits of the style, so the look can be read back from
  // there without drawing.
  auto isDefault = [&](int32_t id) { return (HostGetWindowLong(HostGetDlgItem(d, id), HostGwlStyle) & 0xF) == HostBsDefPushButton; };
  HostSetFocus(HostGetDlgItem(d, 10));
  PumpDialog(d);
  EXPECT_TRUE(isDefault(1));
  // The field is the first tab stop, so going back wraps to the last one, the Cancel button.
  DialogDriver::Key(HostVkTab, true);  // to Cancel
  PumpDialog(d);
  EXPECT_EQ(FocusId(), 2);
  EXPECT_TRUE(isDefault(2));
  EXPECT_FALSE(isDefault(1));
  // Tab from Cancel wraps to the field. That is no push button, so the default look returns to OK,
  // the template's own default.
  DialogDriver::Key(HostVkTab);
  PumpDialog(d);
  EXPECT_TRUE(isDefault(1));
  EXPECT_FALSE(isDefault(2));
}

TEST_F(DialogManager, KeysThatTheFocusClaimsOrThatNoControlAnswersGoOnAsKeys) {
  // A program modal window: it claims every key itself, and holds a multi-line native edit and a button 1.
  HostWindow* modal = Make("modal", HostWsPopup | HostWsCaption | HostWsVisible, main_, HostRect{100, 100, 400, 300});
  // Returning true hands back the value in *r as the window's answer; returning false leaves the
  // message to its usual handling.
  onMessage = [](HostWindow*, uint32_t m, HostWParam, HostLParam, HostLResult* r) {
    if (m != HostWmGetDlgCode) return false;
    *r = HostDlgcWantAllKeys;
    return true;
  };
  HostWindow* edit = HostCreateWindowEx(0, "edit", "", HostWsChild | HostWsVisible | HostEsMultiline, 10, 10, 100, 40,
                                        modal, reinterpret_cast<HostMenu*>(5), nullptr, nullptr);
  // For a child window the menu argument carries the control id. This button has id 1, the one
  // that Return would click, so a missing WM_COMMAND in the log shows that the claim on keys was
  // respected.
  HostCreateWindowEx(0, "button", "OK", HostWsChild | HostWsVisible, 10, 60, 60, 20, modal,
                     reinterpret_cast<HostMenu*>(1), nullptr, nullptr);
  Record({HostWmCommand, HostWmKeyDown});
  // With the focus on the edit, neither key may turn into a command. With the focus on the modal
  // window, both must arrive there as plain key presses.
  for (HostWindow* focus : {edit, modal}) {
    HostSetFocus(focus);
    DialogDriver::Key(HostVkReturn);
    DialogDriver::Key(HostVkEscape);
    PumpDialog(modal);
  }
  EXPECT_EQ(Log(), Lines({"modal KEYDOWN", "modal KEYDOWN"}));  // the edit's own keys are not recorded

  // A window whose focus claims nothing and that has no control 1 or 2: Return and Escape stay keys.
  onMessage = nullptr;
  HostWindow* bare = Make("bare", HostWsPopup | HostWsCaption | HostWsVisible, main_, HostRect{100, 100, 400, 300});
  HostWindow* child = Make("child", HostWsChild | HostWsVisible, bare, HostRect{0, 0, 50, 50});
  HostSetFocus(child);
  Record({HostWmCommand, HostWmKeyDown});
  DialogDriver::Key(HostVkReturn);
  DialogDriver::Key(HostVkEscape);
  PumpDialog(bare);
  EXPECT_EQ(Log(), Lines({"child KEYDOWN", "child KEYDOWN"}));
}

TEST_F(DialogManager, AModalDialogDisablesItsOwnerAndEndsWithItsValue) {
  DialogDriver driver;
  // Starts as true, so the check further down also fails if the driver step doesn't run.
  bool ownerEnabledInside = true;
  driver.Step("Keys", [&](HostWindow*) {
    ownerEnabledInside = HostIsWindowEnabled(main_);
    HostPostMessage(main_, HostWmCommand, 5, 0);  // as its menu bar would: not carried out meanwhile
    DialogDriver::Type("ab");
    DialogDriver::Key(HostVkReturn);
  });
  // The owner has the focus before the run, which lets the test check that it gets it back at the
  // end.
  HostSetFocus(main_);
  Record({HostWmCommand});
  EXPECT_EQ(HostDialogBoxIndirect(Parsed(kKeysTemplate), main_, LoggingProc, 0), HostIdOk);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(HostIsWindowEnabled(main_));
  EXPECT_EQ(HostGetFocus(), main_);
  // Two typed letters give two change reports from the field, and Return then clicks OK.
  EXPECT_EQ(commands_, (std::vector<std::string>{"10 768", "10 768", "1 0"}));
  // Pumped once more before the log is checked, so the command posted to the owner can't simply be
  // waiting in the queue.
  Pump();
  EXPECT_TRUE(Log().empty());
}

// No driver step is set, so the modal loop runs out of input and has to end by itself. LoggingProc
// answers the Cancel it gets and its id comes back; an unknown template gives -1 without a run.
TEST_F(DialogManager, AModalDialogWithNoInputLeftIsCancelled) {
  EXPECT_EQ(HostDialogBoxIndirect(Parsed(kKeysTemplate), main_, LoggingProc, 0), HostIdCancel);
  // A procedure that ignores Cancel still gets out: -1.
  EXPECT_EQ(HostDialogBoxIndirect(Parsed(kKeysTemplate), main_, [](HostWindow*, uint32_t, HostWParam, HostLParam) -> HostLResult { return 0; }, 0), -1);
  EXPECT_EQ(HostDialogBoxParam(nullptr, 999, main_, LoggingProc, 0), -1);
  EXPECT_TRUE(HostIsWindowEnabled(main_));
}

TEST_F(DialogManager, MessageBoxesAnswerByKeys) {
  struct Case {
    const char* what;
    uint32_t flags;
    std::function<void()> keys;
    int32_t answer;
  };
  using D = DialogDriver;
  // HostMbDefButton2 makes the second button, No, the default, so Tab moves on from it and wraps
  // to Yes. Escape picks OK in a box with that button alone, and No in a box with Yes and No.
  const std::vector<Case> cases = {
      {"OK by Return", HostMbOk, [] { D::Key(HostVkReturn); }, HostIdOk},
      {"OK by Escape", HostMbOk, [] { D::Key(HostVkEscape); }, HostIdOk},
      {"No is the default", HostMbYesNo | HostMbDefButton2, [] { D::Key(HostVkReturn); }, HostIdNo},
      {"Yes after Tab", HostMbYesNo | HostMbDefButton2, [] { D::Key(HostVkTab); D::Key(HostVkReturn); }, HostIdYes},
      {"Yes is the default otherwise", HostMbYesNo, [] { D::Key(HostVkReturn); }, HostIdYes},
      {"Escape answers No", HostMbYesNo, [] { D::Key(HostVkEscape); }, HostIdNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogDriver driver;
    driver.Step("Caption", [&](HostWindow*) { c.keys(); });
    // The "%s%" in the text would be altered or read missing arguments if it were used as a format
    // string, so it must come out unchanged.
    EXPECT_EQ(HostMessageBox(main_, "The text %s% stays as it is.", "Caption", c.flags), c.answer);
    EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
    EXPECT_EQ(driver.Seen(), (std::vector<std::string>{"Caption: The text %s% stays as it is."}));
  }
}

TEST_F(DialogManager, ATaskModalMessageBoxStandsAboveEveryWindowAndDisablesThem) {
  HostWindow* other = Make("other", HostWsPopup | HostWsCaption | HostWsVisible, main_, HostRect{50, 50, 300, 200});
  DialogDriver driver;
  bool disabled = false, onTop = false;
  driver.Step("Alert", [&](HostWindow* top) {
    disabled = !HostIsWindowEnabled(main_) && !HostIsWindowEnabled(other);
    onTop = top == DialogDriver::Top();
    // The point lies inside `other`, which covers 50,50 to 300,200. That window is disabled, so
    // the press must neither raise it nor end the box.
    DialogDriver::ClickAt(HostPoint{100, 60});  // on the other window: refused
    DialogDriver::Key(HostVkReturn);
  });
  // The count adds up over the test, so it is taken beforehand and only a rise is asked for. Both
  // the icon flag and the refused press can cause a beep.
  const int32_t beeps = HostHeadlessRecord().beeps;
  // With a null owner there is no window named to disable; the task-modal flag is what makes the
  // box disable both windows.
  EXPECT_EQ(HostMessageBox(nullptr, "Text", "Alert", HostMbOk | HostMbIconHand | HostMbTaskModal), HostIdOk);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(onTop);
  EXPECT_GT(HostHeadlessRecord().beeps, beeps);
  EXPECT_TRUE(HostIsWindowEnabled(main_));
  EXPECT_TRUE(HostIsWindowEnabled(other));
}

}  // namespace
