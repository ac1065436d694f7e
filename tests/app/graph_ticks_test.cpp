// Custom tick sets in the graph document: New Custom Ticks, their names, menu items and windows, activation over
// the graph's views (and views made later), the memory test, and closing a graph that holds them.
#include <string>
#include <vector>

#include "graph_fixture.h"
#include "graphing/view/custom_ticks.h"
#include "graphing/view/custom_ticks_window.h"
#include "graphing/view/tick_instance.h"
#include "host/kernel/memory_figures.h"
#include "platform/memory/memory_status.h"

namespace {

class GraphTicksTest : public GraphTest {
 protected:
  static CustomTicks* TicksOf(Graph* graph, uint32_t i) { return static_cast<CustomTicks*>(graph->customTicks.items[i]); }

  // A new set whose first box is typed and left with Return, which activates it when the formula is valid.
  static CustomTicks* NewTicks(Graph* graph, const char* keys) {
    CustomTicksWindow* win = GraphNewCustomTicks(graph);
    EXPECT_NE(win, nullptr);
    if (!win) return nullptr;
    EqListFeedKeys(win->pane, keys);
    Settle();
    return win->ticks;
  }

  static bool Shows(ViewWindow* view, CustomTicks* ticks) {
    return TickInstanceOf(view->customTicks, ticks) != nullptr;
  }
};

}  // namespace

TEST_F(GraphTicksTest, NewCustomTicksNamesTheSetsAndKeepsTheirMenuSection) {
  // R new relation, V new view, T new tick set, D delete the first view.
  struct Case {
    const char* steps;
    std::vector<std::string> items;  // after the four commands
  };
  const Case cases[] = {
      {"T", {"-", "Custom Ticks #1"}},
      {"TT", {"-", "Custom Ticks #1", "Custom Ticks #2"}},
      {"TR", {"-", "Relation #1", "-", "Custom Ticks #1"}},
      {"VTR", {"-", "Relation #1", "-", "View #1", "-", "Custom Ticks #1"}},
      {"TVRT", {"-", "Relation #1", "-", "View #1", "-", "Custom Ticks #1", "Custom Ticks #2"}},
      {"RTVD", {"-", "Relation #1", "-", "Custom Ticks #1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    Graph* graph = AppNewGraph();
    GraphHold(graph);  // no window may close it on the way
    for (const char* s = c.steps; *s; ++s) {
      switch (*s) {
        case 'R': GraphNewRelation(graph); break;
        case 'V': ASSERT_NE(NewView(graph), nullptr); break;
        case 'T': GraphNewCustomTicks(graph); break;
        case 'D': GraphDeleteView(static_cast<ViewWindow*>(graph->views.items[0])); break;
      }
    }
    GraphRelease(graph);
    Settle();
    std::vector<std::string> expected = {"New Relation", "New View", "New Custom Ticks", "New Page"};
    expected.insert(expected.end(), c.items.begin(), c.items.end());
    EXPECT_EQ(MenuTexts(graph->menu), expected);
    for (uint32_t i = 0; i < graph->customTicks.count; ++i) {
      CustomTicks* ticks = TicksOf(graph, i);
      const std::string name = "Custom Ticks #" + std::to_string(i + 1);
      EXPECT_EQ(ticks->name, name);
      ASSERT_NE(CustomTicksWindowOf(ticks), nullptr);
      EXPECT_EQ(Title(CustomTicksWindowOf(ticks)->window), std::string(graph->name) + ":" + name);
    }
    EXPECT_EQ(graph->openTicksWindows, graph->customTicks.count);
    AppCloseGraph(graph);
  }
}

TEST_F(GraphTicksTest, NewCustomTicksIsOfferedWhileNoPictureOnlyViewShowsTheGraph) {
  Graph* graph = AppNewGraph();
  AppSetCurrentGraph(graph);
  EXPECT_TRUE(MenuItemIsEnabled(graph->newTicksItem));
  MenuItemRun(graph->newTicksItem);
  Settle();
  ASSERT_EQ(graph->customTicks.count, 1u);
  ViewWindow* picture = NewPictureView(graph);
  AppSetCurrentGraph(graph);
  EXPECT_FALSE(MenuItemIsEnabled(graph->newTicksItem));
  GraphDeleteView(picture);
  AppSetCurrentGraph(graph);
  EXPECT_TRUE(MenuItemIsEnabled(graph->newTicksItem));
}

// Closing a set's window keeps the set (its item reopens the window with the boxes as they were); renaming the
// set or the graph retitles the window; the last window closed closes the graph; the counter is never reset.
TEST_F(GraphTicksTest, TickWindowsCloseReopenRetitleAndCloseTheGraphWhenLast) {
  Graph* graph = AppNewGraph();
  CustomTicks* first = NewTicks(graph, "x=k");
  CustomTicks* second = NewTicks(graph, "y=2k");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(graph->openTicksWindows, 2);
  // The second window is placed below the first.
  WindowRecord* w1 = CustomTicksWindowOf(first)->window;
  WindowRecord* w2 = CustomTicksWindowOf(second)->window;
  EXPECT_EQ(w2->geometry.contentX, w1->geometry.contentX);
  EXPECT_GT(w2->geometry.contentY, w1->geometry.contentY + w1->geometry.contentHeight);

  WindowRequestClose(w1);
  Settle();
  EXPECT_EQ(CustomTicksWindowOf(first), nullptr);
  EXPECT_EQ(graph->openTicksWindows, 1);
  EXPECT_EQ(AppOpenGraphCount(), 1);
  EXPECT_EQ(graph->customTicks.count, 2u);
  MenuItemRun(FindItem(graph->menu, "Custom Ticks #1"));
  Settle();
  ASSERT_NE(CustomTicksWindowOf(first), nullptr);
  EXPECT_EQ(graph->openTicksWindows, 2);
  char* keys = EqListKeyText(CustomTicksWindowOf(first)->pane);
  EXPECT_NE(std::string(keys).find("x=k"), std::string::npos) << keys;
  StrFree(keys);

  GraphRenameCustomTicks(first, "Halves");
  GraphRename(graph, "Scales");
  EXPECT_EQ(Title(CustomTicksWindowOf(first)->window), "Scales:Halves");
  EXPECT_EQ(Title(CustomTicksWindowOf(second)->window), "Scales:Custom Ticks #2");
  EXPECT_EQ(CountItems(graph->menu, "Halves"), 1);
  EXPECT_EQ(CountItems(graph->menu, "Custom Ticks #1"), 0);
  GraphNewCustomTicks(graph);
  EXPECT_STREQ(TicksOf(graph, 2)->name, "Custom Ticks #3");

  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(AppOpenGraphCount(), 1);
    WindowRequestClose(CustomTicksWindowOf(TicksOf(graph, i))->window);
    Settle();
  }
  EXPECT_EQ(AppOpenGraphCount(), 0);
}

// Activation reaches every view, and views made later; it is refused for a set without a formula and when the
// views' tick pictures do not fit, with the memory alert for entry 458.
TEST_F(GraphTicksTest, ActivationReachesEveryViewAndIsRefusedWhenShort) {
  Graph* graph = AppNewGraph();
  ViewWindow* a = NewView(graph);
  ASSERT_NE(a, nullptr);
  CustomTicks* ticks = NewTicks(graph, "x=k\t-1<=k<=1\r");
  ASSERT_NE(ticks, nullptr);
  EXPECT_TRUE(ticks->valid);
  EXPECT_TRUE(ticks->active);
  EXPECT_TRUE(Shows(a, ticks));
  ViewWindow* b = NewView(graph);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(Shows(b, ticks));
  TickList list{};
  TickInstanceCollect(TickInstanceOf(b->customTicks, ticks), 64, 64, 1.0, &list);
  EXPECT_EQ(list.count, 3);  // x = -1, 0, 1
  TickListFree(&list);

  TickSettingsChange change{};
  change.flags = TickChangeLines;
  change.lines = TickLinesDashed;
  CustomTicksApplyChange(ticks, &change);
  EXPECT_EQ(ticks->lines, TickLinesDashed);
  EXPECT_EQ(PopupMenuCurrent(CustomTicksWindowOf(ticks)->lines), TickLinesDashed);

  CustomTicksDeactivate(ticks);
  EXPECT_FALSE(ticks->active);
  EXPECT_FALSE(Shows(a, ticks));
  EXPECT_FALSE(Shows(b, ticks));

  struct Log {
    int calls = 0;
    int16_t index = 0;
    static void Hook(void* data, int16_t index) {
      auto* log = static_cast<Log*>(data);
      ++log->calls;
      log->index = index;
    }
  } log;
  MemSetCheckAlertHook(Log::Hook, &log);
  HostMemAvailableSetFake(1024);  // two 64 x 64 views need 4 x 512 bytes
  EXPECT_FALSE(CustomTicksActivate(ticks, 0));
  HostMemAvailableUseReal();
  EXPECT_EQ(log.calls, 1);
  EXPECT_EQ(log.index, 458);
  EXPECT_FALSE(ticks->active);
  EXPECT_FALSE(Shows(a, ticks));

  CustomTicks* invalid = NewTicks(graph, "x=k+x");  // its own variable on the right
  EXPECT_FALSE(invalid->valid);
  EXPECT_FALSE(CustomTicksActivate(invalid, 0));
  EXPECT_FALSE(invalid->active);
  MemSetCheckAlertHook(nullptr, nullptr);
  EXPECT_EQ(log.calls, 1);  // refused without asking for memory
  EXPECT_TRUE(CustomTicksActivate(ticks, 0));
  EXPECT_TRUE(Shows(a, ticks) && Shows(b, ticks));
}

// A state delay code polls until a view of the graph reaches its state; the graph with its views, active sets,
// open windows and a pending delay goes without a leak or a late timer (the sanitizers watch).
TEST_F(GraphTicksTest, CloseGraphTakesEveryTickSetAndItsTimer) {
  Graph* graph = AppNewGraph();
  RelationWindow* relation = GraphNewRelation(graph);
  Type(relation, "x^2+y^2=1");
  ViewWindow* view = NewView(graph);
  ASSERT_NE(view, nullptr);
  CustomTicks* shown = NewTicks(graph, "y=k/2\t-2<=k<=2\r");
  ASSERT_TRUE(shown->active);
  CustomTicks* waiting = NewTicks(graph, "x=k");
  ASSERT_TRUE(waiting->valid);
  WindowRequestClose(CustomTicksWindowOf(waiting)->window);
  Settle();
  EXPECT_FALSE(GraphTickStateReached(graph, 7));  // nothing graphed yet: not finished
  EXPECT_TRUE(GraphTickStateReached(graph, 0));
  CustomTicksSetDelay(waiting, 7);  // when finished
  Advance(1001);
  EXPECT_FALSE(waiting->active);
  EXPECT_EQ(waiting->delayCode, 7);
  AppSetCurrentGraph(graph);
  MenuItemRun(FindItem(FileMenu(), "Close Graph"));
  Settle();
  EXPECT_EQ(AppOpenGraphCount(), 0);
  Advance(5000);  // the cancelled poll must not fire
}
