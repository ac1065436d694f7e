// Saving and opening a full document of a graph part way through its graphing: two relations (one implicit,
// one explicit) in one 512 x 512 view, graphed for a fixed number of one-evaluation slices, then written to a
// file (the whole document built and saved through the file replacement) and opened again (read, rebuilt
// through the graph's operations, every task's state loaded), on the headless display.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/doc_header.h"
#include "graphing/graph_status.h"
#include "platform/containers/byte_stream.h"
#include "platform/files/file_kind.h"
#include "platform/files/file_spec.h"
#include "platform/memory/memory.h"
#include "relations/boxes/relation_window.h"
#include "relations/eval/variable_list.h"
#include "tests/app/doc_headless.h"
#include "tests/fuzz/fuzz_tasks.h"

namespace {

constexpr int kSlices = 3000;

Graph* MidGraphing() {
  static bool started = false;
  if (!started) DocHeadlessStart(false);
  started = true;
  Graph* graph = AppNewGraph();
  for (const char* keys : {"sin(x^2+y^2)=cos(x*y)\x1b", "y=x*sin(x)\x1b"}) {
    RelationWindow* win = GraphNewRelation(graph);
    RelationWindowFeedKeys(win, keys);
    GraphRelationOn(graph, win->relation, 0);
  }
  auto* none = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  *none = VariableList{};
  ViewGeometry g{};
  ViewChooseCoordinates(none, &g);
  VarListFree(none);
  g.axis1Low = g.axis2Low = -5;
  g.axis1High = g.axis2High = 5;
  ViewGeomFit(&g, 512, 512);
  ViewWindow* view = GraphNewView(graph, &g);
  for (int i = 0; i < kSlices; ++i)
    for (uint16_t t = 0; t < view->status->taskCount; ++t) FuzzSlice(view->status->tasks[t]);
  return graph;
}

FileSpec* DescOf() {
  FileKind* kind = FileKindNew(7);
  std::string path = "/tmp/curvix-bench-" + std::to_string(getpid()) + ".cxf";
  FileSpec* desc = FileSpecFromPath(path.c_str(), kind);
  FileKindFree(kind);
  return desc;
}

void BM_SaveFull(benchmark::State& state) {
  Graph* graph = MidGraphing();
  FileSpec* desc = DescOf();
  for (auto _ : state)
    if (!DocWriteFull(graph, desc)) state.SkipWithError("save failed");
  ByteStream* doc = DocWriteDocumentBytes(graph, DocumentKindFull, 1);
  state.counters["bytes"] = static_cast<double>(doc->length);
  ByteStreamFree(doc);
  DocHeadlessCloseAll();
  FileSpecFree(desc);
}
BENCHMARK(BM_SaveFull)->Unit(benchmark::kMillisecond);

void BM_OpenFull(benchmark::State& state) {
  Graph* graph = MidGraphing();
  FileSpec* desc = DescOf();
  DocWriteFull(graph, desc);
  DocHeadlessCloseAll();
  for (auto _ : state) {
    Graph* opened = DocOpen(desc);
    if (!opened) state.SkipWithError("open failed");
    state.PauseTiming();
    DocHeadlessCloseAll();
    state.ResumeTiming();
  }
  char* path = FileSpecPathNew(desc);
  std::remove(path);
  MemFree(path);
  FileSpecFree(desc);
}
BENCHMARK(BM_OpenFull)->Unit(benchmark::kMillisecond);

}  // namespace
