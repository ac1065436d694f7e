// The page pane: the control of a page window that draws the paper (grey around it, margin bands, items,
// outlines, the printable area and the margin handles) and hands the pointer and keys to the page's canvas.
// The pane borrows its canvas and PageSetup (PagePaneSetPage); drawing converts page units through the
// canvas's zoom and origin (window coordinates). The margin lines lie on the outermost pixels of the content
// area as the canvas maps it, so bands, lines and handles agree at any magnification.
#pragma once
#include <cstdint>

#include "app/page_tools.h"
#include "controls/control_record.h"
#include "platform/graphics/rect16.h"

struct ItemCanvas;
struct PageSetup;

struct PagePaneData {
  ItemCanvas* canvas;  // borrowed: the page's
  PageSetup* setup;    // borrowed: the page's
  uint8_t showHandles;    // the eight margin handles
  uint8_t showPrintable;  // the printable area's outline and lines
  uint8_t showMargins;    // margin bands and lines; on at creation
};

extern ControlOps* PagePane;
void PagePaneInitClass();  // once at start-up

void PagePaneSetPage(ControlRecord* pane, ItemCanvas* canvas, PageSetup* setup);
PagePaneData* PagePaneState(ControlRecord* pane);

void PagePaneShowHandles(ControlRecord* pane, bool on);
void PagePaneShowPrintable(ControlRecord* pane, bool on);  // the pane's display; not the PageSetup's flag
void PagePaneShowMargins(ControlRecord* pane, bool on);
bool PagePaneHandlesShown(ControlRecord* pane);
bool PagePanePrintableShown(ControlRecord* pane);
bool PagePaneMarginsShown(ControlRecord* pane);

// The window points of the margin handles: two per margin line, in the side order top, bottom, left, right
// (handles 2k and 2k + 1 belong to side k).
void PagePaneMarginPoints(ControlRecord* pane, Point16 out[8]);
// The window rectangle spanned by one margin line (one pixel across).
void PagePaneMarginHandleRect(ControlRecord* pane, PageSide side, Rect16* out);
// Sets one margin; with limit, held to the paper extent minus the opposite margin minus 18 units and to at
// least 0 (without, as given). The old and the new margin lines are invalidated, and the band between them,
// whose colour changes.
void PagePaneDragMargin(bool limit, ControlRecord* pane, PageSide side, int16_t value);
// Invalidates the one-pixel outlines of the paper and of the printable area.
void PagePaneInvalidatePaper(ControlRecord* pane);

// The pane's drawing into the current port, clipped to area (within paneBounds, the pane's rectangle; window
// coordinates); bitsPerPixel above 2 draws in colour, else the two-level fallback. Draw uses it over the
// window's update area.
void PagePaneDrawArea(const PagePaneData* state, Rect16 paneBounds, Rect16 area, int16_t bitsPerPixel);
