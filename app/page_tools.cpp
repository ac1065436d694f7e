/*
 * Supplies the behaviour of three page tools as ItemKind tables whose callbacks receive a canvas
 * and work on the page behind canvas->owner through the gOps table. PageToolSetOps has to register
 * that table first; until then the callbacks that need the page return early through Ready.
 * Showing a tool's settings builds a column of controls with a PagePanel attached as a property,
 * and the refresh functions find it again through PanelOf to rewrite texts from the page's values.
 * Drags keep their state on the canvas: dragPart for a margin handle, the move slot for the
 * printer page.
 */
#include "app/page_tools.h"

#include <cmath>

#include "app/item_common.h"
#include "controls/check_box.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/item_label.h"
#include "controls/stack_box.h"
#include "controls/text_popup.h"
#include "platform/events/cursor_state.h"
#include "platform/events/object_hooks.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/text/scanner.h"
#include "platform/text/str.h"

namespace {

// TextLeftMargin + i and TextFirstPreset + i are computed in loops, so ids 3207 to 3210 and 3211
// to 3215 must stay consecutive; TextPresetCount is a count, not a string id.
enum PageToolText : int32_t {
  TextShowMargins = 3206,
  TextLeftMargin = 3207,  // then right, top, bottom
  TextFirstPreset = 3211,
  TextPresetCount = 5,
  TextMarginField = 3216,
  TextPageSize = 3217,
  TextShowPrinterPage = 3218,
  TextSetToPrinterPage = 3219,
  TextPageSetup = 3220,
  TextPrint = 3221,
  TextDpi = 3222,
  TextDpiPair = 3223,
};

constexpr int32_t kInitialMarginPreset = 1;  // "0.500 in"

const PageToolOps* gOps = nullptr;

bool Ready(ItemCanvas* canvas) { return gOps && canvas->owner; }

// The panel's controls, kept in its property.
struct PagePanel {
  ControlRecord* fields[4];
  ControlRecord* sizeLabel;
  ControlRecord* resolutionRow;
};

// The key is the address of the static, which no other object shares; its value is not used.
const void* PanelKey() {
  static const char key = 0;
  return &key;
}

// Null when no settings panel is up or when the one showing was not built by NewPanel.
PagePanel* PanelOf(ItemCanvas* canvas) {
  ControlRecord* panel = canvas->settingsPanel;
  if (!panel || !ControlHasProperty(panel, PanelKey())) return nullptr;
  return reinterpret_cast<PagePanel*>(ControlGetProperty(panel, PanelKey()));
}

// Zeroing the PagePanel leaves its control pointers null until a tool fills them. The dispose
// listener gets the block as its argument, so it lives as long as the column and callers must not
// free it.
ControlRecord* NewPanel(ItemCanvas* canvas, PagePanel** out) {
  ControlRecord* column = CtlAddColumn(canvas->config.panelParent, StackAlignCentre);
  auto* panel = static_cast<PagePanel*>(MemAlloc(sizeof(PagePanel)));
  *panel = PagePanel{};
  ControlSetProperty(column, PanelKey(), reinterpret_cast<intptr_t>(panel));
  ControlAddDisposeListener(column, DisposeHookFree, panel);
  *out = panel;
  return column;
}

// Takes ownership of text and frees it even when there is no label to set.
void SetLabel(ControlRecord* label, char* text) {
  if (label) ItemLabelSetTextFit(label, text);
  StrFree(text);
}

// --- Margins -------------------------------------------------------------------------------------------------

int16_t MarginHandleAt(ItemCanvas* canvas, Point16 pagePoint) {
  // Returns 0 for no handle or -(k + 1) for handle k, the numbering MarginSideOfPart decodes: a
  // hit on handle 5 gives -6, which is side 2, the left.
  Point16 points[8];
  gOps->marginPoints(canvas->owner, points);
  Point16 p = CanvasPointToWindow(canvas, pagePoint);
  for (int16_t k = 7; k >= 0; --k) {
    Rect16 r = HandleRect(points[k]);
    if (p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom) return static_cast<int16_t>(-(k + 1));
  }
  return 0;
}

// Reads all four margins back from the page, so a field shows what the page kept and not what was
// typed or dragged.
void RefreshMarginFields(ItemCanvas* canvas) {
  PagePanel* panel = PanelOf(canvas);
  if (!panel || !Ready(canvas)) return;
  for (int16_t i = 0; i < 4; ++i) {
    if (!panel->fields[i]) continue;
    char* text = MarginFieldText(gOps->margin(canvas->owner, MarginFieldSides[i]));
    TextPopupSetText(panel->fields[i], text);
    StrFree(text);
  }
}

void MarginsHover(ItemCanvas* canvas, CanvasItem*, Point16 p) {
  if (!Ready(canvas)) return;
  int16_t part = MarginHandleAt(canvas, p);
  if (part == canvas->dragPart) return;
  canvas->dragPart = part;
  CursorSetKind(part ? CursorHollowArrow : CursorArrow);
}

void MarginsMouseDrag(ItemCanvas* canvas, CanvasItem*, Point16 p) {
  if (!Ready(canvas) || canvas->dragPart >= 0 || canvas->dragPart < -8) return;
  PageSide side = MarginSideOfPart(canvas->dragPart);
  gOps->dragMargin(canvas->owner, side, MarginFromPointer(gOps->pageRect(canvas->owner), side, p));
  RefreshMarginFields(canvas);
}

void MarginsMouseUp(ItemCanvas* canvas, CanvasItem*) {
  if (!Ready(canvas)) return;
  // The handles may have moved with the margin, so the pointer is tested afresh instead of keeping
  // the dragged part.
  canvas->dragPart = MarginHandleAt(canvas, canvas->pointer);
  if (!canvas->dragPart) CursorSetKind(CursorArrow);
}

// Clearing dragPart stops a part left from earlier use from starting a drag, and makes the next
// hover over a handle count as a change.
void MarginsActivate(ItemCanvas* canvas, uint8_t on) {
  if (on) canvas->dragPart = 0;
  else CursorSetKind(CursorArrow);
}

void MarginFieldChanged(ControlRecord* c, const char* text) {
  ItemCanvas* canvas = CanvasSettingsCanvas(c);
  PagePanel* panel = canvas ? PanelOf(canvas) : nullptr;
  if (!panel) return;
  for (int16_t i = 0; i < 4; ++i)
    if (panel->fields[i] == c) MarginsToolSetFieldText(canvas, i, text);
}

void ShowMarginsChanged(ControlRecord* c, uint8_t value) {
  ItemCanvas* canvas = CanvasSettingsCanvas(c);
  if (canvas && Ready(canvas)) gOps->showMargins(canvas->owner, value != 0);
}

void MarginsShowSettings(ItemCanvas* canvas, CanvasItem*) {
  if (!Ready(canvas)) return;
  // Comes before the panelParent test, so the handles appear even on a canvas that has no place
  // for a panel.
  gOps->setMarginDisplay(canvas->owner, true);
  if (!canvas->config.panelParent) return;
  PagePanel* panel;
  ControlRecord* column = NewPanel(canvas, &panel);
  CtlAddCheckBox(column, StringGetById(TextShowMargins), true, ShowMarginsChanged, nullptr);
  const char* presets[TextPresetCount];
  for (int32_t i = 0; i < TextPresetCount; ++i) presets[i] = StringGetById(TextFirstPreset + i);
  ControlRecord* rows = CtlAddColumn(column, StackAlignEnd);
  // i picks both the label id and the field, so the labels must follow the order of
  // MarginFieldSides: left, right, top, bottom.
  for (int16_t i = 0; i < 4; ++i) {
    ControlRecord* row = CtlAddRow(rows, StackAlignCentre);
    CtlAddLabel(row, StringGetById(TextLeftMargin + i));
    panel->fields[i] = CtlAddTextPopup(row, TextPresetCount, presets, presets[kInitialMarginPreset],
                                       MarginFieldChanged, nullptr);
    ControlSizeToFit(row);
  }
  ControlSizeToFit(rows);
  CanvasShowSettingsPanel(canvas, column);
  // PanelOf looks in canvas->settingsPanel, so the refresh has to wait until the column has been
  // handed over.
  RefreshMarginFields(canvas);
}

void MarginsHideSettings(ItemCanvas* canvas) {
  if (Ready(canvas)) gOps->setMarginDisplay(canvas->owner, false);
  CanvasHideSettingsPanel(canvas);
}

// --- Page Size and Resolution --------------------------------------------------------------------------------

void DragDown(ItemCanvas* canvas, Point16 p) { PageDragBegin(canvas, p); }
void DragMove(ItemCanvas* canvas, CanvasItem*, Point16 p) { PageDragStep(canvas, p); }
void DragUp(ItemCanvas* canvas, CanvasItem*) { PageDragEnd(canvas); }

void HandActivate(ItemCanvas*, uint8_t on) { CursorSetKind(on ? CursorOpenHand : CursorArrow); }

// printable selects the rectangle: Page Size shows the page, Resolution the printable part. The
// panel is fitted again because the new text can be wider.
void RefreshSizeLabel(ItemCanvas* canvas, bool printable) {
  PagePanel* panel = PanelOf(canvas);
  if (!panel || !Ready(canvas)) return;
  Rect16 r = printable ? gOps->printableRect(canvas->owner) : gOps->pageRect(canvas->owner);
  SetLabel(panel->sizeLabel, PageSizeLabelText(r));
  ControlSizeToFit(canvas->settingsPanel);
}

void ShowPrinterPageChanged(ControlRecord* c, uint8_t value) {
  ItemCanvas* canvas = CanvasSettingsCanvas(c);
  if (canvas && Ready(canvas)) gOps->setPrinterPageFlag(canvas->owner, value != 0);
}

void SetToPrinterPage(ControlRecord* c) {
  ItemCanvas* canvas = CanvasSettingsCanvas(c);
  if (!canvas || !Ready(canvas)) return;
  gOps->normalizeToPrinterPage(canvas->owner);
  gOps->recomputeLayout(canvas->owner);
  RefreshSizeLabel(canvas, false);
  gOps->repaintPane(canvas->owner);
}

ControlRecord* SizeColumn(ItemCanvas* canvas, PagePanel** panel, bool printable) {
  ControlRecord* column = NewPanel(canvas, panel);
  Rect16 r = printable ? gOps->printableRect(canvas->owner) : gOps->pageRect(canvas->owner);
  char* text = PageSizeLabelText(r);
  (*panel)->sizeLabel = CtlAddLabel(column, text);
  StrFree(text);
  CtlAddCheckBox(column, StringGetById(TextShowPrinterPage), gOps->printerPageFlag(canvas->owner),
                 ShowPrinterPageChanged, nullptr);
  return column;
}

void PageSizeShowSettings(ItemCanvas* canvas, CanvasItem*) {
  if (!Ready(canvas) || !canvas->config.panelParent) return;
  PagePanel* panel;
  ControlRecord* column = SizeColumn(canvas, &panel, false);
  CtlAddPushButton(column, StringGetById(TextSetToPrinterPage), false, SetToPrinterPage, nullptr);
  CanvasShowSettingsPanel(canvas, column);
}

void PageSetupPressed(ControlRecord* c) {
  ItemCanvas* canvas = CanvasSettingsCanvas(c);
  if (canvas && Ready(canvas)) gOps->pageSetupCommand(canvas->owner);
}

void PrintPressed(ControlRecord* c) {
  ItemCanvas* canvas = CanvasSettingsCanvas(c);
  if (canvas && Ready(canvas)) gOps->printCommand(canvas->owner);
}

void ResolutionStepped(ControlRecord* c, int16_t delta) {
  if (ItemCanvas* canvas = CanvasSettingsCanvas(c)) ResolutionToolStep(canvas, delta);
}

char* CurrentResolutionText(ItemCanvas* canvas) {
  int16_t x, y, px, py;
  gOps->resolution(canvas->owner, &x, &y);
  gOps->printerResolution(canvas->owner, &px, &py);
  return ResolutionLabelText(x, y, px, py);
}

void ResolutionShowSettings(ItemCanvas* canvas, CanvasItem*) {
  if (!Ready(canvas) || !canvas->config.panelParent) return;
  PagePanel* panel;
  ControlRecord* column = NewPanel(canvas, &panel);
  CtlAddPushButton(column, StringGetById(TextPageSetup), false, PageSetupPressed, nullptr);
  CtlAddPushButton(column, StringGetById(TextPrint), false, PrintPressed, nullptr);
  char* text = PageSizeLabelText(gOps->printableRect(canvas->owner));
  panel->sizeLabel = CtlAddLabel(column, text);
  StrFree(text);
  CtlAddCheckBox(column, StringGetById(TextShowPrinterPage), gOps->printerPageFlag(canvas->owner),
                 ShowPrinterPageChanged, nullptr);
  text = CurrentResolutionText(canvas);
  panel->resolutionRow = CtlAddLabelledArrows(column, text, ResolutionStepped, nullptr);
  StrFree(text);
  CanvasShowSettingsPanel(canvas, column);
}

void HideSettings(ItemCanvas* canvas) { CanvasHideSettingsPanel(canvas); }

}  // namespace

const PageSide MarginFieldSides[4] = {PageSideLeft, PageSideRight, PageSideTop, PageSideBottom};

// Keeps the pointer without copying, so the table must outlive the tools' use of it; null makes
// Ready fail.
void PageToolSetOps(const PageToolOps* ops) { gOps = ops; }

// Integer division pairs the handles: parts -3 and -4 give 2 / 2 and 3 / 2, both 1, the bottom.
PageSide MarginSideOfPart(int16_t part) { return static_cast<PageSide>((-part - 1) / 2); }

// Distances are positive inside the page and negative beyond the edge: with page.right at 600, a
// pointer at 560 gives a right margin of 40.
int16_t MarginFromPointer(Rect16 page, PageSide side, Point16 p) {
  switch (side) {
    case PageSideTop: return static_cast<int16_t>(p.v - page.top);
    case PageSideBottom: return static_cast<int16_t>(page.bottom - p.v);
    case PageSideLeft: return static_cast<int16_t>(p.h - page.left);
    case PageSideRight: return static_cast<int16_t>(page.right - p.h);
  }
  return 0;
}

bool MarginFromText(const char* text, int16_t* out) {
  double inches = 0;
  if (!ScanText(text, "%f%", &inches) || !std::isfinite(inches)) return false;
  double units = std::trunc(inches * 72);
  if (units < -32768 || units > 32767) return false;
  *out = static_cast<int16_t>(units);
  return true;
}

char* PageSizeLabelText(Rect16 r) {
  // Edges are inclusive, hence the + 1: left 0 and right 611 make 612 units, or 8.5 inches.
  return FormatNewString(StringGetById(TextPageSize), (r.right - r.left + 1) / 72.0, (r.bottom - r.top + 1) / 72.0);
}

char* MarginFieldText(int16_t margin) { return FormatNewString(StringGetById(TextMarginField), margin / 72.0); }

// With 144 by 144 current and 300 by 300 for the printer, each pair goes through the single-number
// form and the printer's goes in parentheses. When the pairs match, current itself is returned;
// otherwise both parts are freed after joining.
char* ResolutionLabelText(int16_t x, int16_t y, int16_t px, int16_t py) {
  auto one = [](int16_t a, int16_t b) {
    return a == b ? FormatNewString(StringGetById(TextDpi), static_cast<int32_t>(a))
                  : FormatNewString(StringGetById(TextDpiPair), static_cast<int32_t>(a), static_cast<int32_t>(b));
  };
  char* current = one(x, y);
  if (x == px && y == py) return current;
  char* own = one(px, py);
  char* text = FormatNewString("%s% (%s%)", current, own);
  StrFree(current);
  StrFree(own);
  return text;
}

void ResolutionToolStep(ItemCanvas* canvas, int16_t d) {
  if (!Ready(canvas)) return;
  int16_t x, y;
  gOps->resolution(canvas->owner, &x, &y);
  // Computed in 32 bits so that a result beyond 16 bits can be seen. From 72 a step of -1 gives 0
  // and is dropped; from 300 a step of 1 gives 372.
  int32_t nx = x + 72 * d, ny = y + 72 * d;
  if (nx == 0 || ny == 0 || nx < 0 || ny < 0 || nx > 32767 || ny > 32767) return;
  if (!gOps->setResolution(canvas->owner, static_cast<int16_t>(nx), static_cast<int16_t>(ny)))
    gOps->setResolution(canvas->owner, x, y);
  gOps->refreshPage(canvas->owner);
  ResolutionToolRefresh(canvas);
}

void ResolutionToolRefresh(ItemCanvas* canvas) {
  // A Page Size panel also has a sizeLabel, but for the page rectangle; without the tool test it
  // would be given the printable size.
  if (canvas->toolType != ToolResolution || !Ready(canvas)) return;
  PagePanel* panel = PanelOf(canvas);
  if (!panel) return;
  RefreshSizeLabel(canvas, true);
  if (panel->resolutionRow) {
    char* text = CurrentResolutionText(canvas);
    LabelledArrowsSetText(panel->resolutionRow, text);
    StrFree(text);
  }
  ControlSizeToFit(canvas->settingsPanel);
}

void MarginsToolSetFieldText(ItemCanvas* canvas, int16_t field, const char* text) {
  if (!Ready(canvas) || field < 0 || field > 3) return;
  int16_t margin;
  // Unreadable text changes nothing, and the refresh below then puts the real margin back in the
  // field.
  if (MarginFromText(text, &margin)) gOps->dragMargin(canvas->owner, MarginFieldSides[field], margin);
  RefreshMarginFields(canvas);
}

void PageDragBegin(ItemCanvas* canvas, Point16 p) {
  if (!Ready(canvas)) return;
  // Drops the record of a drag that never reached PageDragEnd.
  MemFree(canvas->move);
  auto* drag = static_cast<PageDrag*>(MemAlloc(sizeof(PageDrag)));
  *drag = PageDrag{p, static_cast<uint8_t>(gOps->printerPageShown(canvas->owner) ? 1 : 0)};
  canvas->move = drag;
  // Uses the display-only operation, so the page setup's own flag is unchanged by a drag.
  if (!drag->printerPageWasShown) gOps->showPrinterPage(canvas->owner, true);
}

void PageDragStep(ItemCanvas* canvas, Point16 p) {
  auto* drag = static_cast<PageDrag*>(canvas->move);
  if (!Ready(canvas) || !drag) return;
  Point16 delta;
  PtSub(p, drag->last, &delta);
  drag->last = p;
  // Invalidated before and after the move, so that both the old and the new outlines are redrawn.
  gOps->refreshPane(canvas->owner);
  gOps->movePrinterOrigin(canvas->owner, delta);
  CanvasOffsetPinned(canvas, delta);
  gOps->recomputeLayout(canvas->owner);
  gOps->refreshPane(canvas->owner);
}

void PageDragEnd(ItemCanvas* canvas) {
  auto* drag = static_cast<PageDrag*>(canvas->move);
  if (!drag) return;
  // Hides the printer page only if PageDragBegin showed it; the record below is freed even when
  // Ready fails.
  if (Ready(canvas) && !drag->printerPageWasShown) gOps->showPrinterPage(canvas->owner, false);
  MemFree(drag);
  canvas->move = nullptr;
}

// mouseDown is empty because MarginsHover has already put the handle under the pointer in
// dragPart.
ItemKind MarginsToolKind = {
    .worksWithoutItem = 1,
    .hover = MarginsHover,
    .mouseDown = [](ItemCanvas*, Point16) {},
    .mouseDrag = MarginsMouseDrag,
    .mouseUp = MarginsMouseUp,
    .key = ItemCommonKey,
    .showSettings = MarginsShowSettings,
    .hideSettings = MarginsHideSettings,
    .activate = MarginsActivate,
};

ItemKind PageSizeToolKind = {
    .worksWithoutItem = 1,
    .mouseDown = DragDown,
    .mouseDrag = DragMove,
    .mouseUp = DragUp,
    .key = ItemCommonKey,
    .showSettings = PageSizeShowSettings,
    .hideSettings = HideSettings,
    .activate = HandActivate,
};

ItemKind ResolutionToolKind = {
    .worksWithoutItem = 1,
    .mouseDown = DragDown,
    .mouseDrag = DragMove,
    .mouseUp = DragUp,
    .key = ItemCommonKey,
    .showSettings = ResolutionShowSettings,
    .hideSettings = HideSettings,
    .activate = HandActivate,
};
