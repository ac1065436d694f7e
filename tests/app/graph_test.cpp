/*
 * Drives graphs, relations, views and their windows through the same menu items, keys and close
 * requests a user would use, then checks the menus, window titles, events and tasks that result.
 * Windows do part of their work through the event pump, so Settle runs between an action and
 * checks that depend on it. Names, counters and menu items belong to one graph, which is why many
 * tests compare exact texts such as "Graph #1:View #1". Tests that swap in fake memory or install
 * a hook put the real ones back before they end, and stack objects registered as listener data are
 * unregistered while still alive.
 */
#include <string>
#include <utility>
#include <vector>

#include "graph_fixture.h"
#include "graphing/graph_task.h"
#include "graphing/pass_kind.h"
#include "platform/graphics/pixel_buffer.h"
#include "controls/check_box.h"
#include "controls/color_chooser.h"
#include "controls/window_helpers.h"
#include "host/kernel/memory_figures.h"
#include "platform/memory/memory_status.h"
#include "platform/windows/window_show.h"

namespace {

// The menu texts are compared as a whole list, so the order here matters as much as the wording.
const std::vector<std::string> kCommands = {"New Relation", "New View", "New Custom Ticks", "New Page"};

// Puts the commands in front of the given entries: {"-", "Relation #1"} gives six texts, the four
// commands, a separator and the relation.
std::vector<std::string> WithCommands(std::vector<std::string> rest) {
  std::vector<std::string> all = kCommands;
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

// Keeps event codes in arrival order, so a test can check both how often an event came and which
// came last. The graph holds only a raw pointer to the log, so the listener must be removed before
// the log goes out of scope.
struct EventLog {
  std::vector<int32_t> events;
  static void Listen(Graph*, int32_t event, ViewWindow*, WindowRecord*, void* data) {
    static_cast<EventLog*>(data)->events.push_back(event);
  }
  int Count(int32_t event) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (int32_t e : events) n += e == event;
    return n;
  }
};

// A task is finished once its level has dropped to PassLevelAborted or below, so an aborted task
// counts as done too. A view without relations is done at once.
bool AllDone(ViewWindow* view) {
  for (uint32_t i = 0; i < view->relationCount; ++i)
    if (view->relations[i]->task->level > PassLevelAborted) return false;
  return true;
}

// The layer's pixel at (col, row), rows counted from the top: true where the relation may hold.
bool Kept(const GraphTask* task, int32_t col, int32_t row) {
  // The whole layer is copied into a one-bit buffer for each call, which is simple but slow; it is
  // fine for one row of pixels.
  const int32_t w = task->layer->canvas->width, h = task->layer->canvas->height;
  PixelBuffer* rows = PixBuf1New(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  PixBuf1ReadAll(rows, task->layer->bitmap);
  // Rows are stored bottom up, so with h = 64 the top row 0 is found at stored row 63. The stride
  // counts 4-byte units, hence the factor of 4.
  const uint8_t* bits = rows->data + static_cast<size_t>(h - 1 - row) * rows->stride * 4;
  // The leftmost pixel is the highest bit of its byte: column 10 is byte 1, mask 0x80 >> 2 = 0x20.
  // A clear bit means the pixel is kept, a set bit that it has been ruled out.
  const bool kept = (bits[col >> 3] & (0x80 >> (col & 7))) == 0;
  PixBuf1Free(rows);
  return kept;
}

}  // namespace

// Reaches the limit by two routes, menu commands and typed keys, and expects the same seven
// relations and a single alert from both.
TEST_F(GraphTest, RelationsAreNamedOneToSevenAndTheEighthIsRefused) {
  const char* kLimit = "Sorry, this version of Curvix has a limit of seven relations per graph.";
  for (const bool byKeys : {false, true}) {
    SCOPED_TRACE(byKeys ? "Ctrl+Return" : "New Relation");
    Graph* graph = AppNewGraph();
    RelationWindow* win = GraphNewRelation(graph);
    ASSERT_NE(win, nullptr);
    const char* rest = nullptr;
    std::string keys;
    if (byKeys) {
      // Each Ctrl+Return opens the next relation and the keys after it land there; the eighth is refused and
      // the keys after it come back.
      for (int i = 1; i <= 7; ++i) keys += "y=" + std::to_string(i) + "\x8d";
      // The string is now "y=1", Ctrl+Return and so on up to "y=7", Ctrl+Return, "z". The seventh
      // Ctrl+Return asks for the eighth relation, so "z" has no window to go to.
      keys += "z";
      rest = RelationWindowFeedKeys(win, keys.c_str());
    } else {
      // One relation is open already, so these seven runs ask for relations two to eight and only
      // the last is refused.
      for (int i = 2; i <= 8; ++i) MenuItemRun(graph->newRelationItem);
    }
    Settle();
    ASSERT_EQ(graph->relations.count, 7u);
    EXPECT_EQ(graph->relationWindows.count, 7u);
    for (uint32_t i = 0; i < 7; ++i) {
      const std::string name = "Relation #" + std::to_string(i + 1);
      auto* relation = static_cast<Relation*>(graph->relations.items[i]);
      EXPECT_EQ(relation->name, name);
      EXPECT_EQ(RelationIndex(relation), static_cast<int32_t>(i));
      EXPECT_EQ(Title(GraphRelationWindowOf(graph, relation)->window), graph->name + (":" + name));
      EXPECT_EQ(CountItems(graph->menu, name), 1);
    }
    std::vector<std::string> alerts = AlertTexts();
    // Exactly one alert shows that the refusal is reported once, and that none of the first seven
    // requests raised it.
    EXPECT_EQ(std::count(alerts.begin(), alerts.end(), kLimit), 1);
    if (byKeys) {
      // The returned pointer marks the first key that was not consumed.
      EXPECT_STREQ(rest, "z");
      // The seventh window got its keys; it was parsed and switched on by its own Return.
      auto* seventh = static_cast<Relation*>(graph->relations.items[6]);
      EXPECT_TRUE(seventh->parsed && seventh->on);
    }
    // Alerts left open would be counted again in the second pass.
    CloseAlerts();
    AppCloseGraph(graph);
  }
}

// Plays short scripts of additions and deletions, then compares the whole menu, so a stray
// separator or an item in the wrong section fails as well as a missing one.
TEST_F(GraphTest, GraphMenuKeepsItsSectionsOverInsertionSequences) {
  // R new relation, V new view, P new picture view, D delete the first view.
  struct Case {
    const char* steps;
    std::vector<std::string> expected;
  };
  // In "VVRD" the deletion takes View #1 and leaves View #2 under its old name. In "RVDV" the list
  // was empty before the second V, so the name starts again at View #1. In "VPDDR" no view is
  // left, and the view section goes together with its separator.
  const std::vector<Case> cases = {
      {"", WithCommands({})},
      {"R", WithCommands({"-", "Relation #1"})},
      {"VR", WithCommands({"-", "Relation #1", "-", "View #1"})},
      {"RVRV", WithCommands({"-", "Relation #1", "Relation #2", "-", "View #1", "View #2"})},
      {"VVRD", WithCommands({"-", "Relation #1", "-", "View #2"})},
      {"RVDV", WithCommands({"-", "Relation #1", "-", "View #1"})},
      {"VPDDR", WithCommands({"-", "Relation #1"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    Graph* graph = AppNewGraph();
    for (const char* s = c.steps; *s; ++s) {
      switch (*s) {
        case 'R': GraphNewRelation(graph); break;
        case 'V': ASSERT_NE(NewView(graph), nullptr); break;
        case 'P': NewPictureView(graph); break;
        // Takes the oldest view in the list, so a script may use D only while a view exists.
        case 'D': GraphDeleteView(static_cast<ViewWindow*>(graph->views.items[0])); break;
      }
    }
    Settle();
    EXPECT_EQ(MenuTexts(graph->menu), c.expected);
    AppCloseGraph(graph);
  }
}

// Follows the enabled state of the commands as the graph gains a relation and then gains and loses
// a picture view. The graph is made current again after each change, before the items are checked.
TEST_F(GraphTest, MenuCommandsFollowRelationsAndPictureViews) {
  Graph* graph = AppNewGraph();
  AppSetCurrentGraph(graph);
  ASSERT_NE(MenuBarFindMenu(MenuBarCurrent(), "Graph"), nullptr);
  EXPECT_TRUE(MenuItemIsEnabled(graph->newRelationItem));
  EXPECT_FALSE(MenuItemIsEnabled(graph->newViewItem));  // nothing to view yet
  EXPECT_TRUE(MenuItemIsEnabled(graph->newTicksItem));
  EXPECT_TRUE(MenuItemIsEnabled(graph->newPageItem));  // a page needs no relation
  GraphNewRelation(graph);
  AppSetCurrentGraph(graph);
  EXPECT_TRUE(MenuItemIsEnabled(graph->newViewItem));
  ViewWindow* picture = NewPictureView(graph);
  AppSetCurrentGraph(graph);
  // A picture view blocks new relations for as long as it exists; deleting it below enables the
  // command again.
  EXPECT_FALSE(MenuItemIsEnabled(graph->newRelationItem));
  GraphDeleteView(picture);
  AppSetCurrentGraph(graph);
  EXPECT_TRUE(MenuItemIsEnabled(graph->newRelationItem));
  // With no current graph the Graph menu leaves the menu bar altogether.
  AppSetCurrentGraph(nullptr);
  EXPECT_EQ(MenuBarFindMenu(MenuBarCurrent(), "Graph"), nullptr);
}

// The two picture-only events mark the count leaving zero and returning to it, not each picture
// view. Adding two views takes it 0, 1, 2 with one event, and deleting them takes it 2, 1, 0 with
// one event.
TEST_F(GraphTest, PictureOnlyCountSendsSevenAndSixOnceEach) {
  Graph* graph = AppNewGraph();
  RelationWindow* win = GraphNewRelation(graph);
  Type(win, "y=x");
  EventLog log;
  GraphAddListener(graph, EventLog::Listen, &log);
  ViewWindow* first = NewPictureView(graph);
  ViewWindow* second = NewPictureView(graph);
  ViewWindow* normal = NewView(graph);
  Settle();
  EXPECT_EQ(log.Count(GraphEventViewAdded), 3);
  EXPECT_EQ(log.Count(GraphEventFirstPictureOnlyView), 1);
  EXPECT_EQ(graph->pictureOnlyViews, 2);
  // While a picture-only view shows the graph, its relations cannot be switched.
  EXPECT_FALSE(win->activeBox->flags & ControlEnabled);
  // Removing the normal view first must not touch the picture-only count, and removing the first
  // picture view leaves it at 1, so no closing event is due yet.
  GraphDeleteView(normal);
  GraphDeleteView(first);
  EXPECT_EQ(log.Count(GraphEventNoPictureOnlyView), 0);
  GraphDeleteView(second);
  EXPECT_EQ(log.Count(GraphEventViewRemoving), 3);
  EXPECT_EQ(log.Count(GraphEventViewRemoved), 3);
  EXPECT_EQ(log.Count(GraphEventNoPictureOnlyView), 1);
  EXPECT_EQ(log.Count(GraphEventFirstPictureOnlyView), 1);
  // The closing event comes after the view's own removal events, so a listener that gets it sees
  // the removal already reported.
  EXPECT_EQ(log.events.back(), GraphEventNoPictureOnlyView);
  EXPECT_TRUE(win->activeBox->flags & ControlEnabled);
  // The log lives on this stack frame, so it has to be unregistered before the test returns.
  GraphRemoveListener(graph, EventLog::Listen, &log);
}

TEST_F(GraphTest, ViewNamesCountAgainFromOneWhenTheLastViewGoes) {
  Graph* graph = AppNewGraph();
  GraphNewRelation(graph);
  ViewWindow* a = NewView(graph);
  ViewWindow* b = NewView(graph);
  EXPECT_EQ(Title(a->window), "Graph #1:View #1");
  EXPECT_EQ(Title(b->window), "Graph #1:View #2");
  GraphDeleteView(a);
  EXPECT_EQ(Title(NewView(graph)->window), "Graph #1:View #3");  // views remain: the counter goes on
  while (graph->views.count) GraphDeleteView(static_cast<ViewWindow*>(graph->views.items[0]));
  // The loop above emptied the list, which resets the counter, so this view is #1 again although
  // three were made before it.
  ViewWindow* again = NewView(graph);
  EXPECT_EQ(Title(again->window), "Graph #1:View #1");
  EXPECT_EQ(CountItems(graph->menu, "View #1"), 1);
  ViewRename(again, "Close up");
  EXPECT_EQ(Title(again->window), "Graph #1:Close up");
  EXPECT_EQ(CountItems(graph->menu, "Close up"), 1);
  EXPECT_EQ(CountItems(graph->menu, "View #1"), 0);
}

// A window title is the graph name, a colon and the member's name, so renaming the graph changes
// the titles of both windows, while renaming the relation changes its own window and menu item.
TEST_F(GraphTest, RenamingTheGraphAndARelationRetitlesTheirWindowsAndItems) {
  Graph* graph = AppNewGraph();
  RelationWindow* win = GraphNewRelation(graph);
  ViewWindow* view = NewView(graph);
  auto* relation = static_cast<Relation*>(graph->relations.items[0]);
  GraphRename(graph, "Orbits");
  EXPECT_EQ(Title(win->window), "Orbits:Relation #1");
  EXPECT_EQ(Title(view->window), "Orbits:View #1");
  EXPECT_STREQ(graph->fileItem->text, "Orbits");
  GraphRenameRelation(graph, relation, "Circle");
  EXPECT_EQ(Title(win->window), "Orbits:Circle");
  EXPECT_EQ(CountItems(graph->menu, "Circle"), 1);
  EXPECT_EQ(CountItems(graph->menu, "Relation #1"), 0);
}

// Follows one relation from typed text through Return and the Create View dialog to finished
// pixels, then checks that a second Return reuses the view.
TEST_F(GraphTest, ReturnInANewGraphOpensCreateViewAndTheRelationIsGraphed) {
  Graph* graph = AppNewGraph();
  RelationWindow* win = GraphNewRelation(graph);
  Type(win, "x^2+y^2=1");
  Key(win, KeyCodeReturn);
  Settle();
  auto* relation = static_cast<Relation*>(graph->relations.items[0]);
  EXPECT_TRUE(relation->parsed && relation->on);
  ASSERT_NE(OpenCreateView(), nullptr);
  EXPECT_EQ(OpenCreateView()->geometry.kind, 1);  // x and y: Cartesian
  ViewWindow* view = CreateViewFromDialog();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->relationCount, 1u);
  EXPECT_TRUE(view->active);
  GraphTask* task = view->relations[0]->task;
  // The limit on pumps turns graphing that never finishes into a failed assertion on the next line
  // instead of a hang.
  for (int i = 0; i < 40000 && !AllDone(view); ++i) EventPumpOnceAny();
  ASSERT_TRUE(AllDone(view));
  const int32_t w = task->layer->canvas->width, h = task->layer->canvas->height;
  // The default region is -10 to 10 each way: the centre lies inside the unit circle, off the curve; the
  // curve crosses the row through the centre at x = 1.
  EXPECT_FALSE(Kept(task, w / 2, h / 2));
  bool crossed = false;
  // Only the right half of the centre row is scanned. With the range -10 to 10 and a width of 64,
  // x = 1 falls at about column 35, a little right of the centre at 32.
  for (int32_t col = w / 2; col < w; ++col) crossed = crossed || Kept(task, col, h / 2);
  EXPECT_TRUE(crossed);
  // A second Return brings the view forward instead of another dialog.
  WindowSelect(win->window);
  Settle();
  Type(win, "\t");  // back into the box: Return outside every box does nothing
  Key(win, KeyCodeReturn);
  Settle();
  EXPECT_EQ(OpenCreateView(), nullptr);
  // The view's window must be in front, since the second Return was typed in the relation window.
  EXPECT_EQ(Title(WindowFrontmost(nullptr)), Title(view->window));
  EXPECT_EQ(graph->views.count, 1u);
}

// Return is pressed in a window whose own line is complete, yet the alert names the other one: the
// lines of all the graph's relation windows are checked before the dialog may open.
TEST_F(GraphTest, ReturnStopsAtTheFirstRelationWindowWithAnIncompleteLine) {
  Graph* graph = AppNewGraph();
  RelationWindow* first = GraphNewRelation(graph);
  Type(first, "y=x");
  RelationWindow* second = GraphNewRelation(graph);
  Type(second, "y=");
  Key(first, KeyCodeReturn);
  Settle();
  EXPECT_EQ(OpenCreateView(), nullptr);
  std::vector<std::string> alerts = AlertTexts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("Relation #2"), std::string::npos);
  CloseAlerts();
}

TEST_F(GraphTest, ClosingARelationWindowWithCompleteLinesParsesItFirst) {
  Graph* graph = AppNewGraph();
  ViewWindow* view = NewView(graph);  // keeps the graph open
  RelationWindow* win = GraphNewRelation(graph);
  auto* relation = static_cast<Relation*>(graph->relations.items[0]);
  // The tab moves on to a second line, so the relation has two: y=x and x>0.
  Type(win, "y=x\tx>0");
  EXPECT_FALSE(relation->parsed);
  EXPECT_TRUE(GraphRelationGraphable(graph, relation));
  WindowRequestClose(win->window);
  Settle();
  EXPECT_EQ(AppOpenGraphCount(), 1);
  EXPECT_EQ(GraphRelationWindowOf(graph, relation), nullptr);
  // Closing parses the relation and gives the view a task for it, but does not switch it on.
  EXPECT_TRUE(relation->parsed);
  EXPECT_FALSE(relation->on);
  EXPECT_NE(ViewTaskForRelation(view, relation), nullptr);
  // The typed keys are kept on the relation while it has no window; reopening takes them back and
  // clears the pointer.
  ASSERT_NE(relation->savedKeys, nullptr);
  // The relation's menu item opens the window again with its lines.
  MenuItemRun(relation->menuItem);
  Settle();
  RelationWindow* again = GraphRelationWindowOf(graph, relation);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(relation->savedKeys, nullptr);
  char* text = RelationWindowKeyText(again);
  EXPECT_NE(std::string(text).find("y=x"), std::string::npos);
  EXPECT_NE(std::string(text).find("x>0"), std::string::npos);
  // The caller owns the text returned by RelationWindowKeyText and has to free it.
  StrFree(text);
  // Editing the parsed relation drops the compiled form from the views.
  Type(again, "\t1");
  EXPECT_FALSE(relation->parsed);
  EXPECT_EQ(ViewTaskForRelation(view, relation), nullptr);
}

TEST_F(GraphTest, ClosingTheLastWindowClosesTheGraph) {
  struct Case {
    const char* name;
    bool withView;
  };
  for (const Case& c : {Case{"a relation window alone", false}, Case{"a relation window and a view", true}}) {
    SCOPED_TRACE(c.name);
    Graph* graph = AppNewGraph();
    RelationWindow* win = GraphNewRelation(graph);
    ViewWindow* view = c.withView ? NewView(graph) : nullptr;
    Settle();
    WindowRequestClose(win->window);
    Settle();
    // While a view is still open the graph outlives its relation window, and goes only with this
    // second close.
    if (view) {
      EXPECT_EQ(AppOpenGraphCount(), 1);
      WindowRequestClose(view->window);
      Settle();
    }
    EXPECT_EQ(AppOpenGraphCount(), 0);
    EXPECT_EQ(CountItems(FileMenu(), "Graph #1"), 0);
  }
}

// Closes one of two graphs while it has two views, two relation windows and graphing in progress,
// and checks that the other graph keeps its window, menu and file item.
TEST_F(GraphTest, CloseGraphTakesDownEveryWindowAndItsFileItemOnce) {
  // Taken before any graph exists, so the later counts can tell the one separator shared by the
  // graph items from the menu's own.
  const int separators = CountItems(FileMenu(), "-");  // the File menu's own
  Graph* first = AppNewGraph();
  Graph* second = AppNewGraph();
  GraphNewRelation(second);
  RelationWindow* a = GraphNewRelation(first);
  Type(a, "x^2+y^2=1");
  Key(a, KeyCodeReturn);
  CreateViewFromDialog();
  NewView(first);
  RelationWindow* b = GraphNewRelation(first);
  Type(b, "y=x");
  Settle();
  ASSERT_EQ(first->views.count, 2u);
  ASSERT_EQ(first->relationWindows.count, 2u);
  for (int i = 0; i < 50; ++i) EventPumpOnceAny();  // graphing under way
  EXPECT_EQ(CountItems(FileMenu(), "Graph #1"), 1);
  EXPECT_EQ(CountItems(FileMenu(), "-"), separators + 1);  // the graph items' separator
  AppSetCurrentGraph(first);
  MenuItemRun(FindItem(FileMenu(), "Close Graph"));
  Settle();
  EXPECT_EQ(AppOpenGraphCount(), 1);
  EXPECT_EQ(AppCurrentGraph(), second);  // its relation window is the one left in front
  EXPECT_EQ(MenuBarFindMenu(MenuBarCurrent(), "Graph"), second->menu);
  EXPECT_EQ(CountItems(FileMenu(), "Graph #1"), 0);
  EXPECT_EQ(CountItems(FileMenu(), "Graph #2"), 1);
  EXPECT_EQ(CountItems(FileMenu(), "-"), separators + 1);
  for (CursorListNode* n = WindowList()->first; n; n = n->next) {
    auto* w = static_cast<WindowRecord*>(n->data);
    // A closing window may still be in the list for a while, so it is skipped.
    if (w->flags & WindowFlagClosing) continue;
    // rfind with position 0 tests for a prefix only: a result of 0 would mean a window of the
    // closed graph is still there.
    EXPECT_NE(Title(w).rfind("Graph #1:", 0), 0u) << Title(w);
  }
  AppCloseGraph(second);
  EXPECT_EQ(CountItems(FileMenu(), "-"), separators);
}

TEST_F(GraphTest, AGraphBeingFreedOrHeldIsNotClosedAgain) {
  // A listener that closes the graph when its views go, as a window's Closing handler would while the graph
  // takes its windows down: the graph is freed once.
  struct Closer {
    static void Listen(Graph* graph, int32_t event, ViewWindow*, WindowRecord*, void*) {
      // Runs inside AppCloseGraph, so the call arrives while the graph is already being taken down
      // and must have no effect.
      if (event == GraphEventViewRemoved) GraphCloseIfUnused(graph);
    }
  };
  Graph* graph = AppNewGraph();
  NewView(graph);
  NewView(graph);
  GraphAddListener(graph, Closer::Listen, nullptr);
  AppCloseGraph(graph);
  EXPECT_EQ(AppOpenGraphCount(), 0);

  // The document reader holds the graph it builds: its windows may come and go meanwhile.
  Graph* built = AppNewGraph();
  GraphHold(built);
  RelationWindow* win = GraphNewRelation(built);
  WindowRequestClose(win->window);
  Settle();
  EXPECT_EQ(AppOpenGraphCount(), 1);
  // Releasing only ends the hold. The graph stays open without windows, so it can still be read
  // here, until GraphCloseIfUnused closes it.
  GraphRelease(built);
  EXPECT_FALSE(GraphIsHeld(built));
  GraphCloseIfUnused(built);
  EXPECT_EQ(AppOpenGraphCount(), 0);
}

TEST_F(GraphTest, ListenersAreCalledNewestFirstAndOnlyWhileAdded) {
  Graph* graph = AppNewGraph();
  GraphNewRelation(graph);
  std::vector<std::pair<int, int32_t>> calls;
  // The tag tells the two registrations apart, since both use the same function and differ only in
  // their data pointer.
  struct Tagged {
    std::vector<std::pair<int, int32_t>>* calls;
    int tag;
    static void Listen(Graph*, int32_t event, ViewWindow*, WindowRecord*, void* data) {
      auto* t = static_cast<Tagged*>(data);
      t->calls->push_back({t->tag, event});
    }
  };
  Tagged one{&calls, 1}, two{&calls, 2};
  GraphAddListener(graph, Tagged::Listen, &one);
  GraphAddListener(graph, Tagged::Listen, &two);
  ViewWindow* view = NewView(graph);
  ViewRename(view, "Wide");
  GraphRemoveListener(graph, Tagged::Listen, &two);
  ViewNotifyGraph(view, GraphEventViewPictureChanged);
  GraphRemoveListener(graph, Tagged::Listen, &one);
  // Both listeners are gone by now, so the removal events of this deletion must not show up in the
  // list.
  GraphDeleteView(view);
  // Tag 2 was added last and so comes first for each event. After it is removed, the picture
  // change reaches tag 1 alone.
  const std::vector<std::pair<int, int32_t>> expected = {
      {2, GraphEventViewAdded}, {1, GraphEventViewAdded}, {2, GraphEventViewRenamed},
      {1, GraphEventViewRenamed}, {1, GraphEventViewPictureChanged}};
  EXPECT_EQ(calls, expected);
}

// The first window sits 5 pixels in from the content area's corner; the second keeps the same left
// edge and starts 5 pixels below the first one's frame.
TEST_F(GraphTest, NewRelationWindowsArePlacedBelowTheRightmostOne) {
  Graph* graph = AppNewGraph();
  RelationWindow* first = GraphNewRelation(graph);
  RelationWindow* second = GraphNewRelation(graph);
  Settle();
  const WinGeometry& a = first->window->geometry;
  const WinGeometry& b = second->window->geometry;
  Rect16 content{};
  MainWinContentRect(&content);
  EXPECT_EQ(a.frameX, content.left + 5);
  EXPECT_EQ(a.frameY, content.top + 5);
  EXPECT_EQ(b.frameX, a.frameX);
  EXPECT_EQ(b.frameY, a.frameY + a.frameHeight + 5);
}

TEST_F(GraphTest, ArrangingMovesEveryViewAndRelationWindowToItsPlace) {
  Graph* graph = AppNewGraph();
  GraphNewRelation(graph);
  GraphNewRelation(graph);
  NewView(graph);
  Settle();
  for (const bool horizontal : {false, true}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    Rect16 area{};
    MainWinContentRect(&area);
    // The plan is worked out from the sizes the windows have now, before anything moves, in the
    // order the graph lists them, so entry i can be compared with window i afterwards.
    std::vector<GraphArrangeEntry> views, relations;
    for (uint32_t i = 0; i < graph->views.count; ++i) {
      auto* view = static_cast<ViewWindow*>(graph->views.items[i]);
      GraphArrangeEntry e{};
      WindowContentRect(view->window, &e.content);
      e.pictureAreaWidth = ViewPictureAreaWidth(view);
      views.push_back(e);
    }
    for (uint32_t i = 0; i < graph->relationWindows.count; ++i) {
      GraphArrangeEntry e{};
      WindowContentRect(static_cast<RelationWindow*>(graph->relationWindows.items[i])->window, &e.content);
      relations.push_back(e);
    }
    // Writes the planned position of each window into the x and y of its entry.
    GraphArrangePlan(area, views.data(), static_cast<uint32_t>(views.size()), relations.data(),
                     static_cast<uint32_t>(relations.size()), horizontal);
    // Choosing the graph's File-menu item arranges vertically (without Ctrl).
    if (horizontal) GraphArrangeWindows(graph, true);
    else MenuItemRun(graph->fileItem);
    Settle();
    for (uint32_t i = 0; i < graph->views.count; ++i) {
      const WinGeometry& g = static_cast<ViewWindow*>(graph->views.items[i])->window->geometry;
      EXPECT_EQ(g.contentX, views[i].x);
      EXPECT_EQ(g.contentY, views[i].y);
    }
    for (uint32_t i = 0; i < graph->relationWindows.count; ++i) {
      const WinGeometry& g = static_cast<RelationWindow*>(graph->relationWindows.items[i])->window->geometry;
      EXPECT_EQ(g.contentX, relations[i].x);
      EXPECT_EQ(g.contentY, relations[i].y);
    }
    // The last window arranged is in front: a relation window.
    EXPECT_EQ(WindowFrontmost(nullptr),
              static_cast<RelationWindow*>(graph->relationWindows.items[graph->relationWindows.count - 1])->window);
  }
}

// A refused view must leave no trace: no window, no menu item, and no number used up.
TEST_F(GraphTest, ANewViewIsRefusedWhenMemoryIsShort) {
  struct Log {
    int calls = 0;
    int16_t index = 0;
    static void Hook(void* data, int16_t index) {
      auto* log = static_cast<Log*>(data);
      ++log->calls;
      log->index = index;
    }
  } log;
  Graph* graph = AppNewGraph();
  GraphNewRelation(graph);
  MemSetCheckAlertHook(Log::Hook, &log);
  // One bit per pixel makes 64 * 64 / 8 = 512 bytes, twice what the fake figure offers.
  HostMemAvailableSetFake(256);  // a 64 x 64 view needs 512 bytes a layer
  const uint32_t windows = CursorListCount(WindowList());
  EXPECT_EQ(NewView(graph), nullptr);
  // The real figure and the hook are put back before the checks, so a failed check cannot leave
  // them in place for later tests.
  HostMemAvailableUseReal();
  MemSetCheckAlertHook(nullptr, nullptr);
  EXPECT_EQ(log.calls, 1);
  EXPECT_EQ(log.index, 419);  // "create a new view."
  EXPECT_EQ(graph->views.count, 0u);
  EXPECT_EQ(CursorListCount(WindowList()), windows);
  EXPECT_EQ(MenuTexts(graph->menu), WithCommands({"-", "Relation #1"}));
  ASSERT_NE(NewView(graph), nullptr);  // with memory again
  // Still #1, so the refused attempt did not advance the name counter.
  EXPECT_EQ(Title(static_cast<ViewWindow*>(graph->views.items[0])->window), "Graph #1:View #1");
}

TEST_F(GraphTest, PrintCommandsAreBoundWhileAWindowOfTheGraphIsActive) {
  Graph* graph = AppNewGraph();
  RelationWindow* win = GraphNewRelation(graph);
  Settle();
  MenuItem* print = FindItem(FileMenu(), "Print...");
  MenuItem* setup = FindItem(FileMenu(), "Page Setup...");
  ASSERT_TRUE(print && setup);
  EXPECT_TRUE(MenuItemIsEnabled(print));
  EXPECT_TRUE(MenuItemIsEnabled(setup));
  MenuItemRun(print);
  Settle();
  const std::vector<std::string> alerts = AlertTexts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].rfind("Curvix supports printing via the creation of pages.", 0), 0u);
  CloseAlerts();
  // Selecting a window that belongs to no graph unbinds the print command and leaves no graph
  // current.
  WindowSelect(window_);
  Settle();
  EXPECT_NE(WindowFrontmost(nullptr), win->window);
  EXPECT_FALSE(MenuItemIsEnabled(print));
  EXPECT_EQ(AppCurrentGraph(), nullptr);
}

TEST_F(GraphTest, HaltStopsEveryViewAndBringingForwardStartsTheFirst) {
  Graph* graph = AppNewGraph();
  GraphNewRelation(graph);
  ViewWindow* a = NewView(graph);
  ViewWindow* b = NewView(graph);
  ViewStartGraphing(a);
  ViewStartGraphing(b);
  GraphHaltAllViews(graph);
  EXPECT_FALSE(a->active || b->active);
  // No view is graphing: the first is started and brought forward.
  GraphBringActiveView(graph);
  EXPECT_TRUE(a->active);
  EXPECT_FALSE(b->active);
  EXPECT_EQ(WindowFrontmost(nullptr), a->window);
  // An active view later in the list is the one brought forward.
  ViewStartGraphing(b);
  // Puts the idle-looking order to the test: view a is in front, so b can only end up there
  // through the next call.
  WindowSelect(a->window);
  GraphBringActiveView(graph);
  EXPECT_EQ(WindowFrontmost(nullptr), b->window);
  GraphHaltAllViews(graph);
}

// Takes one relation through its states (empty, parsed and on, restyled, off, compiled form
// dropped) and checks after each that its window and the views agree.
TEST_F(GraphTest, ChangesToARelationReachItsWindowAndEveryView) {
  Graph* graph = AppNewGraph();
  RelationWindow* win = GraphNewRelation(graph);
  auto* relation = static_cast<Relation*>(graph->relations.items[0]);
  ViewWindow* views[2] = {NewView(graph), NewView(graph)};
  // Nothing typed yet: there is nothing to switch on.
  GraphRelationOn(graph, relation, 1);
  // An empty relation cannot be parsed, so the request fails and the check box stays clear.
  EXPECT_FALSE(relation->parsed || relation->on);
  EXPECT_EQ(CheckBoxValue(win->activeBox), 0);
  WindowSelect(win->window);  // keys reach the active window's boxes
  Settle();
  Type(win, "\ty=x^2");  // back into the box the attempt left
  // As the Active box does while the caret is still in the box: the relation is parsed and stays parsed.
  GraphRelationOn(graph, relation, 1);
  EXPECT_TRUE(relation->parsed && relation->on);
  EXPECT_EQ(CheckBoxValue(win->activeBox), 1);
  for (ViewWindow* view : views) {
    GraphTask* task = ViewTaskForRelation(view, relation);
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->active);
  }
  // A view made now gets the relation as it stands: its task, its style, switched on.
  const ColorStyle green{{0, 0xFFFF, 0}, 1, {0, 0}};
  GraphSetRelationStyle(graph, relation, green);
  // This view was not there when the relation was switched on and coloured, so it must pick up
  // both from the relation itself.
  ViewWindow* late = NewView(graph);
  for (ViewWindow* view : {views[0], views[1], late}) {
    GraphTask* task = ViewTaskForRelation(view, relation);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->layer->style.color.green, 0xFFFF);
    EXPECT_EQ(task->layer->style.color.red, 0);
    EXPECT_TRUE(task->active);
  }
  ColorStyle shown{};
  ColorChooserGetStyle(win->colourRow, &shown);
  EXPECT_EQ(shown.color.green, 0xFFFF);
  GraphRelationOff(graph, relation);
  EXPECT_FALSE(relation->on);
  EXPECT_EQ(CheckBoxValue(win->activeBox), 0);
  // Switching off keeps the tasks and only makes them inactive; dropping the compiled form below
  // removes them from the views.
  for (ViewWindow* view : {views[0], views[1], late}) EXPECT_FALSE(ViewTaskForRelation(view, relation)->active);
  GraphDropCompiled(graph, relation);
  EXPECT_FALSE(relation->parsed);
  EXPECT_EQ(relation->tree, nullptr);
  for (ViewWindow* view : {views[0], views[1], late}) EXPECT_EQ(ViewTaskForRelation(view, relation), nullptr);
}
