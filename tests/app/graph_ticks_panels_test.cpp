// Custom tick sets in the view panels: a button per set in General that opens its window, a colour row per set
// in Colour (its check box and Ctrl + Alt + digit switch it, its picker restyles it), names and validity
// followed while the panel is shown, and black and white making every set black.
#include <string>

#include "controls/check_box.h"
#include "controls/color_picker.h"
#include "controls/container_ops.h"
#include "controls/push_button.h"
#include "graph_fixture.h"
#include "graphing/view/colour_panel.h"
#include "graphing/view/custom_ticks.h"
#include "graphing/view/custom_ticks_window.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/tick_instance.h"
#include "host/kernel/memory_figures.h"
#include "platform/memory/memory_status.h"

namespace {

class TicksPanelsTest : public GraphTest {
 protected:
  void TearDown() override {
    MemSetCheckAlertHook(nullptr, nullptr);
    HostMemAvailableUseReal();
    GraphTest::TearDown();
  }

  static CustomTicks* NewTicks(Graph* graph, const char* keys) {
    CustomTicksWindow* win = GraphNewCustomTicks(graph);
    EXPECT_NE(win, nullptr);
    if (!win) return nullptr;
    EqListFeedKeys(win->pane, keys);
    Settle();
    return win->ticks;
  }

  static std::string ButtonText(ControlRecord* button) {
    return static_cast<PushButtonData*>(button->classData)->label;
  }
  static std::string BoxText(ControlRecord* box) { return static_cast<CheckBoxData*>(box->classData)->label; }
  static int32_t Place(ViewWindow* view, ControlRecord* child) {
    return ContainerIndexOf(ContainerCoreOf(view->panelContainer), child);
  }
  static bool Shows(ViewWindow* view, CustomTicks* ticks) {
    return TickInstanceOf(view->customTicks, ticks) != nullptr;
  }
  static void PaneKey(ViewWindow* view, uint8_t ch, uint16_t modifiers) {
    KeyRecord key{ch, ch, modifiers};
    auto* data = static_cast<PicturePaneData*>(view->pane->classData);
    ASSERT_NE(data->tool.onKey, nullptr);
    data->tool.onKey(view->pane, &key);
  }
  static bool Black(Color16 c) { return c.red == 0 && c.green == 0 && c.blue == 0; }
  static void NoAlert(void*, int16_t) {}
};

}  // namespace

// Buttons come after the relation buttons (a relation added later goes in before them), take the set's new
// name, and a click opens a closed window again.
TEST_F(TicksPanelsTest, GeneralButtonsFollowTheSetsAndOpenTheirWindows) {
  Graph* graph = AppNewGraph();
  GraphNewRelation(graph);
  ViewWindow* view = NewView(graph);
  ASSERT_NE(view, nullptr);
  ViewSwitchPanel(view, ViewPanelGeneral);
  CustomTicks* first = NewTicks(graph, "x=k\t-1<=k<=1\r");
  CustomTicks* second = NewTicks(graph, "y=k");
  GeneralPanelState& g = view->general;
  ASSERT_EQ(g.tickCount, 2u);
  EXPECT_EQ(ButtonText(g.tickButtons[0]), "Custom Ticks #1");
  EXPECT_EQ(ButtonText(g.tickButtons[1]), "Custom Ticks #2");
  GraphNewRelation(graph);
  ASSERT_EQ(g.relationCount, 2u);
  EXPECT_LT(Place(view, g.relationButtons[0]), Place(view, g.relationButtons[1]));
  EXPECT_LT(Place(view, g.relationButtons[1]), Place(view, g.tickButtons[0]));
  EXPECT_LT(Place(view, g.tickButtons[0]), Place(view, g.tickButtons[1]));

  GraphRenameCustomTicks(second, "Quarters");
  EXPECT_EQ(ButtonText(g.tickButtons[1]), "Quarters");
  EXPECT_EQ(ButtonText(g.tickButtons[0]), "Custom Ticks #1");

  WindowRequestClose(CustomTicksWindowOf(first)->window);
  Settle();
  ASSERT_EQ(CustomTicksWindowOf(first), nullptr);
  PushButtonPress(g.tickButtons[0]);
  Settle();
  ASSERT_NE(CustomTicksWindowOf(first), nullptr);
  PushButtonPress(g.tickButtons[0]);  // open: raised, not made twice
  EXPECT_EQ(graph->openTicksWindows, 2u);

  // Built again, the panel lists the sets as the graph holds them.
  ViewSwitchPanel(view, ViewPanelZoom);
  ViewSwitchPanel(view, ViewPanelGeneral);
  ASSERT_EQ(view->general.tickCount, 2u);
  EXPECT_EQ(view->general.ticks[1], second);
  EXPECT_EQ(ButtonText(view->general.tickButtons[1]), "Quarters");
}

// Rows come before the relation rows; the box shows the active flag, is enabled while the set is valid and
// takes the new name; the box, Ctrl + Alt + digit and refused memory switch the set in every view.
TEST_F(TicksPanelsTest, ColourRowsSwitchTheSetsInEveryView) {
  Graph* graph = AppNewGraph();
  GraphNewRelation(graph);
  ViewWindow* view = NewView(graph);
  ViewWindow* other = NewView(graph);
  ASSERT_NE(other, nullptr);
  ViewSwitchPanel(view, ViewPanelColour);
  CustomTicks* good = NewTicks(graph, "x=k\t-1<=k<=1\r");
  CustomTicks* bad = NewTicks(graph, "x=k+x");
  ColourPanelState* s = ColourPanelStateOf(view);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->tickRowCount, 2u);
  ASSERT_EQ(s->rowCount, 1u);
  EXPECT_LT(Place(view, s->tickRows[1].row), Place(view, s->rows[0].row));
  EXPECT_LT(Place(view, s->tickRows[0].row), Place(view, s->tickRows[1].row));
  EXPECT_EQ(CheckBoxValue(s->tickRows[0].box), 1);
  EXPECT_TRUE(s->tickRows[0].box->flags & ControlEnabled);
  EXPECT_EQ(CheckBoxValue(s->tickRows[1].box), 0);
  EXPECT_FALSE(s->tickRows[1].box->flags & ControlEnabled);
  GraphRenameCustomTicks(bad, "Broken");
  EXPECT_EQ(BoxText(s->tickRows[1].box), "Broken");
  CustomTicksSetValidAll(bad, true);
  EXPECT_TRUE(s->tickRows[1].box->flags & ControlEnabled);
  CustomTicksSetValidAll(bad, false);
  EXPECT_FALSE(s->tickRows[1].box->flags & ControlEnabled);

  CheckBoxSetValue(s->tickRows[0].box, 0, true);
  EXPECT_FALSE(good->active);
  EXPECT_FALSE(Shows(view, good) || Shows(other, good));
  struct Case {
    uint8_t key;
    bool goodActive;  // afterwards
  };
  const Case cases[] = {
      {'1', true}, {'1', false}, {'2', false},  // the invalid set stays off
      {'3', false}, {'0', false},              // no third or tenth set
      {'1', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PaneKey(view, c.key, KeyModCtrl | KeyModAlt);
    EXPECT_EQ(good->active != 0, c.goodActive);
    EXPECT_EQ(Shows(other, good), c.goodActive);
    EXPECT_EQ(CheckBoxValue(s->tickRows[0].box), c.goodActive ? 1 : 0);
    EXPECT_FALSE(bad->active);
  }
  EXPECT_EQ(graph->relations.count, 1u);

  CheckBoxSetValue(s->tickRows[0].box, 0, true);
  MemSetCheckAlertHook(NoAlert, nullptr);
  HostMemAvailableSetFake(1024);  // too little for the tick pictures of two views
  CheckBoxSetValue(s->tickRows[0].box, 1, true);
  EXPECT_FALSE(good->active);
  EXPECT_EQ(CheckBoxValue(s->tickRows[0].box), 0);
}

// The row's picker restyles the set; switching the view to black and white with the panel shown makes every
// set black (the pickers then offer black and white only); switching back leaves them black.
TEST_F(TicksPanelsTest, BlackAndWhiteMakesEveryTickSetBlack) {
  Graph* graph = AppNewGraph();
  ViewWindow* view = NewView(graph);
  ASSERT_NE(view, nullptr);
  ViewApplyColorMode(view, 1);
  CustomTicks* first = NewTicks(graph, "x=k\t-1<=k<=1\r");
  CustomTicks* second = NewTicks(graph, "y=k");
  ViewSwitchPanel(view, ViewPanelColour);
  ColourPanelState* s = ColourPanelStateOf(view);
  ASSERT_EQ(s->tickRowCount, 2u);
  ColorStyle red{};
  red.color = StandardColors[4];
  auto* picker = static_cast<ColorPickerData*>(s->tickRows[0].picker->classData);
  ASSERT_NE(picker->onChange, nullptr);
  picker->onChange(s->tickRows[0].picker, red);
  EXPECT_EQ(first->style.color.red, 0xFFFF);
  EXPECT_FALSE(picker->monoOnly);
  TickSettingsChange green{};
  green.flags = TickChangeStyle;
  green.style.color = StandardColors[2];
  CustomTicksApplyChange(second, &green);
  ColorStyle shown{};
  ColorPickerGetStyle(s->tickRows[1].picker, &shown);  // a change from the set's window reaches the row
  EXPECT_EQ(shown.color.green, 0xFFFF);
  EXPECT_EQ(shown.color.red, 0);

  ViewSwitchPanel(view, ViewPanelGeneral);
  ViewApplyColorMode(view, 0);  // the Colour panel is not shown: the sets keep their colours
  EXPECT_FALSE(Black(first->style.color));
  ViewApplyColorMode(view, 1);

  ViewSwitchPanel(view, ViewPanelColour);
  s = ColourPanelStateOf(view);
  ViewApplyColorMode(view, 0);
  EXPECT_TRUE(Black(first->style.color));
  EXPECT_TRUE(Black(second->style.color));
  picker = static_cast<ColorPickerData*>(s->tickRows[1].picker->classData);
  EXPECT_TRUE(picker->monoOnly);
  EXPECT_TRUE(Black(picker->style.color));
  ViewApplyColorMode(view, 1);
  EXPECT_TRUE(Black(first->style.color));
  EXPECT_FALSE(picker->monoOnly);
}
