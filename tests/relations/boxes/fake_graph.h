// A recording graph document for relation windows: every operation of the table is written down as one line
// ("on 1", "return \r", ...), the view counts and flags are set by the test, and closing the window frees it
// as the graph does.
#pragma once
#include <string>
#include <vector>

#include "platform/text/str.h"
#include "relations/boxes/relation_graph_ops.h"
#include "relations/boxes/relation_window.h"

// Poses as a graph and its relation, so a relation window can run against it with no real graph. A
// fixture points sCurrent at its fake, installs the table from Ops() and then creates the window,
// which hands the fake's handles back on its calls. Most operations find their fake by casting the
// graph handle back; those that can get a null graph, or get none, go through sCurrent. Changing a
// count or flag notifies nobody, so a test follows it with Fire().
struct FakeGraph {
  std::vector<std::string> calls;
  bool compiled = false;
  bool on = false;
  int pictureOnly = 0;
  int colourViews = 0;
  int monoViews = 0;
  bool colourDisplay = true;
  ColorStyle style{{0xFFFF, 0, 0}, 1, {0, 0}};
  GraphListenerFn listener = nullptr;
  void* listenerData = nullptr;
  RelationWindow* window = nullptr;
  Graph* currentGraph = nullptr;
  bool retitleOnRename = true;
  int relationTag = 0;

  // The handle is just this object's address in another type. Only Of() may turn it back; reading
  // it as a real Graph would read the fake's own fields.
  Graph* AsGraph() { return reinterpret_cast<Graph*>(this); }
  Relation* AsRelation() { return reinterpret_cast<Relation*>(&relationTag); }
  static FakeGraph* Of(Graph* g) { return reinterpret_cast<FakeGraph*>(g); }
  // Goes straight to the listener the window registered through addListener, with null for the two
  // middle arguments. Before registration or after removal it does nothing.
  void Fire(int32_t event) {
    if (listener) listener(AsGraph(), event, nullptr, nullptr, listenerData);
  }

  // The lambdas capture nothing, so they can be stored as plain function pointers; their state has
  // to come from the handle or from sCurrent.
  static RelationGraphOps Ops() {
    RelationGraphOps ops{};
    ops.relationOn = [](Graph* g, Relation*, int16_t on) {
      Of(g)->on = true;
      Of(g)->calls.push_back("on " + std::to_string(on));
    };
    ops.relationOff = [](Graph* g, Relation*) {
      Of(g)->on = false;
      Of(g)->calls.push_back("off");
    };
    ops.dropCompiled = [](Graph* g, Relation*) {
      Of(g)->compiled = false;
      Of(g)->calls.push_back("drop");
    };
    // Takes one key and returns the rest: for "\r" the result points at the terminating zero, so
    // nothing is left to feed.
    ops.returnKey = [](Graph* g, WindowRecord*, const char* keys) -> const char* {
      Of(g)->calls.push_back("return " + std::string(keys));
      return keys + 1;
    };
    ops.relationValidity = [](Graph* g, Relation*, bool all) {
      Of(g)->calls.push_back(all ? "valid" : "invalid");
    };
    ops.renameRelation = [](Graph* g, Relation*, const char* name) {
      FakeGraph* f = Of(g);
      f->calls.push_back("rename " + std::string(name));
      if (f->retitleOnRename && f->window) {
        // Static, so the title's characters outlive this call; the next rename overwrites them.
        static std::string kept;
        kept = name;
        RelationWindowSetTitle(f->window, "Graph 1", kept.c_str());
      }
    };
    ops.setRelationStyle = [](Graph* g, Relation*, ColorStyle s) {
      Of(g)->style = s;
      Of(g)->calls.push_back("style");
    };
    ops.closeRelationWindow = [](Graph* g, Relation*) {
      FakeGraph* f = Of(g);
      f->calls.push_back("close window");
      RelationWindow* w = f->window;
      // Cleared before the free, so that neither code run by the free nor a fixture's TearDown
      // finds a window that is already going.
      f->window = nullptr;
      RelationWindowFree(w);
    };
    ops.closeIfUnused = [](Graph* g) { Of(g)->calls.push_back("close if unused"); };
    ops.setCurrentGraph = [](Graph* g) {
      // The graph pointer is all the fake has: current graphs are recorded through the one fake in use.
      if (sCurrent) sCurrent->currentGraph = g;
    };
    ops.bindPrintMenu = [](Graph* g) {
      if (sCurrent) sCurrent->calls.push_back(g ? "bind print" : "unbind print");
    };
    ops.addListener = [](Graph* g, GraphListenerFn fn, void* data) {
      Of(g)->listener = fn;
      Of(g)->listenerData = data;
    };
    ops.removeListener = [](Graph* g, GraphListenerFn, void*) {
      Of(g)->listener = nullptr;
      Of(g)->listenerData = nullptr;
    };
    ops.relationCompiled = [](Graph* g, Relation*) { return Of(g)->compiled; };
    ops.relationIsOn = [](Graph* g, Relation*) { return Of(g)->on; };
    ops.relationStyle = [](Graph* g, Relation*) { return Of(g)->style; };
    ops.pictureOnlyViews = [](Graph* g) -> int32_t { return Of(g)->pictureOnly; };
    ops.colourViews = [](Graph* g) -> int32_t { return Of(g)->colourViews; };
    ops.monoViews = [](Graph* g) -> int32_t { return Of(g)->monoViews; };
    ops.colourDisplay = []() { return sCurrent ? sCurrent->colourDisplay : true; };
    return ops;
  }
  // Must point to a live fake while a window is open, and go back to null before that fake is
  // destroyed.
  static inline FakeGraph* sCurrent = nullptr;
};
