// The Formula window over a page canvas of a graph on the headless display: keys typed into its box, the
// buttons and the keys that press them, the relation-line pop-up, its size, its caret timer and its modality.
#include <string>
#include <vector>

#include "app/formula_window.h"
#include "controls/push_button.h"
#include "controls/scroll_bar.h"
#include "controls/stack_box.h"
#include "host/raster/device.h"
#include "host/raster/surface_file.h"
#include "host/window/keyboard.h"
#include "platform/events/cursor_state.h"
#include "platform/events/modal_state.h"
#include "platform/events/timer_queue.h"
#include "platform/menus/menu_modal.h"
#include "platform/windows/window_record.h"
#include "relations/boxes/equation_box.h"
#include "tests/app/page_items_fixture.h"

namespace {

class FormulaWindowTest : public PageItemsTest {
 protected:
  void TearDown() override {
    FormulaWindowCancel();
    FormulaWindowSetSize(400, 150);
    PageItemsTest::TearDown();
  }

  // A new formula item clicked on the canvas with the formula tool; its window is open.
  CanvasItem* ClickNewFormula(int16_t x = 60, int16_t y = 60) {
    CanvasActivate(&canvas_, true);
    CanvasSelectTool(&canvas_, ToolFormula);
    CanvasMouseMoved(&canvas_, x, y);
    CanvasMouseButton(&canvas_, true);
    CanvasMouseButton(&canvas_, false);
    Settle();
    EXPECT_NE(FormulaWindowCurrent(), nullptr);
    return list_->count ? list_->items[list_->count - 1] : nullptr;
  }

  // Keys one by one through the window's key handler, as the modal window receives every key.
  static void Type(const std::string& text) {
    for (char c : text) {
      WindowRecord* w = FormulaWindowCurrent();
      ASSERT_NE(w, nullptr) << "closed before " << c;
      KeyRecord k{static_cast<uint8_t>(c), static_cast<uint8_t>(c), 0};
      PortSetWindow(w);
      WindowCallKey(w, WindowSlotKeyDown, &k, 0, 0);
      Settle();
    }
  }

  static std::string BoxText() {
    char* text = EquationBoxKeyText(FormulaWindowBox());
    std::string s = text;
    StrFree(text);
    return s;
  }

  static std::vector<std::string> PopupTexts() {
    std::vector<std::string> out;
    ControlRecord* popup = FormulaWindowLinePopup();
    for (int16_t i = 0; i < PopupMenuCount(popup); ++i)
      out.emplace_back(reinterpret_cast<const char*>(PopupMenuValueAt(popup, i)));
    return out;
  }

  // A press and release at a content point of the formula window.
  static void ClickAt(int16_t x, int16_t y) {
    const WinGeometry& g = FormulaWindowCurrent()->geometry;
    HostHeadlessMouseMove(g.contentX + x, g.contentY + y);
    HostHeadlessMouseButton(0, true, g.contentX + x, g.contentY + y);
    Settle();
    HostHeadlessMouseButton(0, false, g.contentX + x, g.contentY + y);
    Settle();
  }
  static void PointAt(int16_t x, int16_t y) {
    const WinGeometry& g = FormulaWindowCurrent()->geometry;
    HostHeadlessMouseMove(g.contentX + x, g.contentY + y);
    Settle();
  }

  static const char* KeyTextOf(CanvasItem* item) { return static_cast<FormulaItemData*>(item->data)->keyText; }
};

TEST_F(FormulaWindowTest, KeysTypedOneByOneThenOkGiveTheItemItsKeyText) {
  CanvasItem* item = ClickNewFormula();
  ASSERT_NE(item, nullptr);
  WindowRecord* w = FormulaWindowCurrent();
  EXPECT_STREQ(w->title, "Formula");
  EXPECT_EQ(KeyTextOf(item), nullptr);  // shown as x^2 meanwhile
  int16_t w0 = 0, h0 = 0;
  FormulaItemMeasure(static_cast<FormulaItemData*>(item->data), 1.0, &w0, &h0);
  // Typed through the keyboard: the modal window gets the keys wherever the pointer is.
  KitTest::Key({}, 'Y');
  Type("=x+1");
  EXPECT_EQ(BoxText(), "$f24$y=x+1");
  ControlRecord* ok = StackBoxChildAt(FormulaWindowLinePopup()->parent, 2);
  ASSERT_NE(ok, nullptr);
  PushButtonPress(ok);
  Settle();
  EXPECT_EQ(FormulaWindowCurrent(), nullptr);
  ASSERT_EQ(list_->count, 1);
  EXPECT_STREQ(KeyTextOf(item), "$f24$y=x+1");
  EXPECT_EQ(canvas_.selection, item);
  EXPECT_EQ(canvas_.toolType, ToolSelect);
  // The item is fitted to its own formula, wider than the x^2 it showed.
  int16_t w1 = 0, h1 = 0;
  FormulaItemMeasure(static_cast<FormulaItemData*>(item->data), 1.0, &w1, &h1);
  EXPECT_GT(w1, w0);
  const Rect16 r = static_cast<FormulaItemData*>(item->data)->rect;
  EXPECT_EQ(r.right - r.left, 2 * (w1 / 2 + 10));
}

TEST_F(FormulaWindowTest, KeysLeftOverByTheBoxPressOkOrCancel) {
  struct Case {
    const char* typed;  // before the key
    uint8_t vk;
    bool stillOpen;  // the box used the key
    const char* keyText;  // of the item afterwards; null: the new item is gone
  };
  const Case cases[] = {
      {"x", HostVkTab, false, "$f24$x"},
      {"x", HostVkReturn, false, "$f24$x"},
      {"x", HostVkEscape, false, nullptr},
      {"", HostVkReturn, false, "$f24$"},  // an empty formula still holds the size escape
      {"x\x9e" "2", HostVkReturn, true, nullptr},  // Return closes a full exponent: the box uses it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " vk " + std::to_string(c.vk));
    CanvasItem* item = ClickNewFormula();
    Type(c.typed);
    KitTest::Key({}, c.vk);
    EXPECT_EQ(FormulaWindowCurrent() != nullptr, c.stillOpen);
    if (c.stillOpen) {
      KitTest::Key({}, c.vk);  // now left over: Ok
      EXPECT_EQ(FormulaWindowCurrent(), nullptr);
      ASSERT_EQ(list_->count, 1);
      EXPECT_STREQ(KeyTextOf(list_->items[0]), "$f24$x\x9e" "2\r");
    } else if (c.keyText) {
      ASSERT_EQ(list_->count, 1);
      EXPECT_STREQ(KeyTextOf(item), c.keyText);
    } else {
      EXPECT_EQ(list_->count, 0);
    }
    CanvasItemListClear(list_);
    canvas_.selection = canvas_.current = nullptr;
  }
}

TEST_F(FormulaWindowTest, CancelDropsANewItemAndKeepsAnExistingOnesText) {
  ClickNewFormula();
  Type("abc");
  FormulaWindowCancel();
  EXPECT_EQ(FormulaWindowCurrent(), nullptr);
  EXPECT_EQ(list_->count, 0);
  EXPECT_EQ(canvas_.current, nullptr);

  CanvasItem* item = FormulaItemPlace(&canvas_, Point16{100, 100}, 24, 0, "$f24$a+b");
  FormulaWindowOpen(&canvas_, item, 24, KeyTextOf(item), graph_);
  ASSERT_NE(FormulaWindowCurrent(), nullptr);
  EXPECT_EQ(BoxText(), "$f24$a+b");
  Type("c");
  FormulaWindowCancel();
  ASSERT_EQ(list_->count, 1);
  EXPECT_STREQ(KeyTextOf(item), "$f24$a+b");
}

TEST_F(FormulaWindowTest, TheItemsSizeHoldsOverAStaleEscapeInItsKeyText) {
  // The settings panel changes the size without touching the key text.
  CanvasItem* item = FormulaItemPlace(&canvas_, Point16{100, 100}, 24, 0, "$f24$a");
  FormulaItemSetFontSize(&canvas_, item, 30);
  FormulaWindowOpen(&canvas_, item, 30, KeyTextOf(item), graph_);
  EXPECT_EQ(FormulaWindowBox()->fontSize, 30);
  FormulaWindowOk();
  EXPECT_STREQ(KeyTextOf(item), "$f30$a");
  EXPECT_EQ(static_cast<FormulaItemData*>(item->data)->fontSize, 30);
}

TEST_F(FormulaWindowTest, ThePopupListsEveryLineOfEveryRelationAndFeedsTheChosenOne) {
  // The first relation stays open with one line; the second has two lines and is closed (kept as its text).
  RelationWindow* first = GraphNewRelation(graph_);
  GraphTest::Type(first, "y=x");
  RelationWindow* second = GraphNewRelation(graph_);
  GraphTest::Type(second, "y=x^2");
  GraphTest::Key(second, '\t');
  GraphTest::Type(second, "x>0");
  Relation* closed = second->relation;
  GraphCloseRelationWindow(graph_, closed);
  ASSERT_NE(closed->savedKeys, nullptr);
  const std::string a = GraphRelationName(graph_, GraphRelationAt(graph_, 0));
  const std::string b = GraphRelationName(graph_, closed);

  ClickNewFormula();
  EXPECT_EQ(PopupTexts(), (std::vector<std::string>{"New Entry", a, b + ":Constraint #1", b + ":Constraint #2"}));
  struct Case {
    const char* entry;
    const char* keyText;
  };
  const Case cases[] = {
      {"Constraint #2", "$f36$x>0"},  // the second line of the closed relation
      {"", "$f36$y=x"},               // the open relation's only line, its window's text
      {"New Entry", "$f36$"},         // only clears the box (its size stays)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Type("zz");
    const std::string entry = *c.entry == 0 ? a : std::string(c.entry) == "New Entry" ? c.entry : b + ":" + c.entry;
    ASSERT_TRUE(PopupChooseText(FormulaWindowLinePopup(), entry));
    EXPECT_EQ(BoxText(), c.keyText);
    EXPECT_EQ(PopupMenuCurrent(FormulaWindowLinePopup()), 0);  // "New Entry" shown again
    EXPECT_NE(FormulaWindowCurrent(), nullptr);
  }
}

TEST_F(FormulaWindowTest, AWindowWithoutAGraphListsOnlyNewEntry) {
  ClickNewFormula();  // no current graph: the canvas is not in a page window
  EXPECT_EQ(PopupTexts(), std::vector<std::string>{"New Entry"});
}

TEST_F(FormulaWindowTest, ThePaletteChooserWidensASmallWindow) {
  struct Case {
    int16_t width, height;
    bool palette;
    int16_t openWidth, openHeight;
  };
  const Case cases[] = {
      {400, 150, true, 470, 200}, {400, 150, false, 400, 150}, {400, 199, true, 470, 249},
      {400, 200, true, 400, 200}, {333, 240, true, 333, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.palette ? " palette" : ""));
    EqBoxSettings s = EqBoxSettingsDefaults();
    s.easyButtons = c.palette ? 1 : 0;
    EqBoxSetSettings(s);
    FormulaWindowSetSize(c.width, c.height);
    CanvasItem* item = FormulaItemPlace(&canvas_, Point16{100, 100}, 24, 0, "$f24$x");
    FormulaWindowOpen(&canvas_, item, 24, KeyTextOf(item), nullptr);
    WindowRecord* w = FormulaWindowCurrent();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry.contentWidth, c.openWidth);
    EXPECT_EQ(w->geometry.contentHeight, c.openHeight);
    EXPECT_EQ(FormulaWindowBox()->paletteArea != nullptr, c.palette);
    int16_t rw = 0, rh = 0;
    FormulaWindowSize(&rw, &rh);  // the remembered size itself is not changed
    EXPECT_EQ(rw, c.width);
    EXPECT_EQ(rh, c.height);
    // Centred in the main window's content.
    const WinGeometry& m = MainPortGet()->geometry;
    EXPECT_NEAR(w->geometry.frameX + w->geometry.frameWidth / 2, m.contentX + m.contentWidth / 2, 1);
    EXPECT_NEAR(w->geometry.frameY + w->geometry.frameHeight / 2, m.contentY + m.contentHeight / 2, 1);
    FormulaWindowCancel();
  }
}

TEST_F(FormulaWindowTest, TheCaretBlinksEvery400MillisecondsAndNoTimerOutlivesTheWindow) {
  Advance(1000);  // the canvas's and the graph's own timers settle
  const uint32_t before = TimerQueueCount();
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "Ok" : "Cancel");
    ClickNewFormula();
    Type("x");
    Advance(100);
    const uint8_t on = FormulaWindowBox()->blinkOn;
    Advance(400);
    EXPECT_NE(FormulaWindowBox()->blinkOn, on);
    Advance(400);
    EXPECT_EQ(FormulaWindowBox()->blinkOn, on);
    EXPECT_GT(TimerQueueCount(), before);
    if (ok) FormulaWindowOk();
    else FormulaWindowCancel();
    EXPECT_EQ(TimerQueueCount(), before);
    EXPECT_EQ(CursorGetKind(), CursorArrow);
    Advance(1000);  // nothing runs on a freed window (the sanitizer would see it)
  }
}

TEST_F(FormulaWindowTest, TheModalWindowKeepsItsOwnerFromClosing) {
  ViewWindow* view = NewView(graph_);
  ASSERT_NE(view, nullptr);
  Settle();
  ClickNewFormula();
  WindowRecord* w = FormulaWindowCurrent();
  EXPECT_EQ(w->flags & 0x28u, 0x28u);
  EXPECT_EQ(WindowModalWindow(), w);
  EXPECT_TRUE(MenuBarIsDimmedForModal());  // no Close from the menus
  EXPECT_FALSE(HostIsWindowEnabled(MainPortGet()->window));  // no click reaches a document window
  KitTest::Key({HostVkControl}, HostVkF4);  // closes the front document window when nothing is modal
  EXPECT_EQ(graph_->views.count, 1u);
  EXPECT_EQ(FormulaWindowCurrent(), w);
  FormulaWindowCancel();
  EXPECT_EQ(WindowModalWindow(), nullptr);
  EXPECT_FALSE(MenuBarIsDimmedForModal());
  EXPECT_TRUE(HostIsWindowEnabled(MainPortGet()->window));
}

TEST_F(FormulaWindowTest, AClickOnTheKeyLineMovesTheCaretAndTheBoxShowsTheIBeam) {
  ClickNewFormula();
  Type("abc");
  EquationBox* box = FormulaWindowBox();
  // Fake metrics: the key line's characters are 12 pixels wide; a click inside the first leaves it before the
  // caret and moves the caret back over the other two.
  const int16_t y = static_cast<int16_t>((box->band.top + box->band.bottom) / 2);
  ClickAt(static_cast<int16_t>(box->beforeX + 12 + 3), y);
  Type("x");
  EXPECT_EQ(BoxText(), "$f24$axbc\x1c\x1c");  // the key text puts the caret back after the x
  PointAt(static_cast<int16_t>((box->area.left + box->area.right) / 2),
          static_cast<int16_t>((box->area.top + box->area.bottom) / 2));
  EXPECT_EQ(CursorGetKind(), CursorIBeam);
  ControlRecord* row = FormulaWindowLinePopup()->parent;
  PointAt(static_cast<int16_t>(row->x + row->width / 2), static_cast<int16_t>(row->y - 2));
  EXPECT_EQ(CursorGetKind(), CursorArrow);
  if (const char* shot = getenv("CURVIX_SHOT")) {  // a look at the window: CURVIX_SHOT=out.ppm
    Settle();
    HostSurfaceWriteFile(HostScreen()->surface, shot);
  }
}

}  // namespace

namespace {

// The window's scroll bar of one direction (its bars are the only scroll-bar controls it holds).
ControlRecord* Bar(bool horizontal) {
  WindowRecord* w = FormulaWindowCurrent();
  for (uint32_t i = 0; i < w->controls.count; ++i) {
    auto* c = static_cast<ControlRecord*>(w->controls.items[i]);
    if (c->cls == ScrollBar && (c->width > c->height) == horizontal) return c;
  }
  return nullptr;
}

bool Enabled(const ControlRecord* c) { return (c->flags & ControlEnabled) != 0; }

// The box stays in the area the bars leave, whatever laid it out last.
void ExpectBoxInItsArea() {
  const EquationBox* box = FormulaWindowBox();
  EXPECT_LE(box->outer.right, Bar(false)->x);
  EXPECT_GE(box->outer.left, 0);
  // A box taller than the area scrolls with the vertical bar; one that fits ends above the horizontal bar.
  if (box->naturalHeight > Bar(true)->y) EXPECT_TRUE(Enabled(Bar(false)));
  else EXPECT_LE(box->outer.bottom, Bar(true)->y);
}

TEST_F(FormulaWindowTest, AFormulaWiderThanTheBoxScrollsWithTheHorizontalBar) {
  ClickNewFormula();
  Type("y=x");
  ASSERT_NE(Bar(true), nullptr);
  ASSERT_NE(Bar(false), nullptr);
  EXPECT_FALSE(Enabled(Bar(true)));
  Type("+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x");
  EXPECT_TRUE(Enabled(Bar(true)));
  EXPECT_FALSE(Enabled(Bar(false)));
  ExpectBoxInItsArea();
  const int16_t before = FormulaWindowBox()->eqX;
  auto* bar = static_cast<ScrollBarData*>(Bar(true)->classData);
  bar->endHandler(Bar(true), 2, 1);  // a press that scrolls to the right end
  Settle();
  EXPECT_LT(FormulaWindowBox()->eqX, before);
  ExpectBoxInItsArea();
}

TEST_F(FormulaWindowTest, TheBoxsOwnControlsLeaveItInItsArea) {
  // The slider and the palette chooser lay out through the box's pane, over the whole window; the window
  // puts the box back above its bars and buttons.
  EqBoxSettings s = EqBoxSettingsDefaults();
  s.easyButtons = 1;
  s.sizeSlider = 1;
  EqBoxSetSettings(s);
  ClickNewFormula();
  Type("a");
  EquationBox* box = FormulaWindowBox();
  ASSERT_NE(box->paletteChooser, nullptr);
  ASSERT_NE(box->sliderGroup, nullptr);
  ExpectBoxInItsArea();
  ControlRecord* chooser = StackBoxChildAt(box->paletteChooser, 0);
  ASSERT_NE(chooser, nullptr);
  ASSERT_TRUE(PopupChooseText(chooser, "Relational"));
  Settle();
  EXPECT_EQ(box->paletteIndex, 5);
  ExpectBoxInItsArea();
  // A palette button's keys reach the box as typed keys.
  ControlRecord* rows = box->paletteButtons;
  ControlRecord* first = StackBoxChildAt(StackBoxChildAt(rows, 0), 0);
  ASSERT_NE(first, nullptr);
  const WinGeometry& g = FormulaWindowCurrent()->geometry;
  HostHeadlessMouseMove(g.contentX + first->x + first->width / 2, g.contentY + first->y + first->height / 2);
  HostHeadlessMouseButton(0, true, g.contentX + first->x + first->width / 2, g.contentY + first->y + first->height / 2);
  Settle();
  HostHeadlessMouseButton(0, false, g.contentX + first->x + first->width / 2, g.contentY + first->y + first->height / 2);
  Settle();
  EXPECT_EQ(BoxText(), "$f24$a=");
  EXPECT_NE(FormulaWindowCurrent(), nullptr);
  ExpectBoxInItsArea();
  // The button took no keys away from the box.
  KitTest::Key({}, 'B');
  EXPECT_EQ(BoxText(), "$f24$a=b");
}

}  // namespace
