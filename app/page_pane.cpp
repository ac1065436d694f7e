/*
 * Implements a control that previews a page: background, paper, margins, the canvas's items,
 * outlines and margin handles, painted in that order so that later ones lie on top.
 * PagePaneInitClass fills in the class's operations, and PagePaneSetPage then gives a pane its
 * canvas and page setup; until both are there, just the background is drawn. The page's rectangles
 * are worked out from the setup through the canvas each time they are needed, so a changed margin
 * needs no more than an invalidation. Mouse and key events are passed on to the canvas.
 */
#include "app/page_pane.h"

#include <algorithm>

#include "app/item_canvas.h"
#include "app/page_setup.h"
#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/graphics/dashed_drawing.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/windows/window_paint.h"

ControlOps* PagePane = nullptr;

namespace {

constexpr int16_t kDefaultSide = 100;
constexpr Color16 kBackgroundGrey{0xD800, 0xD800, 0xD800};
constexpr Color16 kMarginGrey{0xE800, 0xE800, 0xE800};
constexpr Color16 kBlack{0, 0, 0};
constexpr Color16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr uint32_t kTwoLevelPattern = 21;  // a sparse dot pattern
constexpr int16_t kMarginRoom = 18;        // page units kept between opposite margins
constexpr int16_t kHandleReach = 4;        // a handle's square around its point, with its frame

PagePaneData* Data(ControlRecord* c) { return static_cast<PagePaneData*>(c->classData); }
int16_t S(int32_t v) { return static_cast<int16_t>(v); }
// At 2 bits per pixel or fewer the margins are not shown at all, neither as a grey band nor as
// dashed lines, and the background is a pattern.
bool Colour(int16_t bitsPerPixel) { return bitsPerPixel > 2; }
bool Empty(Rect16 r) { return r.left >= r.right || r.top >= r.bottom; }

Rect16 Bounds(const ControlRecord* c) {
  Rect16 r;
  ControlBounds(c, &r);
  return r;
}

// The page's rectangles in window pixels (right and bottom exclusive), as the canvas maps them.
struct PaneRects {
  Rect16 paper;
  Rect16 content;  // inside the margins
  Rect16 printable;
};

// Follows both pointers without a test, so callers check Ready, or the same two fields, first.
PaneRects RectsOf(const PagePaneData* d) {
  return PaneRects{CanvasRectToWindow(d->canvas, d->setup->pageRect),
                   CanvasRectToWindow(d->canvas, PageContentRect(d->setup)),
                   CanvasRectToWindow(d->canvas, d->setup->printable)};
}

// The margin lines lie on the content rectangle's outermost pixels and run across the paper.
void MarginPoints(const PaneRects& r, Point16 out[8]) {
  const int16_t right = S(r.paper.right - 1), bottom = S(r.paper.bottom - 1);
  const int16_t top = r.content.top, low = S(r.content.bottom - 1);
  const int16_t left = r.content.left, far = S(r.content.right - 1);
  // The points come in pairs, one pair to a line, in the order top, bottom, left, right. LineRect
  // finds a pair at 2 * side, so this order must agree with the values of PageSide.
  out[0] = {r.paper.left, top};
  out[1] = {right, top};
  out[2] = {r.paper.left, low};
  out[3] = {right, low};
  out[4] = {left, r.paper.top};
  out[5] = {left, bottom};
  out[6] = {far, r.paper.top};
  out[7] = {far, bottom};
}

// Turns a line's two end pixels into a rectangle one pixel thick; the + 1 makes the far edges
// exclusive. From h 10 to 90 at v 20 it gives top 20, left 10, bottom 21, right 91.
Rect16 LineRect(const Point16 points[8], PageSide side) {
  const Point16 a = points[2 * side], b = points[2 * side + 1];
  return Rect16{std::min(a.v, b.v), std::min(a.h, b.h), S(std::max(a.v, b.v) + 1), S(std::max(a.h, b.h) + 1)};
}

// Fills the area around the hole with the current style, which the caller must have selected, and
// leaves the hole itself unpainted.
void FillPieces(Rect16 area, Rect16 hole) {
  Rect16 pieces[4];
  const int32_t n = RectSubtract(area, hole, pieces);
  for (int32_t i = 0; i < n; ++i)
    if (!Empty(pieces[i])) DrawRectFill(pieces[i]);
}

void UseBackground(int16_t bitsPerPixel) {
  if (Colour(bitsPerPixel)) {
    PortUseStyle(StyleScratchA);
    PortSetForeColor(kBackgroundGrey);
    PortSetPattern(1);
  } else {
    PortUseStyle(StyleScratchB);
    PortSetForeColor(kBlack);
    PortSetBackColor(kWhite);
    PortSetPattern(kTwoLevelPattern);
  }
}

void DrawPaper(const PagePaneData* d, const PaneRects& r, Rect16 area, int16_t bitsPerPixel) {
  Rect16 paper;
  RectIntersect(r.paper, area, &paper);
  if (Empty(paper)) return;
  Rect16 content;
  RectIntersect(r.content, r.paper, &content);
  if (d->showMargins && Colour(bitsPerPixel)) {
    PortUseStyle(StyleScratchA);
    PortSetForeColor(kMarginGrey);
    PortSetPattern(1);
    // No room is left inside the margins, so the whole paper is margin.
    if (Empty(content)) {
      DrawRectFill(paper);
      return;
    }
    FillPieces(paper, content);
    RectIntersect(content, area, &content);
    if (Empty(content)) return;
    PortUseStyle(StyleInverse);
    DrawRectFill(content);
  } else {
    PortUseStyle(StyleInverse);
    DrawRectFill(paper);
  }
}

void DrawOutlines(const PagePaneData* d, const PaneRects& r, Rect16 bounds, int16_t bitsPerPixel) {
  PortUseStyle(StyleStandard);
  // The dashed frame takes the last pixel's coordinates where DrawRectFrame takes exclusive edges,
  // hence the second form of the same rectangle.
  const Rect16 paper{r.paper.top, r.paper.left, S(r.paper.bottom - 1), S(r.paper.right - 1)};
  if (d->showPrintable) DrawDashedFrame(paper, 3, 2);
  else DrawRectFrame(r.paper);
  if (d->showMargins && Colour(bitsPerPixel)) {
    Point16 p[8];
    MarginPoints(r, p);
    for (int k = 0; k < 4; k += 2) DrawDashedHLine(p[k].h, p[k].v, p[k + 1].h, 2, 3);
    for (int k = 4; k < 8; k += 2) DrawDashedVLine(p[k].h, p[k].v, p[k + 1].v, 2, 3);
  }
  if (d->showPrintable) {
    const int16_t top = r.printable.top, bottom = S(r.printable.bottom - 1);
    const int16_t left = r.printable.left, right = S(r.printable.right - 1);
    // These lines cross the whole pane, not just the paper. They are drawn over the full bounds
    // and the clip trims them; PagePaneInvalidatePaper has to cover the same pixels.
    DrawHLine(bounds.left, top, S(bounds.right - 1));
    DrawHLine(bounds.left, bottom, S(bounds.right - 1));
    DrawVLine(left, bounds.top, S(bounds.bottom - 1));
    DrawVLine(right, bounds.top, S(bounds.bottom - 1));
    DrawRectFrame(r.printable);
  }
}

void Create(ControlRecord* c) {
  auto* d = static_cast<PagePaneData*>(MemAlloc(sizeof(PagePaneData)));
  *d = PagePaneData{};
  d->showMargins = 1;
  c->classData = d;
  c->width = kDefaultSide;
  c->height = kDefaultSide;
}

// Frees the pane's own data; the canvas and the page setup it points to are left alone.
void Dispose(ControlRecord* c) {
  MemFree(c->classData);
  c->classData = nullptr;
}

void Draw(ControlRecord* c) {
  PagePaneData* d = Data(c);
  const Rect16 bounds = Bounds(c);
  // Without update bounds the whole pane is drawn.
  Rect16 area = bounds, update;
  if (WinGetUpdateBounds(&update)) RectIntersect(bounds, update, &area);
  if (Empty(area)) return;
  PagePaneDrawArea(d, bounds, area, static_cast<int16_t>(PortPixelDepth()));
}

ItemCanvas* CanvasOf(ControlRecord* c) { return Data(c)->canvas; }

void MouseEnter(ControlRecord* c) {
  if (ItemCanvas* canvas = CanvasOf(c)) CanvasActivate(canvas, true);
}

void MouseLeave(ControlRecord* c) {
  if (ItemCanvas* canvas = CanvasOf(c)) CanvasActivate(canvas, false);
}

void MouseMove(ControlRecord* c, int16_t x, int16_t y) {
  if (ItemCanvas* canvas = CanvasOf(c)) CanvasMouseMoved(canvas, x, y);
}

void Button(ControlRecord* c, bool down, int16_t x, int16_t y) {
  ItemCanvas* canvas = CanvasOf(c);
  if (!canvas) return;
  // CanvasMouseButton takes no position, so the canvas has to be told where the pointer is first.
  // KeyDown does the same.
  CanvasMouseMoved(canvas, x, y);
  CanvasMouseButton(canvas, down);
}

void MouseDown(ControlRecord* c, uint16_t, int16_t x, int16_t y) { Button(c, true, x, y); }
void MouseUp(ControlRecord* c, uint16_t, int16_t x, int16_t y) { Button(c, false, x, y); }

void KeyDown(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y) {
  ItemCanvas* canvas = CanvasOf(c);
  if (!canvas) return;
  CanvasMouseMoved(canvas, x, y);
  CanvasKey(canvas, key);
}

// Invalidates before and after the change, so that both the old and the new area are repainted. A
// width or height of 0 stands for the default of 100.
void Resize(ControlRecord* c, int16_t width, int16_t height) {
  ControlInvalidate(c);
  c->width = width ? width : kDefaultSide;
  c->height = height ? height : kDefaultSide;
  ControlInvalidate(c);
}

void Move(ControlRecord* c, int16_t x, int16_t y) {
  if (ItemCanvas* canvas = CanvasOf(c))
    CanvasSetOrigin(canvas, Point16{S(canvas->originX + x - c->x), S(canvas->originY + y - c->y)});
  ControlOpMove(c, x, y);
}

bool Ready(ControlRecord* pane) { return Data(pane)->canvas && Data(pane)->setup; }

// The flag is stored even when the pane has no page yet; invalidating waits for Ready, since the
// callbacks map rectangles through the canvas.
void SetFlag(ControlRecord* pane, uint8_t* flag, bool on, void (*invalidate)(ControlRecord*)) {
  const uint8_t value = on ? 1 : 0;
  if (*flag == value) return;
  *flag = value;
  if (Ready(pane)) invalidate(pane);
}

void InvalidateHandles(ControlRecord* pane) {
  Point16 p[8];
  PagePaneMarginPoints(pane, p);
  for (const Point16& point : p) ControlInvalidateRect(pane, HandleRect(point));
}

void InvalidatePaperArea(ControlRecord* pane) {
  Rect16 r = CanvasRectToWindow(Data(pane)->canvas, Data(pane)->setup->pageRect);
  // The margin lines end on the paper's edge, so their handles reach beyond it by this much.
  RectGrow(r, kHandleReach, kHandleReach, &r);
  ControlInvalidateRect(pane, r);
}

// Returns a reference so that PagePaneDragMargin can read and write the margin through it.
int16_t& MarginOf(PageSetup* setup, PageSide side) {
  switch (side) {
    case PageSideTop: return setup->margins.top;
    case PageSideBottom: return setup->margins.bottom;
    case PageSideLeft: return setup->margins.left;
    case PageSideRight: break;
  }
  return setup->margins.right;
}

PageSide Opposite(PageSide side) {
  switch (side) {
    case PageSideTop: return PageSideBottom;
    case PageSideBottom: return PageSideTop;
    case PageSideLeft: return PageSideRight;
    case PageSideRight: break;
  }
  return PageSideLeft;
}

}  // namespace

void PagePaneInitClass() {
  if (PagePane) return;
  // Has to come before the assignments, which write through the pointer it sets; the test above
  // makes a repeated call harmless.
  ControlOpsOnce(&PagePane);
  PagePane->create = Create;
  PagePane->dispose = Dispose;
  PagePane->draw = Draw;
  PagePane->mouseEnter = MouseEnter;
  PagePane->mouseLeave = MouseLeave;
  PagePane->mouseMove = MouseMove;
  PagePane->mouseDown = MouseDown;
  PagePane->mouseUp = MouseUp;
  PagePane->keyDown = KeyDown;
  PagePane->resize = Resize;
  PagePane->move = Move;
}

// Keeps the pointers and copies nothing, so the canvas and the setup must outlive their use by the
// pane.
void PagePaneSetPage(ControlRecord* pane, ItemCanvas* canvas, PageSetup* setup) {
  PagePaneData* d = Data(pane);
  d->canvas = canvas;
  d->setup = setup;
  ControlInvalidate(pane);
}

PagePaneData* PagePaneState(ControlRecord* pane) { return Data(pane); }

void PagePaneShowHandles(ControlRecord* pane, bool on) {
  SetFlag(pane, &Data(pane)->showHandles, on, InvalidateHandles);
}

void PagePaneShowPrintable(ControlRecord* pane, bool on) {
  // Switching this changes lines alone, so thin strips are enough; the margins change the paper's
  // fill and need its whole area.
  SetFlag(pane, &Data(pane)->showPrintable, on, PagePaneInvalidatePaper);
}

void PagePaneShowMargins(ControlRecord* pane, bool on) {
  SetFlag(pane, &Data(pane)->showMargins, on, InvalidatePaperArea);
}

bool PagePaneHandlesShown(ControlRecord* pane) { return Data(pane)->showHandles != 0; }
bool PagePanePrintableShown(ControlRecord* pane) { return Data(pane)->showPrintable != 0; }
bool PagePaneMarginsShown(ControlRecord* pane) { return Data(pane)->showMargins != 0; }

void PagePaneMarginPoints(ControlRecord* pane, Point16 out[8]) {
  if (!Ready(pane)) {
    std::fill(out, out + 8, Point16{0, 0});
    return;
  }
  MarginPoints(RectsOf(Data(pane)), out);
}

void PagePaneMarginHandleRect(ControlRecord* pane, PageSide side, Rect16* out) {
  Point16 p[8];
  PagePaneMarginPoints(pane, p);
  *out = LineRect(p, side);
}

void PagePaneDragMargin(bool limit, ControlRecord* pane, PageSide side, int16_t value) {
  if (!Ready(pane)) return;
  PageSetup* setup = Data(pane)->setup;
  if (limit) {
    const Rect16 page = setup->pageRect;
    const bool vertical = side == PageSideTop || side == PageSideBottom;
    const int32_t extent = vertical ? page.bottom - page.top : page.right - page.left;
    // On a page 800 high with a bottom margin of 100, the top margin can be at most 800 - 100 - 18
    // = 682. A negative value, or a page with no room left, ends at 0.
    const int32_t most = extent - MarginOf(setup, Opposite(side)) - kMarginRoom;
    value = S(std::max<int32_t>(std::min<int32_t>(value, most), 0));
  }
  int16_t& margin = MarginOf(setup, side);
  if (margin == value) return;
  Rect16 before, after, changed;
  // The line's old place must be taken before the margin is stored, because the rectangle is
  // computed from the setup.
  PagePaneMarginHandleRect(pane, side, &before);
  margin = value;
  PagePaneMarginHandleRect(pane, side, &after);
  // The band between the two lines changes colour as well: the whole span is drawn again.
  RectUnion(before, after, &changed);
  RectGrow(changed, kHandleReach, kHandleReach, &changed);
  ControlInvalidateRect(pane, changed);
}

void PagePaneInvalidatePaper(ControlRecord* pane) {
  if (!Ready(pane)) return;
  const PaneRects r = RectsOf(Data(pane));
  const Rect16 b = Bounds(pane);
  const Rect16 p = r.paper, q = r.printable;
  // The paper's outline, then the printable area's edges, which run across the pane.
  const Rect16 strips[8] = {
      {p.top, p.left, S(p.top + 1), p.right},         {S(p.bottom - 1), p.left, p.bottom, p.right},
      {p.top, p.left, p.bottom, S(p.left + 1)},       {p.top, S(p.right - 1), p.bottom, p.right},
      {q.top, b.left, S(q.top + 1), b.right},         {S(q.bottom - 1), b.left, q.bottom, b.right},
      {b.top, q.left, b.bottom, S(q.left + 1)},       {b.top, S(q.right - 1), b.bottom, q.right},
  };
  for (const Rect16& s : strips) ControlInvalidateRect(pane, s);
}

void PagePaneDrawArea(const PagePaneData* d, Rect16 bounds, Rect16 area, int16_t bitsPerPixel) {
  RectIntersect(bounds, area, &area);
  if (Empty(area)) return;
  DrawStyle* previous = PortCurrentStyle();
  SavedClip* clip = PortClipIntersect(area);
  UseBackground(bitsPerPixel);
  if (!d->canvas || !d->setup) {
    DrawRectFill(area);
  } else {
    const PaneRects r = RectsOf(d);
    // Relies on the background style still being current, so it comes before DrawPaper, which
    // selects its own.
    FillPieces(area, r.paper);
    DrawPaper(d, r, area, bitsPerPixel);
    PortUseStyle(StyleStandard);  // the items are drawn as on paper, whatever the paper's fill left current
    CanvasDrawRect(d->canvas, area);
    DrawOutlines(d, r, bounds, bitsPerPixel);
    if (d->showHandles) {
      Point16 p[8];
      MarginPoints(r, p);
      PortUseStyle(StyleStandard);
      for (const Point16& point : p) HandleDraw(point, 0);
    }
  }
  // The clip and the style are put back, so the caller can go on drawing as before.
  PortClipRestore(clip);
  if (previous) PortUseStyle(previous);
}
