// The page tools Margins, Page Size and Resolution: tools of page canvases that make no items. Margins drags
// the page's margin handles or takes typed values; Page Size and Resolution move the printer page (and the
// pinned items with it) and show the page size; Resolution steps the printer resolution. They reach their
// page through the canvas's owner and the page operations the page window registers (PageToolSetOps).
#pragma once
#include <cstdint>

#include "app/item_canvas.h"

// Sides in the order of the margin handles: handles 2k and 2k + 1 (parts -(2k+1), -(2k+2)) belong to side k.
enum PageSide : int16_t {
  PageSideTop = 0,
  PageSideBottom = 1,
  PageSideLeft = 2,
  PageSideRight = 3,
};

// What the page tools need of a page; page is the canvas's owner.
struct PageToolOps {
  Rect16 (*pageRect)(void* page);       // the PageSetup's page rectangle (page units)
  Rect16 (*printableRect)(void* page);  // the printable page (page units)
  int16_t (*margin)(void* page, PageSide side);
  // The pane sets the margin, limited to the paper, and invalidates the old and new margin lines.
  void (*dragMargin)(void* page, PageSide side, int16_t value);
  void (*marginPoints)(void* page, Point16 out[8]);  // window points of the eight margin handles
  void (*setMarginDisplay)(void* page, bool on);      // the handles shown while the Margins panel is
  bool (*marginsShown)(void* page);
  void (*showMargins)(void* page, bool on);
  bool (*printerPageShown)(void* page);               // the pane's display of the printer page
  void (*showPrinterPage)(void* page, bool on);       // the pane's display only
  bool (*printerPageFlag)(void* page);                // the PageSetup's flag
  void (*setPrinterPageFlag)(void* page, bool on);    // the flag and the pane's display
  void (*refreshPane)(void* page);                    // the paper and printable outlines invalidated
  void (*repaintPane)(void* page);                    // the whole pane invalidated
  void (*movePrinterOrigin)(void* page, Point16 delta);
  void (*recomputeLayout)(void* page);
  void (*normalizeToPrinterPage)(void* page);  // the PageSetup normalised, items moved with the origin
  void (*pageSetupCommand)(void* page);
  void (*printCommand)(void* page);
  void (*resolution)(void* page, int16_t* x, int16_t* y);         // the current resolution
  void (*printerResolution)(void* page, int16_t* x, int16_t* y);  // the printer's own
  bool (*setResolution)(void* page, int16_t x, int16_t y);        // false when the printer refuses
  void (*refreshPage)(void* page);
};

void PageToolSetOps(const PageToolOps* ops);

extern ItemKind MarginsToolKind;
extern ItemKind PageSizeToolKind;
extern ItemKind ResolutionToolKind;

// Kept in the canvas's move slot while the button is down with Page Size or Resolution.
struct PageDrag {
  Point16 last;
  uint8_t printerPageWasShown;
};
void PageDragBegin(ItemCanvas* canvas, Point16 pagePoint);
void PageDragStep(ItemCanvas* canvas, Point16 pagePoint);
void PageDragEnd(ItemCanvas* canvas);

// The margin that puts side's margin line at the pointer.
int16_t MarginFromPointer(Rect16 pageRect, PageSide side, Point16 pagePoint);
PageSide MarginSideOfPart(int16_t part);  // part -1..-8
// A margin typed or chosen: inches read as a real, times 72, truncated; false when no number was read.
bool MarginFromText(const char* text, int16_t* out);
// "Page: w in x h in" of a rectangle (inclusive edges). New strings (StrFree).
char* PageSizeLabelText(Rect16 rect);
char* MarginFieldText(int16_t margin);
// "%d dpi" or "%dx%d dpi", then " (...)" with the printer's own when it differs.
char* ResolutionLabelText(int16_t x, int16_t y, int16_t printerX, int16_t printerY);
// An arrow step d: both directions change by 72 d; a zero direction is ignored; a refused resolution is
// replaced by the previous one, given again; then the page refreshes.
void ResolutionToolStep(ItemCanvas* canvas, int16_t d);
// The Resolution panel's texts, when Resolution is the canvas's tool (after a printer change).
void ResolutionToolRefresh(ItemCanvas* canvas);
// The Margins tool shows a margin typed into its field i (panel order: left, right, top, bottom).
void MarginsToolSetFieldText(ItemCanvas* canvas, int16_t field, const char* text);
extern const PageSide MarginFieldSides[4];
