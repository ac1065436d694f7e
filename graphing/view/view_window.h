// The view window: one graph shown over one region in a picture pane, one graph task per relation, the
// view's graphing status, a side column with the pop-up of the panel kinds the view offers and the current
// panel, a sorted list of overlays drawn over the picture and the view's timers. Picture views show a bitmap
// and graph nothing. The graph document and the shell are reached only through ViewGraphOps, which the
// document installs, and the preferences only through ViewSetPreferences; a view being destroyed sends the
// graph no event.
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
struct FileSpec;
struct KeyRecord;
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

// What views read of the preferences; the application sets it at start-up and whenever the preferences change.
// Until it does, panes never scroll, no ticks timer is armed and every readout and button is offered.
struct ViewPreferences {
  ViewTickSettings defaultTicks;  // the tick settings new views copy
  Color16 workAreaColours[2];     // the work-area colours new tasks start with (colour screens)
  uint8_t verifyAllowed;          // graphing goes on to the verifying passes
  uint8_t defaultBlend;   // new views blend their layers
  int16_t tickDelayCode;  // new views arm the ticks timer with it (5: never)
  int16_t maxPaneWidth, maxPaneHeight;  // beyond them the pane scrolls
  uint8_t offerStopAfterPass;
  uint8_t offerAbort;
  uint8_t screenHasColours;  // the screen had more than two colours at start-up
  uint32_t infoReadouts;     // the Information readouts shown (bits as the panel's changed set)
  uint8_t infoWorkAreas;
  uint8_t infoPictureSize;
  uint8_t infoCpuTime;
  int32_t infoRefreshMs;
  // The delay of a tick delay code and whether a view's highest pass level has reached the state the code
  // waits for; null: no timer is armed.
  int32_t (*tickDelayMs)(uint16_t code);
  bool (*tickStateReached)(int16_t highestLevel, uint16_t code);
};
// Copied; also hands on the maximum pane size (ViewSetMaxSize), the tick settings (ViewSetDefaultTickSettings),
// the work-area colours (WorkAreaSetDefaults) and the verify switch (GraphTaskSetVerifyAllowed). Null: defaults.
void ViewSetPreferences(const ViewPreferences* prefs);
const ViewPreferences* ViewPreferencesGet();
ViewPreferences ViewPreferencesDefaults();

// What views need of the graph document and the shell; every slot may be null.
struct ViewGraphOps {
  int32_t (*relationIndex)(Graph* graph, Relation* relation);
  const ExprNode* (*relationTree)(Graph* graph, Relation* relation);  // the canonical tree, or null
  void (*deleteView)(Graph* graph, ViewWindow* view);
  void (*closeIfUnused)(Graph* graph);
  void (*event)(Graph* graph, ViewWindow* view, int16_t code);
  void (*setCurrentGraph)(Graph* graph);  // null: no current graph
  // While a view is the active window: the page placement (ViewPlaceOnPage) is registered, the print commands
  // are bound to its graph and the view is the save-as-picture target (null when it stops being active).
  void (*registerPagePlacement)(ViewWindow* view);  // null view: unregister
  void (*bindPrintMenu)(Graph* graph);              // null graph: unbind
  void (*setSaveTarget)(ViewWindow* view);          // null view: the view is no longer the target
  void (*renameView)(Graph* graph, ViewWindow* view, const char* name);  // ViewRename
  // The dialogs' and panels' part: GraphNewView (null when memory is short; the graph alerts), ViewRename,
  // GraphOpenRelationWindow, GraphRelationGraphable, GraphRelationOn/Off, GraphSetRelationStyle, and the
  // graph's relations in order with their names, styles and on flags.
  ViewWindow* (*newView)(Graph* graph, const ViewGeometry* geometry);
  void (*openRelationWindow)(Graph* graph, Relation* relation);
  bool (*relationGraphable)(Graph* graph, Relation* relation);
  void (*relationOn)(Graph* graph, Relation* relation, int16_t flag);
  void (*relationOff)(Graph* graph, Relation* relation);
  void (*setRelationStyle)(Graph* graph, Relation* relation, ColorStyle style);
  uint16_t (*relationCount)(Graph* graph);
  Relation* (*relationAt)(Graph* graph, uint16_t index);
  const char* (*relationName)(Graph* graph, Relation* relation);
  ColorStyle (*relationStyle)(Graph* graph, Relation* relation);
  bool (*relationIsOn)(Graph* graph, Relation* relation);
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
  // The panels' part: the graph's tick sets in order and opening or raising a set's window.
  uint32_t (*tickSetCount)(Graph* graph);
  CustomTicks* (*tickSetAt)(Graph* graph, uint32_t index);
  void (*openTicksWindow)(CustomTicks* ticks);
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
constexpr int16_t ViewTimerNone = 5;  // the delay code of a timer that is not armed
constexpr int32_t ViewTimerPollMs = 1000;
constexpr int16_t ViewScrollLine = 12;
constexpr int16_t ViewScrollPage = 72;
constexpr int16_t ViewPanelKindCount = 8;

// The kinds a view offers, in pop-up order.
struct PanelKindList {
  int16_t count;
  int16_t kinds[ViewPanelKindCount];
};
void PanelKindListAdd(PanelKindList* list, int16_t kind);  // when absent
void PanelKindListRemove(PanelKindList* list, int16_t kind);
bool PanelKindListHas(const PanelKindList* list, int16_t kind);

struct ViewWindow {
  Graph* graph;
  WindowRecord* window;
  char* graphName;
  char* viewName;
  ControlRecord* pane;
  ControlRecord* panelPopup;      // the pop-up of the offered kinds
  ControlRecord* sideColumn;      // the column of the panel pop-up and the panel container
  ControlRecord* panelContainer;  // null between panels
  ControlRecord* vScroll;         // null while the picture fits
  ControlRecord* hScroll;
  int16_t panelKind;
  void (*panelClose)(ViewWindow* view);
  void* panelData;  // the current panel's own record, freed by its close hook
  PanelKindList panelKinds;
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
  uint8_t pictureView;
  BitmapPort* pictureBitmap;  // a picture view's picture (owned), or null
  TimerEntry* ticksTimer;
  int16_t ticksDelay;
  TimerEntry* drawLayerTimer;
  int16_t drawLayerDelay;
  uint8_t editInstalled;  // the view's Edit handler is the current one
  FileSpec* pictureFile;  // the file the view was last saved to as a picture (owned, set by the writer), or null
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
  DrawLayer* drawLayer;     // owned (draw_panel.h)
};

// A normal view of the geometry (copied): a hidden window with the pane, the status, no relations.
ViewWindow* ViewNew(Graph* graph, const ViewGeometry* geometry);
// A picture view of the bitmap (taken over): no geometry, graphs nothing, offers only Information.
ViewWindow* ViewNewPictureOnly(Graph* graph, BitmapPort* bitmap);
// A picture view whose graph lies at plot inside the bitmap (taken over): a geometry, graphs nothing.
ViewWindow* ViewNewPictureWithGeometry(Graph* graph, const ViewGeometry* geometry, BitmapPort* bitmap, Rect16 plot);
void ViewDestroy(ViewWindow* view);
// A new region (copied) for a view without relations (the graph removes them first and adds them again after):
// the picture, its status and its decorations are made anew for it.
void ViewSetGeometry(ViewWindow* view, const ViewGeometry* geometry);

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
// The user's new name for the view, handed to the graph (ViewRename), which names the view back.
void ViewRename(ViewWindow* view, const char* name);
void ViewShowWindow(ViewWindow* view);

void ViewSetColor(ViewWindow* view, uint8_t colourMode, Color16 color);
void ViewSetCurrentColor(ViewWindow* view, Color16 color);
Color16 ViewGetColor(const ViewWindow* view, uint8_t colourMode);
Color16 ViewCurrentColor(const ViewWindow* view);
uint8_t ViewColorMode(const ViewWindow* view);
// Colour (1) or black and white (0): the canvas, its background and graph event 8, then the panels' part.
void ViewApplyColorMode(ViewWindow* view, uint8_t colour);
void ViewSetColorMode(ViewWindow* view, uint8_t colour);
void ViewSetBlend(ViewWindow* view, bool on);
bool ViewGetBlend(const ViewWindow* view);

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
bool ViewElementRect(const ViewWindow* view, int16_t id, Rect16* out);  // window coordinates; false when absent
void ViewPictureSize(const ViewWindow* view, int16_t* width, int16_t* height);
int16_t ViewPictureAreaWidth(const ViewWindow* view);
void ViewPictureBitmapBytes(const ViewWindow* view, int32_t* a, int32_t* b);

// The global maximum pane size; a larger drawn area scrolls in a pane of at most that size.
void ViewSetMaxSize(int16_t width, int16_t height);
void ViewSizePane(ViewWindow* view, int16_t width, int16_t height);

// The whole drawn area scaled into destination of the current port: overlays' export drawing before, the
// background around the picture, the canvas, the overlays' export drawing after. For the export calls the
// record holds the area moved to (0, 0) in update, the destination in picture, the picture rectangle in the
// area in updateInPicture and the picture mapped into the destination in clip; scale is destination width /
// area width.
void ViewDrawPictureInto(ViewWindow* view, Rect16 destination);
// Edit > Copy: the drawn area as a metafile picture on the clipboard.
void ViewCopyPicture(ViewWindow* view);
// The page's layout rectangle split into the picture's part and the equations' part.
void ViewPlaceOnPage(Rect16 layout, Rect16* picture, Rect16* equations);

// Timers that show the decorations (ticks) or the drawing layer once graphing reached the code's state.
void ViewSetTicksDelay(ViewWindow* view, int16_t code);
void ViewSetDrawLayerDelay(ViewWindow* view, int16_t code);
// What the drawing-layer timer does (the drawing layer's owner installs it); null: nothing.
void ViewSetDrawLayerShow(void (*show)(ViewWindow* view));

// A panel's builder fills view->panelContainer, may set panelClose and panelData and install a pane tool.
// Builders and their forwarders are listed by kind in the panel table of view_window.cpp (one line a kind);
// a kind without one shows an empty panel.
using ViewPanelBuilder = void (*)(ViewWindow* view);
void ViewRelayout(ViewWindow* view);
// The names of the offered kinds, in pop-up order (count entries; the strings are the string list's).
int16_t ViewPanelNames(const ViewWindow* view, const char* names[ViewPanelKindCount]);
void ViewSwitchPanel(ViewWindow* view, int16_t kind);
bool ViewPanelKindAllowed(const ViewWindow* view, int16_t kind);
bool ViewPanelSwitchByKey(ViewWindow* view, uint8_t character);  // true when the key named an offered kind
// The keys every panel shares, as a pane key tool: arrow keys move the pointer by one pixel, letters without Alt
// or Ctrl switch panels. A panel is built with it installed; a panel with a key tool of its own calls it for
// the keys it does not take. True when the key was used.
bool ViewSharedKey(ViewWindow* view, const KeyRecord* key);
void ViewSharedKeyTool(ControlRecord* pane, KeyRecord* key);

// Forwarders the graph calls; each reaches the panel concerned only while it is shown.
struct ViewPanelForwarders {
  void (*viewRenamed)(ViewWindow* view);
  void (*relationAdded)(ViewWindow* view, Relation* relation);
  void (*relationRenamed)(ViewWindow* view, Relation* relation, const char* name);
  void (*relationValid)(ViewWindow* view, Relation* relation, bool valid);
  void (*relationOnOff)(ViewWindow* view, Relation* relation, bool on);
  void (*relationStyle)(ViewWindow* view, Relation* relation, ColorStyle style);
  void (*colourMode)(ViewWindow* view, uint8_t colour);  // after the canvas switched
  void (*ticksAdded)(ViewWindow* view, CustomTicks* ticks);
  void (*ticksRenamed)(ViewWindow* view, CustomTicks* ticks);
  void (*ticksValid)(ViewWindow* view, CustomTicks* ticks, bool valid);
  void (*ticksActive)(ViewWindow* view, CustomTicks* ticks, bool active);
  void (*ticksStyle)(ViewWindow* view, CustomTicks* ticks);  // its colour changed
};
void ViewRenameRelation(ViewWindow* view, Relation* relation, const char* name);
void ViewSetRelationValid(ViewWindow* view, Relation* relation, bool valid);
void ViewAddRelationToPanels(ViewWindow* view, Relation* relation);
void ViewAddTicksToPanels(ViewWindow* view, CustomTicks* ticks);
void ViewRenameCustomTicks(ViewWindow* view, CustomTicks* ticks);
void ViewSetTicksValid(ViewWindow* view, CustomTicks* ticks, bool valid);
void ViewSetTicksActive(ViewWindow* view, CustomTicks* ticks, bool active);
void ViewRestyleTicks(ViewWindow* view, CustomTicks* ticks);
