// The graph document and the application shell as a relation window sees them: one table of operations that
// the graph document installs (the relations layer cannot call it). Tests install a recording table.
// Every slot must be filled; a window reads the table when it is created.
#pragma once
#include <cstdint>

#include "platform/graphics/draw_style.h"

struct Graph;
struct Relation;
struct ViewWindow;
struct WindowRecord;

// A listener of the graph's events (the graph document's GraphEvent codes).
using GraphListenerFn = void (*)(Graph* graph, int32_t event, ViewWindow* view, WindowRecord* window, void* data);

constexpr int32_t GraphEventViewAdded = 1;
constexpr int32_t GraphEventNoPictureOnlyView = 6;
constexpr int32_t GraphEventFirstPictureOnlyView = 7;
constexpr int32_t GraphEventColourModeChanged = 8;

struct RelationGraphOps {
  void (*relationOn)(Graph* graph, Relation* relation, int16_t on);                 // GraphRelationOn
  void (*relationOff)(Graph* graph, Relation* relation);                           // GraphRelationOff
  void (*dropCompiled)(Graph* graph, Relation* relation);                          // GraphDropCompiled
  const char* (*returnKey)(Graph* graph, WindowRecord* window, const char* keys);  // GraphReturnKey: the rest
  void (*relationValidity)(Graph* graph, Relation* relation, bool allComplete);    // GraphRelationValidity
  void (*renameRelation)(Graph* graph, Relation* relation, const char* name);      // GraphRenameRelation
  void (*setRelationStyle)(Graph* graph, Relation* relation, ColorStyle style);    // GraphSetRelationStyle
  void (*closeRelationWindow)(Graph* graph, Relation* relation);  // GraphCloseRelationWindow: frees the window
  void (*closeIfUnused)(Graph* graph);                            // GraphCloseIfUnused
  void (*setCurrentGraph)(Graph* graph);                          // AppSetCurrentGraph (null: none)
  void (*bindPrintMenu)(Graph* graph);                            // GraphBindPrintMenu (null: unbind)
  void (*addListener)(Graph* graph, GraphListenerFn fn, void* data);
  void (*removeListener)(Graph* graph, GraphListenerFn fn, void* data);
  bool (*relationCompiled)(Graph* graph, Relation* relation);
  bool (*relationIsOn)(Graph* graph, Relation* relation);
  ColorStyle (*relationStyle)(Graph* graph, Relation* relation);
  // The view counts of the graph's header: picture-only views, views drawn in colour and in black and white.
  int32_t (*pictureOnlyViews)(Graph* graph);
  int32_t (*colourViews)(Graph* graph);
  int32_t (*monoViews)(Graph* graph);
  bool (*colourDisplay)();  // the application's colour-display flag
};

void RelationWindowSetGraphOps(const RelationGraphOps* ops);  // copied; null: none
const RelationGraphOps* RelationWindowGraphOps();
