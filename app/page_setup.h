// A page's paper geometry in page units (printer pixels x 72 / resolution, each axis by its own resolution),
// and the page's headless arithmetic: magnification list and fit, scroll-bar ranges, the placing of a view's
// equations in rows (shrinking the size until they fit), the barber pole's tiles and the printer error texts.
// PagePrintErrorText takes only constant texts (string ids) and the error number: no outside text is a format.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/graphics/rect16.h"

struct ItemCanvas;
struct PrinterRecord;

struct PageSetup {
  int16_t reserved[2];
  Rect16 pageRect;  // {0, 0, paper height, paper width}
  Point16 documentOrigin;
  Rect16 margins;  // {top, left, bottom, right}: distances of the content area from the paper's edges
  Rect16 printable;
  Rect16 paper;
  Point16 pageOrigin;
  uint8_t showPrintable;
  PrinterRecord* printer;  // the page's; not owned here
  int16_t resolutionX;     // the stored pair; 0, 0 = none
  int16_t resolutionY;
};

PageSetup* PageSetupNew(PrinterRecord* printer);  // origin (0, 0), resolution, points, normalised
void PageSetupFree(PageSetup* setup);
bool PageSetupResolution(PageSetup* setup);  // the printer's own resolution becomes the stored pair
void PageSetupToPoints(PageSetup* setup);
void PageSetupNormalize(ItemCanvas* canvas, PageSetup* setup);  // canvas may be null
Rect16 PageContentRect(const PageSetup* setup);
// The printer's pixel rectangle (relative to the printable origin) to page units: x by 72 / resolution x,
// y by 72 / resolution y, rounded half up.
Rect16 PageUnitsFromPrinter(Rect16 pixels, int16_t resolutionX, int16_t resolutionY);

// Magnification pop-up: the presets plus the current value in whole percent (truncated) when not one.
std::vector<int32_t> PageMagnifications(double current);
char* PageMagnificationText(int32_t percent);  // "%d%" + "%" (StrFree)
// The largest whole-percent magnification at which a paper (inclusive rect) fits the pane.
double PageFitMagnification(Rect16 paper, int16_t paneWidth, int16_t paneHeight);
// A non-finite or non-positive magnification read from a document becomes 1.
double PageCheckedMagnification(double m);

struct PageScrollRange {
  bool enabled;
  int32_t maximum;
  int32_t position;
};
// All in page units: the extent start-end, the visible length, the current offset and the margin.
PageScrollRange PageScrollSetup(int32_t start, int32_t end, int32_t visible, int32_t offset, int32_t margin);
// The margin in page units of a pane side: max(side / 2, 36) pixels x units per pixel.
int32_t PageScrollMargin(int16_t paneSide, double unitsPerPixel);

// Equations in rows: lines[i] belongs to group groupOf[i] (groups rising from 0 in order); measure gives a
// line's size at a font size. The plan shrinks the size (x 3/4, or by the height ratio) until the groups fit
// r's height or the size is below 5, at least 4; it gives the size used and each line's top-left (page units).
struct PageEquationLine {
  int16_t group;
  int16_t width;
  int16_t height;
  int16_t x;
  int16_t y;
};
using PageMeasureLineFn = void (*)(void* data, uint32_t line, int16_t size, int16_t* width, int16_t* height);
int16_t PageEquationsPlan(Rect16 r, int16_t size, std::vector<PageEquationLine>* lines, PageMeasureLineFn measure,
                          void* data);

// The barber pole: tiles of the stripe images above row 68, the lowest first; tick moves them up one pixel.
struct BarberPoleTile {
  int16_t top;
  int16_t image;  // 11, 12 or 13
};
constexpr int16_t BarberPoleEndRow = 68;
std::vector<BarberPoleTile> BarberPoleTiles(int16_t offset, int16_t firstStripe);
void BarberPoleTick(int16_t* offset, int16_t* firstStripe);

// Printer error messages: code 0-13 (others as 11) with the context string id, and the system error number.
char* PagePrintErrorText(int16_t code, int32_t contextId, int16_t systemError);
