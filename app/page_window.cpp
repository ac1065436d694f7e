/*
 * Builds and runs a page's window: a toolbar, a pane with two scroll bars and a palette column,
 * all around one ItemCanvas. The canvas origin and zoom are the real view state; AxisOf derives
 * the bars' ranges and positions from them, and the bar handlers go the other way through
 * ScrollTo. Callbacks recover the PageWindow from userData or owner, and the built and freeing
 * flags silence relayouts during construction or teardown. The kToolOps table lends the page to
 * the page tools, and single global slots hold the canvas bound to the print commands and the
 * page-change hook.
 */
#include "app/page_window.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/app_shell.h"
#include "app/graph.h"
#include "app/item_kinds.h"
#include "app/page_pane.h"
#include "app/page_place.h"
#include "app/page_print.h"
#include "app/page_setup.h"
#include "app/page_tools.h"
#include "app/preferences_record.h"
#include "app/view_item.h"
#include "controls/alert.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/edit_field.h"
#include "controls/panel.h"
#include "controls/popup_menu.h"
#include "controls/scroll_bar.h"
#include "controls/stack_box.h"
#include "controls/window_helpers.h"
#include "graphing/view/view_window.h"
#include "platform/graphics/main_port.h"
#include "platform/events/cursor_state.h"
#include "platform/graphics/draw_context.h"
#include "platform/memory/memory.h"
#include "platform/printing/print_dialogs.h"
#include "platform/printing/printer_record.h"
#include "platform/resources/string_list.h"
#include "platform/text/str.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"

namespace {

constexpr uint32_t kPageWindowFlags = 11;  // erase background, resizable, bit 1
constexpr uint16_t kPageIcon = 203;
constexpr int32_t kUntitled = 1010;
constexpr int32_t kNoPrinter = 1820;
constexpr uint16_t kOk = 396;
constexpr int16_t kFirstPaneWidth = 250;
constexpr int16_t kFirstPaneHeight = 400;
// PageWindowRelayout does not make the pane smaller than this in either direction, and
// WidenForPanel reserves it beside a settings panel.
constexpr int16_t kPaneLeast = 100;
constexpr int16_t kLayoutSlack = 8;     // what the layout leaves around the pane and the bars
constexpr int16_t kCanvasInset = 36;    // the canvas origin from the pane's top-left at first
constexpr int16_t kFitSlack = 36;       // pixels around the paper after a fit
constexpr int32_t kScrollLine = 6;      // page units
constexpr int32_t kScrollPage = 72;
constexpr uint16_t kPaletteColumns = 5;

// Clamps before the cast, since converting an out-of-range double is undefined; 40000.0 becomes
// 32767, and a fraction is cut toward zero.
int16_t Hold16(double v) { return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); }
int16_t Hold16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

// --- The canvas's scroll arithmetic, one axis at a time ----------------------------------------------------

// One axis of the pane in page units: the page's extent, the visible length, the visible part's offset from
// the page's start and the margin beyond each end.
struct ScrollAxis {
  int32_t start;
  int32_t end;
  int32_t visible;
  // Negative while the margin before the page's start is in view: at zoom 1, pane start 0, origin
  // 36 and page start 0 it is -36.
  int32_t offset;
  int32_t margin;
  int16_t paneStart;  // window pixels
};

// A page unit u lies at window pixel origin + u * zoom, and this solves for u at the pane's start:
// at zoom 2 with the pane at 10 and the origin at 46, that is -18. The fallback zoom of 1 avoids a
// division by zero.
ScrollAxis AxisOf(const PageWindow* page, bool horizontal) {
  const double zoom = page->canvas.zoom > 0 ? page->canvas.zoom : 1.0;
  const double unitsPerPixel = 1.0 / zoom;
  const Rect16 r = page->setup->pageRect;
  const int16_t side = horizontal ? page->paneWidth : page->paneHeight;
  const int16_t paneStart = horizontal ? page->pane->x : page->pane->y;
  const int16_t origin = horizontal ? page->canvas.originX : page->canvas.originY;
  ScrollAxis a{};
  a.start = horizontal ? r.left : r.top;
  a.end = horizontal ? r.right : r.bottom;
  a.visible = static_cast<int32_t>(side * unitsPerPixel);
  a.offset = static_cast<int32_t>(std::floor((paneStart - origin) * unitsPerPixel)) - a.start;
  a.margin = PageScrollMargin(side, unitsPerPixel);
  a.paneStart = paneStart;
  return a;
}

// The canvas origin that shows the axis at a bar position (page units from the far margin).
int16_t OriginAt(const PageWindow* page, const ScrollAxis& a, int32_t position) {
  // The inverse of AxisOf: position 0 lies margin units before the page's start. With start 0,
  // margin 50, position 80 and zoom 2, page unit 30 belongs at a pane start of 10, so the origin
  // is 10 - 60 = -50.
  const double page0 = a.start + position - a.margin;
  return Hold16(a.paneStart - std::floor(page0 * page->canvas.zoom + 0.5));
}

ControlRecord* BarOf(const PageWindow* page, bool horizontal) { return horizontal ? page->hScroll : page->vScroll; }

void SetupBar(PageWindow* page, bool horizontal) {
  ControlRecord* bar = BarOf(page, horizontal);
  if (!bar) return;
  const ScrollAxis a = AxisOf(page, horizontal);
  const PageScrollRange range = PageScrollSetup(a.start, a.end, a.visible, a.offset, a.margin);
  // A disabled bar keeps its last maximum and position; otherwise the maximum goes first so that
  // the position meets the new range.
  if (range.enabled) {
    ScrollBarSetMax(bar, range.maximum);
    ScrollBarSetPos(bar, range.position);
  }
  ControlSetEnabled(bar, range.enabled);
}

void SetupBars(PageWindow* page) {
  SetupBar(page, true);
  SetupBar(page, false);
}

Rect16 PaneBounds(const PageWindow* page) {
  Rect16 r;
  ControlBounds(page->pane, &r);
  return r;
}

// The pane's content moved with the canvas origin; what is uncovered is drawn again.
void MoveOrigin(PageWindow* page, int16_t x, int16_t y) {
  const int16_t dx = Hold16(x - page->canvas.originX), dy = Hold16(y - page->canvas.originY);
  if (!dx && !dy) return;
  // The origin is stored before the visibility test, so a hidden window still shows the right part
  // when it opens.
  CanvasSetOrigin(&page->canvas, Point16{x, y});
  // A hidden window is not scrolled: the scroll would paint it, and showing it would then only erase it.
  if (page->window->showCount <= 0) return;
  // WinScrollArea takes no window, so the port has to be set to this one first.
  PortSetWindow(page->window);
  WinScrollArea(PaneBounds(page), dx, dy);
}

// The canvas origin follows a bar's new position.
void ScrollTo(PageWindow* page, bool horizontal, int32_t position) {
  ControlRecord* bar = BarOf(page, horizontal);
  ScrollBarSetPos(bar, position);
  const ScrollAxis a = AxisOf(page, horizontal);
  // The position is read back from the bar, so the origin follows what the bar holds and not the
  // raw request.
  const int16_t origin = OriginAt(page, a, ScrollBarPos(bar));
  if (horizontal) MoveOrigin(page, origin, page->canvas.originY);
  else MoveOrigin(page, page->canvas.originX, origin);
}

PageWindow* PageOfBar(ControlRecord* bar) { return static_cast<PageWindow*>(bar->userData); }
bool IsHorizontal(ControlRecord* bar) { return PageOfBar(bar)->hScroll == bar; }

// value counts lines: -1 asks for a position 6 page units back at any zoom.
void BarLine(ControlRecord* bar, uint16_t, int16_t value) {
  ScrollTo(PageOfBar(bar), IsHorizontal(bar), ScrollBarPos(bar) + value * kScrollLine);
}
void BarPage(ControlRecord* bar, uint16_t, int16_t value) {
  ScrollTo(PageOfBar(bar), IsHorizontal(bar), ScrollBarPos(bar) + value * kScrollPage);
}
void BarEnd(ControlRecord* bar, uint16_t, int16_t value) {
  ScrollTo(PageOfBar(bar), IsHorizontal(bar), value < 0 ? 0 : ScrollBarMax(bar));
}
void BarThumb(ControlRecord* bar, uint16_t, int16_t value) { ScrollTo(PageOfBar(bar), IsHorizontal(bar), value); }

// Both axes at the middle of their ranges; an axis whose paper fits the pane is centred the same way.
void CentreBars(PageWindow* page) {
  int16_t origin[2];
  for (int i = 0; i < 2; ++i) {
    const bool horizontal = i == 0;
    const ScrollAxis a = AxisOf(page, horizontal);
    // Negative when the pane shows more than the page and its margins. For a page of 600 with
    // margin 50, a visible 400 gives 300 and middle 150, showing 100 to 500; a visible 900 gives
    // -200 and middle -100, showing -150 to 750. Both centre on 300.
    const int32_t range = (a.end - a.start) + 2 * a.margin - a.visible;
    const int32_t middle = range > 0 ? range / 2 : -((-range) / 2);
    origin[i] = OriginAt(page, a, middle);
  }
  MoveOrigin(page, origin[0], origin[1]);
  SetupBars(page);
}

// --- Controls ------------------------------------------------------------------------------------------------

void RebuildMagnifications(PageWindow* page) {
  // Keeps magnificationList parallel to the popup's items, so that MagnificationChosen can turn an
  // index into a percentage. It must run whenever page->magnification changes, or the popup shows
  // the old value.
  std::vector<int32_t> list = PageMagnifications(page->magnification);
  MemFree(page->magnificationList);
  page->magnificationCount = static_cast<int32_t>(list.size());
  page->magnificationList = static_cast<int32_t*>(MemAlloc(static_cast<int32_t>(list.size() * sizeof(int32_t))));
  std::vector<char*> texts;
  std::vector<const char*> strings;
  int16_t current = 0;
  const double percent = page->magnification * 100;
  for (size_t i = 0; i < list.size(); ++i) {
    page->magnificationList[i] = list[i];
    texts.push_back(PageMagnificationText(list[i]));
    strings.push_back(texts.back());
    // The percentage is truncated to compare with the whole numbers of the list, so 33.5 looks for
    // 33; the finite test and the clamp keep the cast defined. Without a match the first item
    // stays current.
    if (std::isfinite(percent) && list[i] == static_cast<int32_t>(std::clamp(percent, -2e9, 2e9)))
      current = static_cast<int16_t>(i);
  }
  const auto count = static_cast<int16_t>(strings.size());
  PopupMenuSetItems(page->magnificationPopup, count, ItemTexts(count, strings.data()));
  PopupMenuSetCurrent(page->magnificationPopup, current);
  for (char* t : texts) StrFree(t);
  ControlSizeToFit(page->magnificationPopup);
}

void MagnificationChosen(ControlRecord* popup, int16_t index) {
  auto* page = static_cast<PageWindow*>(popup->userData);
  if (index < 0 || index >= page->magnificationCount) return;
  // The factor is worked out before the call, which frees and rebuilds this list through
  // RebuildMagnifications.
  PageSetMagnification(page, page->magnificationList[index] * 0.01);
}

void NameDone(ControlRecord* field, KeyRecord*) {
  auto* page = static_cast<PageWindow*>(field->userData);
  const char* text = EditFieldText(field);
  if (!text || StrEqual(text, page->name)) return;
  char* name = StrDuplicate(text);  // the field's string changes with the rename
  if (page->graph) GraphRenamePage(page->graph, page, name);
  else PageWindowRename(page, name);
  StrFree(name);
}

// The field itself is resized first, as the layout then measures the toolbar around it. built is
// still 0 while BuildControls makes the field, when there is no pane to lay out yet.
void NameResized(ControlRecord* field, int16_t w, int16_t h) {
  EditFieldOpResize(field, w, h);
  auto* page = static_cast<PageWindow*>(field->userData);
  if (page && page->built && !page->freeing) PageWindowRelayout(page);
}

// One set of handlers serves both bars: userData leads to the page, and IsHorizontal compares the
// bar with hScroll.
ControlRecord* NewBar(PageWindow* page) {
  ScrollBarInitClass();
  ControlRecord* bar = ControlCreateInAt(ScrollBar, page->paneContainer, 0, 0);
  bar->userData = page;
  ScrollBarSetHandlers(bar, BarLine, BarPage, BarEnd, BarThumb);
  ControlShow(bar);
  return bar;
}

// Runs before InitCanvas, which passes the toolbar and the palette column to the canvas as
// parents. The pane and both bars share a panel, where PageWindowRelayout places them by hand.
void BuildControls(PageWindow* page) {
  StackBoxInitClass();
  PanelInitClass();
  if (!PagePane) PagePaneInitClass();
  page->root = ControlCreate(StackBox, page->window, 1, 1);
  StackBoxSetLayout(page->root, false, StackAlignStart);
  StackBoxSetSpacing(page->root, 0);
  StackBoxSetFramed(page->root, true);
  ControlShow(page->root);

  page->toolbar = CtlAddRow(page->root, StackAlignCentre);
  page->toolbarInner = CtlAddColumn(page->toolbar, StackAlignCentre);
  const char* none[] = {""};
  page->magnificationPopup = CtlAddPopupMenu(page->toolbarInner, 1, none, 0, MagnificationChosen, page);
  PopupMenuSetAlign(page->magnificationPopup, 1);
  page->nameField = CtlAddEditField(page->toolbarInner, page->name, nullptr, NameDone, NameResized, page);

  page->lower = CtlAddRow(page->root, StackAlignStart);
  page->paneContainer = ControlCreateIn(Panel, page->lower);
  PanelSetFramed(page->paneContainer, false);
  ControlShow(page->paneContainer);
  page->pane = ControlCreateInAt(PagePane, page->paneContainer, 0, 0);
  page->pane->userData = page;
  ControlShow(page->pane);
  page->vScroll = NewBar(page);
  page->hScroll = NewBar(page);
  page->paletteColumn = CtlAddColumn(page->lower, StackAlignCentre);
}

// --- The canvas's callbacks -----------------------------------------------------------------------------------

PageWindow* OwnerOf(ItemCanvas* canvas) { return PageOfCanvas(canvas); }

// The content width that gives the pane paneWidth beside the bar and the palette column as they stand.
int32_t ContentWidthFor(const PageWindow* page, int32_t paneWidth) {
  // The pane-width formula of PageWindowRelayout solved for the window: a pane of 250, a palette
  // column of 60 and a bar of 16 need 334.
  return paneWidth + page->paletteColumn->width + page->vScroll->width + kLayoutSlack;
}

// A settings panel wider than the window leaves beside the least pane widens the window to show it whole (within
// the main window), as a view's panel column does; the window never shrinks for a narrower one.
void WidenForPanel(PageWindow* page) {
  ControlSizeToFit(page->paletteColumn);
  const WinGeometry& g = page->window->geometry;
  const int32_t needed = ContentWidthFor(page, kPaneLeast);
  if (needed <= g.contentWidth) return;
  Rect16 main{};
  MainWinContentRect(&main);
  const int32_t room = main.right - main.left - (g.frameWidth - g.contentWidth);
  // Not less than the present width, even when the main window has less room: for a need of 500
  // and a width of 400, a room of 450 gives 450, while a room of 350 gives 400 and no resize.
  const int32_t width = std::min(needed, std::max<int32_t>(room, g.contentWidth));
  if (width > g.contentWidth) WindowSetSize(page->window, Hold16(width), g.contentHeight);
}

void CanvasChanged(ItemCanvas* canvas) {
  PageWindow* page = OwnerOf(canvas);
  if (!page || !page->built || page->freeing) return;
  WidenForPanel(page);
  PageWindowRelayout(page);
  ControlInvalidate(page->root);
}

void CanvasInvalidate(ItemCanvas* canvas, Rect16 r) {
  PageWindow* page = OwnerOf(canvas);
  if (!page || !page->window) return;
  Rect16 clipped;
  // Clipping keeps canvas changes from repainting the toolbar, bars or palette; an empty
  // intersection is dropped.
  RectIntersect(r, PaneBounds(page), &clipped);
  if (clipped.left < clipped.right && clipped.top < clipped.bottom) WinInvalidateRect(page->window, clipped);
}

void InitCanvas(PageWindow* page) {
  page->items = CanvasItemListNew();
  CanvasConfig config{};
  config.toolCount = 10;
  config.paletteColumns = kPaletteColumns;
  config.toolTypes = PageToolOrder;
  config.paletteParent = page->toolbar;
  config.panelParent = page->paletteColumn;
  config.items = page->items;
  config.onChanged = CanvasChanged;
  config.onInvalidate = CanvasInvalidate;
  CanvasInit(&page->canvas, &config);
  page->canvas.owner = page;
  CanvasSetZoom(&page->canvas, page->magnification);
}

// --- Window handlers ------------------------------------------------------------------------------------------

void OnActivate(WindowRecord* w) {
  // The current graph and the print commands follow the active page window; OnDeactivate clears
  // both.
  PageWindow* page = PageOfWindow(w);
  if (!page || page->freeing) return;
  AppSetCurrentGraph(page->graph);
  PageBindPrintMenu(&page->canvas);
}

void OnDeactivate(WindowRecord* w) {
  PageWindow* page = PageOfWindow(w);
  if (!page || page->freeing) return;
  AppSetCurrentGraph(nullptr);
  PageBindPrintMenu(nullptr);
}

void OnClosing(WindowRecord* w) {
  PageWindow* page = PageOfWindow(w);
  if (!page || page->freeing) return;
  CursorSetKind(CursorArrow);
  // Kept in a local because PageWindowFree releases the page. The page leaves the graph before it
  // is freed, and GraphCloseIfUnused comes last so that this page no longer counts.
  Graph* graph = page->graph;
  if (graph) GraphRemovePage(graph, page);
  PageWindowFree(page);
  if (graph) GraphCloseIfUnused(graph);
}

void OnResized(WindowRecord* w) {
  if (PageWindow* page = PageOfWindow(w); page && !page->freeing) PageWindowRelayout(page);
}

void OnKeyDown(WindowRecord* w, KeyRecord* key, int16_t x, int16_t y) {
  PageWindow* page = PageOfWindow(w);
  // While an edit field has the entry, keys are kept from the pane, so typing a page name does not
  // drive the canvas.
  if (page && page->pane && !EditFieldInEntry()) ControlDispatchKeyDown(page->pane, key, x, y);
}

// The casts hide signature mistakes from the compiler, so each handler's parameters must match
// what its slot passes.
void InstallHandlers(WindowRecord* w) {
  WindowSetHandler(w, WindowSlotActivate, reinterpret_cast<WindowHandlerFn>(OnActivate));
  WindowSetHandler(w, WindowSlotDeactivate, reinterpret_cast<WindowHandlerFn>(OnDeactivate));
  WindowSetHandler(w, WindowSlotClosing, reinterpret_cast<WindowHandlerFn>(OnClosing));
  WindowSetHandler(w, WindowSlotResized, reinterpret_cast<WindowHandlerFn>(OnResized));
  WindowSetHandler(w, WindowSlotKeyDown, reinterpret_cast<WindowHandlerFn>(OnKeyDown));
}

char* TitleOf(const PageWindow* page) { return StrJoinWithColon(page->graph ? page->graph->name : "", page->name); }

// The window's content for the pane's current size (the layout's arithmetic turned round).
void SizeWindowToPane(PageWindow* page) {
  ControlSizeToFit(page->toolbar);
  ControlSizeToFit(page->paletteColumn);
  ControlResize(page->vScroll, 0, page->paneHeight);
  ControlResize(page->hScroll, page->paneWidth, 0);
  const int32_t w = ContentWidthFor(page, page->paneWidth);
  const int32_t h = page->paneHeight + page->hScroll->height + page->toolbar->height + kLayoutSlack;
  WindowSetSize(page->window, Hold16(w), Hold16(h));
}

// --- Printing -------------------------------------------------------------------------------------------------

PagePrinterDialogFn gSetupDialog = nullptr;
PagePrinterDialogFn gPrintDialog = nullptr;

bool SetupDialog(PrinterRecord* printer) { return gSetupDialog ? gSetupDialog(printer) : PrinterSetupDialog(printer); }
bool PrintDialog(PrinterRecord* printer) { return gPrintDialog ? gPrintDialog(printer) : PrinterPrintDialog(printer); }

// The canvas that the bound Page Setup and Print commands act on. It is not owned, so
// PageWindowFree unbinds it before the canvas is destroyed.
ItemCanvas* gBoundCanvas = nullptr;

void BoundPageSetup(void*) {
  if (gBoundCanvas) PageSetupCommand(gBoundCanvas);
}
void BoundPrint(void*) {
  if (gBoundCanvas) PagePrintCommand(gBoundCanvas);
}

// --- The page-change hook ---------------------------------------------------------------------------------------

PageChangeFn gChangeFn = nullptr;
// Handed back to gChangeFn on each call; a raw pointer, so the hook must be cleared or replaced
// before the view goes away.
ViewWindow* gChangeView = nullptr;

// --- What the page tools need of the page ---------------------------------------------------------------------

PageWindow* P(void* page) { return static_cast<PageWindow*>(page); }

int16_t MarginOf(void* page, PageSide side) {
  const Rect16 m = P(page)->setup->margins;
  switch (side) {
    case PageSideTop: return m.top;
    case PageSideBottom: return m.bottom;
    case PageSideLeft: return m.left;
    case PageSideRight: return m.right;
  }
  return 0;
}

void RecomputeLayout(void* page) {
  PageSetupToPoints(P(page)->setup);
  SetupBars(P(page));
}

bool SetResolution(void* page, int16_t x, int16_t y) {
  PageWindow* p = P(page);
  // The setup is written only after the printer accepts, so a refusal leaves it with the old
  // values, which ResolutionToolStep then gives again.
  if (!PrinterTrySetResolution(p->printer, x, y)) return false;
  p->setup->resolutionX = x;
  p->setup->resolutionY = y;
  return true;
}

// page is the canvas's owner, which InitCanvas sets to the PageWindow, so the casts hold. The
// table has static storage because PageToolSetOps keeps only its address.
const PageToolOps kToolOps = {
    .pageRect = [](void* page) { return P(page)->setup->pageRect; },
    .printableRect = [](void* page) { return P(page)->setup->printable; },
    .margin = MarginOf,
    .dragMargin = [](void* page, PageSide side, int16_t value) { PagePaneDragMargin(true, P(page)->pane, side, value); },
    .marginPoints = [](void* page, Point16 out[8]) { PagePaneMarginPoints(P(page)->pane, out); },
    .setMarginDisplay = [](void* page, bool on) { PagePaneShowHandles(P(page)->pane, on); },
    .marginsShown = [](void* page) { return PagePaneMarginsShown(P(page)->pane); },
    .showMargins = [](void* page, bool on) { PagePaneShowMargins(P(page)->pane, on); },
    .printerPageShown = [](void* page) { return PagePanePrintableShown(P(page)->pane); },
    .showPrinterPage = [](void* page, bool on) { PagePaneShowPrintable(P(page)->pane, on); },
    .printerPageFlag = [](void* page) { return P(page)->setup->showPrintable != 0; },
    .setPrinterPageFlag =
        [](void* page, bool on) {
          // Changes the setup's flag and the pane together, whereas showPrinterPage, used during a
          // drag, touches the pane alone.
          P(page)->setup->showPrintable = on ? 1 : 0;
          PagePaneShowPrintable(P(page)->pane, on);
        },
    .refreshPane = [](void* page) { PagePaneInvalidatePaper(P(page)->pane); },
    .repaintPane = [](void* page) { ControlInvalidate(P(page)->pane); },
    .movePrinterOrigin =
        [](void* page, Point16 d) {
          // Sums saturate at the 16-bit limits instead of wrapping. Only the origin changes here,
          // so PageDragStep calls recomputeLayout afterwards.
          Point16& o = P(page)->setup->pageOrigin;
          o = Point16{Hold16(o.h + d.h), Hold16(o.v + d.v)};
        },
    .recomputeLayout = RecomputeLayout,
    .normalizeToPrinterPage = [](void* page) { PageSetupNormalize(&P(page)->canvas, P(page)->setup); },
    .pageSetupCommand = [](void* page) { PageSetupCommand(&P(page)->canvas); },
    .printCommand = [](void* page) { PagePrintCommand(&P(page)->canvas); },
    .resolution =
        [](void* page, int16_t* x, int16_t* y) {
          *x = P(page)->setup->resolutionX;
          *y = P(page)->setup->resolutionY;
        },
    .printerResolution =
        [](void* page, int16_t* x, int16_t* y) {
          *x = P(page)->printer->resolutionX;
          *y = P(page)->printer->resolutionY;
        },
    .setResolution = SetResolution,
    .refreshPage = [](void* page) { PageSetupChanged(&P(page)->canvas); },
};

Graph* GraphOfPageCanvas(ItemCanvas* canvas) {
  PageWindow* page = PageOfCanvas(canvas);
  return page ? page->graph : nullptr;
}

}  // namespace

// --- Creation and lifetime ------------------------------------------------------------------------------------

void PageWindowInstallOps() {
  PageToolSetOps(&kToolOps);
  PageCanvasSetGraphOf(GraphOfPageCanvas);
}

// Returns null, after an alert, when there is no printer; no page or window has been made by then.
// The new window is not brought to the front, which is PageWindowShow's work, and the graph
// pointer is only stored: the page is not added to the graph here.
PageWindow* PageWindowNew(Graph* graph) {
  PrinterRecord* printer = PrinterNewDefault();
  if (!printer) {
    AlertShow(nullptr, AlertStop, StringGetById(kNoPrinter), StringListGet(kOk), nullptr, nullptr, nullptr);
    return nullptr;
  }
  PageWindowInstallOps();
  auto* page = static_cast<PageWindow*>(MemAlloc(sizeof(PageWindow)));
  *page = PageWindow{};
  page->graph = graph;
  page->name = StrDuplicate(StringGetById(kUntitled));
  page->magnification = 1;
  page->paneWidth = kFirstPaneWidth;
  page->paneHeight = kFirstPaneHeight;
  page->printer = printer;
  page->setup = PageSetupNew(printer);

  char* title = TitleOf(page);
  page->window = WindowCreateAt(nullptr, title, kPageWindowFlags, 0, 0, 400, 500);
  StrFree(title);
  page->window->userData = page;
  WindowSetIcon(page->window, kPageIcon);
  InstallHandlers(page->window);

  BuildControls(page);
  InitCanvas(page);
  PagePaneSetPage(page->pane, &page->canvas, page->setup);
  RebuildMagnifications(page);
  CanvasSetPaletteShown(&page->canvas, true);
  SizeWindowToPane(page);
  PageWindowRelayout(page);
  // Waits for the relayout, because the pane's position counts: page point 0, 0 lands 36 pixels
  // inside the pane's corner.
  CanvasSetOrigin(&page->canvas, Point16{Hold16(page->pane->x + kCanvasInset), Hold16(page->pane->y + kCanvasInset)});
  SetupBars(page);
  // From here on CanvasChanged and NameResized may trigger a relayout.
  page->built = 1;
  return page;
}

// Setting freeing first makes a nested call return and quiets the callbacks; clearing userData
// does the same for window handlers run by the close. The canvas goes before its item list, and
// the setup and printer go after the pane has been detached from them. The graph is not told, so a
// caller such as OnClosing removes the page from it first.
void PageWindowFree(PageWindow* page) {
  if (!page || page->freeing) return;
  page->freeing = 1;
  if (gBoundCanvas == &page->canvas) PageBindPrintMenu(nullptr);
  if (page->window) page->window->userData = nullptr;
  CanvasDestroy(&page->canvas);
  if (page->pane) PagePaneSetPage(page->pane, nullptr, nullptr);
  if (page->window) WindowClose(page->window);
  CanvasItemListFree(page->items);
  PageSetupFree(page->setup);
  PrinterFree(page->printer);
  MenuItemFree(page->menuItem);
  MemFree(page->magnificationList);
  StrFree(page->name);
  MemFree(page);
}

void PageWindowRename(PageWindow* page, const char* name) {
  if (!page || !name) return;
  // Compares pointers: a caller may pass page->name itself to refresh the texts, and freeing it
  // before duplicating would read released memory.
  if (name != page->name) {
    StrFree(page->name);
    page->name = StrDuplicate(name);
  }
  if (page->nameField) {
    const char* shown = EditFieldText(page->nameField);
    if (!shown || !StrEqual(shown, page->name)) EditFieldSetText(page->nameField, page->name);
  }
  char* title = TitleOf(page);
  WindowSetTitle(page->window, title);
  StrFree(title);
  if (page->menuItem) MenuItemSetText(page->menuItem, page->name);
}

void PageWindowShow(PageWindow* page) {
  if (!page || !page->window) return;
  WindowShowFront(page->window);
  WinInvalidateAll(page->window);
}

// Divides the window's content: the toolbar, palette column and bars take their natural sizes and
// the pane gets the rest, at least 100 each way. A width of 400 with a palette of 60 and a bar of
// 16 leaves 400 - 60 - 16 - 8 = 316.
void PageWindowRelayout(PageWindow* page) {
  if (!page || !page->window) return;
  const int16_t width = page->window->geometry.contentWidth, height = page->window->geometry.contentHeight;
  // First, because the popup's width feeds the size of the toolbar.
  RebuildMagnifications(page);
  ControlSizeToFit(page->toolbarInner);
  ControlSizeToFit(page->toolbar);
  ControlSizeToFit(page->paletteColumn);
  ControlResize(page->vScroll, 0, page->paneHeight);  // the bars' natural thickness
  ControlResize(page->hScroll, page->paneWidth, 0);
  const int16_t barWidth = page->vScroll->width, barHeight = page->hScroll->height;
  page->paneWidth =
      Hold16(std::max<int32_t>(kPaneLeast, width - page->paletteColumn->width - barWidth - kLayoutSlack));
  page->paneHeight =
      Hold16(std::max<int32_t>(kPaneLeast, height - barHeight - page->toolbar->height - kLayoutSlack));
  ControlResize(page->pane, page->paneWidth, page->paneHeight);
  // The bar starts one pixel past the pane, and the container's size below counts that pixel too.
  ControlMove(page->vScroll, Hold16(page->paneWidth + 1), 0);
  ControlResize(page->vScroll, barWidth, page->paneHeight);
  ControlMove(page->hScroll, 0, Hold16(page->paneHeight + 1));
  ControlResize(page->hScroll, page->paneWidth, barHeight);
  ControlResize(page->paneContainer, Hold16(page->paneWidth + 1 + barWidth), Hold16(page->paneHeight + 1 + barHeight));
  ControlSizeToFit(page->lower);
  // root sits at 1, 1, so taking off 2 leaves a one-pixel border on every side.
  ControlResize(page->root, Hold16(width - 2), Hold16(height - 2));
  StackBoxLayout(page->root);
  SetupBars(page);
  WinInvalidateAll(page->window);
}

void PageWindowFit(PageWindow* page) {
  if (!page) return;
  const Rect16 paper = page->setup->paper;
  const double m = PageFitMagnification(paper, page->paneWidth, page->paneHeight);
  PageSetMagnification(page, m);
  const int32_t w = paper.right - paper.left + 1, h = paper.bottom - paper.top + 1;
  // The width the pane can spare: a pane of 600, paper 612 units wide at 0.5 and a toolbar of 200
  // give 600 - 306 - 36 = 258. The wider of paper and toolbar counts, and the max with 0 below
  // keeps a fit from enlarging the window.
  const int32_t shrinkX = page->paneWidth - std::max<int32_t>(static_cast<int32_t>(w * m), page->toolbar->width) -
                          kFitSlack;
  const auto shrinkY = static_cast<int32_t>(page->paneHeight - h * m - kFitSlack);
  const WinGeometry& g = page->window->geometry;
  WindowSetSize(page->window, Hold16(g.contentWidth - std::max(shrinkX, 0)),
                Hold16(g.contentHeight - std::max(shrinkY, 0)));
  PageWindowRelayout(page);
  WindowCenter(page->window);
  CentreBars(page);
}

void PageSetMagnification(PageWindow* page, double m) {
  if (!page) return;
  m = PageCheckedMagnification(m);
  // Keeps the page point at the pane's centre where it is. The point is found with the old zoom,
  // before the canvas gets the new one: centre 200 and origin 40 at zoom 1 give 160, and at zoom 2
  // the origin becomes 200 - 320 = -120.
  const double cx = page->pane->x + page->paneWidth / 2.0, cy = page->pane->y + page->paneHeight / 2.0;
  const double zoom = page->canvas.zoom > 0 ? page->canvas.zoom : 1.0;
  const double px = (cx - page->canvas.originX) / zoom, py = (cy - page->canvas.originY) / zoom;
  page->magnification = m;
  CanvasSetZoom(&page->canvas, m);
  CanvasSetOrigin(&page->canvas,
                  Point16{Hold16(std::floor(cx - px * m + 0.5)), Hold16(std::floor(cy - py * m + 0.5))});
  SetupBars(page);
  RebuildMagnifications(page);
  ControlSizeToFitAncestors(page->magnificationPopup);
  ControlInvalidate(page->root);
  WinInvalidateRect(page->window, PaneBounds(page));
}

PageWindow* PageOfCanvas(ItemCanvas* canvas) {
  // A canvas used elsewhere may have an owner of another type, so the address of the tool list
  // identifies a page's canvas before the cast.
  if (!canvas || canvas->config.toolTypes != PageToolOrder) return nullptr;
  return static_cast<PageWindow*>(canvas->owner);
}

PageWindow* PageOfWindow(WindowRecord* window) {
  if (!window) return nullptr;
  auto* page = static_cast<PageWindow*>(window->userData);
  // The page must point back at the window, and PageWindowFree clears userData, so handlers that
  // run late get null.
  return page && page->window == window ? page : nullptr;
}

Point16 PageWindowScrollOffset(const PageWindow* page) {
  return Point16{Hold16(page->pane->x - page->canvas.originX), Hold16(page->pane->y - page->canvas.originY)};
}

void PageWindowSetScrollOffset(PageWindow* page, Point16 offset) {
  CanvasSetOrigin(&page->canvas, Point16{Hold16(page->pane->x - offset.h), Hold16(page->pane->y - offset.v)});
  SetupBars(page);
  WinInvalidateRect(page->window, PaneBounds(page));
}

Rect16 PageLayoutRect(const PageWindow* page) { return PageContentRect(page->setup); }

// --- Page Setup and Print -------------------------------------------------------------------------------------

bool PageSetupCommand(ItemCanvas* canvas) {
  PageWindow* page = PageOfCanvas(canvas);
  if (!page) return false;
  PageSetupResolution(page->setup);
  if (!SetupDialog(page->printer)) return false;
  PageSetupChanged(canvas);
  return true;
}

void PagePrintCommand(ItemCanvas* canvas) {
  PageWindow* page = PageOfCanvas(canvas);
  if (!page) return;
  PageSetupResolution(page->setup);
  if (!PrintDialog(page->printer)) return;
  PageWindowPrint(page);
  // The print dialog works on the same printer record as Page Setup, so the layout and texts are
  // refreshed here too.
  PageSetupChanged(canvas);
}

// Common end of Page Setup, Print and a resolution step. The points come first because the bars
// and the panel's size text are worked out from the setup's rectangles.
void PageSetupChanged(ItemCanvas* canvas) {
  PageWindow* page = PageOfCanvas(canvas);
  if (!page) return;
  PageSetupToPoints(page->setup);
  SetupBars(page);
  ResolutionToolRefresh(canvas);
  if (page->setup->showPrintable) ControlInvalidate(page->pane);
}

bool PageWindowPrint(PageWindow* page) {
  const bool ok = PagePrint(&page->canvas, page->setup, page->printer, page->name);
  // Printing may leave another port current, so drawing is pointed back at the window whether or
  // not the job succeeded.
  if (page->window) PortSetWindow(page->window);
  return ok;
}

// PageOfCanvas gives null for null or for a canvas that is not a page's, and then both commands
// are unbound.
void PageBindPrintMenu(ItemCanvas* canvas) {
  PageWindow* page = PageOfCanvas(canvas);
  gBoundCanvas = page ? canvas : nullptr;
  AppBindPageSetup(page ? BoundPageSetup : nullptr, page ? page->graph : nullptr);
  AppBindPrint(page ? BoundPrint : nullptr, page ? page->graph : nullptr);
}

ItemCanvas* PageBoundCanvas() { return gBoundCanvas; }

void PageSetDialogsForTest(PagePrinterDialogFn setup, PagePrinterDialogFn print) {
  gSetupDialog = setup;
  gPrintDialog = print;
}

// --- The page-change hook and the views' placement -------------------------------------------------------------

void PageChangeHookSet(PageChangeFn fn, ViewWindow* view) {
  gChangeFn = fn;
  gChangeView = view;
}

void PageChangeHookClear() {
  gChangeFn = nullptr;
  gChangeView = nullptr;
}

void PageContentsChanged(PageWindow* page) {
  if (gChangeFn && page) gChangeFn(page, gChangeView);
}

void PageRegisterViewPlacement(ViewWindow* view) {
  if (view) PageChangeHookSet(PagePlaceView, view);
  else PageChangeHookClear();
}

void PagePlaceView(PageWindow* page, ViewWindow* view) {
  // A view of another graph is not placed: its picture item would listen to a graph the page does not belong to.
  if (!page || !view || view->graph != page->graph) return;
  Rect16 picture, equations;
  ViewPlaceOnPage(PageLayoutRect(page), &picture, &equations);
  PagePlaceViewPicture(&page->canvas, view, picture);
  PagePlaceViewEquations(&page->canvas, view, equations, static_cast<int16_t>(PrefsRecord()->equationFontSize));
  CanvasFlushMarks(&page->canvas);
  // The pane is invalidated whole, once, after both the picture and the equations are in place.
  WinInvalidateRect(page->window, PaneBounds(page));
}
