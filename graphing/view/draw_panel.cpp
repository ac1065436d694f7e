/*
 * Keeps a view's drawing layer and runs the Draw panel that edits it. The layer owns the list of
 * items and, from the first item added until the last one removed, a pair of bitmaps with their
 * drawing and their mask. The canvas reports changes through callbacks, which make, redraw or free
 * the bitmaps; the screen overlay brings the layer in step with the view and blits the pair, while
 * exports draw the items afresh. The layer must be set up before the panel opens, and it outlives
 * the panel.
 */
#include "graphing/view/draw_panel.h"

#include "controls/check_box.h"
#include "platform/events/key_events.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/stack_box.h"
#include "graphing/view/draw_canvas_ops.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/view_panel_keys.h"
#include "graphing/view/view_panel_state.h"
#include "graphing/view/view_window.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"

namespace {

constexpr uint16_t kActiveText = 158;  // "Active"
constexpr int16_t kTools[DrawPanelToolCount] = {0, 1, 2, 3, 4, 5};
constexpr uint16_t kPaletteColumns = 2;
constexpr Color16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr Color16 kBlack{0, 0, 0};

int16_t S(int32_t v) { return static_cast<int16_t>(v); }

DrawLayer* Layer(ViewWindow* view) { return view->drawLayer; }

// panelData belongs to whichever panel is open, so it is cast only when that is the Draw panel.
// Callbacks that come at another time get null.
DrawPanelData* Data(ViewWindow* view) {
  return view->panelKind == ViewPanelDraw ? static_cast<DrawPanelData*>(view->panelData) : nullptr;
}

// Adding this offset turns picture coordinates into area coordinates, which start at the area's
// top-left. An area beginning at left -20 gives 20.
Point16 PictureOffset(const ViewWindow* view) { return Point16{S(-view->drawnArea.left), S(-view->drawnArea.top)}; }

void FreeBitmaps(DrawLayer* layer) {
  if (layer->drawing) BmpFree(layer->drawing);
  if (layer->mask) BmpFree(layer->mask);
  layer->drawing = layer->mask = nullptr;
}

BitmapPort* White(int16_t w, int16_t h) {
  BitmapPort* b = BmpNewMono(w, h);
  if (!b) return nullptr;
  PortState state;
  PortSaveState(&state);
  PortSetBitmap(b);
  PortUseStyle(StyleScratchA);
  PortSetPattern(1);
  PortSetForeColor(kWhite);
  // Rect16 runs top, left, bottom, right, so the height comes before the width.
  DrawRectFill(Rect16{0, 0, h, w});
  PortRestoreState(&state);
  return b;
}

void MakeBitmaps(DrawLayer* layer) {
  FreeBitmaps(layer);
  const int16_t w = S(layer->area.right - layer->area.left), h = S(layer->area.bottom - layer->area.top);
  // An empty area leaves the layer without bitmaps, and DrawScreen then draws nothing.
  if (w <= 0 || h <= 0) return;
  layer->drawing = White(w, h);
  layer->mask = White(w, h);
}

// One pass of the items into rect of a bitmap (area coordinates).
void DrawInto(BitmapPort* b, CanvasItemList* items, Rect16 rect, bool maskPass) {
  const DrawCanvasOps* ops = DrawCanvasGetOps();
  PortState state;
  PortSaveState(&state);
  PortSetBitmap(b);
  // Items may reach past rect; the clip keeps them from being drawn again where the bitmap has not
  // been whitened.
  SavedClip* clip = PortClipIntersect(rect);
  PortUseStyle(StyleScratchA);
  PortSetPattern(1);
  PortSetForeColor(kWhite);
  DrawRectFill(rect);
  PortSetForeColor(kBlack);
  if (ops && items) {
    // Zoom 1 and origin 0 fit because the items' coordinates already count from the area's
    // top-left. The canvas serves this one pass.
    ItemCanvas* canvas = ops->drawingCanvasNew(items, 1.0, Point16{0, 0});
    (maskPass ? ops->drawRectMask : ops->drawRect)(canvas, rect);
    ops->canvasFree(canvas);
  }
  PortClipRestore(clip);
  PortRestoreState(&state);
}

void DrawScreen(ViewWindow* view, OverlayDrawRecord* record) {
  if (record->before) return;
  // This may move the items and replace the bitmaps, so it has to come before they are looked at.
  DrawLayerSync(view);
  DrawLayer* layer = Layer(view);
  if (!layer || !layer->drawing) return;
  // The bitmaps cover the drawn area, whose top-left is the picture's place less the offset.
  const Rect16 pic = record->record.picture;
  // With the picture at 100 and an offset of 20, the bitmaps start at 80.
  const int16_t left = S(pic.left - layer->offset.h), top = S(pic.top - layer->offset.v);
  Rect16 src{};
  BmpBounds(layer->drawing, &src);
  Rect16 dst{};
  RectOffset(src, left, top, &dst);
  SavedClip* clip = PortClipIntersect(record->record.update);
  PortUseStyle(StyleScratchB);
  PortSetForeColor(kBlack);
  PortSetBackColor(kWhite);
  // Both bitmaps are made in the same size, so one source rectangle serves drawing and mask.
  PortBlitMasked(&layer->drawing->port, &layer->mask->port, src, src, dst);
  PortClipRestore(clip);
}

// Exports: the items drawn at the export's scale from the destination's top-left.
void DrawPicture(ViewWindow* view, OverlayDrawRecord* record) {
  DrawLayer* layer = Layer(view);
  const DrawCanvasOps* ops = DrawCanvasGetOps();
  if (record->before || !layer || !ops || !layer->items || ops->listCount(layer->items) == 0) return;
  const Rect16 dst = record->record.picture;  // the destination rectangle
  // The items are drawn and not the bitmaps, because those exist only at scale 1.
  ItemCanvas* canvas = ops->drawingCanvasNew(layer->items, record->scale, Point16{dst.left, dst.top});
  ops->drawRect(canvas, dst);
  ops->canvasFree(canvas);
}

// --- The panel ---

void OnChanged(void* owner) {
  auto* view = static_cast<ViewWindow*>(owner);
  if (DrawPanelData* d = Data(view)) ++d->relayouts;
  // The panel is fitted first, as its contents may have changed size, and the view is then laid
  // out around it.
  ViewPanelFit(view->panelContainer);
  ViewRelayout(view);
}

void OnAdded(void* owner, uint16_t countAfter) { DrawLayerItemAdded(static_cast<ViewWindow*>(owner), countAfter); }

void OnRemoved(void* owner, uint16_t countAfter) {
  DrawLayerItemRemoved(static_cast<ViewWindow*>(owner), countAfter);
}

void OnInvalidate(void* owner, Rect16 rect) { DrawLayerRedrawRect(static_cast<ViewWindow*>(owner), rect, true); }


void OnEnterLeave(ControlRecord* pane, bool inside) {
  DrawPanelData* d = Data(ViewOfPane(pane));
  const DrawCanvasOps* ops = DrawCanvasGetOps();
  if (d && d->canvas && ops) ops->activate(d->canvas, inside);
}

void OnButton(ControlRecord* pane, bool down) {
  DrawPanelData* d = Data(ViewOfPane(pane));
  const DrawCanvasOps* ops = DrawCanvasGetOps();
  if (d && d->canvas && ops) ops->mouseButton(d->canvas, down);
}

void OnMove(ControlRecord* pane, int16_t x, int16_t y) {
  ViewWindow* view = ViewOfPane(pane);
  DrawPanelData* d = Data(view);
  const DrawCanvasOps* ops = DrawCanvasGetOps();
  if (!d || !d->canvas || !ops) return;
  // The pane's position is moved into area coordinates, the ones the items use: with an offset of
  // 20, x 5 reaches the canvas as 25.
  const Point16 offset = PictureOffset(view);
  ops->mouseMoved(d->canvas, S(x + offset.h), S(y + offset.v));
}

void OnKey(ControlRecord* pane, KeyRecord* key) {
  ViewWindow* view = ViewOfPane(pane);
  DrawPanelData* d = Data(view);
  const DrawCanvasOps* ops = DrawCanvasGetOps();
  // The canvas gets keys only while the layer is shown; otherwise they serve to switch panels.
  if (d && d->canvas && ops && Layer(view) && Layer(view)->shown) {
    ops->key(d->canvas, key);
    return;
  }
  ViewPanelSwitchByKey(view, key->ch);
}

void ActiveChanged(ControlRecord* box, uint8_t value) {
  ViewSetDrawLayerActive(static_cast<ViewWindow*>(box->userData), value != 0);
}

void Close(ViewWindow* view) {
  auto* d = static_cast<DrawPanelData*>(view->panelData);
  const DrawCanvasOps* ops = DrawCanvasGetOps();
  // Only the canvas goes here. The items belong to the layer and are freed by DrawLayerFree.
  if (d && d->canvas && ops) ops->canvasFree(d->canvas);
  // Takes OnMove and the other callbacks off the pane, since the data they look up is about to be
  // freed.
  PicturePaneSetTool(view->pane, nullptr, nullptr, nullptr, nullptr);
  PicturePaneSetReporting(view->pane, true, false);
  MemFree(d);
  view->panelData = nullptr;
}

}  // namespace

void DrawLayerInit(ViewWindow* view) {
  auto* layer = static_cast<DrawLayer*>(MemAlloc(sizeof(DrawLayer)));
  *layer = DrawLayer{};
  const DrawCanvasOps* ops = DrawCanvasGetOps();
  // Without a registered table there is no item list, and DrawPanel then makes no canvas. The
  // bitmaps wait for the first item.
  layer->items = ops ? ops->listNew() : nullptr;
  layer->area = view->drawnArea;
  layer->offset = PictureOffset(view);
  view->drawLayer = layer;
}

void DrawLayerFree(ViewWindow* view) {
  DrawLayer* layer = Layer(view);
  if (!layer) return;
  FreeBitmaps(layer);
  const DrawCanvasOps* ops = DrawCanvasGetOps();
  if (layer->items && ops) ops->listFree(layer->items);
  MemFree(layer);
  view->drawLayer = nullptr;
}

void ViewSetDrawLayerActive(ViewWindow* view, bool on) {
  DrawLayer* layer = Layer(view);
  // Acts only on a real change, so the overlay is added and removed in pairs and a repeated call
  // from the check box ends here.
  if (!layer || (layer->shown != 0) == on) return;
  layer->shown = on ? 1 : 0;
  if (on) {
    ViewAddOverlay(view, DrawScreen, DrawPicture, ViewOverlayDrawing, layer);
  } else {
    ViewRemoveOverlay(view, ViewOverlayDrawing, layer);
  }
  DrawPanelData* d = Data(view);
  const DrawCanvasOps* ops = DrawCanvasGetOps();
  if (d && d->canvas && ops) ops->showPalette(d->canvas, on);
  // When the call came from the box itself the values already agree and it is left alone.
  if (d && d->activeBox && (CheckBoxValue(d->activeBox) != 0) != on) CheckBoxSetValue(d->activeBox, on ? 1 : 0, false);
  ViewPictureChanged(view);
}

void DrawLayerItemAdded(ViewWindow* view, uint16_t countAfter) {
  DrawLayer* layer = Layer(view);
  // Only the first item makes the bitmaps; later ones find them in place. They start out white,
  // and items get into them through DrawLayerRedrawRect.
  if (!layer || countAfter != 1) return;
  layer->area = view->drawnArea;
  layer->offset = PictureOffset(view);
  MakeBitmaps(layer);
}

void DrawLayerItemRemoved(ViewWindow* view, uint16_t countAfter) {
  DrawLayer* layer = Layer(view);
  // With the last item gone the bitmaps are given up, and the next first item makes new ones.
  if (layer && countAfter == 0) FreeBitmaps(layer);
}

void DrawLayerRedrawRect(ViewWindow* view, Rect16 rect, bool toScreen) {
  DrawLayer* layer = Layer(view);
  if (!layer) return;
  if (layer->drawing) {
    Rect16 bounds{}, cut{};
    BmpBounds(layer->drawing, &bounds);
    // The rectangle is cut to the bitmap. One lying wholly outside redraws nothing, though the
    // view is still told when toScreen is set.
    RectIntersect(bounds, rect, &cut);
    if (cut.left < cut.right && cut.top < cut.bottom) {
      // Both passes use the same cut, so the mask keeps matching the drawing.
      DrawInto(layer->drawing, layer->items, cut, false);
      DrawInto(layer->mask, layer->items, cut, true);
    }
  }
  if (toScreen) ViewPictureChanged(view);
}

void DrawLayerSync(ViewWindow* view) {
  DrawLayer* layer = Layer(view);
  if (!layer) return;
  const Rect16 area = view->drawnArea;
  const Point16 offset = PictureOffset(view);
  const bool sameSize = area.right - area.left == layer->area.right - layer->area.left &&
                        area.bottom - area.top == layer->area.bottom - layer->area.top;
  const bool sameOffset = offset.h == layer->offset.h && offset.v == layer->offset.v;
  // The area's position needs no test of its own, because the offset is derived from it.
  if (sameSize && sameOffset) return;
  const DrawCanvasOps* ops = DrawCanvasGetOps();
  // The items move with the offset to stay over the same spot of the picture. If the area's left
  // goes from -20 to -50, the offset goes from 20 to 50 and each item moves by 30.
  const Point16 delta{S(offset.h - layer->offset.h), S(offset.v - layer->offset.v)};
  if (ops && layer->items && (delta.h || delta.v)) ops->offsetList(layer->items, delta);
  // Stored before MakeBitmaps, which takes the new size from layer->area.
  layer->area = area;
  layer->offset = offset;
  if (!layer->drawing) return;
  MakeBitmaps(layer);
  // The new bitmaps are white, so the whole area is redrawn. The false matters because DrawScreen
  // calls this while drawing, and reporting a changed picture from there would ask for yet another
  // drawing.
  DrawLayerRedrawRect(view, Rect16{0, 0, S(area.bottom - area.top), S(area.right - area.left)}, false);
}

DrawPanelData* DrawPanelDataOf(ViewWindow* view) { return Data(view); }

void DrawPanel(ViewWindow* view) {
  auto* d = static_cast<DrawPanelData*>(MemAlloc(sizeof(DrawPanelData)));
  *d = DrawPanelData{};
  // In place before the canvas is made, so that callbacks coming from it can find the panel's
  // data.
  view->panelData = d;
  view->panelClose = Close;
  StackBoxSetAlign(view->panelContainer, StackAlignCentre);
  DrawLayer* layer = Layer(view);
  d->activeBox = CtlAddCheckBox(view->panelContainer, StringListGet(kActiveText), layer && layer->shown,
                                ActiveChanged, view);
  ControlShow(d->activeBox);
  const DrawCanvasOps* ops = DrawCanvasGetOps();
  if (ops && layer && layer->items) {
    const DrawCanvasOwner owner{view, OnChanged, OnAdded, OnRemoved, OnInvalidate};
    // The canvas works directly on the layer's list, so what is drawn stays when the panel closes.
    // Palette and settings panel share one container.
    d->canvas = ops->canvasNew(DrawPanelToolCount, kPaletteColumns, kTools, view->panelContainer,
                               view->panelContainer, layer->items, &owner);
    ops->showPalette(d->canvas, layer->shown != 0);
  }
  ViewPanelFit(view->panelContainer);
  // Hooked up after the canvas exists, since these callbacks pass their events on to it.
  PicturePaneSetTool(view->pane, OnEnterLeave, OnButton, OnMove, OnKey);
  PicturePaneSetReporting(view->pane, true, true);
}
