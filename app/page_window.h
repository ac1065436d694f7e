// The page window: one printable sheet of a graph, its paper shown by a page pane at a magnification, with
// the page's item canvas (the ten page tools), scroll bars, the magnification pop-up and the page-name field.
// A page lives from PageWindowNew (through GraphNewPage) until its window closes; closing it removes it from
// its graph. Page Setup... and Print... act on the active page, or on a graph's single page.
#pragma once
#include <cstdint>

#include "app/item_canvas.h"
#include "platform/graphics/rect16.h"

struct ControlRecord;
struct Graph;
struct MenuItem;
struct PageSetup;
struct PrinterRecord;
struct ViewWindow;
struct WindowRecord;

struct PageWindow {
  Graph* graph;
  WindowRecord* window;
  char* name;               // "Untitled" at first; the graph names it "Page #n"
  ControlRecord* root;      // the column filling the window
  ControlRecord* toolbar;   // the upper row: the inner row and the tool palette
  ControlRecord* lower;     // the pane container and the palette column
  ControlRecord* toolbarInner;  // the column with the magnification pop-up and the name field
  ControlRecord* magnificationPopup;
  ControlRecord* nameField;
  ControlRecord* paletteColumn;  // the current tool's settings panel
  ControlRecord* paneContainer;  // the pane and both scroll bars
  ControlRecord* vScroll;
  ControlRecord* hScroll;
  ControlRecord* pane;
  double magnification;  // 1 = 100 %
  int16_t paneWidth;     // 250 at first
  int16_t paneHeight;    // 400 at first
  ItemCanvas canvas;
  PageSetup* setup;
  // Kept with the page besides: the canvas's item list, the printer (owned), the graph's menu item (owned by
  // the graph's menu while inserted) and the magnifications the pop-up lists.
  CanvasItemList* items;
  PrinterRecord* printer;
  MenuItem* menuItem;
  int32_t magnificationCount;
  int32_t* magnificationList;
  uint8_t built;    // PageWindowNew has finished: canvas changes lay the window out again
  uint8_t freeing;  // PageWindowFree runs: the closing handler does not free the page again
};

// Null, after alert 1820, when there is no printer. The page belongs to no graph list yet (GraphNewPage
// appends it); the window is made hidden.
PageWindow* PageWindowNew(Graph* graph);
// Closes the window and frees the canvas with its items, the printer, the setup, the name and the record. The
// graph's list is not touched (GraphRemovePage does that).
void PageWindowFree(PageWindow* page);
void PageWindowRename(PageWindow* page, const char* name);  // the name, the field, the title and the menu item
void PageWindowShow(PageWindow* page);                       // shown and brought to the front
void PageWindowRelayout(PageWindow* page);                   // after a change of the window's size
void PageWindowFit(PageWindow* page);  // the largest whole-percent magnification that fits, the window shrunk
// The pane's centre point stays where it is on the paper.
void PageSetMagnification(PageWindow* page, double m);

// The page of a canvas (null for a canvas that is no page's), of a window (null when none).
PageWindow* PageOfCanvas(ItemCanvas* canvas);
PageWindow* PageOfWindow(WindowRecord* window);

// The canvas's scroll offset as documents keep it: the pane's position minus the canvas origin; setting it
// puts the canvas origin there and sets the scroll bars up again.
Point16 PageWindowScrollOffset(const PageWindow* page);
void PageWindowSetScrollOffset(PageWindow* page, Point16 offset);
// The layout rectangle for placing a view: the paper's content area (inside the margins), page units.
Rect16 PageLayoutRect(const PageWindow* page);

// The File menu's Page Setup... and Print... for a page. PageSetupCommand is false when the dialog was
// cancelled. PageSetupChanged recomputes the page after a printer change.
bool PageSetupCommand(ItemCanvas* canvas);
void PagePrintCommand(ItemCanvas* canvas);
void PageSetupChanged(ItemCanvas* canvas);
// Prints the page over PagePrint; false when the job failed or was cancelled (its alert shown).
bool PageWindowPrint(PageWindow* page);
// The print commands bound to the page of this canvas (null: unbound). GraphBindPrintMenu (app/graph.h)
// binds them to a graph's single page.
void PageBindPrintMenu(ItemCanvas* canvas);
// What the bound commands act on: the page of the last PageBindPrintMenu (null when unbound).
ItemCanvas* PageBoundCanvas();

// The page-change hook: set by the active view, called by PageContentsChanged (a new page) with the page and
// the hook's view.
using PageChangeFn = void (*)(PageWindow* page, ViewWindow* view);
void PageChangeHookSet(PageChangeFn fn, ViewWindow* view);
void PageChangeHookClear();
void PageContentsChanged(PageWindow* page);
// The view-ops slot registerPagePlacement: a view's placement (ViewPlaceOnPage: its picture in the upper part
// of the layout rectangle, its equations below) becomes the hook; null clears it.
void PageRegisterViewPlacement(ViewWindow* view);
void PagePlaceView(PageWindow* page, ViewWindow* view);

// Installs what the page tools and the view picture item need of pages (PageToolSetOps, PageCanvasSetGraphOf)
// and the placement slot; called by GraphInstallOps. Idempotent.
void PageWindowInstallOps();

// Tests: the print-setup and print dialogs answered by fn in place of the printer's dialogs (null restores).
using PagePrinterDialogFn = bool (*)(PrinterRecord* printer);
void PageSetDialogsForTest(PagePrinterDialogFn setup, PagePrinterDialogFn print);
