// Stand-in for the page pane control while it is built elsewhere: the state, the page's canvas fed with the
// pointer and keys, the origin moved with the pane, white paper on grey. Removed when the pane lands.
#include <algorithm>

#include "app/item_canvas.h"
#include "app/page_pane.h"
#include "app/page_setup.h"
#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"

// Keeps a page pane's state in a block hung on the control's classData and passes the control's
// pointer and key events to the borrowed canvas. PagePaneInitClass fills the operation table,
// Create gives a control its state, and PagePaneSetPage then attaches the page. Until that call
// both pointers are null, so the handlers that reach for the canvas test it first and Draw stops
// after the background.
ControlOps* PagePane = nullptr;

namespace {

PagePaneData* Data(ControlRecord* c) { return static_cast<PagePaneData*>(c->classData); }

void Create(ControlRecord* c) {
  auto* d = static_cast<PagePaneData*>(MemAlloc(sizeof(PagePaneData)));
  *d = PagePaneData{};
  // The clearing above leaves no page attached and the handles and printable area off; margins
  // alone start on.
  d->showMargins = 1;
  c->classData = d;
  c->width = c->height = 100;
}

void Dispose(ControlRecord* c) {
  // Frees the state block only; the canvas and setup are borrowed and stay with the page.
  MemFree(c->classData);
  c->classData = nullptr;
}

void Draw(ControlRecord* c) {
  PagePaneData* d = Data(c);
  Rect16 bounds;
  ControlBounds(c, &bounds);
  PortUseStyle(StyleStandard);
  DrawRectFill(bounds);
  if (!d->canvas || !d->setup) return;
  PortUseStyle(StyleInverse);
  // Zoom and scrolling can carry the paper past the pane's edges, so the fill is cut to the
  // bounds. When the paper lies wholly outside, the intersection is empty and nothing is filled.
  Rect16 paper = CanvasRectToWindow(d->canvas, d->setup->paper), shown;
  RectIntersect(paper, bounds, &shown);
  if (shown.left < shown.right && shown.top < shown.bottom) DrawRectFill(shown);
  PortUseStyle(StyleStandard);
  CanvasDrawRect(d->canvas, bounds);
}

void MouseEnter(ControlRecord* c) {
  if (Data(c)->canvas) CanvasActivate(Data(c)->canvas, true);
}
void MouseLeave(ControlRecord* c) {
  if (Data(c)->canvas) CanvasActivate(Data(c)->canvas, false);
}
void MouseDown(ControlRecord* c, uint16_t, int16_t x, int16_t y) {
  if (!Data(c)->canvas) return;
  // CanvasMouseButton carries no position, so the pointer must be moved to x, y first.
  CanvasMouseMoved(Data(c)->canvas, x, y);
  CanvasMouseButton(Data(c)->canvas, true);
}
void MouseMove(ControlRecord* c, int16_t x, int16_t y) {
  if (Data(c)->canvas) CanvasMouseMoved(Data(c)->canvas, x, y);
}
void MouseUp(ControlRecord* c, uint16_t, int16_t x, int16_t y) {
  if (!Data(c)->canvas) return;
  // As on the press, the position goes first so that the release belongs to x, y.
  CanvasMouseMoved(Data(c)->canvas, x, y);
  CanvasMouseButton(Data(c)->canvas, false);
}
void KeyDown(ControlRecord* c, KeyRecord* key, int16_t, int16_t) {
  if (Data(c)->canvas) CanvasKey(Data(c)->canvas, key);
}
void Resize(ControlRecord* c, int16_t w, int16_t h) {
  // Each axis falls back to 100 on its own: w 0 and h 40 give 100 by 40.
  c->width = w ? w : 100;
  c->height = h ? h : 100;
}
void Move(ControlRecord* c, int16_t x, int16_t y) {
  // The canvas origin is in window coordinates and shifts by the pane's own step: from x 10 to 30,
  // an originX of 15 becomes 35. This must come before c->x and c->y are overwritten, or the step
  // would be zero.
  if (ItemCanvas* canvas = Data(c)->canvas)
    CanvasSetOrigin(canvas, Point16{static_cast<int16_t>(canvas->originX + x - c->x),
                                    static_cast<int16_t>(canvas->originY + y - c->y)});
  c->x = x;
  c->y = y;
}

}  // namespace

void PagePaneInitClass() {
  // PagePane starts null and the lines below write through it, so this call must come first.
  ControlOpsOnce(&PagePane);
  PagePane->create = Create;
  PagePane->dispose = Dispose;
  PagePane->draw = Draw;
  PagePane->mouseEnter = MouseEnter;
  PagePane->mouseLeave = MouseLeave;
  PagePane->mouseDown = MouseDown;
  PagePane->mouseMove = MouseMove;
  PagePane->mouseUp = MouseUp;
  PagePane->keyDown = KeyDown;
  PagePane->resize = Resize;
  PagePane->move = Move;
}

void PagePaneSetPage(ControlRecord* pane, ItemCanvas* canvas, PageSetup* setup) {
  Data(pane)->canvas = canvas;
  Data(pane)->setup = setup;
}
PagePaneData* PagePaneState(ControlRecord* pane) { return Data(pane); }
void PagePaneShowHandles(ControlRecord* pane, bool on) { Data(pane)->showHandles = on; }
void PagePaneShowPrintable(ControlRecord* pane, bool on) { Data(pane)->showPrintable = on; }
void PagePaneShowMargins(ControlRecord* pane, bool on) { Data(pane)->showMargins = on; }
bool PagePaneHandlesShown(ControlRecord* pane) { return Data(pane)->showHandles; }
bool PagePanePrintableShown(ControlRecord* pane) { return Data(pane)->showPrintable; }
bool PagePaneMarginsShown(ControlRecord* pane) { return Data(pane)->showMargins; }
void PagePaneMarginPoints(ControlRecord*, Point16 out[8]) { std::fill(out, out + 8, Point16{0, 0}); }
void PagePaneMarginHandleRect(ControlRecord*, PageSide, Rect16* out) { *out = Rect16{}; }
void PagePaneDragMargin(bool, ControlRecord* pane, PageSide side, int16_t value) {
  // Refers to the page's own margins, so a setup must be attached before the call.
  Rect16& m = Data(pane)->setup->margins;
  (side == PageSideTop ? m.top : side == PageSideBottom ? m.bottom : side == PageSideLeft ? m.left : m.right) = value;
}
void PagePaneInvalidatePaper(ControlRecord* pane) { ControlInvalidate(pane); }
void PagePaneDrawArea(const PagePaneData*, Rect16, Rect16, int16_t) {}
