/*
 * Draws, sizes, moves, saves and loads a view's picture as an item on a page canvas, through the
 * callback table ViewPictureItemKind. Resizing by mouse, settings panel or graph event goes
 * through Settle, which grows the rectangle to its minimum and derives scale and bounds from it.
 * An item listens to its view's graph from SetView until Dispose, so its view pointer must be
 * changed through SetView. The shared defaults supply the view and minimum flag of new items and
 * keep a graph listener of their own.
 */
#include "app/view_item.h"

#include <cmath>
#include <utility>

#include "app/doc_context.h"
#include "app/doc_encoding.h"
#include "app/graph.h"
#include "app/item_common.h"
#include "app/view_item_panel.h"
#include "graphing/view/view_window.h"
#include "platform/containers/byte_stream.h"
#include "platform/events/cursor_state.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"
#include "platform/memory/memory.h"
#include "platform/pictures/picture.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"

namespace {

// New items take only the view and the minimum flag from here; rectangle, start point and canvas
// come from Init's arguments.
ViewPictureItemData gDefaults;
Graph* gDefaultsGraph = nullptr;  // the graph of the defaults' view, listened to while there is one
PageCanvasGraphFn gGraphOf = nullptr;

ViewPictureItemData* Data(CanvasItem* item) { return static_cast<ViewPictureItemData*>(item->data); }

void SetBounds(CanvasItem* item) { item->bounds = Data(item)->rect; }

void Listener(Graph*, int32_t event, ViewWindow* view, WindowRecord*, void* data);

// Without a view or a graph both directions do nothing. The item itself is the listener's data, so
// several items can listen to one graph and leave it separately.
void Listen(CanvasItem* item, bool on) {
  ViewWindow* view = Data(item)->view;
  if (!view || !view->graph) return;
  if (on)
    GraphAddListener(view->graph, Listener, item);
  else
    GraphRemoveListener(view->graph, Listener, item);
}

void SetView(CanvasItem* item, ViewWindow* view) {
  // The old graph has to be left before the pointer changes, because Listen finds the graph
  // through the item's current view.
  Listen(item, false);
  Data(item)->view = view;
  Listen(item, true);
}

// Minimum, scale, bounds: after every change of size.
void Settle(CanvasItem* item) {
  ViewPictureItemData* d = Data(item);
  int16_t w, h;
  ViewItemPictureSize(d->view, &w, &h);
  // Growing comes first: scale and bounds are both taken from the final rectangle, and a scale
  // taken earlier would not match the size drawn.
  d->rect = ViewItemEnforceMinimum(d->rect, w, h, d->enforceMinimum != 0);
  d->scale = ViewItemScaleOf(d->rect, w, h);
  SetBounds(item);
  ViewItemPanelShowScale(d->canvas, item);
}

void Listener(Graph*, int32_t event, ViewWindow* view, WindowRecord*, void* data) {
  auto* item = static_cast<CanvasItem*>(data);
  ViewPictureItemData* d = Data(item);
  if (view != d->view || !d->canvas) return;
  if (event == GraphEventViewRemoving) {
    // The item may be gone after this call, so nothing here may touch it again.
    CanvasDeleteItem(d->canvas, item);
  } else if (event == GraphEventViewPictureChanged) {
    CanvasRepaintItem(d->canvas, item);
  } else if (event == GraphEventViewResized) {
    // The old scale is applied to the new picture size: at 0.5, a picture widened from 400 to 600
    // takes the item from 200 to 300.
    ViewItemRescale(d->canvas, item, d->scale);
  }
}

// The view's drawing made in a bitmap of the rectangle's size and the screen's format (the view's colours) and
// copied into the current port, so every kind of port (screen, bitmap, metafile, print page) gets the same pixels.
void DrawViewThroughBitmap(ViewWindow* view, Rect16 rect) {
  // Remembered before PortSetBitmap replaces the current port, since the copy at the end needs it
  // as its destination.
  GraphicsPort* target = PortCurrent();
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  const auto height = static_cast<int16_t>(rect.bottom - rect.top);
  if (width <= 0 || height <= 0) return;
  BitmapPort* pixels = BmpNew(width, height, true);  // in the screen's colours, as the view shows it
  if (!pixels) return;
  PortSetBitmap(pixels);
  ViewDrawPictureInto(view, Rect16{0, 0, height, width});
  // The bitmap is current up to here; without this step PortBlit would copy it onto itself. A
  // metafile goes back through its own call.
  if (target && target->kind == PortKindMetafile)
    PortSetMetafile(reinterpret_cast<MetafilePort*>(target));
  else if (target)
    PortMakeCurrent(target);
  else
    PortSetNone();
  PortBlit(&pixels->port, Rect16{0, 0, height, width}, rect, TransferCopy);
  BmpFree(pixels);
}

void Draw(ItemCanvas* canvas, CanvasItem* item, uint8_t maskPass) {
  ViewPictureItemData* d = Data(item);
  DrawStyle* previous = PortCurrentStyle();
  if (maskPass) {
    // The mask pass fills the whole rectangle in place of the picture, so the item counts as solid
    // even where the picture is blank.
    PortUseStyle(StyleStandard);
    CanvasFillRect(canvas, d->rect);
  } else if (d->view) {
    DrawViewThroughBitmap(d->view, CanvasRectToWindow(canvas, d->rect));
  }
  if (item == canvas->selection) CanvasDrawHandles(canvas, d->rect, maskPass);
  if (previous) PortUseStyle(previous);
}

void Dispose(CanvasItemList*, CanvasItem* item) {
  // Listener reads the item's data, so the graph must drop the item before that data is freed.
  Listen(item, false);
  MemFree(item->data);
  item->data = nullptr;
}

void Init(ItemCanvas* canvas, CanvasItem* item, Point16 p) {
  // The rectangle starts empty at p, and Settle below grows it around that point to the minimum
  // size.
  auto* d = static_cast<ViewPictureItemData*>(MemAlloc(sizeof(ViewPictureItemData)));
  *d = ViewPictureItemData{nullptr, Rect16{p.v, p.h, p.v, p.h}, p, canvas, 0, gDefaults.enforceMinimum};
  item->data = d;
  // The view is still null here, so there is no old graph to leave. It must be set before Settle,
  // which asks it for the picture's size.
  SetView(item, gDefaults.view);
  Settle(item);
}

void Offset(ItemCanvas*, CanvasItem* item, Point16 delta) {
  ViewPictureItemData* d = Data(item);
  RectOffset(d->rect, delta.h, delta.v, &d->rect);
  PtOffset(d->start, delta.h, delta.v, &d->start);
  SetBounds(item);
}

int16_t HitTest(ItemCanvas* canvas, CanvasItem* item, Point16 p) { return ItemRectHitTest(canvas, item, Data(item)->rect, p); }

void RefreshBounds(ItemCanvas*, CanvasItem* item) { SetBounds(item); }

void AddHandleRects(ItemCanvas* canvas, CanvasItem* item, Rect16* windowRect) {
  CanvasAddHandleRects(canvas, windowRect, Data(item)->rect);
}

void ResizeByHandle(ItemCanvas* canvas, CanvasItem* item, Rect16 from, int16_t handle, Point16 p) {
  ViewPictureItemData* d = Data(item);
  int16_t w, h;
  ViewItemPictureSize(d->view, &w, &h);
  Rect16 out;
  // On false nothing has been marked or changed, and the item keeps its size.
  if (!CanvasResizeKeepingAspect(from, w, h, handle, p, &out)) return;
  // Marked before and after the change, so that both the area left and the area newly covered are
  // repainted.
  CanvasMarkItem(canvas, item);
  d->rect = out;
  Settle(item);
  CanvasMarkItem(canvas, item);
  CanvasFlushMarks(canvas);
}

void Drag(ItemCanvas* canvas, CanvasItem* item, int16_t part, Point16 p) {
  if (ItemIsMovePart(part)) {
    ItemMoveDrag(canvas, item, part, p);
    return;
  }
  // Parts -1 to -8 stand for handles 0 to 7: part -3 resizes by handle 2. Other values are
  // ignored.
  if (part > -1 || part < -8) return;
  ResizeByHandle(canvas, item, Data(item)->rect, static_cast<int16_t>(-part - 1), p);
}

void MouseDown(ItemCanvas* canvas, Point16 p) {
  if (!gDefaults.view) return;
  CanvasDropSelection(canvas);
  canvas->current = CanvasNewItem(canvas, &ViewPictureItemKind, p);
}

void MouseDrag(ItemCanvas* canvas, CanvasItem* item, Point16 p) {
  if (!item) return;
  ViewPictureItemData* d = Data(item);
  bool right = p.h >= d->start.h;
  bool below = p.v >= d->start.v;
  // The start point stays fixed and the pointer pulls the opposite corner: 7 is right and below, 2
  // right and above, 5 left and below, 0 left and above. A pointer level with the start counts as
  // right or below.
  int16_t handle = right ? (below ? 7 : 2) : (below ? 5 : 0);
  Rect16 span;
  RectFromPoints(d->start, p, &span);
  ResizeByHandle(canvas, item, span, handle, p);
}

void MouseUp(ItemCanvas* canvas, CanvasItem* item) {
  // Creation is over, so the item is released as current before it is picked; after a press that
  // made no item there is nothing to pick.
  canvas->current = nullptr;
  if (item) CanvasPickItem(canvas, item, true);
}

// The cross appears only when a press would make an item, the same condition MouseDown tests.
void Activate(ItemCanvas*, uint8_t on) { CursorSetKind(on && gDefaults.view ? CursorCross : CursorArrow); }

void Write(ItemCanvas* canvas, CanvasItem* item, DocumentWriter* writer) {
  // Counted before the test below, so a pass that only counts still includes this item.
  DocCountProgress(writer, 19);
  if (!writer->writing) return;
  ViewPictureItemData* d = Data(item);
  Graph* graph = d->view ? d->view->graph : PageCanvasGraph(canvas);
  int32_t index = graph && d->view ? GraphViewIndex(graph, d->view) : -1;
  StreamWriteRect(writer->header, d->rect);
  StreamWriteReal(writer->header, d->scale);
  // The view is saved as its place in the graph's list. No view gives -1, stored as 0xFFFF, which
  // Read turns back into no view unless the list is long enough to hold that index.
  ByteStreamWriteU16(writer->header, static_cast<uint16_t>(index < 0 ? 0xFFFF : index));
  ByteStreamWriteI8(writer->header, static_cast<int8_t>(d->enforceMinimum));
}

bool Read(ItemCanvas* canvas, CanvasItem* item, DocumentReader* reader) {
  ViewPictureItemData* d = Data(item);
  // The fields must be read in the order Write puts them: rectangle, scale, view index, flag.
  ByteStream* in = reader->header;
  Rect16 r = StreamReadRect(in);
  double scale = StreamReadReal(in);
  uint16_t index = ByteStreamReadU16(in);
  d->enforceMinimum = ByteStreamReadI8(in) != 0 ? 1 : 0;
  // Turned round if stored reversed, as widths and heights are taken as right - left and bottom -
  // top.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  d->rect = r;
  d->canvas = canvas;
  Graph* graph = PageCanvasGraph(canvas);
  // A view the graph does not have leaves the item without one; the list reader drops it.
  SetView(item, graph && index < graph->views.count ? static_cast<ViewWindow*>(graph->views.items[index]) : nullptr);
  int16_t w, h;
  ViewItemPictureSize(d->view, &w, &h);
  // A stored scale that is zero, negative or not finite is replaced by one measured from the
  // rectangle. Settle is not called, so the saved size stays as it was.
  d->scale = std::isfinite(scale) && scale > 0 ? scale : ViewItemScaleOf(d->rect, w, h);
  SetBounds(item);
  DocReportStreamProgress(reader);
  return !ByteStreamFailed(in);
}

void ClassInit() {
  // Called before the defaults are overwritten, so that their listener is taken off its graph as
  // well.
  ViewItemSetDefaultView(nullptr);
  gDefaults = ViewPictureItemData{nullptr, {0, 0, 0, 0}, {0, 0}, nullptr, 0, 1};
}

// The defaults' view is forgotten when it goes, whether or not a panel shows it: the tool would otherwise make
// items of a freed view.
void DefaultsListener(Graph*, int32_t event, ViewWindow* view, WindowRecord*, void*) {
  if (event == GraphEventViewRemoving && view && view == gDefaults.view) ViewItemSetDefaultView(nullptr);
}

// Both ends move by the same amount, which keeps the centre: 10 to 20 with a least length of 18
// gives g = 4 and becomes 6 to 24. A long enough span is left alone.
int16_t Grow(int16_t* lo, int16_t* hi, int32_t least) {
  int32_t d = *hi - *lo;
  if (d >= least) return 0;
  auto g = static_cast<int16_t>((least - d) / 2);
  *lo = static_cast<int16_t>(*lo - g);
  *hi = static_cast<int16_t>(*hi + g);
  return g;
}

}  // namespace

ViewPictureItemData* ViewItemDefaults() { return &gDefaults; }

void ViewItemSetDefaultView(ViewWindow* view) {
  // The graph is kept apart from the view so the listener leaves the graph it was added to.
  // Leaving before joining also keeps a single registration when the same view is set again.
  if (gDefaultsGraph) GraphRemoveListener(gDefaultsGraph, DefaultsListener, nullptr);
  gDefaults.view = view;
  gDefaultsGraph = view ? view->graph : nullptr;
  if (gDefaultsGraph) GraphAddListener(gDefaultsGraph, DefaultsListener, nullptr);
}

// Unlike the plain setter, this also refreshes the settings panels.
void ViewItemChooseDefaultView(ViewWindow* view) {
  ViewItemSetDefaultView(view);
  SettingsListenersCall(ViewItemPanelRefresh);
}

void ViewItemSetEnforceMinimum(ItemCanvas* canvas, CanvasItem* item, bool on) {
  if (!item) {
    gDefaults.enforceMinimum = on ? 1 : 0;
    SettingsListenersCall(ViewItemPanelRefresh);
    return;
  }
  CanvasMarkItem(canvas, item);
  Data(item)->enforceMinimum = on ? 1 : 0;
  // Settle only grows, so switching the flag off does not shrink an item that was enlarged by it.
  Settle(item);
  CanvasMarkItem(canvas, item);
  CanvasFlushMarks(canvas);
}

void ViewItemPictureSize(const ViewWindow* view, int16_t* width, int16_t* height) {
  if (!view) {
    *width = 512;
    *height = 512;
    return;
  }
  int16_t w = 0, h = 0;
  ViewPictureSize(view, &w, &h);  // the whole drawn area, as the view draws it into the item
  *width = w > 0 ? w : 1;
  *height = h > 0 ? h : 1;
}

Rect16 ViewItemEnforceMinimum(Rect16 rect, int16_t w, int16_t h, bool enforceMinimum) {
  int32_t pw = w > 0 ? w : 1, ph = h > 0 ? h : 1;
  // Both sides are halved together until neither exceeds 512: 1024 x 600 becomes 512 x 300, whose
  // enforced minimum is a quarter of each side, 128 x 75.
  while (pw > 512 || ph > 512) {
    pw /= 2;
    ph /= 2;
  }
  // Halving can reach zero, as 1024 x 1 becomes 512 x 0, and the divisions below need at least 1.
  if (pw < 1) pw = 1;
  if (ph < 1) ph = 1;
  int32_t mw, mh;
  if (enforceMinimum) {
    mw = pw / 4;
    mh = ph / 4;
  } else if (ph < pw) {
    // The shorter side gets 18 and the longer follows the proportions: 512 x 300 gives 512 * 18 /
    // 300 = 30 by 18.
    mw = pw * 18 / ph;
    mh = 18;
  } else {
    mw = 18;
    mh = ph * 18 / pw;
  }
  Grow(&rect.left, &rect.right, mw);
  Grow(&rect.top, &rect.bottom, mh);
  return rect;
}

// Measured along the longer side, where rounding to whole units distorts the ratio least: a 200 x
// 100 picture in a rectangle 300 wide gives 1.5. A square picture uses the height.
double ViewItemScaleOf(Rect16 rect, int16_t w, int16_t h) {
  if (w <= 0 || h <= 0) return 0;
  return w > h ? static_cast<double>(rect.right - rect.left) / w : static_cast<double>(rect.bottom - rect.top) / h;
}

// 2.5 becomes ceil(2.0) = 2 and 2.6 becomes ceil(2.1) = 3.
int32_t ViewItemRoundHalfDown(double value) { return static_cast<int32_t>(std::ceil(value - 0.5)); }

void ViewItemRescale(ItemCanvas* canvas, CanvasItem* item, double scale) {
  ViewPictureItemData* d = Data(item);
  if (!std::isfinite(scale) || scale <= 0) return;
  int16_t w, h;
  ViewItemPictureSize(d->view, &w, &h);
  int32_t nw = ViewItemRoundHalfDown(w * scale), nh = ViewItemRoundHalfDown(h * scale);
  // The caps keep each side within what the rectangle's 16-bit coordinates can span.
  if (nw > 32000) nw = 32000;
  if (nh > 32000) nh = 32000;
  int32_t dw = nw - (d->rect.right - d->rect.left);
  int32_t dh = nh - (d->rect.bottom - d->rect.top);
  CanvasMarkItem(canvas, item);
  // The change is split between both edges so the centre holds; an odd unit goes to the left or
  // top: dw = 5 moves right by 2 and left by 3.
  d->rect.right = static_cast<int16_t>(d->rect.right + dw / 2);
  d->rect.left = static_cast<int16_t>(d->rect.left - (dw - dw / 2));
  d->rect.bottom = static_cast<int16_t>(d->rect.bottom + dh / 2);
  d->rect.top = static_cast<int16_t>(d->rect.top - (dh - dh / 2));
  // The stored scale is measured again from whole units: 512 x 512 at 0.3 becomes 154 x 154, so
  // the scale ends as 154 / 512, about 0.301.
  Settle(item);
  CanvasMarkItem(canvas, item);
  CanvasFlushMarks(canvas);
}

CanvasItem* ViewItemPlace(ItemCanvas* canvas, Point16 p, double scale, ViewWindow* view) {
  CanvasItem* item = CanvasNewItem(canvas, &ViewPictureItemKind, p);
  Data(item)->canvas = canvas;
  // Init gave the item the defaults' view; this swaps it, along with the graph listened to.
  // Settling and rescaling then work around p.
  SetView(item, view);
  Settle(item);
  ViewItemRescale(canvas, item, scale);
  return item;
}

char* ViewItemPercentText(int32_t percent) { return FormatNewString("%d%%%%", percent); }

// A percentage that is not finite or too large for the conversion to int32_t is shown as 0.
char* ViewItemScaleText(double scale) {
  const double percent = scale * 100;
  return ViewItemPercentText(std::isfinite(percent) && std::fabs(percent) < 1e9 ? ViewItemRoundHalfDown(percent) : 0);
}

// The scale goes a quarter step beyond the shown percentage, in the step's direction: 100 with
// step 4 shows 104 and returns 1.05. With step 0 it is exactly the percentage. The shown value
// stops at 5.
double ViewItemStepScale(int32_t percent, int32_t step, int32_t* shown) {
  int32_t p = percent + step;
  if (p < 5) p = 5;
  *shown = p;
  return (p + 0.25 * step) * 0.01;
}

void PageCanvasSetGraphOf(PageCanvasGraphFn fn) { gGraphOf = fn; }

// Null until a function is installed, so callers must cope with a canvas that has no graph.
Graph* PageCanvasGraph(ItemCanvas* canvas) { return gGraphOf && canvas ? gGraphOf(canvas) : nullptr; }

// The address of this table also identifies the item type: the panel compares it before casting an
// item's data. The initialisers must stay in ItemKind's declaration order.
ItemKind ViewPictureItemKind = {
    .draw = Draw,
    .dispose = Dispose,
    .init = Init,
    .offset = Offset,
    .hitTest = HitTest,
    .selected = RefreshBounds,
    .deselected = RefreshBounds,
    .addHandleRects = AddHandleRects,
    .beginDrag = ItemMoveBeginDrag,
    .drag = Drag,
    .endDrag = ItemMoveEndDrag,
    .worksWithoutItem = 0,
    .hover = nullptr,
    .mouseDown = MouseDown,
    .mouseDrag = MouseDrag,
    .mouseUp = MouseUp,
    .key = ItemCommonKey,
    .showSettings = ViewItemShowSettings,
    .hideSettings = ViewItemHideSettings,
    .activate = Activate,
    .writeItem = Write,
    .readItem = Read,
    .classInit = ClassInit,
};
