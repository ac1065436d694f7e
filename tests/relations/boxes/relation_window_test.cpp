/*
 * Drives a relation window through keys, mouse input, control callbacks and graph events, and
 * checks both the window's state and the calls it makes on a fake graph. The fixture installs the
 * fake before a window is opened and removes it after the window is freed. Tests usually open a
 * window, type lines into it, clear the recorded calls and then do the one thing under test, so
 * that what is left in the record comes from that step. Host input is queued, so Settle() has to
 * run before its effects are checked.
 */
#include "box_fixture.h"
#include "controls/caption_box.h"
#include "controls/check_box.h"
#include "controls/color_chooser.h"
#include "controls/container_ops.h"
#include "controls/ctl_add_basic.h"
#include "controls/edit_field.h"
#include "controls/item_label.h"
#include "controls/panel.h"
#include "controls/stack_box.h"
#include "controls/text_popup.h"
#include "fake_graph.h"
#include "host/window/headless_backend.h"
#include "platform/events/key_events.h"
#include "platform/graphics/draw_context.h"
#include "platform/menus/edit_menu.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"
#include "relations/boxes/eq_list_parse.h"
#include "relations/expr/expr_node.h"
#include "relations/operator_table.h"

namespace {

using namespace boxkeys;

// Walks the control tree depth first and appends texts in child order. A null text is added as an
// empty string, so it still counts; controls of other classes add nothing and their children are
// not visited.
void CollectTexts(ControlRecord* c, std::vector<std::string>* out) {
  if (c->cls == CaptionBox) {
    const char* t = static_cast<CaptionBoxData*>(c->classData)->text;
    out->push_back(t ? t : "");
  }
  if (c->cls == ItemLabel) {
    const char* t = reinterpret_cast<const char*>(ItemLabelValue(c));
    out->push_back(t ? t : "");
  }
  if (c->cls == StackBox || c->cls == Panel)
    for (uint32_t i = 0; i < ContainerChildCount(c); ++i) CollectTexts(ContainerChild(c, i), out);
}

class RelationWindowTest : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    FakeGraph::sCurrent = &graph_;
    RelationGraphOps ops = FakeGraph::Ops();
    RelationWindowSetGraphOps(&ops);
  }
  void TearDown() override {
    // A test that closed its window has left this null, by way of the fake or by hand, and a
    // second free is avoided.
    if (graph_.window) RelationWindowFree(graph_.window);
    graph_.window = nullptr;
    RelationWindowSetGraphOps(nullptr);
    FakeGraph::sCurrent = nullptr;
    BoxTest::TearDown();
  }

  RelationWindow* Open() {
    RelationWindow* win = nullptr;
    RelationWindowCreate(&win, graph_.AsGraph(), graph_.AsRelation());
    // The fake's rename and close operations reach the window through this pointer, so it is set
    // before anything can trigger them.
    graph_.window = win;
    RelationWindowMoveShow(win, 40, 40);
    Settle();
    return win;
  }

  // A key as the window's KeyDown handler gets it.
  static void Key(RelationWindow* win, uint8_t ch, uint8_t base, uint16_t modifiers = 0) {
    KeyRecord k{ch, base, modifiers};
    // Makes the window's port current before its handler is called directly, as this bypasses the
    // normal event dispatch.
    PortSetWindow(win->window);
    WindowCallKey(win->window, WindowSlotKeyDown, &k, 0, 0);
  }
  // Return and Tab are sent as their key codes. Any other character serves as both character and
  // base with no modifiers, so Shift or Ctrl combinations need Key() instead.
  static void Type(RelationWindow* win, const std::string& text) {
    for (char c : text) {
      const uint8_t ch = static_cast<uint8_t>(c);
      if (ch == '\r') Key(win, KeyCodeReturn, KeyCodeReturn);
      else if (ch == '\t') Key(win, KeyCodeTab, KeyCodeTab);
      else Key(win, ch, ch);
    }
  }

  // The messages of the alert windows that are up.
  std::vector<std::string> AlertTexts(RelationWindow* win) {
    std::vector<std::string> texts;
    for (CursorListNode* n = WindowList()->first; n; n = n->next) {
      auto* w = static_cast<WindowRecord*>(n->data);
      // Leaves out the relation window and the fixture's own window; whatever else is in the
      // window list is taken to be an alert.
      if (w == win->window || w == window_) continue;
      for (uint32_t i = 0; i < w->controls.count; ++i)
        CollectTexts(static_cast<ControlRecord*>(w->controls.items[i]), &texts);
    }
    return texts;
  }

  // Drops the validity and print menu lines, which come with ordinary feeding and activation and
  // would clutter the expected lists. Tests about those lines read graph_.calls directly.
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const std::string& c : graph_.calls)
      if (c != "valid" && c != "invalid" && c != "bind print" && c != "unbind print") out.push_back(c);
    return out;
  }

  static std::string ListText(RelationWindow* win) {
    // The returned text belongs to the caller, so it is copied into a string and freed here.
    char* t = RelationWindowKeyText(win);
    std::string s(t);
    StrFree(t);
    return s;
  }

  FakeGraph graph_;
};

TEST_F(RelationWindowTest, ReturnOnCompleteBoxesLeavesTheBoxGraphsAndHandsTheRestOn) {
  RelationWindow* win = Open();
  Type(win, "y=x");
  // Typing may already have recorded calls; from here on only those caused by Return count.
  graph_.calls.clear();
  Type(win, "\r");
  // -1 means that no box is current.
  EXPECT_EQ(win->pane->current, -1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"on 1", "return \r"}));
  graph_.calls.clear();
  EqListMakeCurrent(win->pane, 0);
  Key(win, KeyCodeReturn, KeyCodeReturn, KeyModCtrl);
  // Ctrl sets the top bit of Return: 13 + 128 = 141, which is 0x8D. The relation is switched on
  // before the key is handed on.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"on 1", "return \x8d"}));
  EXPECT_TRUE(AlertTexts(win).empty());
}

TEST_F(RelationWindowTest, ReturnWithTheSecondLineIncompleteSelectsItAndSaysSo) {
  RelationWindow* win = Open();
  Type(win, "y=x\tx>\t");
  EqListMakeCurrent(win->pane, 0);
  graph_.calls.clear();
  Type(win, "\r");
  EXPECT_EQ(win->pane->current, 1);
  EXPECT_EQ(Calls(), std::vector<std::string>{});
  // The message counts from one, so box index 1 is constraint #2.
  EXPECT_EQ(AlertTexts(win), std::vector<std::string>{"Constraint #2 of Untitled is invalid."});
  EXPECT_FALSE(RelationWindowAlertInvalid(win));
}

TEST_F(RelationWindowTest, TheActiveBoxSwitchesTheRelationAndIsDimmedWhileALineIsIncomplete) {
  RelationWindow* win = Open();
  Type(win, "y=x");
  RelationWindowUpdateActive(win);
  EXPECT_TRUE(win->activeBox->flags & ControlEnabled);
  CheckBoxSetValue(win->activeBox, 1, true);
  CheckBoxSetValue(win->activeBox, 0, true);
  // The record was not cleared after opening, so it starts with a "style" line from before the box
  // was switched.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"style", "on 1", "off"}));
  Type(win, "\tx<");
  RelationWindowUpdateActive(win);
  EXPECT_FALSE(win->activeBox->flags & ControlEnabled);
  graph_.calls.clear();
  // Quiet mode takes no window and so holds for all of them; it is put back right after the one
  // call, or it would carry over into later tests.
  RelationWindowSetQuiet(true);
  CheckBoxSetValue(win->activeBox, 1, true);
  RelationWindowSetQuiet(false);
  EXPECT_EQ(Calls(), std::vector<std::string>{});
}

TEST_F(RelationWindowTest, EditingACompiledRelationUnchecksActiveAndDropsTheCompiledForm) {
  RelationWindow* win = Open();
  Type(win, "y=x\t");
  // The fake never compiles anything itself, so the test sets the flag that the window asks for.
  graph_.compiled = true;
  RelationWindowSetActive(win, true);
  graph_.calls.clear();
  // Making a box current is enough to count as an edit here: the compiled form is dropped before a
  // key is typed.
  EqListMakeCurrent(win->pane, 0);
  EXPECT_EQ(Calls(), std::vector<std::string>{"drop"});
  EXPECT_EQ(CheckBoxValue(win->activeBox), 0);
}

TEST_F(RelationWindowTest, APictureOnlyViewRefusesKeysClicksAndPaletteButtons) {
  RelationWindow* win = Open();
  Type(win, "y=x");
  graph_.compiled = true;
  graph_.pictureOnly = 1;
  // The count alone changes nothing on screen; the event makes the window look again and dim its
  // controls.
  graph_.Fire(GraphEventFirstPictureOnlyView);
  EXPECT_FALSE(win->activeBox->flags & ControlEnabled);
  EXPECT_FALSE(win->colourRow->flags & ControlEnabled);
  const std::string before = ListText(win);
  Type(win, "+1");
  EXPECT_EQ(ListText(win), before);
  // One alert for each refused key, '+' and '1'. The refused click below adds the third.
  EXPECT_EQ(AlertTexts(win).size(), 2u);
  // A palette button feeds the pane without the window's handlers: it is refused all the same.
  EquationBox* box = EqListCurrentBox(win->pane);
  ASSERT_NE(box->paletteButtons, nullptr);
  // The palette is a stack of rows, each a stack of buttons; this picks the first button of the
  // first row.
  ControlRecord* row = StackBoxChildAt(box->paletteButtons, 0);
  ControlRecord* button = StackBoxChildAt(row, 0);
  ASSERT_NE(button, nullptr);
  // Two pixels in from the corner keeps both press and release inside the button, so they make a
  // complete click.
  button->cls->mouseDown(button, MouseFlagLeft, static_cast<int16_t>(button->x + 2), static_cast<int16_t>(button->y + 2));
  button->cls->mouseUp(button, MouseFlagLeft, static_cast<int16_t>(button->x + 2), static_cast<int16_t>(button->y + 2));
  EXPECT_EQ(ListText(win), before);
  EXPECT_EQ(AlertTexts(win).size(), 3u);
  // Without the picture-only view the same button inserts its keys.
  graph_.pictureOnly = 0;
  graph_.Fire(GraphEventNoPictureOnlyView);
  EXPECT_TRUE(win->colourRow->flags & ControlEnabled);
  button->cls->mouseDown(button, MouseFlagLeft, static_cast<int16_t>(button->x + 2), static_cast<int16_t>(button->y + 2));
  button->cls->mouseUp(button, MouseFlagLeft, static_cast<int16_t>(button->x + 2), static_cast<int16_t>(button->y + 2));
  EXPECT_NE(ListText(win), before);
}

TEST_F(RelationWindowTest, TheChooserLabelFollowsTheViewsColourModes) {
  struct Case {
    int colour, mono;
    bool display;
    const char* label;
  };
  // With no views the display decides. With views, the pattern label appears in the row where mono
  // views outnumber colour ones (1 against 2); the tie of 1 and 1 gives the colour label even on a
  // display without colour.
  const Case cases[] = {
      {0, 0, true, "Colour"}, {0, 0, false, "Pattern"}, {1, 1, false, "Colour"}, {1, 2, true, "Pattern"},
      {3, 0, false, "Colour"},
  };
  RelationWindow* win = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    graph_.colourViews = c.colour;
    graph_.monoViews = c.mono;
    graph_.colourDisplay = c.display;
    // Either event must lead to the same label, so both are fired for each row.
    for (int32_t event : {GraphEventViewAdded, GraphEventColourModeChanged}) {
      graph_.Fire(event);
      std::vector<std::string> texts;
      CollectTexts(win->colourRow, &texts);
      EXPECT_EQ(texts, std::vector<std::string>{c.label});
    }
  }
}

TEST_F(RelationWindowTest, TheHeadersSizePopupAndColourChooserReachEveryBoxAndTheGraph) {
  RelationWindow* win = Open();
  Type(win, "y=x\tx>0");
  ASSERT_EQ(win->pane->count, 2);
  ASSERT_TRUE(PopupChooseText(win->sizePopup, "24"));
  EXPECT_EQ(win->pane->boxes[0]->fontSize, 24);
  EXPECT_EQ(win->pane->boxes[1]->fontSize, 24);
  EXPECT_EQ(NumberPopupValue(win->sizePopup), 24u);
  // A press on the swatch opens the colour grid with the current cell over it; the release one cell to the
  // right takes that colour for the relation.
  ControlRecord* picker = LabelledFirstChild(win->colourRow);
  const WinGeometry& g = win->window->geometry;
  // Control positions are relative to the window's content, while the mouse calls take screen
  // positions, so the content origin is added. Half the width and height aim at the swatch's
  // centre.
  const int32_t x = g.contentX + picker->x + picker->width / 2, y = g.contentY + picker->y + picker->height / 2;
  graph_.calls.clear();
  HostHeadlessMouseMove(x, y);
  HostHeadlessMouseButton(0, true, x, y);
  Settle();
  ASSERT_NE(ColorPickerOpenGrid(picker), nullptr);
  // A cell is 16 pixels wide, so this moves exactly one cell to the right with the button still
  // down.
  HostHeadlessMouseMove(x + 16, y);
  Settle();
  HostHeadlessMouseButton(0, false, x + 16, y);
  Settle();
  EXPECT_EQ(ColorPickerOpenGrid(picker), nullptr);
  // Just one style call: opening the grid and dragging over it don't touch the relation, only the
  // release does.
  EXPECT_EQ(Calls(), std::vector<std::string>{"style"});
  ColorStyle shown{};
  ColorChooserGetStyle(win->colourRow, &shown);
  EXPECT_EQ(graph_.style.color.red, shown.color.red);
  EXPECT_EQ(graph_.style.color.green, shown.color.green);
  EXPECT_EQ(graph_.style.color.blue, shown.color.blue);
  EXPECT_FALSE(shown.color.red == 0xFFFF && shown.color.green == 0 && shown.color.blue == 0);  // not the old red
}

TEST_F(RelationWindowTest, RenamingRetitlesTheWindowWithTheGraphNameAndAColon) {
  RelationWindow* win = Open();
  RelationWindowSetTitle(win, "Graph 1", "Untitled");
  EXPECT_STREQ(win->window->title, "Graph 1:Untitled");
  // Setting the text does not rename by itself. The field's focus and done callbacks are called by
  // hand below, in the order a user would cause them.
  EditFieldSetText(win->nameField, "Circle");
  auto* field = static_cast<EditFieldData*>(win->nameField->classData);
  field->onFocus(win->nameField);
  EXPECT_TRUE(win->pane->keysElsewhere);
  field->onDone(win->nameField, nullptr);
  EXPECT_FALSE(win->pane->keysElsewhere);
  // The title comes back through the graph: the rename operation of the fake sets it, not the edit
  // field.
  EXPECT_STREQ(win->window->title, "Graph 1:Circle");
  EXPECT_EQ(Calls().back(), "rename Circle");
}

TEST_F(RelationWindowTest, ActivationBindsTheGraphAndTheEditMenu) {
  RelationWindow* win = Open();
  EXPECT_EQ(graph_.currentGraph, graph_.AsGraph());
  EXPECT_TRUE(win->pane->active);
  EXPECT_TRUE(win->pane->editHandlerInstalled);
  // Bringing the fixture's window to the front deactivates the relation window, which must release
  // the graph and the Edit menu again.
  WindowShowFront(window_);
  Settle();
  EXPECT_EQ(graph_.currentGraph, nullptr);
  EXPECT_FALSE(win->pane->active);
  EXPECT_FALSE(win->pane->editHandlerInstalled);
}

TEST_F(RelationWindowTest, ClosingFreesTheWindowAndAsksTheSameGraph) {
  RelationWindow* win = Open();
  Type(win, "y=x\tx>0");
  graph_.calls.clear();
  WindowRequestClose(win->window);
  Settle();
  EXPECT_EQ(graph_.window, nullptr);
  // The order matters: the window goes first, and only then can the graph tell whether it is still
  // in use.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"close window", "close if unused"}));
  EXPECT_EQ(graph_.calls.front(), "unbind print");
  // A timer left in the queue could fire later with a pointer into the freed window.
  EXPECT_EQ(TimerQueueCount(), 0u);
}

TEST_F(RelationWindowTest, AStoredTextFillsTheBoxesWithoutReturn) {
  RelationWindow* win = Open();
  RelationWindowSetQuiet(true);
  // Two tabs make three boxes, and $f24$ sets the size in each. The two returns in the middle box
  // must not reach the graph as Return keys, so no "return" line is expected.
  RelationWindowFeedStoredKeys(win, "$f24$y=x\t$f24$\r\r\t$f24$x>0\x1b");
  RelationWindowSetQuiet(false);
  EXPECT_EQ(win->pane->count, 3);
  EXPECT_EQ(Calls(), std::vector<std::string>{"style"});
  EXPECT_EQ(NumberPopupValue(win->sizePopup), 24u);  // the size pop-up follows the stored sizes
}

TEST_F(RelationWindowTest, ARelationWithTwoConstraintsParsesToNestedConjunctions) {
  RelationWindow* win = Open();
  Type(win, "y=x\tx>0\ty<1");
  // The caller owns the tree and frees it with ExprFree. Three lines nest to the left: ((y=x and
  // x>0) and y<1), so the outer node's second child is the last line.
  ExprNode* tree = EqListParseAll(win->pane, nullptr);
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->kind, ExprKindOperator);
  EXPECT_EQ(tree->op.id, OpAnd);
  ASSERT_EQ(tree->childCount, 2);
  ExprNode* inner = tree->children[0];
  EXPECT_EQ(inner->op.id, OpAnd);
  EXPECT_EQ(inner->children[0]->op.id, OpEqual);
  EXPECT_NE(inner->children[1]->op.id, OpAnd);
  EXPECT_EQ(tree->children[1]->op.id, OpLess);
  ExprFree(tree);
  // The boxes are left as they were, carets included.
  EXPECT_EQ(win->pane->current, 2);
  // The end index is exclusive: 1 to 1 is empty and gives null, while 1 to 2 is the single line
  // x>0 with no conjunction around it.
  EXPECT_EQ(EqListParseRange(win->pane, 1, 1, nullptr), nullptr);
  ExprNode* one = EqListParseRange(win->pane, 1, 2, nullptr);
  ASSERT_NE(one, nullptr);
  EXPECT_NE(one->op.id, OpAnd);
  ExprFree(one);
}

}  // namespace

namespace {

class RelationWindowKeys : public RelationWindowTest {};

TEST_F(RelationWindowKeys, KeysAlreadyWaitingAreFedWithThePressedOneUpToSix) {
  RelationWindow* win = Open();
  const int16_t x = static_cast<int16_t>(win->window->geometry.contentX + 20);
  const int16_t y = static_cast<int16_t>(win->window->geometry.contentY + win->window->geometry.contentHeight - 10);
  HostHeadlessMouseMove(x, y);
  Settle();
  auto feeds = [this] {
    int n = 0;
    // Each feed of the pane records one validity line, so counting those lines counts the feeds,
    // however many keys each one carried.
    for (const std::string& c : graph_.calls) n += c == "valid" || c == "invalid";
    return n;
  };
  const int before = feeds();
  // All eight keys are queued before Settle() runs, so seven are already waiting when the first is
  // handled. The first feed takes six and the second the remaining two.
  for (uint8_t vk : {'X', 'Y', 'X', 'Y', 'X', 'Y', 'X', 'Y'}) {
    HostHeadlessKey(vk, true);
    HostHeadlessKey(vk, false);
  }
  Settle();
  char* text = RelationWindowKeyText(win);
  EXPECT_STREQ(text, "$f36$xyxyxyxy");
  StrFree(text);
  EXPECT_EQ(feeds() - before, 2);  // six keys, then the two left
}

}  // namespace

namespace {

class RelationWindowFreeing : public RelationWindowTest {};

TEST_F(RelationWindowFreeing, FreeingAnActiveWindowLeavesNoCurrentGraph) {
  RelationWindow* win = Open();
  ASSERT_EQ(graph_.currentGraph, graph_.AsGraph());
  // Freed directly and not through the fake's close operation, so nothing clears graph_.window;
  // the next line does it, or TearDown would free the window twice.
  RelationWindowFree(win);
  graph_.window = nullptr;
  EXPECT_EQ(graph_.currentGraph, nullptr);
  // The listener's data must not outlive the window, or a later graph event would call into freed
  // memory.
  EXPECT_EQ(graph_.listener, nullptr);
  Settle();
  EXPECT_EQ(TimerQueueCount(), 0u);
}

}  // namespace
