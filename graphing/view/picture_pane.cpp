/*
 * Displays a picture canvas inside a window control and forwards pointer, button and key events to
 * a replaceable set of tool callbacks. The picture's place is the pane's position plus an origin
 * plus a scroll. Whatever changes one of these calls CanvasFollow, so that the canvas draws where
 * the pane shows it. Report applies the same sum in reverse to give the tool positions relative to
 * the picture. The pane owns its canvas and frees it on disposal or when PicturePaneInit replaces
 * it.
 */
#include "graphing/view/picture_pane.h"

#include "controls/control.h"
#include "controls/control_ops.h"
#include "graphing/layer_canvas.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_record.h"

ControlOps* PicturePane = nullptr;

namespace {

// Stands in for the picture's size until PicturePaneInit supplies the real one.
constexpr int16_t kUninitialisedSide = 16;
constexpr Color16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};

PicturePaneData* Data(ControlRecord* c) { return static_cast<PicturePaneData*>(c->classData); }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }

Rect16 Bounds(const ControlRecord* c) {
  Rect16 r;
  ControlBounds(c, &r);
  return r;
}

// The canvas follows the pane: its clip is the pane's bounds, its origin (window coordinates) the pane's
// position plus the picture's origin in it plus the scroll.
void CanvasFollow(ControlRecord* c) {
  PicturePaneData* d = Data(c);
  // The pane exists without a canvas until PicturePaneInit, and it can be moved and resized in
  // that time.
  if (!d->canvas) return;
  LayerCanvasSetClip(d->canvas, Bounds(c));
  LayerCanvasSetOrigin(d->canvas, S(c->x + d->originX + d->scrollX), S(c->y + d->originY + d->scrollY));
}

void Report(ControlRecord* c, int16_t x, int16_t y) {
  PicturePaneData* d = Data(c);
  // Stored in window coordinates, so that PicturePaneResumeTool can convert them again under
  // whatever scroll applies by then. For a pane at 100 with origin 10 and scroll -30, window
  // position 200 reaches the tool as 120.
  d->lastX = x;
  d->lastY = y;
  if (d->tool.onMove)
    d->tool.onMove(c, S(x - c->x - d->originX - d->scrollX), S(y - c->y - d->originY - d->scrollY));
}

void Create(ControlRecord* c) {
  auto* d = static_cast<PicturePaneData*>(MemAlloc(sizeof(PicturePaneData)));
  *d = PicturePaneData{};
  d->pictureWidth = d->pictureHeight = kUninitialisedSide;
  d->background = kWhite;
  // By default the tool learns the position before it hears of the press.
  d->reportBeforeButton = 1;
  c->classData = d;
  // Zero sizes make Resize take the picture's size, so those fields have to be set first.
  c->cls->resize(c, 0, 0);
}

void Dispose(ControlRecord* c) {
  PicturePaneData* d = Data(c);
  if (d->canvas) LayerCanvasFree(d->canvas);
  MemFree(d);
  c->classData = nullptr;
}

void Draw(ControlRecord* c) {
  PicturePaneData* d = Data(c);
  PortUseStyle(StyleScratchA);
  PortSetForeColor(d->background);
  PortSetPattern(1);
  // Painted from back to front: background, picture, then the owner's decorations.
  DrawRectFill(Bounds(c));
  if (d->canvas) LayerCanvasRedrawRect(d->canvas, d->canvas->bounds);
  if (d->afterDraw) d->afterDraw(c);
}

void MouseEnter(ControlRecord* c) {
  PicturePaneData* d = Data(c);
  // Kept up to date even without a tool, since PicturePanePointerInside reads it.
  d->pointerInside = 1;
  if (d->tool.onEnterLeave) d->tool.onEnterLeave(c, true);
}

void MouseLeave(ControlRecord* c) {
  PicturePaneData* d = Data(c);
  d->pointerInside = 0;
  if (d->tool.onEnterLeave) d->tool.onEnterLeave(c, false);
}

void MouseMove(ControlRecord* c, int16_t x, int16_t y) { Report(c, x, y); }

// Button events report the position around the tool's button callback; the callback may dispose the pane.
void Button(ControlRecord* c, bool down, int16_t x, int16_t y) {
  PicturePaneData* d = Data(c);
  if (d->reportBeforeButton) Report(c, x, y);
  if (!d->tool.onButton) return;
  d->tool.onButton(c, down);
  // The callback may have disposed the pane, so its data is not read again before this check, and
  // then afresh instead of through d.
  if (ControlIsDisposed(c)) return;
  if (Data(c)->reportAfterButton) Report(c, x, y);
}

void MouseDown(ControlRecord* c, uint16_t, int16_t x, int16_t y) { Button(c, true, x, y); }
void MouseUp(ControlRecord* c, uint16_t, int16_t x, int16_t y) { Button(c, false, x, y); }

void KeyDown(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y) {
  // The position goes first, so the key handler works with the place the pointer is at now.
  Report(c, x, y);
  if (Data(c)->tool.onKey) Data(c)->tool.onKey(c, key);
}

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  PicturePaneData* d = Data(c);
  // Zero asks for the picture's own size on that axis.
  if (w == 0) w = d->pictureWidth;
  if (h == 0) h = d->pictureHeight;
  ControlInvalidate(c);
  c->width = w;
  c->height = h;
  // Each resize returns the picture to its unscrolled place. An unchanged size is not skipped
  // here.
  d->scrollX = d->scrollY = 0;
  CanvasFollow(c);
  ControlInvalidate(c);
}

void Move(ControlRecord* c, int16_t x, int16_t y) {
  // The area being left and the area being entered both need repainting.
  ControlInvalidate(c);
  c->x = x;
  c->y = y;
  CanvasFollow(c);
  ControlInvalidate(c);
}

}  // namespace

void PicturePaneInitClass() {
  // Repeated calls are harmless: the class is set up once.
  if (PicturePane) return;
  ControlOpsOnce(&PicturePane);
  PicturePane->create = Create;
  PicturePane->dispose = Dispose;
  PicturePane->draw = Draw;
  PicturePane->mouseEnter = MouseEnter;
  PicturePane->mouseLeave = MouseLeave;
  PicturePane->mouseMove = MouseMove;
  PicturePane->mouseDown = MouseDown;
  PicturePane->mouseUp = MouseUp;
  PicturePane->keyDown = KeyDown;
  PicturePane->resize = Resize;
  PicturePane->move = Move;
}

void PicturePaneInit(ControlRecord* pane, uint8_t colour, int16_t width, int16_t height) {
  PicturePaneData* d = Data(pane);
  d->pictureWidth = width;
  d->pictureHeight = height;
  // Pointers obtained earlier from PicturePaneCanvas are invalid after this.
  if (d->canvas) LayerCanvasFree(d->canvas);
  d->canvas = LayerCanvasNew(&pane->window->port, colour, S(pane->x + d->originX + d->scrollX),
                             S(pane->y + d->originY + d->scrollY), width, height);
  ControlResize(pane, pane->width, pane->height);
  // LayerCanvasNew was given an origin but no clip, so the pane's bounds are passed on here.
  CanvasFollow(pane);
}

LayerCanvas* PicturePaneCanvas(ControlRecord* pane) { return Data(pane)->canvas; }

void PicturePaneGeometry(ControlRecord* pane, int16_t* h, int16_t* v, int16_t* width, int16_t* height) {
  PicturePaneData* d = Data(pane);
  // Origin and scroll combined, relative to the pane. Null pointers skip their value.
  if (h) *h = S(d->originX + d->scrollX);
  if (v) *v = S(d->originY + d->scrollY);
  if (width) *width = d->pictureWidth;
  if (height) *height = d->pictureHeight;
}

void PicturePaneSetOrigin(ControlRecord* pane, int16_t x, int16_t y) {
  PicturePaneData* d = Data(pane);
  d->originX = x;
  d->originY = y;
  CanvasFollow(pane);
  ControlInvalidate(pane);
}

void PicturePaneScrollTo(ControlRecord* pane, int16_t x, int16_t y) {
  PicturePaneData* d = Data(pane);
  // WinScrollArea needs the change, while callers give the new absolute scroll.
  const int16_t dx = S(x - d->scrollX), dy = S(y - d->scrollY);
  if (dx == 0 && dy == 0) return;
  d->scrollX = x;
  d->scrollY = y;
  // The canvas moves before the window's pixels do, so that the uncovered band is drawn at the new
  // origin.
  CanvasFollow(pane);
  // Without a window, or with this flag bit clear, just the stored scroll and the canvas change.
  if (pane->window && (pane->flags & 1)) {
    PortState state;
    PortSaveState(&state);
    // The scroll is done in the window's port; the caller's port state is put back afterwards.
    PortMakeCurrent(&pane->window->port);
    WinScrollArea(Bounds(pane), dx, dy);
    PortRestoreState(&state);
  }
}

void PicturePaneScroll(ControlRecord* pane, int16_t* x, int16_t* y) {
  if (x) *x = Data(pane)->scrollX;
  if (y) *y = Data(pane)->scrollY;
}

void PicturePaneSetBackground(ControlRecord* pane, Color16 color) {
  PicturePaneData* d = Data(pane);
  d->background = color;
  // The canvas keeps a background of its own, which has to match the one the pane fills around it.
  if (d->canvas) LayerCanvasSetBackground(d->canvas, color, false);
  ControlInvalidate(pane);
}

void PicturePaneSetTool(ControlRecord* pane, void (*onEnterLeave)(ControlRecord*, bool),
                        void (*onButton)(ControlRecord*, bool), void (*onMove)(ControlRecord*, int16_t, int16_t),
                        void (*onKey)(ControlRecord*, KeyRecord*)) {
  // All four callbacks are replaced together. Neither the old nor the new tool is sent a leave or
  // enter event by this.
  Data(pane)->tool = PicturePaneTool{onEnterLeave, onButton, onMove, onKey};
}

void PicturePaneSetReporting(ControlRecord* pane, bool beforeButton, bool afterButton) {
  Data(pane)->reportBeforeButton = beforeButton ? 1 : 0;
  Data(pane)->reportAfterButton = afterButton ? 1 : 0;
}

void PicturePaneSetAfterDraw(ControlRecord* pane, void (*afterDraw)(ControlRecord*)) {
  Data(pane)->afterDraw = afterDraw;
}

bool PicturePanePointerInside(ControlRecord* pane) { return Data(pane)->pointerInside != 0; }

void PicturePaneSuspendTool(ControlRecord* pane) {
  // Goes through the class's own leave handler, so the tool sees an ordinary leave and
  // pointerInside is cleared as well.
  if (pane->cls->mouseLeave) pane->cls->mouseLeave(pane);
}

// The pointer's last position over the pane stands for a fresh read of it.
void PicturePaneResumeTool(ControlRecord* pane) {
  // Enter comes before the position, the order in which a tool can treat the next move as its
  // first.
  if (pane->cls->mouseEnter) pane->cls->mouseEnter(pane);
  Report(pane, Data(pane)->lastX, Data(pane)->lastY);
}
