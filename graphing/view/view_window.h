// The view window: one graph shown over one region in a picture pane, one graph task per relation, the
// view's graphing status, a sorted list of overlays drawn over the picture and the change-notice timer. The
// graph document and the shell are reached only through ViewGraphOps, which the document installs; a view
// being destroyed sends the graph no event.
#pragma once
#include <cstdint>

#include "graphing/graph_status.h"
#include "graphing/layer_canvas.h"
#include "graphing/view/two_point_state.h"
#include "graphing/view/view_general_panel.h"
#include "graphing/view_tick_settings.h"
#include "graphing/view_geometry.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/rect16.h"

struct BitmapPort;
struct ControlRecord;
struct ExprNode;
struct Graph;     // the graph document, opaque here
struct Relation;  // one of its relations, opaque here
struct TimerEntry;
struct ViewTicks;
struct DrawLayer;
struct CustomTicks;
struct TickSettingsChange;
struct WindowRecord;

// Events a view sends its graph.
enum GraphEventCode : int16_t {
  GraphEventViewPictureChanged = 4,
  GraphEventViewResized = 5,
  GraphEventViewColourMode = 8,
};

// What views need of the graph document and the shell; every slot may be null.
struct ViewGraphOps {
  int32_t (*relationIndex)(Graph* graph, Relation* relation);
  const ExprNode* (*relationTree)(Graph* graph, Relation* relation);  // the canonical tree, or null
  void (*deleteView)(Graph* graph, ViewWindow* view);
  void (*closeIfUnused)(Graph* graph);
  void (*event)(Graph* graph, ViewWindow* view, int16_t code);
  void (*setCurrentGraph)(Graph* graph);  // null: no current graph
  // A new view of the geometry registered with the graph, or null when memory is short (the graph alerts).
  ViewWindow* (*newView)(Graph* graph, const ViewGeometry* geometry);
  // The graph's tick-set operations: activation (false when memory is short), deactivation, a settings change
  // applied to the set and every view, validity, and whether a view of the graph reached a delay code's state.
  bool (*activateCustomTicks)(CustomTicks* ticks, uint8_t flag);
  void (*deactivateCustomTicks)(CustomTicks* ticks);
  void (*applyTicksChange)(CustomTicks* ticks, const TickSettingsChange* change);
  void (*setTicksValidAll)(CustomTicks* ticks, bool valid);
  bool (*tickStateReached)(Graph* graph, int16_t code);
  // The custom-ticks window's part: the graph's name (titles), renaming a set, closing its window (the graph
  // frees it), placing a new window and counting the graph's open tick windows (+1, -1).
  const char* (*graphName)(Graph* graph);
  void (*renameCustomTicks)(CustomTicks* ticks, const char* name);
  void (*closeCustomTicks)(CustomTicks* ticks);
  void (*placeWindow)(Graph* graph, WindowRecord* window);
  void (*countTicksWindow)(Graph* graph, int16_t delta);
};
void ViewSetGraphOps(const ViewGraphOps* ops);
const ViewGraphOps* ViewGraphOpsGet();

enum ViewPanelKind : int16_t {
  ViewPanelNone = -1,
  ViewPanelGeneral = 0,
  ViewPanelInformation = 1,
  ViewPanelColour = 2,
  ViewPanelTicks = 3,
  ViewPanelZoom = 4,
  ViewPanelDraw = 5,
  ViewPanelOnePoint = 6,
  ViewPanelTwoPoint = 7,
};

struct ViewRelationEntry {
  Relation* relation;
  GraphTask* task;  // owned
};

struct OverlayDrawRecord {
  LayerDrawRecord record;
  uint8_t before;
  void* owner;
  double scale;
};
using OverlayDrawFn = void (*)(ViewWindow* view, OverlayDrawRecord* record);

struct OverlayEntry {
  OverlayDrawFn drawScreen;
  OverlayDrawFn drawPicture;  // null: not drawn into exported pictures
  uint16_t level;
  void* owner;
};

constexpr uint16_t ViewOverlayPicture = 16;
constexpr uint16_t ViewOverlayWorkAreas = 32;
constexpr uint16_t ViewOverlayZoomBox = 48;
constexpr uint16_t ViewOverlayCustomTicks = 64;
constexpr uint16_t ViewOverlayAxes = 80;
constexpr uint16_t ViewOverlayDrawing = 96;
constexpr uint16_t ViewOverlayTwoPoint = 112;

constexpr int32_t ViewChangeNoticeMs = 2000;

struct ViewWindow {
  Graph* graph;
  WindowRecord* window;
  char* graphName;
  char* viewName;
  ControlRecord* pane;
  ControlRecord* sideColumn;      // the column of the panel pop-up and the panel container
  ControlRecord* panelContainer;  // null between panels
  int16_t panelKind;
  void (*panelClose)(ViewWindow* view);
  uint8_t stopAfterPass;
  GraphStatus* status;  // owned; null for picture views
  uint32_t relationCount;
  ViewRelationEntry** relations;  // ordered by the relations' index in the graph
  ViewGeometry geometry;
  Color16 background[2];  // [1] colour mode, [0] black and white
  uint8_t blend;
  uint8_t active;
  uint32_t overlayCount;
  OverlayEntry* overlays;  // sorted by level; equal levels in the order added
  TimerEntry* changeNotice;
  Rect16 pictureRect;  // {0, 0, height, width}
  LayerCanvas* canvas;  // owned by the pane
  uint8_t hasGeometry;
  uint8_t graphsRelations;
  uint8_t destroying;  // no events while the view is taken down
  GeneralPanelState general;  // while the General panel is shown
  ViewTickSettings ticks;
  uint8_t decorationsShown;
  BitmapPort* decorations;  // one-bit, element 1's size: black where decorations are drawn
  BitmapPort* halo;         // the same for the halo, or null without an outline
  // Element rectangles in picture coordinates: 1 the decorations, 2 the picture of a picture view.
  static constexpr int ElementCount = 3;
  uint8_t elementSet[ElementCount];
  Rect16 elements[ElementCount];
  Rect16 drawnArea;  // the union of the picture rectangle and every element
  // The pointer panels' and custom ticks' part of the view (view_panel_state.h).
  TwoPointState twoPoint;
  Color16 zoomColours[2];   // the zoom box's fill and frame
  ViewTicks* customTicks;   // owned
  void* panelData;          // the shown Ticks, Zoom, Draw, One Point or Two Point panel's own record, or null
  DrawLayer* drawLayer;     // owned (draw_panel.h)
};

// A normal view of the geometry (copied): a hidden window with the pane, the status, no relations.
ViewWindow* ViewNew(Graph* graph, const ViewGeometry* geometry);
void ViewDestroy(ViewWindow* view);

void ViewAddRelation(ViewWindow* view, Relation* relation);
void ViewRemoveRelation(ViewWindow* view, Relation* relation);
void ViewActivateRelation(ViewWindow* view, Relation* relation);
void ViewRelationOff(ViewWindow* view, Relation* relation);
void ViewSetRelationStyle(ViewWindow* view, Relation* relation, ColorStyle style);
GraphTask* ViewTaskForRelationIndex(ViewWindow* view, int32_t index);
GraphTask* ViewTaskForRelation(ViewWindow* view, Relation* relation);

void ViewStartGraphing(ViewWindow* view);
void ViewHaltGraphing(ViewWindow* view);
void ViewSetActive(ViewWindow* view, bool on);
void ViewGraphSlice(ViewWindow* view, SliceParams* slice);
// The scheduler's entry: a slice when the status has work, then the panels' part.
void ViewSliceTick(ViewWindow* view, SliceParams* slice);

void ViewSetName(ViewWindow* view, const char* graphName, const char* viewName);
void ViewShowWindow(ViewWindow* view);

void ViewSetColor(ViewWindow* view, uint8_t colourMode, Color16 color);
void ViewSetCurrentColor(ViewWindow* view, Color16 color);
Color16 ViewGetColor(const ViewWindow* view, uint8_t colourMode);
Color16 ViewCurrentColor(const ViewWindow* view);
uint8_t ViewColorMode(const ViewWindow* view);
void ViewSetBlend(ViewWindow* view, bool on);

void ViewAddOverlay(ViewWindow* view, OverlayDrawFn drawScreen, OverlayDrawFn drawPicture, uint16_t level,
                    void* owner);
void ViewRemoveOverlay(ViewWindow* view, uint16_t level, void* owner);  // the last entry of that level and owner
bool ViewHasOverlay(const ViewWindow* view, uint16_t level, void* owner);
void ViewRedrawOverlaysFrom(ViewWindow* view, uint16_t level);

void ViewInvalidatePicture(ViewWindow* view);
void ViewPictureChanged(ViewWindow* view);
void ViewScheduleChangeNotice(ViewWindow* view);

// The element's rectangle (picture coordinates) replaced or added; a new drawn area moves the picture in the
// pane so the area starts at the pane's top-left, sizes the pane to it and sends the graph event 5.
void ViewSetElementRect(ViewWindow* view, int16_t id, Rect16 rect);
void ViewPictureSize(const ViewWindow* view, int16_t* width, int16_t* height);

// Panels whose builders are not here switch to an empty container.
void ViewRelayout(ViewWindow* view);
void ViewSwitchPanel(ViewWindow* view, int16_t kind);
bool ViewPanelKindAllowed(const ViewWindow* view, int16_t kind);
bool ViewPanelSwitchByKey(ViewWindow* view, uint8_t character);  // true when the key named an offered kind
