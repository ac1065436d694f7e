/*
 * Lets the user choose part of a picture with a box, or widen the whole region, and opens a new
 * view on the result. Pane events move and size the box held in the panel's record, an overlay
 * callback paints it, and a click, Return or the button turns box or bounds into a geometry that
 * is tested and handed to ViewZoomTo. The handlers reach the record through Data, which gives null
 * while another panel is shown. A replaced view waits in a small global queue and must be taken
 * out if it is destroyed earlier.
 */
#include "graphing/view/zoom_panel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "controls/alert.h"
#include "controls/check_box.h"
#include "controls/color_chooser.h"
#include "controls/control.h"
#include "controls/stack_box.h"
#include "controls/ctl_add_basic.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/view_panel_state.h"
#include "graphing/view/view_panel_keys.h"
#include "graphing/view/view_window.h"
#include "graphing/zoom_step.h"
#include "platform/events/cursor_state.h"
#include "platform/events/key_events.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"

namespace {

constexpr uint16_t kColourText = 201, kZoomOutText = 202, kKeepText = 251, kAccuracyText = 261, kOkText = 402;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

int16_t S(int32_t v) { return static_cast<int16_t>(v); }

// Old views are deleted from a timer: the click or key that zoomed is still being handled by the old view's
// pane or button when the new view is made.
ViewWindow* gPendingDelete[8];
// Slots 0 to gPendingCount - 1 are in use; their order carries no meaning, so removal may
// reshuffle them.
int32_t gPendingCount = 0;
TimerEntry* gPendingTimer = nullptr;

void DeletePending(void*) {
  // Cleared before the loop, so a view queued while the deletions run gets a timer of its own.
  gPendingTimer = nullptr;
  while (gPendingCount > 0) {
    // The entry leaves the queue before its view is destroyed, because destruction calls
    // ZoomForgetView, which edits the same array.
    ViewWindow* view = gPendingDelete[--gPendingCount];
    const ViewGraphOps* ops = ViewGraphOpsGet();
    if (ops->deleteView) {
      ops->deleteView(view->graph, view);
    } else {
      ViewDestroy(view);
    }
  }
}

void DeleteLater(ViewWindow* view) {
  // A view queued twice would be destroyed twice.
  for (int32_t i = 0; i < gPendingCount; ++i)
    if (gPendingDelete[i] == view) return;
  // With all eight slots taken, the waiting views are deleted at once and this one goes into slot
  // 0.
  if (gPendingCount == static_cast<int32_t>(std::size(gPendingDelete))) DeletePending(nullptr);
  gPendingDelete[gPendingCount++] = view;
  if (!gPendingTimer) gPendingTimer = TimerSchedule(DeletePending, nullptr, 0);
}


// panelData belongs to whichever panel is shown, so the kind is tested before the cast.
ZoomPanelData* Data(ViewWindow* view) {
  return view->panelKind == ViewPanelZoom ? static_cast<ZoomPanelData*>(view->panelData) : nullptr;
}

void PictureSize(const ViewWindow* view, int32_t* w, int32_t* h) {
  *w = view->pictureRect.right - view->pictureRect.left;
  *h = view->pictureRect.bottom - view->pictureRect.top;
}

// Shifts a rectangle from picture to pane-owner coordinates: with the pane at x 20 and a picture
// offset of 5, a left edge of 10 becomes 35.
void InvalidatePictureRect(ViewWindow* view, Rect16 r) {
  int16_t h = 0, v = 0;
  PicturePaneGeometry(view->pane, &h, &v, nullptr, nullptr);
  Rect16 moved{};
  RectOffset(r, S(view->pane->x + h), S(view->pane->y + v), &moved);
  ControlInvalidateRect(view->pane, moved);
}

void PlaceBox(ViewWindow* view, ZoomPanelData* d) {
  int32_t w = 0, h = 0, left = 0, top = 0;
  PictureSize(view, &w, &h);
  ZoomBoxPlace(d->pointer.h, d->pointer.v, d->width, d->height, w, h, &left, &top);
  const Rect16 box = Rect16FromXY(left, top, left + d->width, top + d->height);
  // The old box is still in d->box here; it is overwritten only after the difference between the
  // two has been invalidated.
  if (d->shown) {
    Rect16 pieces[4];
    const int32_t n = ZoomBoxDifference(d->box, box, pieces);
    for (int32_t i = 0; i < n; ++i) InvalidatePictureRect(view, pieces[i]);
  } else {
    InvalidatePictureRect(view, box);
  }
  d->box = box;
  d->shown = 1;
}

void HideBox(ViewWindow* view, ZoomPanelData* d) {
  if (d->shown) InvalidatePictureRect(view, d->box);
  d->shown = 0;
}

// Runs once with before set, for the fill, and once without, for the frame. The early returns come
// before the clip is narrowed, so each narrowing is matched by the restore at the end.
void DrawBox(ViewWindow* view, OverlayDrawRecord* record) {
  ZoomPanelData* d = Data(view);
  if (!d || !d->shown) return;
  const bool colour = ViewColorMode(view) != 0;
  // Without colour there is no fill, just a black frame.
  if (record->before && !colour) return;
  Rect16 box{};
  RectOffset(d->box, record->record.picture.left, record->record.picture.top, &box);
  SavedClip* clip = PortClipIntersect(record->record.update);
  if (record->before) {
    PortSetForeColor(view->zoomColours[0]);
    DrawRectFill(box);
  } else {
    PortSetForeColor(colour ? view->zoomColours[1] : Color16{0, 0, 0});
    DrawRectFrame(box);
  }
  PortClipRestore(clip);
}

void OnEnterLeave(ControlRecord* pane, bool inside) {
  ViewWindow* view = ViewOfPane(pane);
  ZoomPanelData* d = Data(view);
  if (!d) return;
  if (inside) {
    CursorSetKind(CursorCross);
    // Entering again must not stack a second overlay. The box itself appears with the first
    // OnMove, which sets shown.
    if (!ViewHasOverlay(view, ViewOverlayZoomBox, nullptr))
      ViewAddOverlay(view, DrawBox, nullptr, ViewOverlayZoomBox, nullptr);
    return;
  }
  HideBox(view, d);
  ViewRemoveOverlay(view, ViewOverlayZoomBox, nullptr);
  CursorSetKind(CursorArrow);
}

void OnMove(ControlRecord* pane, int16_t x, int16_t y) {
  ViewWindow* view = ViewOfPane(pane);
  ZoomPanelData* d = Data(view);
  if (!d) return;
  d->pointer = Point16{x, y};
  PlaceBox(view, d);
}

// The release is ignored, so one click zooms once.
void OnButton(ControlRecord* pane, bool down) {
  if (down) ZoomPanelZoom(ViewOfPane(pane));
}

void OnKey(ControlRecord* pane, KeyRecord* key) {
  ViewWindow* view = ViewOfPane(pane);
  ZoomPanelData* d = Data(view);
  if (!d) return;
  // Return is consumed even when no box is shown and ZoomPanelZoom therefore does nothing.
  if (key->ch == 13) {
    ZoomPanelZoom(view);
    return;
  }
  int32_t w = 0, h = 0;
  PictureSize(view, &w, &h);
  // Sizing keys get the first chance. With no box on screen the new size is just stored, and the
  // next pointer move uses it.
  if (ZoomBoxSizeKey(key->ch, key->modifiers, w, h, &d->width, &d->height)) {
    if (d->shown) PlaceBox(view, d);
    return;
  }
  if (!(key->modifiers & (KeyModAlt | KeyModCtrl))) ViewPanelSwitchByKey(view, key->ch);
}

void AccuracyAlert() {
  AlertShow(nullptr, AlertStop, StringListGet(kAccuracyText), StringListGet(kOkText), nullptr, nullptr, nullptr);
}

// A precise region becomes a view; one that is not gets the accuracy alert and no view.
bool ZoomToChecked(ViewWindow* view, const ViewGeometry* geometry) {
  if (!ViewGeomPrecise(geometry)) {
    AccuracyAlert();
    return false;
  }
  CursorSetKind(CursorArrow);
  return ViewZoomTo(view, geometry) != nullptr;
}

void ZoomOutPressed(ControlRecord* button) { ZoomPanelZoomOut(static_cast<ViewWindow*>(button->userData)); }

// Storing the colour is enough for later drawing, since DrawBox reads zoomColours each time it
// paints.
void ColoursChanged(void* data, bool isSecond, ColorStyle style) {
  auto* view = static_cast<ViewWindow*>(data);
  view->zoomColours[isSecond ? 1 : 0] = style.color;
}

// The pane's handlers are detached first, so no event can reach a freed record, and the box is
// invalidated while its rectangle can still be read.
void Close(ViewWindow* view) {
  auto* d = static_cast<ZoomPanelData*>(view->panelData);
  PicturePaneSetTool(view->pane, nullptr, nullptr, nullptr, nullptr);
  if (d && d->shown) InvalidatePictureRect(view, d->box);
  ViewRemoveOverlay(view, ViewOverlayZoomBox, nullptr);
  MemFree(d);
  view->panelData = nullptr;
}

}  // namespace

void ZoomForgetView(ViewWindow* view) {
  for (int32_t i = 0; i < gPendingCount; ++i) {
    if (gPendingDelete[i] != view) continue;
    // The last entry fills the gap and the index steps back to test it too: forgetting A in A, B,
    // C leaves C, B and looks at slot 0 again.
    gPendingDelete[i] = gPendingDelete[--gPendingCount];
    --i;
  }
  if (gPendingCount == 0) gPendingTimer = TimerCancelIfSet(gPendingTimer);
}

// Box clear without Ctrl, or ticked with Ctrl, deletes the old view; either one alone keeps it.
bool ZoomDeletesOldView(bool keepChecked, bool ctrlHeld) { return keepChecked == ctrlHeld; }

void ZoomRegionOfBox(const ViewGeometry* geometry, int32_t pictureWidth, int32_t pictureHeight, Rect16 box,
                     ViewGeometry* out) {
  *out = *geometry;
  ViewRange x{}, y{};
  ViewPixelToWorld(geometry, pictureWidth, pictureHeight, box.left, box.top, &x.low, &y.high);
  // The box's right and bottom are exclusive, so the last pixel inside is one less, and its far
  // corner adds the one back. On a 100-pixel picture of -10..10, a box from 25 to 75 gives -5..5.
  ViewPixelToWorldCorner(geometry, pictureWidth, pictureHeight, box.right - 1, box.bottom - 1, &x.high, &y.low);
  if (geometry->kind != ViewKindPolar) {
    out->axis1Low = x.low;
    out->axis1High = x.high;
    out->axis2Low = y.low;
    out->axis2High = y.high;
    return;
  }
  ViewRange r{}, theta{};
  // The current bounds limit r, and the current theta range is the answer when the box holds the
  // origin.
  RectPolarRanges(x, y, ViewRange{geometry->axis1Low, geometry->axis1High},
                  ViewRange{geometry->axis2Low, geometry->axis2High}, &r, &theta);
  out->axis1Low = r.low;
  out->axis1High = r.high;
  out->axis2Low = theta.low;
  out->axis2High = theta.high;
}

void ZoomOutGeometry(const ViewGeometry* geometry, ViewGeometry* out) {
  *out = *geometry;
  auto grow = [](double& low, double& high) {
    // Taken before either bound changes: 2..6 has half 2 and becomes 0..8.
    const double half = (high - low) / 2.0;
    low -= half;
    high += half;
  };
  if (geometry->kind != ViewKindPolar) {
    grow(out->axis1Low, out->axis1High);
    grow(out->axis2Low, out->axis2High);
    return;
  }
  double& rLow = out->axis1Low;
  double& rHigh = out->axis1High;
  const double d = (rHigh - rLow) / 2.0;
  // A positive range stops at 0 instead of turning negative: 4..8 becomes 2..10, but 1..9 becomes
  // 0..13.
  if (rLow > 0.0) {
    rLow = std::max(0.0, rLow - d);
    rHigh += d;
  } else if (rHigh >= 0.0) {
    // A range that holds 0 scales about 0, so 0..10 becomes 0..20 with no negative radii added.
    rLow *= 2.0;
    rHigh *= 2.0;
  } else {
    rLow -= d;
    rHigh = std::min(0.0, rHigh + d);
  }
  // A full turn has nothing to gain. A span that grows past a full turn here is cut back to 0..2
  // pi by ViewGeomFit.
  if (out->axis2High - out->axis2Low < kTwoPi) grow(out->axis2Low, out->axis2High);
}

int32_t ZoomBoxDifference(Rect16 a, Rect16 b, Rect16 out[4]) {
  Rect16 meet{};
  RectIntersect(a, b, &meet);
  if (meet.left >= meet.right || meet.top >= meet.bottom) {
    out[0] = a;
    out[1] = b;
    return 2;
  }
  Rect16 all{}, inner{};
  RectUnion(a, b, &all);
  // The one-pixel rim stays in the repaint because a frame edge of either box may lie on it.
  // Squares 0..10 and 2..12 across, both 0..10 down, leave 3..9 by 1..9 untouched.
  RectGrow(meet, -1, -1, &inner);
  // An overlap two pixels wide or less has no interior to spare, so the union is repainted whole.
  if (inner.left >= inner.right || inner.top >= inner.bottom) {
    out[0] = all;
    return 1;
  }
  return RectSubtract(all, inner, out);
}

ViewWindow* ViewZoomTo(ViewWindow* view, const ViewGeometry* geometry) {
  // Read at the start, before making and graphing the new view can take time in which the key is
  // released.
  const bool ctrl = (EventGetModifiers() & KeyModCtrl) != 0;
  int32_t w = 0, h = 0;
  PictureSize(view, &w, &h);
  const int32_t side = std::max(w, h);
  // Fitting works on a copy, so the caller's geometry stays as it was.
  ViewGeometry fitted = *geometry;
  fitted.colourView = ViewColorMode(view);
  if (!ViewGeomFit(&fitted, side, side)) return nullptr;
  const ViewGraphOps* ops = ViewGraphOpsGet();
  ViewWindow* made = ops->newView ? ops->newView(view->graph, &fitted) : nullptr;
  // Both failures return before DeleteLater, so the old view survives when no new one was made.
  if (!made) return nullptr;
  // Appearance settings are copied before graphing starts.
  made->background[0] = view->background[0];
  made->background[1] = view->background[1];
  ViewSetBlend(made, view->blend != 0);
  made->ticks = view->ticks;
  ViewStartGraphing(made);
  if (ViewPanelsPreferences()->zoomPanelOnZoom) ViewSwitchPanel(made, ViewPanelZoom);
  ZoomPanelData* d = Data(view);
  // Without the Zoom panel on the old view there is no check box to ask, so the stored preference
  // decides.
  const bool keep = d && d->keepBox ? CheckBoxValue(d->keepBox) != 0 : ViewPanelsPreferences()->keepAfterZoom != 0;
  if (ZoomDeletesOldView(keep, ctrl)) DeleteLater(view);
  return made;
}

ZoomPanelData* ZoomPanelDataOf(ViewWindow* view) { return Data(view); }

bool ZoomPanelZoom(ViewWindow* view) {
  ZoomPanelData* d = Data(view);
  if (!d || !d->shown) return false;
  int32_t w = 0, h = 0;
  PictureSize(view, &w, &h);
  ViewGeometry g{};
  ZoomRegionOfBox(&view->geometry, w, h, d->box, &g);
  return ZoomToChecked(view, &g);
}

// Needs just the view's geometry, not the panel's record or a box.
bool ZoomPanelZoomOut(ViewWindow* view) {
  ViewGeometry g{};
  ZoomOutGeometry(&view->geometry, &g);
  return ZoomToChecked(view, &g);
}

void ZoomPanel(ViewWindow* view) {
  auto* d = static_cast<ZoomPanelData*>(MemAlloc(sizeof(ZoomPanelData)));
  *d = ZoomPanelData{};
  // Record and close function are in place before any control is added. The pane's handlers are
  // attached last, when the record is complete.
  view->panelData = d;
  view->panelClose = Close;
  int32_t w = 0, h = 0;
  PictureSize(view, &w, &h);
  ZoomBoxInitialSize(w, h, &d->width, &d->height);
  StackBoxSetAlign(view->panelContainer, StackAlignCentre);
  // A view without colour gets no colour control, and colourPair stays null.
  if (ViewColorMode(view)) {
    d->colourPair = CtlAddColorPair(view->panelContainer, StringListGet(kColourText), ColoursChanged, view);
    ColorPairSetColors(d->colourPair, view->zoomColours[0], view->zoomColours[1]);
    ControlShow(d->colourPair);
  }
  d->zoomOut = CtlAddPushButton(view->panelContainer, StringListGet(kZoomOutText), false, ZoomOutPressed, view);
  ControlShow(d->zoomOut);
  // The preference sets the starting state; there is no callback because ViewZoomTo reads the box
  // at the moment of zooming.
  d->keepBox = CtlAddCheckBox(view->panelContainer, StringListGet(kKeepText),
                              ViewPanelsPreferences()->keepAfterZoom != 0, nullptr, view);
  ControlShow(d->keepBox);
  ViewPanelFit(view->panelContainer);
  PicturePaneSetTool(view->pane, OnEnterLeave, OnButton, OnMove, OnKey);
}
