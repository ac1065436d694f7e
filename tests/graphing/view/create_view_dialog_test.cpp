#include <gtest/gtest.h>

#include <set>

#include "dialog_driver.h"

#include "controls/check_box.h"
#include "controls/edit_field.h"
#include "controls/popup_menu.h"
#include "controls/push_button.h"
#include "controls/stack_box.h"
#include "controls/text_popup.h"
#include "graphing/view/create_view_dialog.h"
#include "graphing/view/panel_fixture.h"
#include "graphing/view/view_options.h"
#include "host/window/keyboard.h"
#include "platform/numbers/random_state.h"
#include "relations/eval/variable_list.h"

namespace {

class CreateViewDialogTest : public PanelTest {
 protected:
  void TearDown() override {
    CreateViewSetPreferences(false, true, 12);
    PanelTest::TearDown();
  }

  // The dialog as the graph opens it: the default kind and bounds for relations in x and y, or r and theta.
  CreateViewState* Open(bool polar = false) {
    auto* variables = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
    *variables = VariableList{};
    if (polar) {
      VarListTally(variables, 'r');
      VarListTally(variables, static_cast<int16_t>(0xF1));
    } else {
      VarListTally(variables, 'x');
    }
    ViewGeometry geometry;
    ViewChooseCoordinates(variables, &geometry);
    CreateViewState* state = CreateViewDialog(&graph_, variables, &geometry);
    Settle();
    return state;
  }

  static void Type(CreateViewState* state, const char* const texts[4]) {
    for (int i = 0; i < 4; ++i) EditFieldSetText(state->fields[i], texts[i]);
  }
  static std::string Field(CreateViewState* state, int i) { return EditFieldText(state->fields[i]); }
  static std::string Title() {
    WindowRecord* w = TopWindow();
    return w && w->title ? w->title : "(none)";
  }
  void WindowKey(CreateViewState* state, uint8_t ch) {
    KeyRecord key{ch, ch, 0};
    WindowCallKey(state->window, WindowSlotKeyDown, &key, 0, 0);
  }
};

}  // namespace

// Create with the fields as typed: the first failing check's alert, worded for the kind, with the field's text;
// the dialog stays open, and the values read before the failure are in the geometry.
TEST_F(CreateViewDialogTest, FieldTextsGiveTheAlertsOfTheirKindAndTheDialogStays) {
  struct Case {
    bool polar;
    const char* texts[4];
    const char* message;
  };
  const Case cases[] = {
      {false, {"1", "1", "0", "1"}, "The range is invalid."},
      {false, {"-2", "2", "y", "1"}, "Minimum domain value `y` is not a number."},
      {true, {"0", "3", "abc", "1"}, "Minimum angular range value `abc` is not a number."},
      {true, {"0", "", "0", "1"}, "Maximum radial range value `` is not a number."},
      {false, {"0", "2e3", "0", "1"}, "Maximum range value `2e3` is not a number."},
      {false, {"0", "1 ", "-1", "1x"}, "Maximum domain value `1x` is not a number."},
      {false, {"0", "0.0000000000000001", "0", "1"},
       "The specified view region requires more numerical accuracy than this program uses. Sorry. You may get "
       "around this warning by appropriately modifying your equation."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    CreateViewState* state = Open();
    if (c.polar) WindowKey(state, 'p');
    EXPECT_EQ(state->geometry.kind, c.polar ? ViewKindPolar : ViewKindCartesian);
    Type(state, c.texts);
    PushButtonPress(state->create);
    EXPECT_EQ(AlertMessage(), c.message);
    CloseAlert();
    EXPECT_EQ(Title(), "Create View");
    ASSERT_TRUE(made_.empty());
    if (c.texts[0][0] && c.texts[0][0] != 'a') {
      EXPECT_EQ(state->geometry.axis1Low, std::atof(c.texts[0]));
    }
    CreateViewCancel(state);
    Settle();
  }
  EXPECT_TRUE(made_.empty());
  EXPECT_EQ(Title(), "(none)");
}

// Choosing the same variable in both pop-ups is refused with message 23.
TEST_F(CreateViewDialogTest, TheSameVariableOnBothAxesIsRefused) {
  CreateViewState* state = Open();
  const int32_t x = VarListIndexOf(state->variables, 'x');
  ASSERT_GE(x, 0);
  static_cast<PopupMenuData*>(state->popups[1]->classData)->onChange(state->popups[1], static_cast<int16_t>(x));
  PushButtonPress(state->create);
  EXPECT_EQ(AlertMessage(),
            "The same variable should not be used for the domain and range. Please change one of the variables.");
  CloseAlert();
  CreateViewCancel(state);
}

// C and P switch the kind; going to polar and back shows the Cartesian texts and variables exactly as typed.
TEST_F(CreateViewDialogTest, CartesianToPolarAndBackRestoresTheFields) {
  CreateViewState* state = Open();
  const char* typed[4] = {"-1.25", "7", "0.5", "2e3"};
  Type(state, typed);
  const int16_t x = state->popupVars[0], y = state->popupVars[1];
  Settle();
  Screenshot("create_view_cartesian");
  WindowKey(state, 'P');
  Settle();
  Screenshot("create_view_polar");
  EXPECT_EQ(state->geometry.kind, ViewKindPolar);
  EXPECT_EQ(RadioButtonValue(state->polar), 1);
  EXPECT_EQ(RadioButtonValue(state->cartesian), 0);
  EXPECT_EQ(Field(state, 0), "0");
  EXPECT_EQ(Field(state, 3), "6.28");
  EXPECT_EQ(state->popupVars[0], 'r');
  RadioButtonSetValue(state->polar, 0, true);  // clicking the button that is on leaves it on
  EXPECT_EQ(RadioButtonValue(state->polar), 1);
  EXPECT_EQ(state->geometry.kind, ViewKindPolar);
  WindowKey(state, 'c');
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Field(state, i), typed[i]) << i;
  EXPECT_EQ(state->popupVars[0], x);
  EXPECT_EQ(state->popupVars[1], y);
  EXPECT_EQ(PopupMenuCurrent(state->popups[0]), VarListIndexOf(state->variables, x));
  WindowKey(state, KeyCodeEscape);
  EXPECT_TRUE(made_.empty());
}

// Create (Return) makes the view through the graph with the bounds read, fitted to the default size, started.
TEST_F(CreateViewDialogTest, CreateMakesAStartedViewOfTheFittedBounds) {
  CreateViewState* state = Open();
  const char* typed[4] = {"-2", "6", "-1", "3"};
  Type(state, typed);
  WindowKey(state, KeyCodeReturn);
  ASSERT_EQ(made_.size(), 1u);
  const ViewGeometry& g = made_[0];
  EXPECT_LE(g.axis1Low, -2);
  EXPECT_GE(g.axis1High, 6);
  EXPECT_EQ(g.axis2Low, -1);
  EXPECT_EQ(g.axis2High, 3);
  int32_t w = 0, h = 0;
  ViewGetDefaultSize(&w, &h);
  EXPECT_LE(g.pictureWidth, w);
  EXPECT_GT(g.refineLevels, 0);
  ASSERT_EQ(graph_.views.size(), 1u);
  EXPECT_EQ(graph_.views[0]->active, 1);
  EXPECT_NE(Title(), "Create View");
}

// With perturbation on, every Cartesian bound moves out a little; a polar region from r 0 keeps r low at 0. A
// graph that refuses the view (memory) leaves nothing behind.
TEST_F(CreateViewDialogTest, PerturbedBoundsAndARefusedView) {
  CreateViewSetPreferences(true, true, 12);
  std::vector<uint8_t> seed(RandomStateSize());
  for (size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<uint8_t>(i * 37 + 11);
  seed.back() = 0;  // the position
  RandomSetState(seed.data());
  CreateViewState* state = Open();
  const char* typed[4] = {"-1", "1", "-1", "1"};
  Type(state, typed);
  PushButtonPress(state->create);
  CreateViewState* polar = Open(true);
  const char* polarTexts[4] = {"0", "5", "0", "1"};
  Type(polar, polarTexts);
  refuseViews_ = true;
  PushButtonPress(polar->create);
  ASSERT_EQ(made_.size(), 2u);
  EXPECT_LT(made_[0].axis2Low, -1);
  EXPECT_GT(made_[0].axis2High, 1);
  EXPECT_GT(made_[0].axis2Low, -1 - 2e-5);
  EXPECT_EQ(made_[1].kind, ViewKindPolar);
  EXPECT_EQ(made_[1].axis1Low, 0);
  EXPECT_GT(made_[1].axis1High, 5);
  EXPECT_EQ(graph_.views.size(), 1u);
}

// Create with Ctrl held opens View Options: its size list for a 2 : 1 region starts at 64 x 32, the arrows step
// within the list, and Create makes the view at the chosen size with Start Active as set.
TEST_F(CreateViewDialogTest, CtrlCreateGoesThroughViewOptions) {
  CreateViewState* state = Open();
  const char* typed[4] = {"-2", "2", "-1", "1"};
  Type(state, typed);
  HostHeadlessKey(HostVkControl, true);
  Settle();
  PushButtonPress(state->create);
  HostHeadlessKey(HostVkControl, false);
  Settle();
  EXPECT_TRUE(made_.empty());
  EXPECT_EQ(Title(), "View Options");
  Screenshot("view_options");
  ASSERT_EQ(state->optionsMode, 1);
  const ViewSizeList& list = state->sizes;
  ASSERT_GT(list.count, 3);
  EXPECT_EQ(list.entries[0].pictureWidth, 64);
  EXPECT_EQ(list.entries[0].pictureHeight, 32);
  std::set<std::pair<int, int>> sizes;
  for (uint16_t i = 0; i < list.count; ++i)
    EXPECT_TRUE(sizes.insert({list.entries[i].pictureWidth, list.entries[i].pictureHeight}).second) << i;
  EXPECT_STREQ(TextPopupText(state->sizePopup), (std::to_string(state->geometry.pictureWidth) + "x" +
                                                 std::to_string(state->geometry.pictureHeight) + "  ")
                                                    .c_str());
  ViewOptionsChooseSize(state, 0);
  ViewOptionsChooseSize(state, -1);  // held to the list
  EXPECT_EQ(state->sizes.current, 0);
  EXPECT_STREQ(TextPopupText(state->sizePopup), "64x32  ");
  ViewOptionsChooseSize(state, 1);
  const ViewGeometry chosen = state->geometry;
  WindowRecord* options = TopWindow();
  ControlRecord* startActive = StackBoxChildAt(state->root, 0);  // the first of the window's column
  ASSERT_EQ(startActive->cls, CheckBox);
  CheckBoxSetValue(startActive, 0, true);
  KeyRecord ret{KeyCodeReturn, KeyCodeReturn, 0};
  WindowCallKey(options, WindowSlotKeyDown, &ret, 0, 0);
  ASSERT_EQ(made_.size(), 1u);
  EXPECT_EQ(made_[0].pictureWidth, chosen.pictureWidth);
  EXPECT_EQ(made_[0].pictureHeight, chosen.pictureHeight);
  ASSERT_EQ(graph_.views.size(), 1u);
  EXPECT_EQ(graph_.views[0]->active, 0);
}

// Cancel in View Options frees everything without a view; so does closing the dialog by its close box.
TEST_F(CreateViewDialogTest, CancelAndCloseMakeNoView) {
  CreateViewState* state = Open();
  HostHeadlessKey(HostVkControl, true);
  Settle();
  PushButtonPress(state->create);
  HostHeadlessKey(HostVkControl, false);
  ASSERT_EQ(Title(), "View Options");
  PushButtonPress(state->cancel);
  Settle();
  CreateViewState* again = Open();
  WindowRequestClose(again->window);
  Settle();
  EXPECT_TRUE(made_.empty());
  EXPECT_EQ(Title(), "(none)");
}

// The dialog driven as a user drives it, from the display's waits: a bound retyped so that the range is
// invalid, a click beside the fields and Return, the alert answered with Return, the bound typed again and
// Return in the field makes the view.
TEST_F(CreateViewDialogTest, DrivenByClicksAndKeys) {
  CreateViewState* state = Open();
  auto fieldCentre = [state](int i) {
    ControlRecord* f = state->fields[i];
    return ScreenOf(state->window, static_cast<int16_t>(f->x + f->width / 2), static_cast<int16_t>(f->y + f->height / 2));
  };
  // A spot of the dialog with no control: left of the diagram, below the buttons' column.
  const HostPoint empty = ScreenOf(state->window, 90, static_cast<int16_t>(state->panel->height - 4));
  // The field's own keys: the caret to the end, the text erased, the new text typed.
  auto retype = [](const std::string& text) {
    for (int i = 0; i < 8; ++i) DialogDriver::Key(HostVkRight);
    for (int i = 0; i < 8; ++i) DialogDriver::Key(HostVkBack);
    DialogDriver::Type(text);
  };
  std::string alert;
  DialogDriver driver;
  driver.Step("Create View", [&](HostWindow*) {
    DialogDriver::ClickAt(fieldCentre(0));
    retype("12");
    DialogDriver::ClickAt(empty);
    DialogDriver::Key(HostVkReturn);
  });
  driver.Step("", [&](HostWindow*) {
    alert = AlertMessage();
    DialogDriver::Key(HostVkReturn);
  });
  driver.Step("Create View", [&](HostWindow*) {
    DialogDriver::ClickAt(fieldCentre(0));
    retype("-12.5");
    DialogDriver::Key(HostVkReturn);  // Return in the field presses Create too
  });
  for (int i = 0; i < 2000 && (!driver.AllDone() || made_.empty()); ++i) EventPumpOnceAny();
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  EXPECT_EQ(alert, "The range is invalid.");
  ASSERT_EQ(made_.size(), 1u);
  EXPECT_LE(made_[0].axis1Low, -12.5);
  EXPECT_GT(made_[0].axis1Low, -14);  // widened a little by the fit to the default size
}

// The arrow keys and Tab focus the field on their side of the diagram (the fields change places in polar), and
// Tab ending entry moves on in the order axis 1 low, axis 1 high, axis 2 low, axis 2 high.
TEST_F(CreateViewDialogTest, KeysFocusTheFieldOnTheirSide) {
  CreateViewState* state = Open();
  struct Case {
    bool polar;
    uint8_t key;
    int field;
  };
  const Case cases[] = {{false, KeyCodeTab, 0},  {false, KeyCodeLeft, 0}, {false, KeyCodeUp, 3},
                        {false, KeyCodeRight, 1}, {false, KeyCodeDown, 2}, {true, KeyCodeTab, 3},
                        {true, KeyCodeLeft, 3},   {true, KeyCodeUp, 1},    {true, KeyCodeRight, 2},
                        {true, KeyCodeDown, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.polar << " " << static_cast<int>(c.key));
    EditFieldEndEntry(nullptr);
    WindowKey(state, c.polar ? 'p' : 'c');
    WindowKey(state, c.key);
    Settle();
    EXPECT_EQ(EditFieldInEntry(), state->fields[c.field]);
  }
  for (int from = 0; from < 4; ++from) {
    SCOPED_TRACE(from);
    EditFieldActivate(state->fields[from]);
    Settle();
    ASSERT_EQ(EditFieldInEntry(), state->fields[from]);
    KeyRecord tab{KeyCodeTab, KeyCodeTab, 0};
    EditFieldEndEntry(&tab);
    Settle();
    EXPECT_EQ(EditFieldInEntry(), state->fields[(from + 1) % 4]);
  }
  EditFieldEndEntry(nullptr);
  CreateViewCancel(state);
}
