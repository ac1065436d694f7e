/*
 * Draws a view's axes, ticks and labels over its picture by two routes. For the screen,
 * ViewDecorationsUpdate plans them, gives element 1 their bounds and renders them into one-bit
 * bitmaps, which DrawScreen masks over the picture at each paint. Exports leave the bitmaps alone:
 * DrawPicture plans again at the export's scale and draws straight into the port. Both take the
 * look from view->ticks and the mapping from view->geometry, so a new mask, density, font size or
 * geometry reaches the screen only through another ViewDecorationsUpdate.
 */
#include "graphing/view/view_decorations.h"

#include <algorithm>

#include "controls/control.h"
#include "graphing/axes_draw.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/view_window.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/graphics/port_blit.h"
#include "platform/memory/memory.h"
#include "platform/memory/memory_status.h"

namespace {

constexpr Color16 kBlack{0, 0, 0};
constexpr Color16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};

ViewTickSettings gDefault = ViewTickSettingsDefaults();

int16_t S(int32_t v) { return static_cast<int16_t>(v); }

// Both pointers end null, so this can run again at no cost, and PaintDecorations draws nothing
// until new bitmaps are rendered.
void FreeBitmaps(ViewWindow* view) {
  if (view->decorations) BmpFree(view->decorations);
  if (view->halo) BmpFree(view->halo);
  view->decorations = view->halo = nullptr;
}

// A one-bit bitmap of the size, white, with the plan drawn into it in black (the halo pass or the rest).
BitmapPort* Render(const AxesPlan* plan, int16_t width, int16_t height, bool halo) {
  BitmapPort* b = BmpNewMono(width, height);
  if (!b) return nullptr;
  PortState state;
  // Saved before the bitmap becomes the drawing target and restored at the end; otherwise the
  // caller's later drawing would land in the bitmap.
  PortSaveState(&state);
  PortSetBitmap(b);
  PortUseStyle(StyleScratchA);
  PortSetPattern(1);
  PortSetForeColor(kWhite);
  DrawRectFill(Rect16{0, 0, height, width});
  PortSetForeColor(kBlack);
  PortSetBackColor(kWhite);
  AxesDraw(plan, halo);
  PortRestoreState(&state);
  return b;
}

// Looked up at paint time: the bitmaps hold only black and white, so a change of colour needs a
// repaint but no new rendering.
Color16 TickColour(const ViewWindow* view) { return ViewColorMode(view) ? view->ticks.colour : view->ticks.mono; }

// Element 1's place in the window: the pane's position plus the picture's origin in it plus the element.
Rect16 ElementInWindow(ViewWindow* view) {
  int16_t h = 0, v = 0;
  PicturePaneGeometry(view->pane, &h, &v, nullptr, nullptr);
  Rect16 r;
  RectOffset(view->elements[1], S(view->pane->x + h), S(view->pane->y + v), &r);
  return r;
}

// The bitmap is both source and mask, so its black pixels land in the given colour and the picture
// shows through the white ones.
void Mask(BitmapPort* b, Rect16 dst, Color16 colour) {
  Rect16 src;
  BmpBounds(b, &src);
  PortUseStyle(StyleScratchB);
  PortSetForeColor(colour);
  PortSetBackColor(kWhite);
  PortBlitMasked(&b->port, &b->port, src, src, dst);
}

// The halo's black pixels in the background colour, then the decorations' in the tick colour.
void PaintDecorations(ViewWindow* view) {
  if (!view->decorations) return;
  const Rect16 dst = ElementInWindow(view);
  if (view->halo) Mask(view->halo, dst, ViewCurrentColor(view));
  Mask(view->decorations, dst, TickColour(view));
}

void DrawScreen(ViewWindow* view, OverlayDrawRecord* record) {
  if (!record->before) PaintDecorations(view);
}

// Exports: planned anew on the mapped picture at the export's scale and drawn straight into the port, the
// halo in the background colour first.
void DrawPicture(ViewWindow* view, OverlayDrawRecord* record) {
  if (record->before) return;
  const ViewTickSettings& t = view->ticks;
  auto* plan = static_cast<AxesPlan*>(MemAlloc(sizeof(AxesPlan)));
  ViewDecorationsPlan(view, record->record.clip, t.mask, t.outline, t.density, t.tickFontSize, record->scale, plan,
                      false);
  PortUseStyle(StyleScratchA);
  PortSetPattern(1);
  PortSetBackColor(ViewCurrentColor(view));
  // The halo goes down first so that the lines and labels lie on top of it; an outline width of 0
  // leaves the pass out.
  if (plan->outlineWidth > 0) {
    PortSetForeColor(ViewCurrentColor(view));
    AxesDraw(plan, true);
  }
  PortSetForeColor(TickColour(view));
  AxesDraw(plan, false);
  MemFree(plan);
}

void Plan(ViewWindow* view, Rect16 plot, AxesPlan* plan) {
  const ViewTickSettings& t = view->ticks;
  ViewDecorationsPlan(view, plot, t.mask, t.outline, t.density, t.tickFontSize, 1.0, plan, false);
}

}  // namespace

// Axes lines, ticks and the four labels, sparse, halo 1, moderate labels, drawn in black.
ViewTickSettings ViewTickSettingsDefaults() { return ViewTickSettings{0x3CF, 1, 0, 10, kBlack, kBlack}; }

// Copied by value, so the caller's struct need not outlive the call; the pointer must not be null.
void ViewSetDefaultTickSettings(const ViewTickSettings* settings) { gDefault = *settings; }
const ViewTickSettings* ViewDefaultTickSettings() { return &gDefault; }

void ViewDecorationsPlan(ViewWindow* view, Rect16 plot, uint32_t mask, int16_t outline, int16_t density,
                         int16_t fontSize, double scale, AxesPlan* plan, bool compact) {
  const ViewGeometry& g = view->geometry;
  AxesPlanSetup(plan, plot, mask, outline, density, fontSize, scale, static_cast<int16_t>(g.kind),
                static_cast<uint8_t>(g.axis1Var), static_cast<uint8_t>(g.axis2Var), compact);
  // The order is x low, x high, y low, y high.
  const double mapping[4] = {g.pictureXLow, g.pictureXHigh, g.pictureYLow, g.pictureYHigh};
  AxesPlanInit(plan, g.axis1Low, g.axis1High, g.axis2Low, g.axis2High, mapping);
}

// Without anything to draw, element 1 goes back to the picture's own rectangle, which gives up the
// room the labels took.
void ViewDecorationsUpdate(ViewWindow* view) {
  FreeBitmaps(view);
  if (!view->decorationsShown || !AxesMaskDraws(view->ticks.mask)) {
    ViewRemoveOverlay(view, ViewOverlayAxes, nullptr);
    ViewSetElementRect(view, 1, view->pictureRect);
    ViewInvalidatePicture(view);
    return;
  }
  auto* plan = static_cast<AxesPlan*>(MemAlloc(sizeof(AxesPlan)));
  Plan(view, view->pictureRect, plan);
  Rect16 bounds;
  AxesBounds(plan, &bounds);
  ViewSetElementRect(view, 1, bounds);
  // Updates repeat, so the overlay is added only when it is not there yet.
  if (!ViewHasOverlay(view, ViewOverlayAxes, nullptr)) ViewAddOverlay(view, DrawScreen, DrawPicture, ViewOverlayAxes, nullptr);
  // Planned again with the bounds' top-left at the bitmaps' origin.
  Rect16 plot;
  // With the picture at left 0, top 0 and bounds from -30, -5 to 215, 145, the plot moves to 30, 5
  // in bitmaps 245 wide and 150 high.
  RectOffset(view->pictureRect, S(-bounds.left), S(-bounds.top), &plot);
  Plan(view, plot, plan);
  const int16_t w = S(bounds.right - bounds.left), h = S(bounds.bottom - bounds.top);
  view->decorations = Render(plan, w, h, false);
  if (plan->outlineWidth > 0) view->halo = Render(plan, w, h, true);
  MemFree(plan);
  ViewPictureChanged(view);
}

bool ViewShowDecorations(ViewWindow* view, bool on) {
  if (on) {
    int32_t a = 0, b = 0;
    // The cost of one bitmap the size of the current drawn area, doubled below for decorations and
    // halo. Turning the decorations off skips the check and cannot fail.
    BmpAddMonoBytes(S(view->drawnArea.right - view->drawnArea.left), S(view->drawnArea.bottom - view->drawnArea.top),
                    &a, &b);
    if (!MemCheckFor(static_cast<uint32_t>(2 * a), static_cast<uint32_t>(2 * b), MemCheckNoAlert)) return false;
  }
  view->decorationsShown = on ? 1 : 0;
  ViewDecorationsUpdate(view);
  return true;
}

void ViewDecorationsFree(ViewWindow* view) {
  ViewRemoveOverlay(view, ViewOverlayAxes, nullptr);
  FreeBitmaps(view);
  view->decorationsShown = 0;
}
