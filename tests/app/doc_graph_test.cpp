// Documents of whole graphs on the headless display: what the writer makes from a graph, what the reader
// rebuilds from it, and what becomes of damaged files and failed saves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/box_item.h"
#include "app/doc_commands.h"
#include "app/doc_engine_state.h"
#include "app/doc_header.h"
#include "app/doc_page_section.h"
#include "app/formula_item.h"
#include "app/item_kinds.h"
#include "app/layer_bitmap_coder.h"
#include "app/line_item.h"
#include "app/page_pane.h"
#include "app/page_setup.h"
#include "app/page_window.h"
#include "app/text_item.h"
#include "app/view_item.h"
#include "controls/progress_window.h"
#include "graph_fixture.h"
#include "graphing/pass_kind.h"
#include "graphing/view/custom_ticks.h"
#include "graphing/view/custom_ticks_window.h"
#include "graphing/view/tick_instance.h"
#include "graphing/view/view_decorations.h"
#include "host/files/file_io.h"
#include "host/printing/printers.h"
#include "host/kernel/memory_figures.h"
#include "platform/containers/byte_stream.h"
#include "platform/dialogs/file_dialogs.h"
#include "platform/files/file_kind.h"
#include "platform/files/file_spec.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/text/str.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"
#include "tests/dialog_driver.h"
#include "tests/fuzz/fuzz_tasks.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const ByteStream* s) { return Bytes(s->data, s->data + s->length); }

// The caller frees the stream. The guard keeps a null data() of an empty vector out of the write,
// as when a document is cut to zero bytes.
ByteStream* StreamOf(const Bytes& bytes) {
  ByteStream* in = ByteStreamNew(0, 256);
  if (!bytes.empty()) ByteStreamWriteBytes(in, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return in;
}

// Build gets these states by steps. On and ClosedOn are switched on, and ParsedOffOpen is switched
// on and then off again, so its relation has been parsed. OffOpen and Closed are typed in and
// never switched on. The two closed states end with a request to close the window.
enum RelationState { On, OffOpen, ParsedOffOpen, Closed, ClosedOn };

struct RelationRecipe {
  const char* keys;
  RelationState state;
};

// ticksShown also gives the view tick settings of its own in Build, so that non-default values go
// through the document.
struct ViewRecipe {
  bool polar;
  bool blend;
  bool ticksShown;
  uint16_t colour;  // the background's red for colour
};

struct TicksRecipe {
  const char* keys;  // typed into the set's first box
  bool active;
  bool open;  // its window left open
  int16_t lines, labels, fontSize, outline;
  uint8_t variable, symbolic;
  uint16_t red;
};

struct GraphRecipe {
  const char* name;
  std::vector<RelationRecipe> relations;
  std::vector<ViewRecipe> views;
  std::vector<TicksRecipe> ticks = {};
};

// Tests pick recipes by index (0, 1, 2 and 4), so new ones belong at the end. A tick set marked
// active must be one that can be activated, because Build expects the activation to succeed; x=k+x
// is marked inactive.
const GraphRecipe kGraphs[] = {
    {"one relation on, one view", {{"x^2+y^2=1", On}}, {{false, false, false, 0xFFFF}}},
    {"relations in every state",
     {{"y=x^2-1", On}, {"x^2+y^2<2", OffOpen}, {"x=sin(y)", ParsedOffOpen}, {"y<x*cos(x)", Closed},
      {"x^2-y^2=1", ClosedOn}},
     {{false, true, true, 0xC000}, {true, false, false, 0x8000}}},
    {"a relation window closed and one view", {{"y=x", Closed}}, {{false, false, true, 0xFFFF}}},
    {"polar view only", {{"x^2+y^2=1", On}, {"y=x/2", On}}, {{true, true, true, 0x1234}}},
    {"tick sets in every state",
     {{"x^2+y^2=1", On}},
     {{false, false, false, 0xFFFF}, {true, false, false, 0xFFFF}},
     {{"x=k\t-1<=k<=1", true, true, TickLinesDashed, TickLabelsBoth, 13, 3, 1, TickSymbolicNone, 0x8000},
      {"y=k/2\t-3<=k<=3", true, false, TickLinesDotted, TickLabelsAlt1, 6, 1, 0, TickSymbolicBracketed, 0},
      {"r=k\t1<=k<=2", true, true, TickLinesSolid, TickLabelsNone, 20, 0, 0, TickSymbolicComplete, 0x4000},
      {"x=k", false, false, TickLinesSolid, TickLabelsUpper, 10, 0, 0, TickSymbolicComplete, 0},
      {"x=k+x", false, true, TickLinesNone, TickLabelsAlt2, 2, 2, 1, TickSymbolicComplete, 0xFFFF}}},
};

struct DocGraphTest : GraphTest {
  std::vector<std::string> alerts;
  void SetUp() override {
    GraphTest::SetUp();
    // The hook receives this fixture as its data pointer and stores each alert text, which lets a
    // test count the alerts and compare their words.
    DocSetAlertHookForTest(
        [](const char* text, void* data) { static_cast<DocGraphTest*>(data)->alerts.push_back(text); }, this);
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so it goes before the fixture does.
    DocSetAlertHookForTest(nullptr, nullptr);
    HostFileFailNextForTest(0);
    CloseAlerts();
    GraphTest::TearDown();
  }

  static ViewGeometry PolarRegion() {
    // Starts from the Cartesian region and replaces its axes with r from 0 to 2 and theta over one
    // full turn. The Cartesian kind and its variables become the other kind. The fit to 48 by 48
    // comes last because it works on the finished ranges.
    ViewGeometry g = Region();
    g.kind = ViewKindPolar;
    g.axis1Low = 0;
    g.axis1High = 2;
    g.axis1Var = ViewVarR;
    g.axis2Low = 0;
    g.axis2High = 6.283185307179586;
    g.axis2Var = ViewVarTheta;
    g.otherKind = ViewKindCartesian;
    g.otherVar1 = ViewVarX;
    g.otherVar2 = ViewVarY;
    EXPECT_TRUE(ViewGeomFit(&g, 48, 48));
    return g;
  }

  Graph* Build(const GraphRecipe& recipe) {
    Graph* graph = AppNewGraph();
    GraphHold(graph);  // a relation window closed before the views are made would free it
    for (const RelationRecipe& r : recipe.relations) {
      RelationWindow* win = GraphNewRelation(graph);
      // The relation is kept apart from its window, since the window may be closed further down
      // while the graph still owns the relation.
      Relation* relation = win->relation;
      RelationWindowFeedKeys(win, (std::string(r.keys) + "\x1b").c_str());  // typed, then out of the box
      if (r.state == On || r.state == ParsedOffOpen || r.state == ClosedOn) GraphRelationOn(graph, relation, 0);
      if (r.state == ParsedOffOpen) GraphRelationOff(graph, relation);
      // Closing comes after typing and switching, because the keys are fed through the window.
      if (r.state == Closed || r.state == ClosedOn) WindowRequestClose(win->window);
    }
    for (const ViewRecipe& v : recipe.views) {
      ViewGeometry g = v.polar ? PolarRegion() : Region();
      ViewWindow* view = GraphNewView(graph, &g);
      EXPECT_NE(view, nullptr);
      // Only red comes from the recipe; green and blue are fixed and differ from each other, so a
      // mix-up of channels would show.
      ViewSetColor(view, 1, Color16{v.colour, 0xFFFF, 0xEEEE});
      if (v.blend) ViewSetBlend(view, true);
      if (v.ticksShown) {
        view->ticks.outline = 2;
        view->ticks.density = 2;
        view->ticks.tickFontSize = 13;
        view->ticks.mask |= AxesMaskHaloLabels;
        // The decorations are brought up to date with the new tick settings before they are shown.
        ViewDecorationsUpdate(view);
        ViewShowDecorations(view, true);
      }
    }
    for (const TicksRecipe& t : recipe.ticks) {
      CustomTicksWindow* win = GraphNewCustomTicks(graph);
      CustomTicks* ticks = win->ticks;
      EqListFeedKeys(win->pane, t.keys);
      // The change carries the settings in one call under TickChangeAll, so a recipe sets the
      // whole record and leaves no default to hide a field that was not stored.
      TickSettingsChange change{TickChangeAll, ColorStyle{Color16{t.red, 0, 0}, 1, {0, 0}}, t.lines, t.labels,
                                t.fontSize, t.outline, t.variable, t.symbolic};
      CustomTicksApplyChange(ticks, &change);
      if (t.active) {
        EXPECT_TRUE(CustomTicksActivate(ticks, 1)) << t.keys;
      }
      // The window is closed after activation, so a set can be active with no window, as y=k/2 is.
      if (!t.open) WindowRequestClose(win->window);
      Settle();
    }
    // From here the graph is held by what it contains, so a recipe has to leave at least one view
    // or open window behind.
    GraphRelease(graph);
    Settle();
    return graph;
  }

  static ViewWindow* ViewOf(Graph* graph, uint32_t i) { return static_cast<ViewWindow*>(graph->views.items[i]); }

  // Slices of one evaluation for every task of every view, in turn.
  static void Run(Graph* graph, int slices) {
    for (int i = 0; i < slices; ++i) {
      bool any = false;
      for (uint32_t v = 0; v < graph->views.count; ++v) {
        GraphStatus* status = ViewOf(graph, v)->status;
        // A view can be without a status, which the condition skips. FuzzSlice stands before the
        // || so that a task still running does not take the slice from those after it.
        for (uint16_t t = 0; status && t < status->taskCount; ++t) any = FuzzSlice(status->tasks[t]) || any;
      }
      if (!any) return;
    }
  }

  // Every layer of the tasks of the relations that are on, view by view.
  static Bytes Layers(Graph* graph) {
    ByteStream* out = ByteStreamNew(0, 1024);
    for (uint32_t v = 0; v < graph->views.count; ++v) {
      ViewWindow* view = ViewOf(graph, v);
      // A relation that is off is passed over, so two graphs can be compared only if the same
      // relations are on in both.
      for (uint32_t i = 0; i < view->relationCount; ++i)
        if (view->relations[i]->relation->on) LayerBitmapEncodePort(out, view->relations[i]->task->layer->bitmap);
    }
    Bytes bytes = BytesOf(out);
    ByteStreamFree(out);
    return bytes;
  }

  static bool AnyCellRestarts(Graph* graph) {
    for (uint32_t v = 0; v < graph->views.count; ++v) {
      GraphStatus* status = ViewOf(graph, v)->status;
      for (uint16_t t = 0; status && t < status->taskCount; ++t) {
        const GraphTask* task = status->tasks[t];
        // A cell in progress in the implicit verifying pass is started over when it is loaded. The
        // engine state written after that need not match the first bytes, and the round-trip test
        // then compares less.
        if (task->kind == PassKindVerifyImplicit && task->cellWork.parent) return true;
      }
    }
    return false;
  }

  // The seed is fixed by default. It changes the first bytes of a document, so two writes can be
  // equal only under the same seed.
  static Bytes Write(Graph* graph, uint16_t kind, uint16_t seed = 4321) {
    ByteStream* s = DocWriteDocumentBytes(graph, kind, seed);
    EXPECT_NE(s, nullptr);
    Bytes bytes = s ? BytesOf(s) : Bytes{};
    ByteStreamFree(s);
    return bytes;
  }

  Graph* Read(const Bytes& bytes, uint16_t kind, const char* name = "Read") {
    ByteStream* in = StreamOf(bytes);
    Graph* graph = DocReadDocumentBytes(in, kind, name);
    // The stream is freed before the windows settle, so the graph must not depend on it once the
    // reader has returned.
    ByteStreamFree(in);
    Settle();
    return graph;
  }

  // A document refused: one alert of the expected text and no graph left.
  void ExpectRefused(const Bytes& bytes, uint16_t kind, const std::string& text) {
    alerts.clear();
    // Comparing the number of open graphs shows that a graph begun by the reader was also taken
    // down again.
    uint16_t before = AppOpenGraphCount();
    EXPECT_EQ(Read(bytes, kind), nullptr);
    EXPECT_EQ(AppOpenGraphCount(), before);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], text);
  }
};

bool AllDone(const ViewWindow* view) {
  // A level above PassLevelAborted still has work to do, verifying included. A view without
  // relations counts as done.
  for (uint32_t i = 0; i < view->relationCount; ++i)
    if (view->relations[i]->task->level > PassLevelAborted) return false;
  return true;
}

const char* const kCorrupted = "Sorry, the document has been corrupted and cannot be opened.";

uint16_t HeaderLength(const Bytes& doc) {
  uint16_t masked[4], plain[4];
  // The block starts with the version in bytes 0 and 1 and the seed in bytes 2 and 3. Four masked
  // words follow in bytes 4 to 11, high byte first. They can be unmasked only with the seed, and
  // the last of them is the length of the header stream.
  for (int i = 0; i < 4; ++i) masked[i] = static_cast<uint16_t>(doc[4 + 2 * i] << 8 | doc[5 + 2 * i]);
  DocHeaderUnmask(static_cast<uint16_t>(doc[2] << 8 | doc[3]), masked, plain);
  return plain[3];
}

TEST_F(DocGraphTest, GraphsWrittenReadAndWrittenAgainGiveTheSameBytes) {
  for (const GraphRecipe& recipe : kGraphs) {
    for (uint16_t kind : {DocumentKindSkeleton, DocumentKindFull}) {
      for (int slices : {0, 30, 300, 3000}) {
        // A skeleton holds no engine state, so running slices first would not change it, and one
        // round is enough.
        if (kind == DocumentKindSkeleton && slices > 0) continue;
        SCOPED_TRACE(std::string(recipe.name) + (kind == DocumentKindFull ? " full " : " skeleton ") +
                     std::to_string(slices));
        Graph* graph = Build(recipe);
        Run(graph, slices);
        const Bytes first = Write(graph, kind);
        Graph* read = Read(first, kind);
        ASSERT_NE(read, nullptr) << testing::PrintToString(alerts);
        EXPECT_TRUE(alerts.empty());
        EXPECT_EQ(read->relations.count, graph->relations.count);
        EXPECT_EQ(read->views.count, graph->views.count);
        EXPECT_EQ(read->customTicks.count, graph->customTicks.count);
        const Bytes again = Write(read, kind);
        // The header part is the fixed block, the header stream and the checksum. In a full
        // document the engine state comes after it.
        size_t headerEnd = DocHeaderBlockBytes + HeaderLength(first) + DocChecksumBytes;
        if (AnyCellRestarts(graph)) {
          ASSERT_GE(again.size(), headerEnd);
          // Only the part up to the checksum is compared when a cell restarts, because the engine
          // state behind it can differ.
          EXPECT_EQ(Bytes(again.begin(), again.begin() + headerEnd), Bytes(first.begin(), first.begin() + headerEnd));
        } else {
          EXPECT_EQ(again, first);
        }
        if (kind == DocumentKindSkeleton) EXPECT_EQ(first.size(), headerEnd) << "ends after the checksum";
        // Both graph to the same layers.
        Run(graph, 400000);
        Run(read, 400000);
        if (kind == DocumentKindFull) EXPECT_EQ(Layers(read), Layers(graph));
        AppCloseGraph(read);
        AppCloseGraph(graph);
      }
    }
  }
}

// What a tick set is read back as: its name, boxes, settings, validity, activity in every view it applies to,
// and its window only when saved open, at its place.
TEST_F(DocGraphTest, TickSetsAreReadBackWithTheirSettingsWindowsAndViews) {
  const GraphRecipe& recipe = kGraphs[4];
  Graph* graph = Build(recipe);
  auto ticksOf = [](Graph* g, uint32_t i) { return static_cast<CustomTicks*>(g->customTicks.items[i]); };
  GraphRenameCustomTicks(ticksOf(graph, 0), "Integers");
  CustomTicksWindow* moved = CustomTicksWindowOf(ticksOf(graph, 0));
  // Place and size are moved off their defaults, so a window rebuilt at a default place would fail
  // the comparison below.
  WindowMoveInside(moved->window, 211, 97);
  WindowSetSize(moved->window, 333, 150);
  const Bytes doc = Write(graph, DocumentKindSkeleton);
  Graph* read = Read(doc, DocumentKindSkeleton);
  ASSERT_NE(read, nullptr) << testing::PrintToString(alerts);
  ASSERT_EQ(read->customTicks.count, recipe.ticks.size());
  // Three of the five recipes leave their window open. The counter stands at 5 because it counts
  // the sets made, open or not.
  EXPECT_EQ(read->openTicksWindows, 3);
  EXPECT_EQ(read->ticksCounter, 5);
  for (uint32_t i = 0; i < recipe.ticks.size(); ++i) {
    const TicksRecipe& t = recipe.ticks[i];
    CustomTicks* was = ticksOf(graph, i);
    CustomTicks* ticks = ticksOf(read, i);
    SCOPED_TRACE(t.keys);
    EXPECT_STREQ(ticks->name, was->name);
    // Exactly one menu entry: none would mean the set was not listed, two that it was added both
    // when made and when named.
    EXPECT_EQ(CountItems(read->menu, was->name), 1);
    EXPECT_EQ(ticks->valid, was->valid);
    EXPECT_EQ(ticks->active, was->active);
    EXPECT_EQ(ticks->active, t.active);
    EXPECT_EQ(ticks->lines, t.lines);
    EXPECT_EQ(ticks->labels, t.labels);
    EXPECT_EQ(ticks->fontSize, t.fontSize);
    EXPECT_EQ(ticks->outline, t.outline);
    EXPECT_EQ(ticks->variable, t.variable);
    EXPECT_EQ(ticks->symbolic, t.symbolic);
    EXPECT_EQ(ticks->style.color.red, t.red);
    EXPECT_EQ(CustomTicksWindowOf(ticks) != nullptr, t.open);
    for (uint32_t v = 0; v < read->views.count; ++v) {
      ViewWindow* view = ViewOf(read, v);
      // An active set has an instance in each view and an inactive one in none. Whether it applies
      // to that view is a separate flag, compared below.
      EXPECT_EQ(TickInstanceOf(view->customTicks, ticks) != nullptr, t.active) << "view " << v;
      TickInstance* instance = TickInstanceOf(view->customTicks, ticks);
      TickInstance* before = TickInstanceOf(ViewOf(graph, v)->customTicks, was);
      if (instance && before) EXPECT_EQ(instance->applies, before->applies) << "view " << v;
    }
  }
  WindowRecord* w = CustomTicksWindowOf(ticksOf(read, 0))->window;
  // The part before the colon is the name passed to the reader, and the part after it is the
  // renamed set's.
  EXPECT_EQ(Title(w), "Read:Integers");
  EXPECT_EQ(w->geometry.contentX, moved->window->geometry.contentX);
  EXPECT_EQ(w->geometry.contentY, moved->window->geometry.contentY);
  EXPECT_EQ(w->geometry.contentWidth, moved->window->geometry.contentWidth);
  EXPECT_EQ(w->geometry.contentHeight, moved->window->geometry.contentHeight);
  // x = k for k from -1 to 1 in the Cartesian view of x from -2 to 2, labelled with the variable.
  TickList list{};
  TickInstanceCollect(TickInstanceOf(ViewOf(read, 0)->customTicks, ticksOf(read, 0)), 64, 64, 1.0, &list);
  // The three entries are k = -1, 0 and 1. The first and last are checked by value, so the order
  // is tested as well.
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(list.entries[0].value, -1.0);
  EXPECT_EQ(list.entries[2].value, 1.0);
  TickListFree(&list);
  AppCloseGraph(read);
  AppCloseGraph(graph);
}

// Each field of a tick-set record outside what the writer makes is damage, and nothing of the set is left.
TEST_F(DocGraphTest, ADamagedTickSetRecordIsRefused) {
  const GraphRecipe recipe = {"one closed tick set", {}, {{false, false, false, 0xFFFF}},
                              {{"x=k", false, false, TickLinesDashed, TickLabelsBoth, 13, 2, 1, 1, 0}}};
  Graph* graph = Build(recipe);
  const Bytes doc = Write(graph, DocumentKindSkeleton);
  auto* ticks = static_cast<CustomTicks*>(graph->customTicks.items[0]);
  // Both texts are stored with a two-byte length in front. They are measured now because the set
  // goes when the graph is closed.
  const uint32_t nameBytes = 2 + StrLength(ticks->name), keyBytes = 2 + StrLength(ticks->keyText);
  AppCloseGraph(graph);
  const uint16_t length = HeaderLength(doc);
  const Bytes stream(doc.begin() + DocHeaderBlockBytes, doc.begin() + DocHeaderBlockBytes + length);
  // The record after the relation and tick-set counts: name, keys, active, style (8), lines, labels, font size,
  // outline, variable, symbolic, placement.
  const uint32_t record = 4, active = record + nameBytes + keyBytes, lines = active + 1 + 8;
  // These three checks tie the computed offsets to known values. If the layout of the record
  // changes they fail here, before the cases below damage the wrong bytes.
  ASSERT_EQ(stream[lines], TickLinesDashed);
  ASSERT_EQ(stream[lines + 2], 13);
  ASSERT_EQ(stream[lines + 6], 0x7F);  // the closed window's single word
  // Wraps a changed header stream in a new header block with its own length and checksum. The
  // damage then gets past the checksum and reaches the code that reads the record.
  auto document = [](const Bytes& header) {
    ByteStream* h = StreamOf(header);
    ByteStream* out = ByteStreamNew(0, 256);
    EXPECT_TRUE(DocHeaderBlockWrite(out, DocumentKindSkeleton, 99, h));
    Bytes bytes = BytesOf(out);
    ByteStreamFree(out);
    ByteStreamFree(h);
    return bytes;
  };
  auto with = [&](uint32_t at, uint8_t value) {
    Bytes h = stream;
    h[at] = value;
    return h;
  };
  struct Case {
    const char* name;
    Bytes header;
    bool sound;
  };
  // Font sizes are checked one by one and not as a range: 10 and 13 are both used in the recipes,
  // yet 11 between them is refused. A name length with 0x7F as its high byte claims at least 32512
  // bytes. The record cut at lines + 3 ends after its font size.
  const Case cases[] = {
      {"as written", stream, true},
      {"Solid lines", with(lines, TickLinesSolid), true},
      {"font size 20", with(lines + 2, 20), true},
      {"active flag 2", with(active, 2), false},
      {"lines 4", with(lines, 4), false},
      {"labels 6", with(lines + 1, 6), false},
      {"font size 11", with(lines + 2, 11), false},
      {"font size 0", with(lines + 2, 0), false},
      {"outline 4", with(lines + 3, 4), false},
      {"variable flag 2", with(lines + 4, 2), false},
      {"symbolic 3", with(lines + 5, 3), false},
      {"a name longer than the stream", with(record, 0x7F), false},
      {"the record cut short", Bytes(stream.begin(), stream.begin() + lines + 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.sound) {
      alerts.clear();
      Graph* read = Read(document(c.header), DocumentKindSkeleton);
      ASSERT_NE(read, nullptr);
      EXPECT_TRUE(alerts.empty());
      ASSERT_EQ(read->customTicks.count, 1u);
      EXPECT_TRUE(static_cast<CustomTicks*>(read->customTicks.items[0])->valid);
      AppCloseGraph(read);
    } else {
      ExpectRefused(document(c.header), DocumentKindSkeleton, kCorrupted);
    }
  }
}

TEST_F(DocGraphTest, TwoSavesOfAnUnchangedGraphDifferOnlyInTheSeedAndTheMaskedWords) {
  Graph* graph = Build(kGraphs[1]);
  const Bytes a = Write(graph, DocumentKindSkeleton, 1);
  const Bytes b = Write(graph, DocumentKindSkeleton, 2);
  ASSERT_EQ(a.size(), b.size());
  // Bytes 0 and 1 are the version. Bytes 2 to 11 are the seed and the four words masked with it,
  // so they may change from one save to the next. From byte 12 on, the header stream and the
  // checksum must not depend on the seed.
  for (size_t i = 0; i < a.size(); ++i)
    if (i < 2 || i >= 12) EXPECT_EQ(a[i], b[i]) << i;
  EXPECT_NE(Bytes(a.begin() + 2, a.begin() + 12), Bytes(b.begin() + 2, b.begin() + 12));
  AppCloseGraph(graph);
}

TEST_F(DocGraphTest, AnEmptyGraphWritesEightBytesOfHeaderStreamWhichAreRefused) {
  Graph* graph = AppNewGraph();
  const Bytes doc = Write(graph, DocumentKindSkeleton);
  // The eight bytes are four zero counts of two bytes each: relations, tick sets, views and pages.
  EXPECT_EQ(HeaderLength(doc), 8u);
  EXPECT_EQ(doc.size(), DocHeaderBlockBytes + 8 + DocChecksumBytes);
  AppCloseGraph(graph);
  ExpectRefused(doc, DocumentKindSkeleton, kCorrupted);
}

TEST_F(DocGraphTest, TheHeaderIsCheckedBeforeAGraphIsMade) {
  Graph* graph = Build(kGraphs[0]);
  const Bytes doc = Write(graph, DocumentKindFull);
  AppCloseGraph(graph);
  auto forged = [&](uint16_t version, uint16_t kind, uint16_t format) {
    // Only the header block is encoded anew, with the true length. The stream and its checksum
    // stay valid, so a refusal comes from the changed word and not from damage behind it.
    DocHeaderWords words{version, 77, kind, 0, format, HeaderLength(doc)};
    Bytes out = doc;
    DocHeaderBlockEncode(&words, out.data());
    return out;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    // The kind the caller says the file has, which is compared with the kind stored inside.
    uint16_t expected;
    std::string text;
  };
  const Case cases[] = {
      {"version 199", forged(199, DocumentKindFull, 1), DocumentKindFull, kCorrupted},
      {"version 201", forged(201, DocumentKindFull, 1), DocumentKindFull,
       "Sorry, this document was saved for compatiblity with Curvix v2.01. This is v2.02 - please use an earlier "
       "version of Curvix to access this document."},
      {"version 203", forged(203, DocumentKindFull, 1), DocumentKindFull,
       "Sorry, this file requires Curvix v2.03 (this is v2.02) to use. Please upgrade this copy of Curvix."},
      {"a full document named as a skeleton", doc, DocumentKindSkeleton,
       "Something is wrong with the type identification inside the document. This document cannot be opened "
       "because the type information is inconsistent."},
      {"kind 5", forged(202, 5, 1), DocumentKindFull, kCorrupted},
      {"format word 3", forged(202, DocumentKindFull, 3), DocumentKindFull, kCorrupted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(c.bytes, c.expected, c.text);
  }
}

TEST_F(DocGraphTest, FormatWordTwoGivesAnEmptyGraphNamedAfterTheFile) {
  Graph* graph = Build(kGraphs[0]);
  Bytes doc = Write(graph, DocumentKindSkeleton);
  AppCloseGraph(graph);
  // The old stream is left behind the block, yet the graph comes back with no relations and no
  // views: with format word 2 it is not rebuilt from the stream.
  DocHeaderWords words{DocVersion, 5, DocumentKindSkeleton, 0, 2, HeaderLength(doc)};
  DocHeaderBlockEncode(&words, doc.data());
  Graph* read = Read(doc, DocumentKindSkeleton, "saved");
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->name, "saved");
  EXPECT_EQ(read->relations.count, 0u);
  EXPECT_EQ(read->views.count, 0u);
  EXPECT_TRUE(alerts.empty());
  AppCloseGraph(read);
}

// The usual shape of a graph whose reader would free it: one view and its relation window closed.
TEST_F(DocGraphTest, ARelationWindowSavedClosedIsClosedAgainAndTheGraphSurvives) {
  Graph* graph = Build(kGraphs[2]);
  const Bytes doc = Write(graph, DocumentKindFull);
  // Copied into a string, because the relation and its text go with the graph on the next line.
  const std::string keys = static_cast<Relation*>(graph->relations.items[0])->savedKeys;
  AppCloseGraph(graph);
  Graph* read = Read(doc, DocumentKindFull);
  ASSERT_NE(read, nullptr);
  // No relation window is left, so the one view is what keeps the graph open.
  EXPECT_EQ(read->relationWindows.count, 0u);
  EXPECT_EQ(read->views.count, 1u);
  auto* relation = static_cast<Relation*>(read->relations.items[0]);
  ASSERT_NE(relation->savedKeys, nullptr);
  EXPECT_EQ(relation->savedKeys, keys);
  EXPECT_TRUE(relation->parsed);
  AppCloseGraph(read);
}

TEST_F(DocGraphTest, ARelationSwitchedOffWithItsWindowOpenKeepsTheOtherRecordsPaired) {
  // The relation that is off comes first. If the reader and the writer disagreed on whether it has
  // a record, the two behind it would get each other's state or none.
  const GraphRecipe recipe = {"off beside on",
                              {{"x=sin(y)", ParsedOffOpen}, {"x^2+y^2=1", On}, {"y<x*cos(x)", On}},
                              {{false, false, false, 0xFFFF}, {false, false, false, 0xFFFF}}};
  for (int slices : {20, 200, 1500}) {
    SCOPED_TRACE(slices);
    // Three graphs take part: one run to its end without a break as the reference, one saved
    // partway, and the one read from it.
    Graph* whole = Build(recipe);
    Run(whole, 400000);
    Graph* graph = Build(recipe);
    Run(graph, slices);
    const Bytes doc = Write(graph, DocumentKindFull);
    Graph* read = Read(doc, DocumentKindFull);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(alerts.empty());
    Run(read, 400000);
    EXPECT_EQ(Layers(read), Layers(whole));
    AppCloseGraph(read);
    AppCloseGraph(graph);
    AppCloseGraph(whole);
  }
}

TEST_F(DocGraphTest, ADocumentCutShortAnywhereIsRefusedWithOneAlert) {
  const GraphRecipe small = {"small", {{"y=x", On}}, {{false, false, false, 0xFFFF}}};
  for (uint16_t kind : {DocumentKindSkeleton, DocumentKindFull}) {
    Graph* graph = Build(small);
    // A few slices put work in progress into the full document, so that the cuts also fall inside
    // the engine state.
    Run(graph, 10);
    const Bytes doc = Write(graph, kind);
    AppCloseGraph(graph);
    // n runs from an empty document to one byte short of the whole, and each length must give the
    // same alert once.
    for (size_t n = 0; n < doc.size(); ++n) {
      SCOPED_TRACE(n);
      ExpectRefused(Bytes(doc.begin(), doc.begin() + static_cast<ptrdiff_t>(n)), kind, kCorrupted);
    }
  }
}

TEST_F(DocGraphTest, EveryBitFlipInTheHeaderIsRefusedAndInTheEngineStateRefusedOrGraphed) {
  const GraphRecipe small = {"small", {{"y=x", On}}, {{false, false, false, 0xFFFF}}};
  Graph* graph = Build(small);
  Run(graph, 10);
  const Bytes doc = Write(graph, DocumentKindFull);
  AppCloseGraph(graph);
  // The checksum ends here and the engine state follows it. A flip before this point must be
  // refused with one alert. A flip behind it may load, and must then still graph to the end.
  const size_t headerEnd = DocHeaderBlockBytes + HeaderLength(doc) + DocChecksumBytes;
  for (size_t bit = 0; bit < doc.size() * 8; ++bit) {
    Bytes flipped = doc;
    flipped[bit / 8] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
    alerts.clear();
    Graph* read = Read(flipped, DocumentKindFull);
    if (bit / 8 < headerEnd) {
      EXPECT_EQ(read, nullptr) << "bit " << bit;
      EXPECT_EQ(alerts.size(), 1u) << "bit " << bit;
    } else if (read) {
      Run(read, 400000);
      for (uint32_t v = 0; v < read->views.count; ++v) EXPECT_TRUE(AllDone(ViewOf(read, v))) << "bit " << bit;
    } else {
      EXPECT_EQ(alerts, std::vector<std::string>{kCorrupted}) << "bit " << bit;
    }
    if (read) AppCloseGraph(read);
    // Checked after each flip, so a graph left over from a refused document is noticed at the bit
    // that caused it.
    EXPECT_EQ(AppOpenGraphCount(), 0u);
  }
}

// A skeleton document of one view and no relations with its header stream changed: the header stream is
// relations (2 bytes), tick sets (2), the view's records, pages (2); the view's item count sits before its 9
// bytes of Two Point settings.
TEST_F(DocGraphTest, SectionsWithoutTheirOwnersAreDamageOrSkipped) {
  Graph* graph = AppNewGraph();
  NewView(graph);
  const Bytes doc = Write(graph, DocumentKindSkeleton);
  AppCloseGraph(graph);
  const uint16_t length = HeaderLength(doc);
  // The header stream without its block and checksum. The cases change it and wrap it again.
  const Bytes stream(doc.begin() + DocHeaderBlockBytes, doc.begin() + DocHeaderBlockBytes + length);
  auto document = [](const Bytes& header) {
    ByteStream* h = StreamOf(header);
    ByteStream* out = ByteStreamNew(0, 256);
    EXPECT_TRUE(DocHeaderBlockWrite(out, DocumentKindSkeleton, 99, h));
    Bytes bytes = BytesOf(out);
    ByteStreamFree(out);
    ByteStreamFree(h);
    return bytes;
  };
  auto withPages = [&](const Bytes& pages) {
    // The last two bytes are the page count, which is zero here. They are replaced by a count
    // followed by page records.
    Bytes h(stream.begin(), stream.end() - 2);
    h.insert(h.end(), pages.begin(), pages.end());
    return h;
  };
  struct Case {
    const char* name;
    Bytes header;
    bool sound;
    bool noPrinter = false;  // no page can be made: page records are skipped by their chunk lengths
  };
  Bytes tickSet = stream;
  // The low byte of the second count: one tick set is announced and no record follows.
  tickSet[3] = 1;
  Bytes item = stream;
  // Counted from the end: two bytes of page count, nine of Two Point settings, then the low byte
  // of the item count.
  item[length - 2 - 9 - 1] = 1;
  Bytes trailing = stream;
  trailing.push_back(0);
  // The view record ends with its placement (4 bytes) and panel kind (1) before the 23 bytes of tick settings,
  // the drawing layer (3) and Two Point (9): a placement of the single word 0x7FFF in its place.
  Bytes closedView(stream.begin(), stream.end() - 2 - 9 - 3 - 23 - 1 - 4);
  closedView.insert(closedView.end(), {0x7F, 0xFF});
  // The part kept starts at the panel kind: 1 + 23 + 3 + 9 + 2 = 38 bytes. The new stream is two
  // bytes shorter than the old, because one word replaces a placement of two.
  closedView.insert(closedView.end(), stream.end() - 2 - 9 - 3 - 23 - 1, stream.end());
  // A page's chunk length counts its own four bytes: 10 means six bytes of contents, and 4 means
  // none. A length of 11 over the same bytes runs past the stream, and 3 is less than the length
  // field itself. Without a printer the contents are skipped unread, so the same chunk is sound
  // there and damage where a page is made.
  const Case cases[] = {
      {"as written", stream, true},
      {"a page skipped by its chunk length", withPages({0, 1, 0, 0, 0, 10, 1, 2, 3, 4, 5, 6}), true, true},
      {"two pages", withPages({0, 2, 0, 0, 0, 4, 0, 0, 0, 5, 9}), true, true},
      {"a page chunk past the stream", withPages({0, 1, 0, 0, 0, 11, 1, 2, 3, 4, 5, 6}), false, true},
      {"a page chunk shorter than its length field", withPages({0, 1, 0, 0, 0, 3, 1, 2, 3}), false, true},
      {"a page too short for its record, made", withPages({0, 1, 0, 0, 0, 10, 1, 2, 3, 4, 5, 6}), false},
      {"a tick-set count without its record", tickSet, false},
      {"an item in the view's drawing layer", item, false},
      {"a byte after the pages", trailing, false},
      {"a view's window saved closed", closedView, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostPrintersSetNoneForTest(c.noPrinter);
    if (c.sound) {
      alerts.clear();
      Graph* read = Read(document(c.header), DocumentKindSkeleton);
      ASSERT_NE(read, nullptr);
      EXPECT_TRUE(alerts.empty());
      // The view with a closed placement is also counted here: a view saved closed is still there
      // after reading.
      EXPECT_EQ(read->views.count, 1u);
      AppCloseGraph(read);
    } else {
      ExpectRefused(document(c.header), DocumentKindSkeleton, kCorrupted);
    }
  }
  // The setting belongs to the process, so it is put back for the tests that follow.
  HostPrintersSetNoneForTest(false);
}

TEST_F(DocGraphTest, AViewRefusedForMemoryEndsTheOpenWithItsOwnAlertOnly) {
  Graph* graph = Build(kGraphs[0]);
  const Bytes doc = Write(graph, DocumentKindFull);
  AppCloseGraph(graph);
  alerts.clear();
  // With no memory reported as available the view is refused. The real figures are restored before
  // the checks, so that a failing check cannot leave the fake in place.
  HostMemAvailableSetFake(0);
  Graph* read = Read(doc, DocumentKindFull);
  HostMemAvailableUseReal();
  EXPECT_EQ(read, nullptr);
  // The memory alert does not come through the document hook, so the list stays empty. CloseAlerts
  // below takes that alert away.
  EXPECT_TRUE(alerts.empty()) << "no corrupted alert after the memory alert";
  EXPECT_EQ(AppOpenGraphCount(), 0u);
  CloseAlerts();
}

struct DocFileTest : DocGraphTest {
  std::string dir;
  void SetUp() override {
    DocGraphTest::SetUp();
    char pattern[] = "/tmp/curvix-docgraph-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The graph fixture is taken down first and the directory after it, so nothing still open
    // refers to files already deleted.
    DocGraphTest::TearDown();
    std::string command = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // The number is an index into the file kinds and has to suit the extension of the name: these
  // tests pass 6 with cxs, 7 with cxf and 13 with wmf.
  FileSpec* DescOf(const std::string& name, uint16_t kind) const {
    FileKind* k = FileKindNew(kind);
    FileSpec* desc = FileSpecFromPath((dir + "/" + name).c_str(), k);
    FileKindFree(k);
    return desc;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.insert(e->d_name);
    closedir(d);
    return names;
  }
};

TEST_F(DocFileTest, AFullDocumentSavedAndOpenedNamesTheGraphAndBecomesTheSaveTarget) {
  Graph* graph = Build(kGraphs[1]);
  // Stops partway, so the opened document has engine state to carry on from when it is run to the
  // end below.
  Run(graph, 100);
  FileSpec* desc = DescOf("curves.cxf", 7);
  ASSERT_TRUE(DocWriteFull(graph, desc));
  // A save names the graph after the file, without the extension.
  EXPECT_STREQ(graph->name, "curves");
  EXPECT_EQ(SaveTargetGet()->object, graph);
  EXPECT_EQ(SaveTargetGet()->kind, SaveKindFull);
  Graph* read = DocOpen(desc);
  Settle();
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->name, "curves");
  // Opening moves the target to the new graph, although the file was saved from the other one.
  EXPECT_EQ(SaveTargetGet()->object, read);
  ASSERT_NE(read->file, nullptr);
  EXPECT_STREQ(read->file->name, "curves");
  Run(read, 400000);
  for (uint32_t v = 0; v < read->views.count; ++v) EXPECT_TRUE(AllDone(ViewOf(read, v)));
  // The SaveTarget forgets the graph it borrows from when the graph goes.
  // The graph left open becomes current, and so the target, with its own file.
  AppCloseGraph(read);
  EXPECT_NE(SaveTargetGet()->object, read);
  AppCloseGraph(graph);
  EXPECT_EQ(SaveTargetGet()->object, nullptr);
  FileSpecFree(desc);
}

TEST_F(DocFileTest, SaveWritesTheSaveTargetsFileWithoutAskingAndSaveTargetUpdateFileFollowsIt) {
  Graph* graph = Build(kGraphs[0]);
  FileSpec* desc = DescOf("first.cxs", 6);
  ASSERT_TRUE(DocSaveTo(SaveKindSkeleton, graph, desc));
  EXPECT_EQ(SaveTargetGet()->kind, SaveKindSkeleton);
  EXPECT_EQ(SaveTargetGet()->file, graph->file);
  // The file is removed so that finding it again can only be the work of the DocSave below.
  std::remove((dir + "/first.cxs").c_str());
  DocSave(graph, false);  // no dialog: the target has a file
  EXPECT_FALSE(Get("first.cxs").empty());
  EXPECT_TRUE(alerts.empty());
  // Another object's update leaves the target alone; its own replaces the file.
  FileSpec* other = DescOf("other.wmf", 13);
  SaveTargetUpdateFile(SaveKindPicture, graph, other);
  EXPECT_EQ(SaveTargetGet()->file, graph->file);
  SaveTargetUpdateFile(SaveKindSkeleton, graph, other);
  EXPECT_EQ(SaveTargetGet()->file, other);
  // The target holds the pointer to other itself and no copy. It must be pointed back at the
  // graph's file before other is freed.
  SaveTargetSet(SaveKindSkeleton, graph, graph->file);
  FileSpecFree(other);
  FileSpecFree(desc);
  AppCloseGraph(graph);
}

TEST_F(DocFileTest, SaveAsOffersTheGraphAndItsViewsWithTheTargetViewChosen) {
  Graph* graph = Build(kGraphs[1]);
  ViewWindow* second = ViewOf(graph, 1);
  // The second view is made the target without a file. The save has to ask for a name, and should
  // have this view chosen in the list.
  SaveTargetSet(SaveKindPicture, second, nullptr);
  char* cwd = getcwd(nullptr, 0);
  // The dialog is given a bare file name, which is taken relative to the working directory, so the
  // test moves into its own directory and goes back afterwards.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  DialogDriver driver;
  std::vector<std::string> entries;
  std::string chosen, field;
  // The step is registered before DocSave and runs while the dialog is up. What it sees is stored
  // in outer variables and checked after the dialog has closed.
  driver.Step("Save File", [&](HostWindow* d) {
    entries = DialogDriver::ComboEntries(d, FileDialogFormatList);
    const auto at = HostSendDlgItemMessage(d, FileDialogFormatList, HostCbGetCurSel, 0, 0);
    // The message gives -1 when nothing is selected, so the index is checked at both ends before
    // it is used.
    if (at >= 0 && at < static_cast<int32_t>(entries.size())) chosen = entries[static_cast<size_t>(at)];
    field = DialogDriver::TextOf(HostGetDlgItem(d, FileDialogName));
    DialogDriver::Retype("pic.wmf");
    DialogDriver::Key(HostVkReturn);
  });
  DocSave(graph, true);
  EXPECT_EQ(chdir(cwd), 0);
  free(cwd);
  EXPECT_TRUE(driver.AllDone()) << driver.Mismatch();
  const std::string name = graph->name;
  EXPECT_EQ(entries, (std::vector<std::string>{name + " (full)", name + " (skeleton)", "View #1 (as a picture)",
                                               "View #2 (as a picture)"}));
  EXPECT_EQ(chosen, "View #2 (as a picture)");
  EXPECT_EQ(field, "*.wmf");
  EXPECT_FALSE(Get("pic.wmf").empty());
  // The save goes to the view and not to the graph that was passed in, because the view's entry
  // was the one chosen.
  EXPECT_EQ(SaveTargetGet()->object, second);
  ASSERT_NE(SaveTargetGet()->file, nullptr);
  EXPECT_STREQ(SaveTargetGet()->file->name, "pic");
  AppCloseGraph(graph);
}

TEST_F(DocFileTest, AHeaderStreamPastItsLimitFailsTheSaveUncut) {
  struct Case {
    const char* name;
    uint32_t relations;
    size_t keyBytes;
  };
  // Two different limits. Seven texts of 9400 bytes fit a String16 each but come to 65800, over
  // the 65280 allowed for the stream. A single text of 65536 bytes is one more than a String16 can
  // hold.
  const Case cases[] = {
      {"seven relations of 9400 bytes: over 65280 in all", 7, 9400},
      {"one key text past a String16", 1, 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphRecipe recipe{"long", {}, {{false, false, false, 0xFFFF}}};
    // The relations are made closed, because a closed relation is written from its savedKeys,
    // which the loop below replaces.
    for (uint32_t i = 0; i < c.relations; ++i) recipe.relations.push_back({"y=x", Closed});
    Graph* graph = Build(recipe);
    for (uint32_t i = 0; i < c.relations; ++i) {
      auto* relation = static_cast<Relation*>(graph->relations.items[i]);
      // The relation owns its text, so the old one is freed and the new one is allocated with the
      // matching function.
      StrFree(relation->savedKeys);
      relation->savedKeys = StrDuplicate(std::string(c.keyBytes, 'x').c_str());
    }
    EXPECT_EQ(DocWriteDocumentBytes(graph, DocumentKindSkeleton, 1), nullptr);
    alerts.clear();
    FileSpec* desc = DescOf("long.cxs", 6);
    EXPECT_FALSE(DocWriteSkeleton(graph, desc));
    EXPECT_EQ(alerts.size(), 1u);
    // The save fails while the bytes are being made, so no file has been created, not even an
    // empty one.
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(graph->file, nullptr);
    FileSpecFree(desc);
    AppCloseGraph(graph);
  }
}

TEST_F(DocFileTest, ASaveFailingAtTheWriteSyncOrRenameKeepsTheOldFileAndTheGraphsFile) {
  Graph* graph = Build(kGraphs[0]);
  FileSpec* desc = DescOf("kept.cxs", 6);
  ASSERT_TRUE(DocWriteSkeleton(graph, desc));
  const std::string old = Get("kept.cxs");
  // The rename makes a new save differ from the old bytes; otherwise a file that was replaced
  // would look like one that was kept.
  GraphRenameRelation(graph, static_cast<Relation*>(graph->relations.items[0]), "changed");
  FileSpec* other = DescOf("other.cxs", 6);
  for (uint32_t fail : {HostFileFailWrite, HostFileFailSync, HostFileFailRename}) {
    SCOPED_TRACE(fail);
    alerts.clear();
    HostFileFailNextForTest(fail);
    EXPECT_FALSE(DocWriteSkeleton(graph, desc));
    HostFileFailNextForTest(0);
    EXPECT_EQ(Get("kept.cxs"), old);
    EXPECT_EQ(Names(), std::set<std::string>{"kept.cxs"});
    ASSERT_EQ(alerts.size(), 1u);
    // rfind from position 0 tests whether the text starts with these words; what follows them is
    // left open.
    EXPECT_EQ(alerts[0].rfind("The document could not be saved.", 0), 0u);
    // A failed Save as... to another name leaves the graph its file and name.
    HostFileFailNextForTest(fail);
    EXPECT_FALSE(DocWriteSkeleton(graph, other));
    HostFileFailNextForTest(0);
    EXPECT_STREQ(graph->name, "kept");
    EXPECT_STREQ(graph->file->name, "kept");
    EXPECT_EQ(Names(), std::set<std::string>{"kept.cxs"});
  }
  FileSpecFree(other);
  FileSpecFree(desc);
  AppCloseGraph(graph);
}

TEST_F(DocFileTest, AViewSavedAsAPictureReopensAsAPictureOnlyGraph) {
  Graph* graph = Build(kGraphs[0]);
  // Run to the end, so that the view's picture no longer changes between the save and the
  // comparison.
  Run(graph, 400000);
  ViewWindow* view = ViewOf(graph, 0);
  FileSpec* desc = DescOf("view.wmf", 13);
  ASSERT_TRUE(DocWriteViewPicture(view, desc));
  EXPECT_FALSE(Get("view.wmf").empty());
  // The outside converter is used only where it is installed; without it this check is passed
  // over.
  if (std::system("command -v wmf2svg >/dev/null 2>&1") == 0) {
    std::string command = "wmf2svg -o '" + dir + "/view.svg' '" + dir + "/view.wmf' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "libwmf reads the picture";
  }
  // The view becomes the save target so that closing its graph further down can show the target
  // letting go of it.
  SaveTargetSet(SaveKindPicture, view, nullptr);
  Graph* opened = DocOpen(desc);
  Settle();
  ASSERT_NE(opened, nullptr);
  ASSERT_EQ(opened->views.count, 1u);
  // The view shows a stored picture and graphs nothing, so it holds no relations of its own.
  EXPECT_FALSE(ViewOf(opened, 0)->graphsRelations);
  // The reopened picture holds the view's pixels: the view drawn into a bitmap of its size, pixel for pixel.
  {
    int16_t w = 0, h = 0;
    ViewPictureSize(view, &w, &h);
    BitmapPort* reopened = ViewOf(opened, 0)->pictureBitmap;
    ASSERT_NE(reopened, nullptr);
    BitmapPort* expected = BmpNew(w, h, false);
    ASSERT_NE(expected, nullptr);
    PortState state;
    // Drawing and reading pixels both work on the current port, which is shared. It is saved here
    // and restored before the bitmap is freed, so that it never stays set to a freed one.
    PortSaveState(&state);
    PortSetBitmap(expected);
    // Rect16 takes top, left, bottom, right, so the height comes before the width.
    ViewDrawPictureInto(view, Rect16{0, 0, h, w});
    int32_t differ = 0;
    for (int16_t y = 0; y < h; ++y)
      for (int16_t x = 0; x < w; ++x) {
        Color16 a{}, b{};
        PortSetBitmap(expected);
        DrawReadPixel(x, y, &a);
        PortSetBitmap(reopened);
        DrawReadPixel(x, y, &b);
        // Compares the upper eight bits of each channel, so a difference in the lower eight is not
        // counted. A pixel adds one at most.
        differ += (a.red >> 8) != (b.red >> 8) || (a.green >> 8) != (b.green >> 8) || (a.blue >> 8) != (b.blue >> 8);
      }
    PortRestoreState(&state);
    BmpFree(expected);
    EXPECT_EQ(differ, 0) << "of " << w << "x" << h;
  }
  EXPECT_EQ(opened->file, nullptr) << "a picture gives the graph no file";
  // A view's SaveTarget goes with its view.
  AppCloseGraph(graph);
  EXPECT_NE(SaveTargetGet()->object, view);
  AppCloseGraph(opened);
  EXPECT_EQ(SaveTargetGet()->object, nullptr);
  // A picture of another kind, or a missing one, is not opened.
  std::ofstream(dir + "/view.pct", std::ios::binary) << Get("view.wmf");
  for (FileSpec* other : {DescOf("none.bmp", 17), DescOf("view.pct", 5)}) {
    SCOPED_TRACE(other->name);
    alerts.clear();
    EXPECT_EQ(DocOpen(other), nullptr);
    EXPECT_EQ(alerts, std::vector<std::string>{"The document could not be opened. Perhaps the document is severely "
                                               "damaged or otherwise unavailable."});
    FileSpecFree(other);
  }
  EXPECT_EQ(AppOpenGraphCount(), 0u);
  FileSpecFree(desc);
}

// --- Pages ---

PageWindow* PageAt(Graph* graph, uint32_t i) { return static_cast<PageWindow*>(graph->pages.items[i]); }

struct DocPagesTest : DocGraphTest {
  void SetUp() override {
    DocGraphTest::SetUp();
    // The item kinds are set up before a test places an item or reads one from a document.
    ItemKindInitAll();
  }
  void TearDown() override {
    HostPrintersSetNoneForTest(false);
    DocGraphTest::TearDown();
  }

  // A graph of one relation, its view and two pages: the first with an item of every kind (two pinned), the
  // second magnified, showing its printer page, with margins of its own, moved and scrolled.
  Graph* BuildWithPages() {
    Graph* graph = Build(kGraphs[0]);
    ViewWindow* view = ViewOf(graph, 0);
    // The pages come after the view, because the first page holds a picture of that view.
    PageWindow* first = GraphNewPage(graph, 0);
    PageWindow* second = GraphNewPage(graph, 0);
    EXPECT_TRUE(first && second);
    // Without a page there is nothing to place items on. The graph is still returned, so the test
    // can fail on its page count.
    if (!first || !second) return graph;
    ItemCanvas* c = &first->canvas;
    CanvasItem* line = CanvasNewItem(c, &LineItemKind, Point16{20, 30});
    CanvasNewItem(c, &ArrowItemKind, Point16{40, 50});
    CanvasItem* box = CanvasNewItem(c, &BoxItemKind, Point16{100, 100});
    CanvasItem* text = CanvasNewItem(c, &TextItemKind, Point16{150, 60});
    TextItemSetText(c, text, "A caption");
    FormulaItemPlace(c, Point16{200, 200}, 24, 4, "y=x^2");
    ViewItemPlace(c, Point16{300, 300}, 1.0, view);
    // Box and line are pinned and the other four items are not, so both states of the flag go
    // through the document.
    CanvasPinItem(c, box);
    CanvasPinItem(c, line);
    CanvasDropSelection(c);
    CanvasNewItem(&second->canvas, &BoxItemKind, Point16{60, 80});
    PageWindowRename(second, "Back page");
    PageSetMagnification(second, 0.5);
    // The setup field and the pane are set separately and have to agree; the reading test checks
    // them both.
    second->setup->showPrintable = 1;
    PagePaneShowPrintable(second->pane, true);
    // Four different margins, so an exchanged pair would be seen.
    second->setup->margins = Rect16{50, 40, 60, 70};
    WindowMoveInside(second->window, 120, 90);
    Settle();
    return graph;
  }

  // The Pages section of a skeleton document: where it starts in the header stream, and the stream.
  static Bytes HeaderStream(const Bytes& doc) {
    return Bytes(doc.begin() + DocHeaderBlockBytes, doc.begin() + DocHeaderBlockBytes + HeaderLength(doc));
  }
  // Gives a changed stream a fresh length and checksum, so that damage reaches the page reader and
  // is not stopped at the header.
  static Bytes Document(const Bytes& header) {
    ByteStream* h = StreamOf(header);
    ByteStream* out = ByteStreamNew(0, 256);
    EXPECT_TRUE(DocHeaderBlockWrite(out, DocumentKindSkeleton, 99, h));
    Bytes bytes = BytesOf(out);
    ByteStreamFree(out);
    ByteStreamFree(h);
    return bytes;
  }
};

TEST_F(DocPagesTest, PagesAreReadBackWithTheirItemsAndWrittenAgainTheSame) {
  Graph* graph = BuildWithPages();
  ASSERT_EQ(graph->pages.count, 2u);
  const Bytes doc = Write(graph, DocumentKindSkeleton);
  PageWindow* saved = PageAt(graph, 1);
  // Scroll offset, geometry and the list of items are copied out now, because the pages are gone
  // once the graph is closed.
  const Point16 scroll = PageWindowScrollOffset(saved);
  const WinGeometry geometry = saved->window->geometry;
  std::vector<std::pair<ItemKind*, uint8_t>> items;
  for (uint16_t i = 0; i < PageAt(graph, 0)->items->count; ++i)
    items.emplace_back(PageAt(graph, 0)->items->items[i]->kind, PageAt(graph, 0)->items->items[i]->pinned);
  AppCloseGraph(graph);

  alerts.clear();
  Graph* read = Read(doc, DocumentKindSkeleton);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(alerts.empty());
  ASSERT_EQ(read->pages.count, 2u);
  PageWindow* first = PageAt(read, 0);
  PageWindow* second = PageAt(read, 1);
  EXPECT_STREQ(first->name, "Page #1");
  EXPECT_STREQ(second->name, "Back page");
  ASSERT_EQ(first->items->count, items.size());
  EXPECT_EQ(first->items->pinnedCount, 2);
  for (uint16_t i = 0; i < first->items->count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(first->items->items[i]->kind, items[i].first);
    EXPECT_EQ(first->items->items[i]->pinned, items[i].second);
  }
  // The view picture is found at index 3 although it was placed sixth, so an index here is not the
  // order of creation. It must point to the view of the graph just read, not to the one that was
  // saved.
  EXPECT_EQ(static_cast<ViewPictureItemData*>(first->items->items[3]->data)->view, ViewOf(read, 0));
  EXPECT_DOUBLE_EQ(second->magnification, 0.5);
  EXPECT_EQ(second->setup->showPrintable, 1);
  EXPECT_TRUE(PagePanePrintableShown(second->pane));
  EXPECT_EQ(second->setup->margins.top, 50);
  EXPECT_EQ(second->setup->margins.right, 70);
  EXPECT_EQ(PageWindowScrollOffset(second).h, scroll.h);
  EXPECT_EQ(PageWindowScrollOffset(second).v, scroll.v);
  EXPECT_EQ(second->window->geometry.contentX, geometry.contentX);
  EXPECT_EQ(second->window->geometry.contentY, geometry.contentY);
  EXPECT_EQ(second->window->geometry.contentWidth, geometry.contentWidth);
  EXPECT_EQ(second->window->geometry.contentHeight, geometry.contentHeight);
  // The same seed is used for both writes, so the whole document can be compared and not just its
  // header stream.
  EXPECT_EQ(Write(read, DocumentKindSkeleton), doc);
  AppCloseGraph(read);
}

TEST_F(DocPagesTest, APageWithoutAPrinterIsSkippedAndTheRestRead) {
  Graph* graph = BuildWithPages();
  const Bytes doc = Write(graph, DocumentKindSkeleton);
  AppCloseGraph(graph);
  HostPrintersSetNoneForTest(true);
  alerts.clear();
  Graph* read = Read(doc, DocumentKindSkeleton);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(alerts.empty());
  // A page cannot be made without a printer. Both records are stepped over by their chunk lengths,
  // and this raises no alert.
  EXPECT_EQ(read->pages.count, 0u);
  EXPECT_EQ(read->views.count, 1u);
  AppCloseGraph(read);
}

TEST_F(DocPagesTest, DamagedPageRecordsAreRefusedOrDefaulted) {
  Graph* graph = AppNewGraph();
  PageWindow* page = GraphNewPage(graph, 0);
  ASSERT_NE(page, nullptr);
  CanvasNewItem(&page->canvas, &BoxItemKind, Point16{60, 80});
  // The magnification a new page gets by itself, which the unchanged record must bring back.
  const double fitted = page->magnification;
  const Bytes stream = HeaderStream(Write(graph, DocumentKindSkeleton));
  AppCloseGraph(graph);
  // Relations, tick sets and views: three zero counts; then the page count and the record.
  const size_t at = 6 + 2;
  const size_t nameAt = at + 4;
  const size_t magnificationAt = nameAt + 2 + std::strlen("Page #1");
  auto with = [&](auto change) {
    Bytes b = stream;
    change(&b);
    return b;
  };
  auto magnification = [&](double m) {
    return with([&](Bytes* b) {
      ByteStream* r = ByteStreamNew(16, 16);
      StreamWriteReal(r, m);
      // The new value is written over the old one in place. Both have the same length, so the
      // chunk length stays right.
      std::copy(r->data, r->data + r->length, b->begin() + static_cast<std::ptrdiff_t>(magnificationAt));
      ByteStreamFree(r);
    });
  };
  // Changes the low byte of the chunk length while the contents stay as they are.
  auto chunk = [&](int delta) { return with([&](Bytes* b) { (*b)[at + 3] = static_cast<uint8_t>((*b)[at + 3] + delta); }); };
  struct Case {
    const char* name;
    Bytes header;
    bool sound;
    double magnification;
  };
  // A magnification that cannot be used (NaN, zero or negative) is replaced by 1.0 and the page is
  // kept. A wrong chunk length or an unknown item ordinal is damage, since the reader could no
  // longer tell where the next record starts.
  const Case cases[] = {
      {"as written", stream, true, fitted},
      {"a magnification of NaN", magnification(std::nan("")), true, 1.0},
      {"a magnification of 0", magnification(0), true, 1.0},
      {"a magnification of -1", magnification(-1), true, 1.0},
      {"a magnification of 2", magnification(2), true, 2.0},
      {"a chunk length one byte long", chunk(1), false, 0},
      {"a chunk length one byte short", chunk(-1), false, 0},
      {"a chunk length past the stream", with([&](Bytes* b) { (*b)[at] = 0x7F; }), false, 0},
      {"a chunk length of 3", with([&](Bytes* b) { (*b)[at + 2] = 0; (*b)[at + 3] = 3; }), false, 0},
      // The box's ordinal stands before its 11 bytes at the end of the stream.
      {"an item ordinal with no kind", with([&](Bytes* b) { b->at(b->size() - 12) = 9; }), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.sound) {
      ExpectRefused(Document(c.header), DocumentKindSkeleton, kCorrupted);
      continue;
    }
    alerts.clear();
    Graph* read = Read(Document(c.header), DocumentKindSkeleton);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(alerts.empty());
    ASSERT_EQ(read->pages.count, 1u);
    EXPECT_DOUBLE_EQ(PageAt(read, 0)->magnification, c.magnification);
    EXPECT_EQ(PageAt(read, 0)->items->count, 1);
    AppCloseGraph(read);
  }
  // Cuts the stream at each place from the start of the page record on. The header is made anew
  // for the shorter stream, so the refusal comes from the page reader.
  for (size_t n = at; n < stream.size(); ++n) {
    SCOPED_TRACE(n);
    ExpectRefused(Document(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n))),
                  DocumentKindSkeleton, kCorrupted);
  }
}

TEST_F(DocPagesTest, EveryBitFlipInAPageRecordIsRefusedOrReadSafely) {
  Graph* graph = AppNewGraph();
  ASSERT_NE(GraphNewPage(graph, 0), nullptr);
  const Bytes stream = HeaderStream(Write(graph, DocumentKindSkeleton));
  AppCloseGraph(graph);
  int refused = 0;
  // Starts at bit 64, behind the four counts, so exactly one page is still announced and a
  // document that opens must have it.
  for (size_t bit = (6 + 2) * 8; bit < stream.size() * 8; ++bit) {
    SCOPED_TRACE(bit);
    Bytes b = stream;
    b[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    alerts.clear();
    Graph* read = Read(Document(b), DocumentKindSkeleton);
    if (!read) {
      ++refused;
      ASSERT_EQ(alerts.size(), 1u);
      continue;
    }
    ASSERT_EQ(read->pages.count, 1u);
    const double m = PageAt(read, 0)->magnification;
    // A flip inside the magnification may give another number, but what the page ends up with must
    // lie within the limits.
    EXPECT_TRUE(m >= DocPageMagnificationMin && m <= DocPageMagnificationMax) << m;
    AppCloseGraph(read);
  }
  EXPECT_GT(refused, 0);
}

// What the progress window is given while a graph with pages is saved and opened.
struct ProgressSeen {
  static inline uint32_t total = 0;
  static inline uint32_t stepped = 0;
  static void Begin(const ProgressWindow* p) {
    total = p->total;
    stepped = 0;
  }
  static void Step(const ProgressWindow*, uint32_t n) { stepped += n; }
};

TEST_F(DocPagesTest, ProgressOfASaveAndAnOpenAddsUpToItsTotal) {
  static const ProgressObserver observer{ProgressSeen::Begin, ProgressSeen::Step, nullptr};
  char pattern[] = "/tmp/curvix-docpages-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/paged.cxs";
  FileKind* kind = FileKindNew(6);
  FileSpec* desc = FileSpecFromPath(path.c_str(), kind);
  FileKindFree(kind);
  Graph* graph = BuildWithPages();
  // The observer is set just around the call to be measured, so that other progress does not add
  // to the sums.
  ProgressSetObserver(&observer);
  ASSERT_TRUE(DocWriteSkeleton(graph, desc));
  ProgressSetObserver(nullptr);
  struct stat file{};
  ASSERT_EQ(stat(path.c_str(), &file), 0);
  // A relation 75, a view 83, two pages 40 each, an item 1 and its kind's own (line 10, arrow 16, box 11 twice,
  // text 50, formula 40, view picture 19); then every byte of the file.
  EXPECT_EQ(ProgressSeen::total - static_cast<uint32_t>(file.st_size), 75u + 83u + 80u + 7u + 10u + 16u + 22u + 50u + 40u + 19u);
  // Holds only if each weight announced at the start is also stepped through once during the save.
  EXPECT_EQ(ProgressSeen::stepped, ProgressSeen::total);
  AppCloseGraph(graph);

  ProgressSetObserver(&observer);
  Graph* read = DocOpen(desc);
  ProgressSetObserver(nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->pages.count, 2u);
  // Every byte read is reported once; only the checksum's are not.
  EXPECT_EQ(ProgressSeen::total, static_cast<uint32_t>(file.st_size));
  EXPECT_EQ(ProgressSeen::stepped, ProgressSeen::total - DocChecksumBytes);
  AppCloseGraph(read);
  FileSpecFree(desc);
  // rmdir takes only an empty directory, so the file goes first.
  std::remove(path.c_str());
  rmdir(pattern);
}

}  // namespace
