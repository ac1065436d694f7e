// The relation window: a header (name field, Active check box, colour chooser, size pop-up) over an equation
// list whose first box is the relation and whose further boxes are its constraints. It reaches the graph and
// the shell only through the installed RelationGraphOps. The graph owns the window: RelationWindowFree is
// called by the graph, also from inside the window's own Closing handler (GraphCloseRelationWindow).
#pragma once
#include <cstdint>

#include "platform/graphics/draw_style.h"
#include "relations/boxes/relation_graph_ops.h"

struct ControlRecord;
struct EquationListPane;
struct WindowRecord;

struct RelationWindow {
  Graph* graph;
  Relation* relation;
  EquationListPane* pane;
  WindowRecord* window;
  const char* graphName;     // owned by the caller
  const char* relationName;  // owned by the caller
  ControlRecord* header;
  ControlRecord* nameField;
  ControlRecord* activeBox;
  ControlRecord* colourRow;
  ControlRecord* sizePopup;
  int16_t headerHeight;
  int16_t headerWidth;
  RelationGraphOps ops;
};

RelationWindow* RelationWindowCreate(RelationWindow** out, Graph* graph, Relation* relation);
void RelationWindowFree(RelationWindow* win);
void RelationWindowSetTitle(RelationWindow* win, const char* graphName, const char* relationName);
void RelationWindowSetStyle(RelationWindow* win, ColorStyle style);
void RelationWindowSetActive(RelationWindow* win, bool on);
void RelationWindowUpdateActive(RelationWindow* win);
void RelationWindowMoveShow(RelationWindow* win, int16_t x, int16_t y);
char* RelationWindowKeyText(RelationWindow* win);
const char* RelationWindowFeedKeys(RelationWindow* win, const char* keys);
// A stored key text (the relation's saved text, a document): see EqListFeedStoredKeys.
const char* RelationWindowFeedStoredKeys(RelationWindow* win, const char* keys);
void RelationWindowLeaveBox(RelationWindow* win);
void RelationWindowSetQuiet(bool quiet);
int16_t RelationWindowFirstInvalid(RelationWindow* win);
bool RelationWindowAlertInvalid(RelationWindow* win);
void RelationWindowCheckValid(RelationWindow* win);
