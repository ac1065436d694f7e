// Documents opened as the Open command opens them, on the headless display with every alert answered at
// once; each graph an input makes is closed after it. The input: one byte (even: a full document, odd: a
// skeleton), then the file's bytes. Seeds: documents the writer made of graphs of relations on, off and with
// their windows closed, in Cartesian and polar views, with pages of items, saved at several points of their
// graphing; and page records damaged as the reader defaults or refuses them.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/box_item.h"
#include "app/doc_encoding.h"
#include "app/doc_header.h"
#include "app/formula_item.h"
#include "app/line_item.h"
#include "app/page_window.h"
#include "app/text_item.h"
#include "app/view_item.h"
#include "graphing/graph_status.h"
#include "platform/containers/byte_stream.h"
#include "platform/files/file_kind.h"
#include "platform/files/file_spec.h"
#include "relations/boxes/relation_window.h"
#include "relations/eval/variable_list.h"
#include "platform/memory/memory.h"
#include "tests/app/doc_headless.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_tasks.h"

namespace {

struct RelationSeed {
  const char* keys;
  bool on;
  bool closed;
};

struct GraphSeed {
  std::vector<RelationSeed> relations;
  std::vector<bool> polarViews;
  int pages = 0;  // the first holds an item of every kind (two pinned), the others a box
};

const GraphSeed kSeeds[] = {
    {{{"x^2+y^2=1", true, false}}, {false}},
    {{{"y=x^2-1", true, false}, {"x^2+y^2<2", false, false}, {"y<x*cos(x)", false, true}, {"x=sin(y)", true, true}},
     {false, true}},
    {{{"y=x", false, true}}, {false}},
    {{{"x^2+y^2<t^2", true, false}, {"y=x/2", true, false}}, {true}},
    {{{"y=x^2", true, false}}, {false}, 2},
    {{}, {}, 1},
};

// Items of every kind on a page; the view picture shows the graph's first view when there is one.
void FillPage(PageWindow* page, Graph* graph, bool everyKind) {
  ItemCanvas* c = &page->canvas;
  CanvasItem* box = CanvasNewItem(c, &BoxItemKind, Point16{100, 100});
  if (!everyKind) return;
  CanvasItem* line = CanvasNewItem(c, &LineItemKind, Point16{20, 30});
  CanvasNewItem(c, &ArrowItemKind, Point16{40, 50});
  CanvasItem* text = CanvasNewItem(c, &TextItemKind, Point16{150, 60});
  TextItemSetText(c, text, "A caption");
  FormulaItemPlace(c, Point16{200, 200}, 24, 4, "y=x^2");
  if (graph->views.count) ViewItemPlace(c, Point16{300, 300}, 1.0, static_cast<ViewWindow*>(graph->views.items[0]));
  CanvasPinItem(c, box);
  CanvasPinItem(c, line);
  CanvasDropSelection(c);
  PageSetMagnification(page, 0.5);
}

ViewGeometry Region(bool polar) {
  auto* none = static_cast<VariableList*>(MemAlloc(sizeof(VariableList)));
  *none = VariableList{};
  ViewGeometry g{};
  ViewChooseCoordinates(none, &g);
  VarListFree(none);
  g.axis1Low = g.axis2Low = -2;
  g.axis1High = g.axis2High = 2;
  if (polar) {
    g.kind = ViewKindPolar;
    g.axis1Low = 0;
    g.axis2Low = 0;
    g.axis2High = 6.283185307179586;
    g.axis1Var = ViewVarR;
    g.axis2Var = ViewVarTheta;
    g.otherKind = ViewKindCartesian;
    g.otherVar1 = ViewVarX;
    g.otherVar2 = ViewVarY;
  }
  ViewGeomFit(&g, 32, 32);
  return g;
}

Graph* Build(const GraphSeed& seed) {
  Graph* graph = AppNewGraph();
  GraphHold(graph);
  for (const RelationSeed& r : seed.relations) {
    RelationWindow* win = GraphNewRelation(graph);
    RelationWindowFeedKeys(win, (std::string(r.keys) + "\x1b").c_str());
    if (r.on) GraphRelationOn(graph, win->relation, 0);
    if (r.closed) WindowRequestClose(win->window);
  }
  for (bool polar : seed.polarViews) {
    ViewGeometry g = Region(polar);
    GraphNewView(graph, &g);
  }
  for (int i = 0; i < seed.pages; ++i)
    if (PageWindow* page = GraphNewPage(graph, 0)) FillPage(page, graph, i == 0);
  GraphRelease(graph);
  return graph;
}

void Run(Graph* graph, int slices) {
  for (int i = 0; i < slices; ++i) {
    bool any = false;
    for (uint32_t v = 0; v < graph->views.count; ++v) {
      GraphStatus* status = static_cast<ViewWindow*>(graph->views.items[v])->status;
      for (uint16_t t = 0; status && t < status->taskCount; ++t) any = FuzzSlice(status->tasks[t]) || any;
    }
    if (!any) return;
  }
}

FuzzBytes Input(Graph* graph, uint16_t kind) {
  FuzzBytes bytes = {static_cast<uint8_t>(kind == DocumentKindFull ? 0 : 1)};
  ByteStream* doc = DocWriteDocumentBytes(graph, kind, 1234);
  if (doc) bytes.insert(bytes.end(), doc->data, doc->data + doc->length);
  ByteStreamFree(doc);
  return bytes;
}

// Skeleton documents of one page with its record damaged: a magnification of NaN, 0 and -1 (read as 1), a
// chunk length one byte long and one short, and the record cut short (refused).
void DamagedPageSeeds(std::vector<FuzzBytes>* seeds) {
  Graph* graph = AppNewGraph();
  PageWindow* page = GraphNewPage(graph, 0);
  if (!page) {
    DocHeadlessCloseAll();
    return;
  }
  CanvasNewItem(&page->canvas, &BoxItemKind, Point16{60, 80});
  ByteStream* doc = DocWriteDocumentBytes(graph, DocumentKindSkeleton, 1234);
  DocHeadlessCloseAll();
  if (!doc) return;
  const uint32_t length = doc->length - DocHeaderBlockBytes - DocChecksumBytes;
  const FuzzBytes stream(doc->data + DocHeaderBlockBytes, doc->data + DocHeaderBlockBytes + length);
  ByteStreamFree(doc);
  const size_t at = 8;  // after the counts of relations, tick sets, views and pages
  const size_t magnification = at + 4 + 2 + std::strlen("Page #1");
  auto seed = [&](const FuzzBytes& header) {
    ByteStream* h = ByteStreamNew(0, 64);
    ByteStreamWriteBytes(h, header.data(), static_cast<uint32_t>(header.size()));
    ByteStream* out = ByteStreamNew(0, 256);
    if (DocHeaderBlockWrite(out, DocumentKindSkeleton, 99, h)) {
      FuzzBytes bytes = {1};
      bytes.insert(bytes.end(), out->data, out->data + out->length);
      seeds->push_back(bytes);
    }
    ByteStreamFree(out);
    ByteStreamFree(h);
  };
  for (double m : {std::nan(""), 0.0, -1.0}) {
    FuzzBytes b = stream;
    ByteStream* real = ByteStreamNew(16, 16);
    StreamWriteReal(real, m);
    std::copy(real->data, real->data + real->length, b.begin() + static_cast<std::ptrdiff_t>(magnification));
    ByteStreamFree(real);
    seed(b);
  }
  for (int delta : {1, -1}) {
    FuzzBytes b = stream;
    b[at + 3] = static_cast<uint8_t>(b[at + 3] + delta);
    seed(b);
  }
  seed(FuzzBytes(stream.begin(), stream.end() - 5));
}

}  // namespace

void FuzzSetUp() { DocHeadlessStart(true); }

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  for (const GraphSeed& seed : kSeeds) {
    Graph* graph = Build(seed);
    seeds->push_back(Input(graph, DocumentKindSkeleton));
    int done = 0;
    for (int stop : {0, 20, 150, 1000, 8000}) {
      Run(graph, stop - done);
      done = stop;
      seeds->push_back(Input(graph, DocumentKindFull));
    }
    DocHeadlessCloseAll();
  }
  DamagedPageSeeds(seeds);
}


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  bool full = (in.U8() & 1) == 0;
  std::string path = FuzzWriteTempFile(full ? "input.cxf" : "input.cxs", in.Here(), in.Left());
  FileKind* kind = FileKindNew(full ? 7 : 6);
  FileSpec* desc = FileSpecFromPath(path.c_str(), kind);
  FileKindFree(kind);
  if (Graph* graph = DocOpen(desc)) Run(graph, 200);
  FileSpecFree(desc);
  DocHeadlessCloseAll();
  return 0;
}
