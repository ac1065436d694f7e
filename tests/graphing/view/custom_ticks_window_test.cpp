/*
 * Drives the custom-ticks window with fed keys and pop-up callbacks, against graph operations
 * replaced by recording fakes. A user action goes from the window through the operations table to
 * a lambda, which logs the call in gCalls and then carries the change out on the tick set, so a
 * test can check both the request and the resulting state. The listener test adds a second table,
 * for the relation graph, and tracks which data pointers are registered.
 */
#include "graphing/view/custom_ticks_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/check_box.h"
#include "controls/popup_menu.h"
#include "graphing/view/custom_ticks.h"
#include "graphing/view/panels_fixture.h"
#include "relations/boxes/eq_list_pane.h"
#include "relations/boxes/relation_window.h"

namespace {

struct Calls {
  std::vector<uint16_t> changes;
  int activations = 0;
  int deactivations = 0;
  int windows = 0;
  std::vector<bool> validity;
};
// The lambdas in SetUp capture nothing and reach the log through this global; SetUp clears it so
// that counts do not carry over between tests.
Calls gCalls;

class TicksWindowTest : public PanelsTest {
 protected:
  void SetUp() override {
    PanelsTest::SetUp();
    gCalls = Calls{};
    ops_.applyTicksChange = [](CustomTicks* t, const TickSettingsChange* c) {
      gCalls.changes.push_back(c->flags);
      CustomTicksApplySettings(t, c);
    };
    ops_.activateCustomTicks = [](CustomTicks* t, uint8_t) {
      ++gCalls.activations;
      CustomTicksSetActiveFlag(t, true);
      return true;
    };
    ops_.deactivateCustomTicks = [](CustomTicks* t) {
      ++gCalls.deactivations;
      CustomTicksSetActiveFlag(t, false);
    };
    ops_.setTicksValidAll = [](CustomTicks* t, bool valid) {
      gCalls.validity.push_back(valid);
      CustomTicksSetValid(t, valid);
    };
    // Sums signed deltas, so the total is back at 0 when openings and closings balance.
    ops_.countTicksWindow = [](Graph*, int16_t delta) { gCalls.windows += delta; };
    ops_.closeCustomTicks = [](CustomTicks* t) { CustomTicksCloseWindow(t); };
    ViewSetGraphOps(&ops_);
  }
};

// Sets the item and then calls the pop-up's onChange directly, so the pop-up must have a handler.
// Three choices in the test below must log exactly three changes, in order.
void Choose(ControlRecord* popup, int16_t index) {
  PopupMenuSetCurrent(popup, index);
  static_cast<PopupMenuData*>(popup->classData)->onChange(popup, index);
}

}  // namespace

// Typing a formula makes the set valid and enables Active; Return activates it; editing again takes it off
// the views; the header's pop-ups send one-flag changes; closing keeps the boxes' text for the next opening.
TEST_F(TicksWindowTest, TypingReturnEditingAndReopening) {
  CustomTicks* ticks = nullptr;
  CustomTicksCreate(&ticks, &graph_);
  CustomTicksShowWindow(ticks);
  CustomTicksWindow* win = CustomTicksWindowOf(ticks);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(gCalls.windows, 1);
  EXPECT_FALSE((win->activeBox->flags & ControlEnabled));
  EqListFeedKeys(win->pane, "x=k");
  Settle();
  EXPECT_TRUE(ticks->valid);
  ASSERT_NE(ticks->formula, nullptr);
  EXPECT_TRUE((win->activeBox->flags & ControlEnabled));
  // Activation is checked without a Settle, so it has to happen while the key is being fed.
  EqListFeedKeys(win->pane, "\r");
  EXPECT_EQ(gCalls.activations, 1);
  EXPECT_TRUE(ticks->active);
  EXPECT_TRUE(CheckBoxValue(win->activeBox));

  Choose(win->labels, TickLabelsAlt2);
  Choose(win->outline, 2);
  // This is a menu index, not a size: entry 7 must give a fontSize of 20, whereas outline index 2
  // is stored as 2.
  Choose(win->tickFont, 7);
  EXPECT_EQ(gCalls.changes, (std::vector<uint16_t>{TickChangeLabels, TickChangeOutline, TickChangeFontSize}));
  EXPECT_EQ(ticks->labels, TickLabelsAlt2);
  EXPECT_EQ(ticks->outline, 2);
  EXPECT_EQ(ticks->fontSize, 20);

  EqListMakeCurrent(win->pane, 0);
  EqListFeedKeys(win->pane, "+x");  // its own variable on the right: invalid
  Settle();
  EXPECT_GE(gCalls.deactivations, 1);
  EXPECT_FALSE(ticks->active);
  EXPECT_FALSE(ticks->valid);
  EXPECT_EQ(ticks->formula, nullptr);
  EXPECT_FALSE((win->activeBox->flags & ControlEnabled));

  CustomTicksCloseWindow(ticks);
  EXPECT_EQ(CustomTicksWindowOf(ticks), nullptr);
  EXPECT_EQ(gCalls.windows, 0);
  EXPECT_NE(std::string(ticks->keyText).find("x=k+x"), std::string::npos);
  // The tab splits the text into two boxes, formula and constraint, hence the pane count of 2
  // below. It is set while the window is closed, so the reopened window has to take it from the
  // set.
  CustomTicksSetKeyText(ticks, "x=k\t0<=k<=4");
  CustomTicksShowWindow(ticks);
  ASSERT_NE(CustomTicksWindowOf(ticks), nullptr);
  EXPECT_TRUE(CustomTicksParseWindow(ticks));
  EXPECT_EQ(CustomTicksWindowOf(ticks)->pane->count, 2);
  CustomTicksFree(ticks);  // closes the window too
  EXPECT_EQ(gCalls.windows, 0);
}

// The window listens to its graph while open (views added, colour modes) and stops when it closes.
TEST_F(TicksWindowTest, ListensToTheGraphWhileOpen) {
  static std::vector<void*> listeners;
  static int32_t mono = 0;
  listeners.clear();
  RelationGraphOps r{};
  r.addListener = [](Graph*, GraphListenerFn, void* data) { listeners.push_back(data); };
  // Erases by data pointer, so the window must unregister with the same pointer it registered, or
  // the empty checks fail.
  r.removeListener = [](Graph*, GraphListenerFn, void* data) { std::erase(listeners, data); };
  r.monoViews = [](Graph*) { return mono; };
  RelationWindowSetGraphOps(&r);
  CustomTicks* ticks = nullptr;
  CustomTicksCreate(&ticks, &graph_);
  CustomTicksShowWindow(ticks);
  ASSERT_EQ(listeners.size(), 1u);
  EXPECT_EQ(listeners[0], CustomTicksWindowOf(ticks));
  CustomTicksCloseWindow(ticks);
  EXPECT_TRUE(listeners.empty());
  mono = 1;
  CustomTicksShowWindow(ticks);  // opens in black-and-white-only mode
  EXPECT_EQ(listeners.size(), 1u);
  CustomTicksFree(ticks);
  EXPECT_TRUE(listeners.empty());
  RelationWindowSetGraphOps(nullptr);
}
