// The view picture item: one view's picture on a page, scaled with its proportions kept. It listens to its
// view's graph: the view's removal deletes the item, a new picture repaints it, a picture of another size
// rescales it. It exists on page canvases only; the canvas's graph comes from the page (PageCanvasSetGraphOf).
#pragma once
#include <cstdint>

#include "app/item_canvas.h"

struct Graph;
struct ViewWindow;

struct ViewPictureItemData {
  ViewWindow* view;  // null: the item is dropped by the reader
  Rect16 rect;       // page units; width right - left
  Point16 start;
  ItemCanvas* canvas;  // the page's canvas
  double scale;        // item size / picture size along the picture's longer side
  uint8_t enforceMinimum;
};

extern ItemKind ViewPictureItemKind;

ViewPictureItemData* ViewItemDefaults();
// The view the tool draws (null: the tool makes no items); forgotten when the view is removed.
void ViewItemSetDefaultView(ViewWindow* view);
// The same chosen in a settings panel: every canvas showing the defaults refreshes.
void ViewItemChooseDefaultView(ViewWindow* view);
// The picked item's enforce-minimum flag (the item settled and repainted) or, with a null item, the defaults'.
void ViewItemSetEnforceMinimum(ItemCanvas* canvas, CanvasItem* item, bool on);
CanvasItem* ViewItemPlace(ItemCanvas* canvas, Point16 pagePoint, double scale, ViewWindow* view);
void ViewItemRescale(ItemCanvas* canvas, CanvasItem* item, double scale);

// The picture's size (512 x 512 without a view).
void ViewItemPictureSize(const ViewWindow* view, int16_t* width, int16_t* height);
// The rect grown symmetrically to the minimum for a picture of w x h.
Rect16 ViewItemEnforceMinimum(Rect16 rect, int16_t w, int16_t h, bool enforceMinimum);
double ViewItemScaleOf(Rect16 rect, int16_t w, int16_t h);
// Nearest integer, halves rounded down.
int32_t ViewItemRoundHalfDown(double value);
// "%d%" of scale x 100 (a new string, StrFree), and the scale that the stepped popup gives for p and step d.
char* ViewItemScaleText(double scale);
char* ViewItemPercentText(int32_t percent);  // "25%": a new string
double ViewItemStepScale(int32_t percent, int32_t step, int32_t* shown);

// The graph of a page canvas, installed by the page windows.
using PageCanvasGraphFn = Graph* (*)(ItemCanvas* canvas);
void PageCanvasSetGraphOf(PageCanvasGraphFn fn);
Graph* PageCanvasGraph(ItemCanvas* canvas);
