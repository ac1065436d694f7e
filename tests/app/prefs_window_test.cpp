// The Preferences window on the headless display: every panel and tab builds and goes, Cancel gives back the
// record and the setters' values, Factory Defaults keeps the Access settings and the password, the Views size
// rules, the Math box, the Access panel's password rows, the keys and the window's size from its string.
#include "app/prefs_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/pref_panel_controls.h"
#include "app/memory_monitor.h"
#include "app/pref_panels.h"
#include "app/pref_values.h"
#include "app/preferences_file.h"
#include "app/prefs_effects.h"
#include "app/prefs_password_prompt.h"
#include "app/app_shell.h"
#include "app/formula_item.h"
#include "app/text_item.h"
#include "graphing/view/create_view_dialog.h"
#include "graphing/view/info_panel.h"
#include "graphing/view/ticks_panel.h"
#include "graphing/view/view_panel_state.h"
#include "graphing/view/view_window.h"
#include "controls/check_box.h"
#include "controls/color_picker.h"
#include "controls/password_field.h"
#include "controls/popup_menu.h"
#include "controls/push_button.h"
#include "controls/stack_box.h"
#include "controls/text_popup.h"
#include "graphing/view_geometry.h"
#include "host/window/keyboard.h"
#include "platform/containers/byte_stream.h"
#include "platform/events/modal_state.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory_status.h"
#include "platform/windows/window_place.h"
#include "relations/boxes/eq_box_settings.h"
#include "relations/typeset/equation_styles.h"
#include "relations/typeset/typeset.h"
#include "tests/app/title_window_fixture.h"
#include "tests/dialog_driver.h"
#include "controls/window_helpers.h"

namespace {

// The whole record as bytes, so one comparison covers every serialized setting. The bytes are
// copied out before the stream is freed.
std::vector<uint8_t> Serialized() {
  ByteStream* s = PrefsSerialize(false);
  std::vector<uint8_t> bytes(s->data, s->data + s->length);
  ByteStreamFree(s);
  return bytes;
}

// Fixture that starts each test on the default record with its setters applied, and with no
// preferences window open. Its helpers find controls in the panel now shown and work them through
// their own handlers, so a test sees the same record changes and setter calls that a user would
// cause.
class PrefsWindow : public HeadlessAppTest {
 protected:
  void SetUp() override {
    Start();
    PrefsWindowResetForTest();
    PrefsEffectsResetForTest();
    PrefsReadAndApply(nullptr);
  }
  void TearDown() override {
    PrefsWindowResetForTest();
    HeadlessAppTest::TearDown();
  }

  // Walks depth first and lists a box before its children, so the order is that in which the panel
  // holds its controls. Nth depends on this order.
  static void Collect(ControlRecord* c, std::vector<ControlRecord*>* out) {
    out->push_back(c);
    if (c->cls != StackBox) return;
    for (uint16_t i = 0; i < StackBoxChildCount(c); ++i) Collect(StackBoxChildAt(c, i), out);
  }
  static std::vector<ControlRecord*> PanelControls() {
    std::vector<ControlRecord*> all;
    if (ControlRecord* c = PrefsWindowPanelContainer()) Collect(c, &all);
    return all;
  }
  // Finds a check box by its exact label. The class is compared before classData is cast, since
  // other controls keep other data there. A miss records a test failure and returns null.
  static ControlRecord* Check(const std::string& label) {
    for (ControlRecord* c : PanelControls())
      if (c->cls == CheckBox && static_cast<CheckBoxData*>(c->classData)->label == label) return c;
    ADD_FAILURE() << "no check box " << label;
    return nullptr;
  }
  // The n-th control of a class in the panel.
  static ControlRecord* Nth(ControlOps* cls, int n) {
    // Counting starts at 0, and n goes down only on a control of the right class. With n at 2, two
    // pop-ups are passed over and the third is returned.
    for (ControlRecord* c : PanelControls())
      if (c->cls == cls && n-- == 0) return c;
    ADD_FAILURE() << "no such control";
    return nullptr;
  }
  // Flips the box and lets its handler run, then drains the events that follow. The handler may
  // set the value back, so callers check the result and don't assume it.
  static void Toggle(ControlRecord* check) {
    CheckBoxSetValue(check, CheckBoxValue(check) ? 0 : 1, true);
    Settle();
  }
  // Sets the entry and then calls the handler directly, which stands in for a choice from the open
  // menu without opening one.
  static void Pick(ControlRecord* popup, int16_t index) {
    PopupMenuSetCurrent(popup, index);
    static_cast<PopupMenuData*>(popup->classData)->onChange(popup, index);
    Settle();
  }
  static void PickColour(ControlRecord* picker, Color16 colour) {
    ColorPickerSetColor(picker, colour);
    // The style is read back from the picker, so the handler receives what the control really
    // holds and not a hand-made value.
    ColorStyle style{};
    ColorPickerGetStyle(picker, &style);
    static_cast<ColorPickerData*>(picker->classData)->onChange(picker, style);
  }
  static void Type(const std::string& text) {
    DialogDriver::Type(text);
    Settle();
  }
  // Puts the pointer on the control's middle, turning content coordinates into screen ones. On the
  // Access panel this decides which password field the next keys reach.
  static void PointAt(const ControlRecord* c) {
    HostHeadlessMouseMove(c->window->geometry.contentX + c->x + c->width / 2,
                          c->window->geometry.contentY + c->y + c->height / 2);
    Settle();
  }
  static bool Enabled(const ControlRecord* c) { return (c->flags & ControlEnabled) != 0; }
};

TEST_F(PrefsWindow, EveryPanelAndTabBuildsAndTearsDown) {
  const int16_t windows = AppOpenWindowCount();
  ASSERT_NE(PrefsWindowOpen(), nullptr);
  EXPECT_EQ(AppOpenWindowCount(), windows + 1);
  for (uint16_t panel = 0; panel < PrefsPanelCount; ++panel) {
    // A panel without tabs has a count of 0 but still has one page to show, so it is visited once
    // as tab 0.
    const uint16_t tabs = std::max<uint16_t>(1, PrefsPanels[panel].tabCount);
    for (uint16_t tab = 0; tab < tabs; ++tab) {
      SCOPED_TRACE(std::string(PrefsPanels[panel].name) + " tab " + std::to_string(tab));
      PrefsWindowShowPanel(panel, tab);
      Settle();
      EXPECT_EQ(PrefsWindowPanel(), panel);
      EXPECT_EQ(PrefsWindowTab(), tab);
      ASSERT_NE(PrefsWindowPanelContainer(), nullptr);
      EXPECT_GT(StackBoxChildCount(PrefsWindowPanelContainer()), 0);
    }
  }
  // Back to a panel: the tab last shown in this window.
  PrefsWindowShowPanel(PrefsPanelViews, 3);
  PrefsWindowShowPanel(PrefsPanelGeneral, 0);
  PrefsWindowOk();
  Settle();
  EXPECT_EQ(PrefsWindowCurrent(), nullptr);
  EXPECT_EQ(AppOpenWindowCount(), windows);
  // The next window starts on the last panel shown.
  PrefsWindowOpen();
  EXPECT_EQ(PrefsWindowPanel(), PrefsPanelGeneral);
  PrefsWindowShowPanel(PrefsPanelMemory, 2);
  // Closed with Cancel here and with Ok above: the remembered panel is not among the things Cancel
  // takes back.
  PrefsWindowCancel();
  PrefsWindowOpen();
  EXPECT_EQ(PrefsWindowPanel(), PrefsPanelMemory);
  EXPECT_EQ(PrefsWindowTab(), 0);  // tabs start again at the first in a new window
}

TEST_F(PrefsWindow, CancelGivesBackTheRecordAndTheSettersValues) {
  // Record and setter values are both noted up front, because Cancel has to restore two things:
  // the stored settings and what the rest of the program was told about them.
  const std::vector<uint8_t> before = Serialized();
  int32_t w0 = 0, h0 = 0;
  ViewGetDefaultSize(&w0, &h0);
  const bool precise0 = TypesetPreciseLayout();
  const uint32_t reserve0 = MemReserveBytes();
  ASSERT_NE(PrefsWindowOpen(), nullptr);

  PrefsWindowShowPanel(PrefsPanelViews, 0);
  PickColour(Nth(ColorPicker, 0), Color16{0x1234, 0x5678, 0x9ABC});
  PrefsWindowShowPanel(PrefsPanelViews, 1);
  // The parts are fetched after the panel is shown, since showing another panel builds new
  // controls.
  Toggle(PrefsPanelPartsGet()->monitorDependent);  // 12: 384 pixels
  PrefsWindowShowPanel(PrefsPanelEquations, 1);
  TextPopupItemChosen(Nth(PopupMenu, 0), 3);  // another face for Function
  Toggle(Nth(CheckBox, 0));                  // Function italic
  PrefsWindowShowPanel(PrefsPanelEquations, 2);
  Toggle(Check("Precise character layout"));
  PrefsWindowShowPanel(PrefsPanelMemory, 2);
  Pick(Nth(PopupMenu, 2), 6);  // memory padding
  PrefsWindowShowPanel(PrefsPanelInformation, 2);
  PickColour(Nth(ColorPicker, 1), Color16{1, 2, 3});

  // Without this check the comparisons after Cancel would also pass if none of the edits had taken
  // hold.
  EXPECT_NE(Serialized(), before);
  int32_t w = 0, h = 0;
  ViewGetDefaultSize(&w, &h);
  EXPECT_EQ(w, 384);
  EXPECT_NE(TypesetPreciseLayout(), precise0);
  // The pop-up's index is itself the stored code, so entry 6 must give the size for code 6.
  EXPECT_EQ(MemReserveBytes(), PrefMemorySize(6));

  PrefsWindowCancel();
  Settle();
  EXPECT_EQ(PrefsWindowCurrent(), nullptr);
  EXPECT_EQ(Serialized(), before);
  // Restoring the record alone would leave the width at 384, so the setters are asked separately.
  ViewGetDefaultSize(&w, &h);
  EXPECT_EQ(w, w0);
  EXPECT_EQ(h, h0);
  EXPECT_EQ(TypesetPreciseLayout(), precise0);
  EXPECT_EQ(MemReserveBytes(), reserve0);
}

TEST_F(PrefsWindow, OkAndReturnKeepTheChangesEscapeDropsThem) {
  struct Case {
    const char* how;
    bool kept;
  };
  const int16_t windows = AppOpenWindowCount();
  for (const Case& c : {Case{"ok", true}, Case{"return", true}, Case{"escape", false}, Case{"close window", true}}) {
    SCOPED_TRACE(c.how);
    // Set again each round, because a kept change leaves 0 behind and the next Toggle would then
    // switch the monitor on instead of off.
    PrefsRecord()->showMonitor = 1;
    WindowRecord* w = PrefsWindowOpen();
    PrefsWindowShowPanel(PrefsPanelGeneral, 0);
    Toggle(Check("Show Memory Monitor"));
    const std::string how = c.how;
    // Closing the window by request counts as Ok, not as Cancel; only Escape drops the change.
    if (how == "ok") PrefsWindowOk();
    else if (how == "close window") WindowRequestClose(w);
    else Key(how == "return" ? HostVkReturn : HostVkEscape);
    EXPECT_EQ(PrefsWindowCurrent(), nullptr);
    EXPECT_EQ(AppOpenWindowCount(), windows);
    EXPECT_EQ(PrefsRecord()->showMonitor, c.kept ? 0 : 1);
  }
}

TEST_F(PrefsWindow, FactoryDefaultsKeepsTheAccessSettingsTheRedirectAndThePassword) {
  ASSERT_TRUE(PrefsPasswordSet("pw"));
  PreferencesRecord* p = PrefsRecord();
  // The first three settings must survive Factory Defaults; the next three must go back.
  p->prefsAccessPassword = 1;
  p->prefsSavePassword = 0;
  p->redirect = 1;
  p->showMonitor = 0;
  p->viewSize = 40;
  p->memoryPadding = 9;
  // Hands padding code 9 to the memory setter, so finding the size for code 3 afterwards proves
  // that the defaults were applied and not merely stored.
  PrefsApplyAll();
  PrefsWindowOpen();  // the access prompt is the command's, not the window's
  PrefsWindowShowPanel(PrefsPanelViews, 1);
  PrefsWindowFactoryDefaults();
  EXPECT_EQ(p->showMonitor, 1);
  EXPECT_EQ(p->viewSize, -2);
  EXPECT_EQ(MemReserveBytes(), PrefMemorySize(3));  // the defaults' effects ran
  EXPECT_EQ(p->prefsAccessPassword, 1);
  EXPECT_EQ(p->prefsSavePassword, 0);
  EXPECT_EQ(p->redirect, 1);
  EXPECT_TRUE(PrefsPasswordMatches("pw"));
  // The panel shown was rebuilt on the new values.
  EXPECT_EQ(PrefsWindowPanel(), PrefsPanelViews);
  // Asked for again because the rebuild replaced the panel's controls.
  ASSERT_NE(PrefsPanelPartsGet()->monitorDependent, nullptr);
  EXPECT_EQ(CheckBoxValue(PrefsPanelPartsGet()->monitorDependent), 1);
}

TEST_F(PrefsWindow, ViewSizeTwelveIsA384SquareAndTheListRunsFrom64To3072) {
  PrefsWindowOpen();
  PrefsWindowShowPanel(PrefsPanelViews, 1);
  const PrefsPanelParts* parts = PrefsPanelPartsGet();
  ASSERT_EQ(PrefsRecord()->viewSize, -2);
  EXPECT_EQ(CheckBoxValue(parts->monitorDependent), 1);
  // While the box is checked the list offers the monitor-dependent sizes; unchecking it swaps in
  // the pixel sizes checked below.
  EXPECT_EQ(TextPopupDataOf(parts->sizePopup)->presetCount, PrefMonitorSizeCount);

  Toggle(parts->monitorDependent);
  // Positive sizes count in units of 32 pixels, so 12 gives 12 * 32 = 384 on each side. Negative
  // codes such as -2 stand for monitor-dependent sizes.
  EXPECT_EQ(PrefsRecord()->viewSize, 12);
  int32_t w = 0, h = 0;
  ViewGetDefaultSize(&w, &h);
  EXPECT_EQ(w, 384);
  EXPECT_EQ(h, 384);
  // Fetched after the toggle, so that the new list is read and not the one it replaced.
  const TextPopupData* sizes = TextPopupDataOf(parts->sizePopup);
  std::vector<std::string> presets(sizes->presets, sizes->presets + sizes->presetCount);
  const std::vector<std::string> expected = {"64x64 pixels",     "128x128 pixels",   "192x192 pixels",
                                             "256x256 pixels",   "384x384 pixels",   "512x512 pixels",
                                             "768x768 pixels",   "1024x1024 pixels", "1536x1536 pixels",
                                             "2048x2048 pixels", "3072x3072 pixels"};
  EXPECT_EQ(presets, expected);
  EXPECT_STREQ(TextPopupText(parts->sizePopup), "384x384 pixels");

  // Choosing a text: its leading number / 32; checking again: -2.
  TextPopupItemChosen(parts->sizePopup, static_cast<int16_t>(TextPopupDataOf(parts->sizePopup)->presetCount - 1));
  // The last entry reads 3072x3072 pixels, and 3072 / 32 = 96.
  EXPECT_EQ(PrefsRecord()->viewSize, 96);
  ViewGetDefaultSize(&w, &h);
  EXPECT_EQ(w, 3072);
  Toggle(parts->monitorDependent);
  EXPECT_EQ(PrefsRecord()->viewSize, -2);
}

TEST_F(PrefsWindow, ViewSizeArrowSteps) {
  struct Case {
    int16_t from;
    int16_t delta;
    int16_t to;
  };
  // A positive size moves to the next even number and stays within 2 to 96: 12 goes to 14, 3 up
  // and 5 down both land on 4, and 95 goes to 96. The steps are finer than the list, which has no
  // entry between 12 and 16. Negative codes move by one between -7 and -1 and never cross over to
  // the positive sizes.
  const Case cases[] = {{12, 1, 14}, {14, 1, 16}, {12, -1, 10}, {16, -1, 14}, {2, -1, 2},  {96, 1, 96}, {95, 1, 96},
                        {3, 1, 4},   {5, -1, 4},   {-1, 1, -1}, {-7, -1, -7}, {-3, 1, -2}, {-3, -1, -4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.delta));
    EXPECT_EQ(PrefsViewSizeStep(c.from, c.delta), c.to);
  }
}

TEST_F(PrefsWindow, TheNearestNeighbourBoxStaysChecked) {
  PrefsWindowOpen();
  PrefsWindowShowPanel(PrefsPanelMath, 0);
  ControlRecord* box = PrefsPanelPartsGet()->nearestNeighbour;
  ASSERT_NE(box, nullptr);
  // Counted just before the toggle, so the one extra window has to come from it.
  const uint32_t windows = WindowCount();
  Toggle(box);
  EXPECT_EQ(CheckBoxValue(box), 1);
  EXPECT_EQ(WindowCount(), windows + 1);  // the alert
}

TEST_F(PrefsWindow, AccessPanelUnlocksOnTheRightPasswordAndANewOneCancelledKeepsTheOld) {
  ASSERT_TRUE(PrefsPasswordSet("Se7"));
  PrefsWindowOpen();
  PrefsWindowShowPanel(PrefsPanelAccess, 0);
  const PrefsPanelParts* parts = PrefsPanelPartsGet();
  ASSERT_NE(parts->accessField, nullptr);
  struct Case {
    const char* typed;
    bool unlocked;
  };
  // Wrong case, then a correct beginning, then the full text: only an exact match unlocks. All
  // three controls are checked each time, since they must lock and unlock together.
  for (const Case& c : {Case{"se7", false}, Case{"Se", false}, Case{"Se7", true}}) {
    SCOPED_TRACE(c.typed);
    Key(HostVkBack, {HostVkShift});  // keys go to the password field wherever the pointer is
    Type(c.typed);
    EXPECT_EQ(Enabled(parts->accessChecks[0]), c.unlocked);
    EXPECT_EQ(Enabled(parts->accessChecks[1]), c.unlocked);
    EXPECT_EQ(Enabled(parts->newPasswordField), c.unlocked);
  }
  // With the pointer on the new field the keys go there, and the check below makes sure the old
  // password's field did not receive them too.
  PointAt(parts->newPasswordField);
  Type("n3w");
  EXPECT_STREQ(PasswordFieldText(parts->accessField), "Se7");
  // The new password is only held aside while the window is open. Cancel drops it and leaves the
  // one in force alone.
  EXPECT_STREQ(PrefsNewPassword(), "n3w");
  PrefsWindowCancel();
  EXPECT_TRUE(PrefsPasswordMatches("Se7"));
  EXPECT_STREQ(PrefsNewPassword(), "");

  // Again, with Ok: the new password is set.
  HostHeadlessMouseMove(0, 0);
  PrefsWindowOpen();
  PrefsWindowShowPanel(PrefsPanelAccess, 0);
  // The pointer is back in the corner, so the keys go to the current password's field again and
  // unlock the panel.
  Type("Se7");
  PointAt(PrefsPanelPartsGet()->newPasswordField);
  Type("n3w");
  PrefsWindowShowPanel(PrefsPanelGeneral, 0);  // the new text is kept when the panel goes
  PrefsWindowOk();
  // Ok was pressed while another panel was showing, so the text must have outlived its own field.
  EXPECT_TRUE(PrefsPasswordMatches("n3w"));
  EXPECT_FALSE(PrefsPasswordMatches("Se7"));
}

TEST_F(PrefsWindow, AccessPanelWithNoPasswordIsUsableAtOnce) {
  // An empty password means that none is set, so there is nothing to unlock and the controls start
  // enabled.
  ASSERT_TRUE(PrefsPasswordSet(""));
  PrefsWindowOpen();
  PrefsWindowShowPanel(PrefsPanelAccess, 0);
  const PrefsPanelParts* parts = PrefsPanelPartsGet();
  EXPECT_TRUE(Enabled(parts->accessChecks[0]));
  EXPECT_TRUE(Enabled(parts->newPasswordField));
  Toggle(parts->accessChecks[0]);
  EXPECT_EQ(PrefsRecord()->prefsAccessPassword, 1);
}

TEST_F(PrefsWindow, OpenCommandAsksForThePasswordWhenTheAccessSettingIsOn) {
  ASSERT_TRUE(PrefsPasswordSet("k9"));
  PrefsRecord()->prefsAccessPassword = 1;
  const int16_t windows = AppOpenWindowCount();
  // The command puts up the prompt and returns. The preferences window comes only once the right
  // text has been typed and Return pressed.
  PrefsOpenCommand();
  EXPECT_EQ(PrefsWindowCurrent(), nullptr);
  Type("k9");
  Key(HostVkReturn);
  ASSERT_NE(PrefsWindowCurrent(), nullptr);
  WindowRecord* open = PrefsWindowCurrent();
  PrefsOpenCommand();  // raised, not a second one
  EXPECT_EQ(PrefsWindowCurrent(), open);
  EXPECT_EQ(AppOpenWindowCount(), windows + 1);
}

TEST_F(PrefsWindow, SizeFromItsStringAndFromABrokenOne) {
  struct Case {
    const char* text;
    PrefsWindowSize size;
  };
  // Text with a missing, zero, negative, non-numeric or too large number gives 460 by 270 with
  // margin 3. The 500 320 6 case differs from that in all three numbers and so shows that the text
  // is really read.
  const Case cases[] = {
      {"460 270 3", {460, 270, 3}}, {"500 320 6", {500, 320, 6}}, {"", {460, 270, 3}},
      {"460 270", {460, 270, 3}},   {"0 270 3", {460, 270, 3}},   {"-460 270 3", {460, 270, 3}},
      {"a b c", {460, 270, 3}},     {"99999 270 3", {460, 270, 3}}, {"460 270 0", {460, 270, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const PrefsWindowSize s = PrefsWindowSizeFromText(c.text);
    EXPECT_EQ(s.width, c.size.width);
    EXPECT_EQ(s.height, c.size.height);
    EXPECT_EQ(s.margin, c.size.margin);
  }
  EXPECT_EQ(PrefsWindowSizeFromText(nullptr).width, 460);
  WindowRecord* w = PrefsWindowOpen();
  // Zoom serves as a panel small enough to fit the plain 460 by 270 window.
  PrefsWindowShowPanel(PrefsPanelZoom, 0);
  Rect16 content{};
  WindowLocalContentRect(w, &content);
  EXPECT_EQ(content.right - content.left, 460);
  EXPECT_EQ(content.bottom - content.top, 270);
  // A panel wider than the window (the test font is wide) widens it rather than being cut off, and the
  // window is back to its size on a smaller panel.
  PrefsWindowShowPanel(PrefsPanelGeneral, 0);
  WindowLocalContentRect(w, &content);
  // The window has to hold the panel's own width and 16 pixels more.
  EXPECT_GE(content.right - content.left, PrefsWindowPanelContainer()->width + 16);
  EXPECT_GT(content.right - content.left, 460);
  PrefsWindowShowPanel(PrefsPanelZoom, 0);
  WindowLocalContentRect(w, &content);
  EXPECT_EQ(content.right - content.left, 460);
}

TEST_F(PrefsWindow, EachPanelsStepFeedsItsSetters) {
  // The record is changed directly with no window open, so the new values reach the setters only
  // through the PrefsApplyPanel calls.
  PreferencesRecord* p = PrefsRecord();
  p->preciseLayout = 0;
  p->memoryPadding = 7;
  p->infoEvery = 3;
  p->formulaWindow = 10;
  p->viewSize = 20;
  p->windowSize = 1;  // a quarter of the monitor
  p->keepOldView = 1;
  p->infoShow[2] = 0;
  p->fonts[0].style = PrefStyleBold;
  PrefsApplyPanel(PrefsPanelEquations);
  PrefsApplyPanel(PrefsPanelMemory);
  PrefsApplyPanel(PrefsPanelInformation);
  PrefsApplyPanel(PrefsPanelDrawing);
  PrefsApplyPanel(PrefsPanelViews);
  PrefsApplyPanel(PrefsPanelZoom);
  EXPECT_FALSE(TypesetPreciseLayout());
  EXPECT_EQ(ViewPanelsPreferences()->keepAfterZoom, 1);
  // Clearing one infoShow entry must drop only its own bit; the regions bit shows that the others
  // stay.
  EXPECT_EQ(ViewPreferencesGet()->infoReadouts & InfoMethod, 0u);
  EXPECT_EQ(ViewPreferencesGet()->infoReadouts & InfoRegions, InfoRegions);
  EXPECT_EQ(ViewPreferencesGet()->tickDelayCode, PrefsRecord()->tickDelay);
  Rect16 main{};
  MainWinFrameRect(&main);
  // A quarter of the monitor's area is half of each side, so a monitor 800 wide gives 400.
  EXPECT_EQ(ViewPreferencesGet()->maxPaneWidth, (main.right - main.left) / 2);
  EXPECT_EQ(MemReserveBytes(), PrefMemorySize(7));
  EXPECT_EQ(ViewPreferencesGet()->infoRefreshMs, static_cast<int32_t>(PrefIntervalMs(3)));
  int16_t fw = 0, fh = 0;
  FormulaWindowSize(&fw, &fh);
  EXPECT_EQ(fw, 400);  // "Large"
  EXPECT_EQ(fh, 240);
  int32_t w = 0, h = 0;
  ViewGetDefaultSize(&w, &h);
  // The view size is 20, and 20 * 32 = 640.
  EXPECT_EQ(w, 640);
}

TEST_F(PrefsWindow, TheExportChoiceSetsTheTextAndPictureFlags) {
  struct Case {
    int16_t index;
    uint8_t text;
    uint8_t picture;
  };
  PrefsWindowOpen();
  PrefsWindowShowPanel(PrefsPanelClipboard, 0);
  ControlRecord* exportAs = Nth(PopupMenu, 0);
  // The three entries are text only, picture only and both, so one choice always writes two flags.
  for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{2, 1, 1}}) {
    SCOPED_TRACE(c.index);
    Pick(exportAs, c.index);
    EXPECT_EQ(PrefsRecord()->exportText, c.text);
    EXPECT_EQ(PrefsRecord()->exportPicture, c.picture);
    EXPECT_EQ(EqBoxSettingsGet().exportText, c.text);  // handed on at each change
    EXPECT_EQ(EqBoxSettingsGet().exportPicture, c.picture);
  }
  // Built again, the pop-up shows the record's choice.
  PrefsRecord()->exportText = 0;
  // The last case left both flags at 1, so clearing exportText leaves picture only, which is entry
  // 1. Going to the other tab and back rebuilds the pop-up from the record.
  PrefsWindowShowPanel(PrefsPanelClipboard, 1);
  PrefsWindowShowPanel(PrefsPanelClipboard, 0);
  EXPECT_EQ(PopupMenuCurrent(Nth(PopupMenu, 0)), 1);
}

TEST_F(PrefsWindow, TheEquationFontSizeStaysWithinItsRange) {
  struct Case {
    uint16_t from;
    int16_t delta;
    uint16_t to;
  };
  // Two cases step freely and two sit on the limits: a step past 999 or below 6 leaves the size
  // where it is.
  for (const Case& c : {Case{24, 1, 25}, Case{999, 1, 999}, Case{6, -1, 6}, Case{7, -1, 6}}) {
    SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.delta));
    PrefsRecord()->equationFontSize = c.from;
    // Opened only after the record is set, as the pop-up takes its starting number from the record
    // when it is built.
    PrefsWindowOpen();
    PrefsWindowShowPanel(PrefsPanelPage, 0);
    ControlRecord* popup = Nth(PopupMenu, 0);
    SizePopupStep(popup, c.delta);
    EXPECT_EQ(PrefsRecord()->equationFontSize, c.to);
    EXPECT_EQ(NumberPopupValue(popup), c.to);
    // Closes the window so that the next case builds a new one from its own starting size.
    PrefsWindowOk();
  }
}

TEST_F(PrefsWindow, DisplayMemoryMonitorOpensItAndKeepsThePreferencesInFront) {
  WindowRecord* prefs = PrefsWindowOpen();
  PrefsWindowShowPanel(PrefsPanelMemory, 1);
  ASSERT_FALSE(MonitorIsOpen());
  PushButtonPress(PrefsPanelPartsGet()->displayMonitor);
  Settle();
  EXPECT_TRUE(MonitorIsOpen());
  // The monitor opens behind: the preferences window must still be the top window and the modal
  // one.
  EXPECT_EQ(DialogDriver::Top(), prefs->window);
  EXPECT_EQ(WindowModalWindow(), prefs);
  PrefsWindowOk();
  MonitorClose();
  Settle();
}

TEST_F(PrefsWindow, AFaceNotInstalledBecomesTheDefaultAndIsNoted) {
  PreferencesRecord* p = PrefsRecord();
  PrefsApplyPanel(PrefsPanelEquations);
  // Noted and not assumed false, since the test's font source may already lack one of the default
  // faces.
  const bool missingBefore = PrefsFontsMissing();
  // The record owns its face strings, so the old pointer is kept and put back. The literal must
  // not be there when the faces are freed.
  char* old = p->fonts[1].face;
  p->fonts[1].face = const_cast<char*>("No Such Face Anywhere");
  PrefsApplyPanel(PrefsPanelEquations);
  EXPECT_TRUE(PrefsFontsMissing());
  p->fonts[1].face = old;
  PrefsApplyPanel(PrefsPanelEquations);
  // Applying works the flag out afresh, so it returns to its earlier value once the old face is
  // back.
  EXPECT_EQ(PrefsFontsMissing(), missingBefore);
}

}  // namespace
