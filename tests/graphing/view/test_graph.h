// A graph document for view tests: relations parsed from key text, the views made of them, and the
// operations table views call, filled with what the document does (the index of a relation, its canonical
// tree, deleting a view, the events it receives).
#pragma once
#include <string>
#include <vector>

#include "graphing/view/view_window.h"

struct RelationWindow;

struct Relation {
  std::string keys;
  ExprNode* tree = nullptr;  // the parsed relation, owned
  int32_t index = 0;
  RelationWindow* window = nullptr;  // owned by the graph
  bool on = false;
  ColorStyle style{{0xFFFF, 0, 0}, 1, {0, 0}};  // red, solid
};

struct Graph {
  std::vector<Relation*> relations;
  std::vector<ViewWindow*> views;
  std::vector<std::pair<ViewWindow*, int16_t>> events;
  int32_t closeIfUnusedCalls = 0;
  Graph* current = nullptr;
  std::vector<std::string> calls;  // what views told the graph beyond events: "print bound", "save target"...
  ViewWindow* saveTarget = nullptr;
  ViewWindow* placement = nullptr;
};

// Installs the tables (views' and relation windows') for this graph's kind of document (one at a time).
void TestGraphInstall();
// A new relation with its window, empty, shown at (x, y); the window's Return parses its lines into the
// relation's canonical tree and offers it to every view of the graph, as the document does.
Relation* TestGraphOpenRelationWindow(Graph* graph, int16_t x, int16_t y);
void TestGraphFree(Graph* graph);  // destroys its views and relations
// Parses the keys as the relation window does on Return; null when they do not parse.
Relation* TestGraphAddRelation(Graph* graph, const std::string& keys);
// The relation window's Return for one relation and an existing view: add, activate, bring forward.
void TestGraphReturn(Graph* graph, Relation* relation, ViewWindow* view);
// A fitted Cartesian view of the region at about the requested size.
ViewWindow* TestGraphNewView(Graph* graph, double xLow, double xHigh, double yLow, double yHigh, int32_t width,
                             int32_t height);
