// The dialog builders: text pop-ups and their presets, number and size pop-ups, radio groups, range-label
// texts, icon grids, the password field's keys, and one dialog of every builder made and disposed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/axes_diagram.h"
#include "controls/color_chooser.h"
#include "controls/ctl_add_basic.h"
#include "controls/icon_grid.h"
#include "controls/item_label.h"
#include "controls/kit_services.h"
#include "controls/password_field.h"
#include "controls/radio_group.h"
#include "controls/range_label.h"
#include "controls/slider.h"
#include "controls/slider_group.h"
#include "controls/stack_box.h"
#include "controls/text_popup.h"
#include "host/window/keyboard.h"
#include "kit_fixture.h"
#include "platform/events/key_events.h"
#include "platform/events/timer_queue.h"
#include "platform/text/str.h"
#include "platform/windows/window_paint.h"

namespace {

// Builds controls inside one column box, drives them with setters, simulated clicks or direct key
// calls, and compares their state with what their callbacks reported. The recording callbacks
// capture nothing and write to these three globals, which SetUp empties before each fixture test.
// An expected list that is empty or exact therefore also proves that the silent setters before it
// called nothing. Click points are worked out from a child's position, so the box is laid out
// before a click. The range-label test needs no window, and the last test records nothing: it
// builds, changes and disposes one large tree.
std::vector<std::string> gTexts;
std::vector<uint32_t> gNumbers;
std::vector<int> gIndexes;

class Builders : public KitTest {
 protected:
  // The base SetUp has to run first, because box_ is created in window_. The globals outlive each
  // test, so without the clears a test would see the reports of the one before it.
  void SetUp() override {
    KitTest::SetUp();
    gTexts.clear();
    gNumbers.clear();
    gIndexes.clear();
    box_ = ControlCreate(StackBox, window_, 10, 10);
    StackBoxSetLayout(box_, false, StackAlignStart);
    ControlShow(box_);
  }
  ControlRecord* box_ = nullptr;
};

// Reads the menu back row by row, taking each row's value as a pointer to its text; a null value
// marks the separator. This works only for popups whose values are strings, as in the text and
// number popups here.
std::vector<std::string> Items(ControlRecord* popup) {
  std::vector<std::string> out;
  for (int16_t i = 0; i < PopupMenuCount(popup); ++i) {
    const char* s = reinterpret_cast<const char*>(PopupMenuValueAt(popup, i));
    out.push_back(s ? s : "<separator>");
  }
  return out;
}

TEST_F(Builders, TextPopupShowsPresetsOrTheCustomText) {
  const char* presets[] = {"Times", "Symbol"};
  ControlRecord* c = CtlAddTextPopup(box_, 2, presets, "Helvetica",
                                     [](ControlRecord*, const char* t) { gTexts.push_back(t); }, nullptr);
  // A text that is not a preset gets its own row on top, followed by a separator. Menu rows then
  // run two ahead of preset indexes: row 2 is preset 0, "Times". The preset index is -1 while the
  // custom row is current.
  EXPECT_EQ(Items(c), (std::vector<std::string>{"Helvetica", "<separator>", "Times", "Symbol"}));
  EXPECT_EQ(PopupMenuCurrent(c), 0);
  EXPECT_EQ(TextPopupPresetIndex(c), -1);
  EXPECT_STREQ(TextPopupText(c), "Helvetica");
  // Setting a preset drops the custom row and its separator, so menu row and preset index agree
  // again, both 1 here. Neither creation nor this setter calls the callback.
  TextPopupSetText(c, "Symbol");
  EXPECT_EQ(Items(c), (std::vector<std::string>{"Times", "Symbol"}));
  EXPECT_EQ(PopupMenuCurrent(c), 1);
  EXPECT_EQ(TextPopupPresetIndex(c), 1);
  EXPECT_TRUE(gTexts.empty());
  // Picking reports the text; the separator cannot be picked.
  TextPopupSetText(c, "Courier");
  // "Courier" has brought back the two extra rows: row 1 is the separator and is ignored, and row
  // 2 is preset 2 - 2 = 0, "Times".
  TextPopupItemChosen(c, 1);
  EXPECT_TRUE(gTexts.empty());
  TextPopupItemChosen(c, 2);
  EXPECT_EQ(gTexts, std::vector<std::string>{"Times"});
  EXPECT_EQ(TextPopupPresetIndex(c), 0);
  // With true the setter reports the text itself. Choosing row 0, the custom row, then reports the
  // same text again, which is why "Courier" appears twice in the list.
  TextPopupSetTextNotify(c, "Courier", true);
  TextPopupItemChosen(c, 0);
  EXPECT_EQ(gTexts, (std::vector<std::string>{"Times", "Courier", "Courier"}));
  const char* other[] = {"Courier", "Geneva", "Courier"};
  // "Courier" is now a preset, found at both 0 and 2, so there is no custom row and choosing 1
  // gives "Geneva".
  TextPopupSetChoices(c, 3, other, "Courier");
  EXPECT_EQ(TextPopupPresetIndex(c), 2);  // searched from the last
  TextPopupChoose(c, 1);
  EXPECT_STREQ(TextPopupText(c), "Geneva");
}

TEST_F(Builders, NumberAndSizePopups) {
  const int32_t values[] = {1, 25, 300};
  ControlRecord* n = CtlAddNumberPopup(box_, 3, values, 25, [](ControlRecord*, uint32_t v) { gNumbers.push_back(v); },
                                       nullptr);
  EXPECT_EQ(NumberPopupValue(n), 25u);
  EXPECT_EQ(TextPopupPresetIndex(n), 1);
  // 7 is not among the values, so it takes the custom row as text. The rows become 7, separator,
  // 1, 25, 300, and choosing row 4 reports values[4 - 2] = 300.
  NumberPopupSetValue(n, 7);
  EXPECT_EQ(Items(n).front(), "7");
  TextPopupItemChosen(n, 4);
  EXPECT_EQ(gNumbers, std::vector<uint32_t>{300});
  ControlRecord* size = CtlAddSizePopupArrows(box_, false, 7, true, "Size", [](ControlRecord*, uint32_t v) {
    gNumbers.push_back(v);
  }, nullptr);
  gNumbers.clear();
  struct Step {
    int16_t delta;
    uint32_t shown;
  };
  // Starting from 7, the first step gives 6 and the second stays there, because 6 is the lowest
  // size. The held step still calls the callback, so 6 is reported twice.
  for (const Step& s : {Step{-1, 6}, Step{-1, 6}, Step{+5, 11}, Step{+1, 12}}) {
    SCOPED_TRACE(s.delta);
    SizePopupStep(size, s.delta);
    EXPECT_EQ(NumberPopupValue(size), s.shown);
  }
  EXPECT_EQ(gNumbers, (std::vector<uint32_t>{6, 6, 11, 12}));
  EXPECT_EQ(TextPopupPresetIndex(size), 2);  // 12 is a preset
  ControlRecord* longer = CtlAddNumberSizePopup(box_, true, 226, nullptr, nullptr);
  // 226 is itself a preset, so no custom row is added and all 17 rows are presets; index 15 is the
  // last but one.
  EXPECT_EQ(PopupMenuCount(longer), 17);
  EXPECT_EQ(TextPopupPresetIndex(longer), 15);
}

TEST_F(Builders, RadioGroupKeepsOneOn) {
  const char* titles[] = {"One", "Two", "Three"};
  ControlRecord* g = CtlAddRadioGroup(box_, 3, titles, 1, [](ControlRecord*, int16_t i) { gIndexes.push_back(i); },
                                      nullptr);
  // Gives the buttons their final positions, which the click points below are computed from.
  ControlSizeToFit(box_);
  Settle();
  // The group is itself a stack box, so its buttons are reached as children in title order.
  auto on = [&](int i) { return RadioButtonValue(StackBoxChildAt(g, static_cast<uint16_t>(i))) != 0; };
  EXPECT_EQ(RadioGroupSelected(g), 1);
  EXPECT_TRUE(on(1));
  // Clicking the selected button leaves it on and calls nothing.
  ControlRecord* two = StackBoxChildAt(g, 1);
  Click(static_cast<int16_t>(two->x + 8), static_cast<int16_t>(two->y + two->height / 2));
  EXPECT_TRUE(on(1));
  EXPECT_TRUE(gIndexes.empty());
  ControlRecord* three = StackBoxChildAt(g, 2);
  Click(static_cast<int16_t>(three->x + 8), static_cast<int16_t>(three->y + three->height / 2));
  EXPECT_EQ(gIndexes, std::vector<int>{2});
  EXPECT_FALSE(on(1));
  EXPECT_TRUE(on(2));
  // The last argument turns reporting off: the selection moves from 2 to 0, but gIndexes keeps its
  // single entry from the click.
  RadioGroupSelect(g, 0, false);
  EXPECT_TRUE(on(0));
  EXPECT_FALSE(on(2));
  EXPECT_EQ(gIndexes.size(), 1u);
}

TEST(RangeLabels, Texts) {
  struct Case {
    double lo, hi;
    const char* suffix;
    const char* text;
  };
  // A finite range is written as its midpoint and a half-width that is made slightly larger, so
  // the printed range still covers both ends. For (-3.25, -3.0) the midpoint -3.125 prints as
  // -3.13 and the half-width 0.125 as 0.14, which spans -3.27 to -2.99. Equal ends, an infinite
  // end, or a width too large for a double (1.5e308 + 1.5e308) give the interval form instead. A
  // hex escape takes in every hex digit after it, so the character following one must not be such
  // a digit.
  const Case cases[] = {
      {0, 10, "", "x = +5.0 \xab 5.1"},
      {-1, 1, "", "x = +0.0 \xab 1.1"},
      {-3.25, -3.0, "", "x = -3.13 \xab 0.14"},
      {0, 10, " cm", "x = +5.0 cm \xab 5.1 cm"},
      {2, 2, "", "x \xbd (2,2)"},
      {-INFINITY, 1, "", "x \xbd (-\xb8,1)"},
      {0, INFINITY, "", "x \xbd (0,\xb8)"},
      {-1.5e308, 1.5e308, "", "x \xbd (-1.5e+308,1.5e+308)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // The caller owns the returned text, so it is copied into a std::string before StrFree
    // releases it.
    char* text = RangeLabelText("x", k.suffix, k.lo, k.hi);
    const std::string got(text);
    StrFree(text);
    // Any expected text containing the letter 'e' is checked by its prefix only, so a new case
    // with an 'e' in its suffix would lose the full comparison.
    if (std::string(k.text).find('e') != std::string::npos) {
      EXPECT_EQ(got.rfind("x \xbd (", 0), 0u) << got;  // the element-of form, however the ends are written
      continue;
    }
    EXPECT_EQ(got, k.text);
  }
}

TEST_F(Builders, IconGridSelection) {
  const int16_t ids[] = {128, 129, 130, 128, 129};
  ControlRecord* g = CtlAddIconGrid(box_, 5, 2, ids, [](ControlRecord*, int16_t i) { gIndexes.push_back(i); });
  auto* d = static_cast<IconGridData*>(g->userData);
  // Five cells in two columns need 3 per column, rounded up, which leaves 2 in the second. Cells
  // are numbered down the columns: cell 4 is column 4 / 3 = 1, row 4 % 3 = 1.
  EXPECT_EQ(d->perColumn, 3);
  EXPECT_EQ(StackBoxChildCount(g), 2);
  EXPECT_EQ(StackBoxChildCount(StackBoxChildAt(g, 1)), 2);
  EXPECT_EQ(IconGridCellAt(g, 4), StackBoxChildAt(StackBoxChildAt(g, 1), 1));
  IconGridSelect(g, 3);
  EXPECT_TRUE(ToggleButtonState(IconGridCellAt(g, 3)));
  IconGridSelect(g, 1);
  EXPECT_FALSE(ToggleButtonState(IconGridCellAt(g, 3)));
  EXPECT_TRUE(ToggleButtonState(IconGridCellAt(g, 1)));
  // An index outside 0 to 4 clears the selection and is stored as IconGridNone, not as the value
  // passed.
  for (int16_t outside : {IconGridNone, int16_t{5}, int16_t{-1}}) {
    SCOPED_TRACE(outside);
    IconGridSelect(g, outside);
    EXPECT_EQ(IconGridSelected(g), IconGridNone);
    for (int16_t i = 0; i < 5; ++i) EXPECT_FALSE(ToggleButtonState(IconGridCellAt(g, i)));
  }
  ControlSizeToFit(box_);
  Settle();
  ControlRecord* cell = IconGridCellAt(g, 2);
  Click(static_cast<int16_t>(cell->x + 10), static_cast<int16_t>(cell->y + 10));
  // The single entry comes from the click, so none of the IconGridSelect calls above reported
  // anything.
  EXPECT_EQ(gIndexes, std::vector<int>{2});
  EXPECT_EQ(IconGridSelected(g), 2);
  Click(static_cast<int16_t>(cell->x + 10), static_cast<int16_t>(cell->y + 10));  // cannot be clicked off
  EXPECT_TRUE(ToggleButtonState(cell));
}

TEST_F(Builders, PasswordFieldKeys) {
  ControlRecord* p = ControlCreateIn(PasswordField, box_);
  ControlSizeToFit(p);
  ControlShow(p);
  PasswordFieldSetCallback(p, [](ControlRecord*, const char* t) { gTexts.push_back(t); });
  // Calls the class's key handler directly, so the field needs no focus and no key message has to
  // be routed to it.
  auto key = [&](uint8_t ch, uint16_t mods = 0) {
    KeyRecord k{ch, ch, mods};
    p->cls->keyDown(p, &k, 0, 0);
  };
  for (uint8_t ch : {'s', 'e', 'c', 'r', 'e', 't', '1', '2'}) key(ch);
  EXPECT_STREQ(PasswordFieldText(p), "secret12");
  key('9');  // the ninth beeps and changes nothing
  EXPECT_STREQ(PasswordFieldText(p), "secret12");
  EXPECT_EQ(gTexts.size(), 8u);
  for (uint8_t ch : {9, 13, 27, 28, 29, 30, 31}) key(ch);  // control keys are not typed
  EXPECT_EQ(gTexts.size(), 8u);
  key(8);
  EXPECT_STREQ(PasswordFieldText(p), "secret1");
  key(127, 1);  // bit 0 is no modifier
  EXPECT_STREQ(PasswordFieldText(p), "secret");
  // With Shift held, the delete key empties the whole field instead of removing one character.
  key(8, KeyModShift);
  EXPECT_STREQ(PasswordFieldText(p), "");
  key(8);  // empty: a beep
  EXPECT_EQ(gTexts.back(), "");
  // A larger maximum grows the buffer; a negative one is 0.
  PasswordFieldSetMaxLength(p, 40);
  for (int i = 0; i < 40; ++i) key('a');
  EXPECT_EQ(std::string(PasswordFieldText(p)), std::string(40, 'a'));
  // Lowering the maximum cuts the text already typed at once, keeping its first characters.
  PasswordFieldSetMaxLength(p, 3);
  EXPECT_STREQ(PasswordFieldText(p), "aaa");
  PasswordFieldSetMaxLength(p, -5);
  EXPECT_STREQ(PasswordFieldText(p), "");
  key('b');
  EXPECT_STREQ(PasswordFieldText(p), "");
  ControlDispose(p);
}

// One empty function for each callback signature the builders below take.
void Nothing(ControlRecord*) {}
void NothingIndex(ControlRecord*, int16_t) {}
void NothingValue(ControlRecord*, uint8_t) {}
void NothingText(ControlRecord*, const char*) {}
void NothingNumber(ControlRecord*, uint32_t) {}
void NothingStep(ControlRecord*, int16_t) {}
void NothingOwner(void*, int16_t) {}
void NothingStyle(ControlRecord*, ColorStyle) {}
void NothingPair(void*, bool, ColorStyle) {}
void NothingStepped(ControlRecord*, const char*, int16_t) {}
void NothingToggle(ControlRecord*, bool) {}

TEST_F(Builders, ADialogOfEveryBuilderIsMadeAndDisposed) {
  // Taken as a baseline, since timers may already be queued. The same count after disposal shows
  // that no control left behind a timer that could fire for a record that is gone.
  const uint32_t timers = TimerQueueCount();
  ControlRecord* row = CtlAddRow(box_, StackAlignCentre);
  ControlRecord* column = CtlAddColumn(box_, StackAlignStart);
  // In a popup menu the null entry becomes a separator. Builders that are passed a count of 2 stop
  // before it.
  const char* items[] = {"One", "Two", nullptr, "Three"};
  const int32_t numbers[] = {1, 2, 3};
  const int16_t ids[] = {128, 129, 130};
  CtlAddPushButton(row, "OK", true, Nothing, nullptr);
  CtlAddPlainButton(row, "Plain", false, Nothing, nullptr);
  CtlAddCheckBox(row, "Check", true, NothingValue, nullptr);
  CtlAddRadioButton(row, "Radio", false, NothingValue, nullptr);
  CtlAddPopupMenu(column, 4, items, 1, NothingIndex, nullptr);
  CtlAddLabelledPopup(column, "Choose", 4, items, 0, NothingIndex, nullptr);
  ItemLabelSetTextFit(CtlAddLabel(column, "Label"), "Longer label");
  CtlAddHeadingLabel(column, "Heading");
  CtlAddEditField(column, "text", nullptr, nullptr, nullptr, nullptr);
  CtlAddOwnerToggle(column, [](ControlRecord*, Rect16) {});
  LabelledArrowsSetText(CtlAddLabelledArrows(column, "Arrows", NothingStep, nullptr), "More arrows");
  ColorChooserEnableLabel(CtlAddColorChooser(column, true, "Colour", NothingStyle, nullptr), false);
  CtlAddColorPairEx(column, true, "Pair", NothingPair, nullptr);
  CtlAddColorPairEx(column, false, "Overlapped", NothingPair, nullptr);
  CtlAddTextPopup(column, 3, items, "Other", NothingText, nullptr);
  CtlAddTextPopupPlain(column, 2, items, "One", NothingText, nullptr);
  CtlAddNumberPopup(column, 3, numbers, 2, NothingNumber, nullptr);
  CtlAddSizePopup(column, false, 12, false, "pt", NothingNumber, nullptr);
  CtlAddSizePopupArrows(column, true, 12, true, "Size", NothingNumber, nullptr);
  CtlAddSteppedPopup(column, "Step", 2, items, "One", NothingStepped, nullptr);
  CtlAddLabelledFontPopup(column, "Font", NothingText, nullptr);
  ControlRecord* group = CtlAddSliderGroup(column, 8, 12, 96, 3, numbers, NothingOwner, nullptr);
  SliderGroupResize(group, 60, 120);
  SliderGroupSetValue(group, 20);
  CtlAddSliderGroup(column, 5, 5, 5, 3, numbers, NothingOwner, nullptr);  // min = max: no steps
  CtlAddRadioGroup(column, 3, items, 0, NothingIndex, nullptr);
  CtlAddRadioRow(column, 2, items, 1, NothingIndex, nullptr);
  ControlRecord* range = CtlAddRangeLabel(column);
  RangeLabelSetSuffix(range, " s");
  RangeLabelSetRange(range, 0, 10);
  // One range is finite and the other has an infinite end, so both forms of the range text are
  // used.
  RangeLabelsSet(CtlAddRangeLabels(column, 'x', 'y'), 0, 1, -INFINITY, 2);
  CtlAddDrawnLabel(column, 12);
  const char* labels[] = {"p", "q", "r"};
  AxesDiagramSetLabels(CtlAddAxesDiagram(column), labels);
  CtlAddPolarDiagram(column);
  ThicknessSwatchSet(CtlAddThicknessSwatch(column, 2, 6), 4);
  CtlAddIconCell(column, 128, NothingToggle, nullptr);
  CtlAddIconGrid(column, 3, 2, ids, NothingIndex);
  ControlRecord* password = ControlCreateIn(PasswordField, column);
  ControlSizeToFit(password);
  ControlShow(password);
  // The column is sized before box_, whose natural size depends on its children.
  ControlSizeToFit(column);
  ControlSizeToFit(box_);
  WinInvalidateAll(window_);
  Settle();
  // Only the outermost box is disposed by hand; everything built inside it has to go with it.
  ControlDispose(box_);
  Settle();
  EXPECT_EQ(TimerQueueCount(), timers);
}

}  // namespace
