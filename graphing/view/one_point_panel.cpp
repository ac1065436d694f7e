/*
 * Builds a panel that reads out the world ranges of the pixel under the pointer and holds a
 * magnifier lens with a popup for its magnification. The builder creates the controls, then
 * installs callbacks on the picture pane. Those callbacks record the pointer and schedule
 * ReadoutFired, which turns the pixel into ranges and sets the labels. The state they share hangs
 * on the view's panelData until Close removes the callbacks, cancels the timer and frees it.
 */
#include "graphing/view/one_point_panel.h"

#include <iterator>

#include "controls/control.h"
#include "controls/stack_box.h"
#include "controls/ctl_add_basic.h"
#include "controls/range_label.h"
#include "graphing/layer_canvas.h"
#include "graphing/view/magnifier_lens.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/view_panel_keys.h"
#include "graphing/view/view_panel_state.h"
#include "graphing/view/view_window.h"
#include "platform/events/cursor_state.h"
#include "platform/events/timer_queue.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"

namespace {

constexpr uint16_t kMagnificationText = 551;
constexpr int16_t kMagnificationTexts[] = {557, 552, 553, 554, 555, 556};
// Parallel to the text list above: the popup's index picks the code here, so both arrays must keep
// the same order and length.
constexpr int16_t kMagnificationCodes[] = {-2, 1, 2, 3, 4, 5};
constexpr int16_t kStartItem = 3;  // 3x
constexpr int16_t kLensSide = 100;


// Null while another kind of panel is shown, which the callbacks take as the sign to do nothing.
OnePointPanelData* Data(ViewWindow* view) {
  return view->panelKind == ViewPanelOnePoint ? static_cast<OnePointPanelData*>(view->panelData) : nullptr;
}

void ReadoutFired(void* data) {
  auto* view = static_cast<ViewWindow*>(data);
  OnePointPanelData* d = Data(view);
  if (!d) return;
  d->readoutTimer = nullptr;
  double r[4];
  // An empty range leaves the labels with their previous text.
  if (!OnePointPixelRanges(view, d->pointer, r)) return;
  ++d->readouts;
  RangeLabelsSet(d->labels, r[0], r[1], r[2], r[3]);
  // The pair grows for longer texts but never shrinks, so the panel does not jitter as the pointer moves.
  if (d->labels->width < d->labelsWidth) {
    // If the widest pair so far was 120 and the new texts need 100, the pair is set back to 120
    // and laid out again.
    ControlResize(d->labels, d->labelsWidth, d->labels->height);
  } else if (d->labels->width == d->labelsWidth) {
    return;
  }
  d->labelsWidth = d->labels->width;
  ViewRelayout(view);  // the pair is the container's own child: fitting its insides again would narrow it
}

void Snap(ViewWindow* view, OnePointPanelData* d) {
  if (!view->canvas) return;
  Point16 found{};
  if (!LayerCanvasNearestSetPixel(view->canvas, d->pointer, Point16{-1, -1}, &found)) return;
  // Already on the nearest set pixel, so the cursor is left alone.
  if (found.h == d->pointer.h && found.v == d->pointer.v) return;
  int16_t x = 0, y = 0;
  CursorGetPos(&x, &y);
  // The pointer is relative to the picture and the cursor is not, so only the difference is
  // applied: from (40, 30) to a pixel at (43, 28) the cursor moves by +3 and -2.
  CursorSetPos(static_cast<int16_t>(x + found.h - d->pointer.h), static_cast<int16_t>(y + found.v - d->pointer.v));
}

void OnEnterLeave(ControlRecord* pane, bool inside) {
  ViewWindow* view = ViewOfPane(pane);
  OnePointPanelData* d = Data(view);
  if (!d) return;
  if (inside) {
    CursorSetKind(CursorCross);
    d->firstMove = 1;
    // The pane may report the move that entered it before the entry: that move is the first one.
    if (d->readoutTimer) {
      d->readoutTimer = TimerCancelIfSet(d->readoutTimer);
      d->readoutTimer = TimerSchedule(ReadoutFired, view, 0);
      // The early move has taken the immediate readout, so the next one waits for the pointer to
      // rest.
      d->firstMove = 0;
    }
    return;
  }
  CursorSetKind(CursorArrow);
  RangeLabelsReset(d->labels);
  // A readout still pending would otherwise fill the labels again after the reset.
  d->readoutTimer = TimerCancelIfSet(d->readoutTimer);
  d->firstMove = 0;
}

void OnMove(ControlRecord* pane, int16_t x, int16_t y) {
  ViewWindow* view = ViewOfPane(pane);
  OnePointPanelData* d = Data(view);
  if (!d) return;
  // The pane also reports positions around button events; a repeat of the same one must not
  // restart the rest period.
  if (!d->firstMove && x == d->pointer.h && y == d->pointer.v) return;
  d->pointer = Point16{x, y};
  // Each new position replaces the pending readout, so a moving pointer keeps pushing it back and
  // the labels change once it rests.
  d->readoutTimer = TimerCancelIfSet(d->readoutTimer);
  d->readoutTimer = TimerSchedule(ReadoutFired, view, d->firstMove ? 0 : OnePointRestMs);
  d->firstMove = 0;
  // With the button held, each accepted move snaps again, so a drag follows the set pixels.
  if (d->buttonDown) Snap(view, d);
}

void OnButton(ControlRecord* pane, bool down) {
  ViewWindow* view = ViewOfPane(pane);
  OnePointPanelData* d = Data(view);
  if (!d) return;
  d->buttonDown = down ? 1 : 0;
  if (down) Snap(view, d);
}

void MagnificationChosen(ControlRecord* popup, int16_t index) {
  auto* view = static_cast<ViewWindow*>(popup->userData);
  OnePointPanelData* d = Data(view);
  if (!d || index < 0 || index >= static_cast<int16_t>(std::size(kMagnificationCodes))) return;
  MagnifierLensSetMagnification(d->lens, kMagnificationCodes[index]);
  ControlInvalidate(d->lens);
}

void Close(ViewWindow* view) {
  auto* d = static_cast<OnePointPanelData*>(view->panelData);
  // The callbacks go first, so the pane no longer calls into a panel whose data is about to be
  // freed.
  PicturePaneSetTool(view->pane, nullptr, nullptr, nullptr, nullptr);
  CursorSetKind(CursorArrow);
  if (d) TimerCancelIfSet(d->readoutTimer);
  MemFree(d);
  view->panelData = nullptr;
}

}  // namespace

bool OnePointPixelRanges(const ViewWindow* view, Point16 pixel, double out[4]) {
  const int32_t w = view->pictureRect.right - view->pictureRect.left;
  const int32_t h = view->pictureRect.bottom - view->pictureRect.top;
  ViewRange x{}, y{};
  // A pixel covers a small box of the world, hence a range for each variable instead of one value.
  ViewPixelToWorldBox(&view->geometry, w, h, pixel.h, pixel.v, &x, &y);
  if (view->geometry.kind == ViewKindPolar) {
    ViewRange r{}, theta{};
    RectPolarRanges(x, y, ViewRange{view->geometry.axis1Low, view->geometry.axis1High},
                    ViewRange{view->geometry.axis2Low, view->geometry.axis2High}, &r, &theta);
    // Written as a negated comparison so that NaN bounds are refused too; out is then left
    // untouched.
    if (!(r.high > r.low) || !(theta.high > theta.low)) return false;
    x = r;
    y = theta;
  }
  out[0] = x.low;
  out[1] = x.high;
  out[2] = y.low;
  out[3] = y.high;
  return true;
}

OnePointPanelData* OnePointPanelDataOf(ViewWindow* view) { return Data(view); }

void OnePointPanel(ViewWindow* view) {
  auto* d = static_cast<OnePointPanelData*>(MemAlloc(sizeof(OnePointPanelData)));
  *d = OnePointPanelData{};
  view->panelData = d;
  view->panelClose = Close;
  // A position outside the picture stands in until the first move arrives.
  d->pointer = Point16{-1, -1};
  StackBoxSetAlign(view->panelContainer, StackAlignCentre);
  int16_t hv = 0, vv = 0;
  // Polar views label the two axis variables directly, matching the r and theta order that
  // OnePointPixelRanges returns.
  if (view->geometry.kind == ViewKindPolar) {
    hv = view->geometry.axis1Var;
    vv = view->geometry.axis2Var;
  } else {
    ViewPictureVariables(&view->geometry, &hv, &vv);
  }
  d->labels = CtlAddRangeLabels(view->panelContainer, static_cast<char>(hv), static_cast<char>(vv));
  ControlShow(d->labels);
  // The class pointer is null until this has run, so it must come before the lens is created.
  MagnifierLensInitClass();
  d->lens = ControlCreateIn(MagnifierLens, view->panelContainer);
  ControlResize(d->lens, kLensSide, kLensSide);
  MagnifierLensSetMagnification(d->lens, kMagnificationCodes[kStartItem]);
  ControlShow(d->lens);
  d->magnification = CtlAddLabelledPopup(view->panelContainer, StringListGet(kMagnificationText), 6,
                                         StringListArray(6, kMagnificationTexts), kStartItem, MagnificationChosen,
                                         view);
  ControlShow(d->magnification);
  ViewPanelFit(view->panelContainer);
  // Taken after the fit, as the starting width below which ReadoutFired does not let the pair
  // shrink.
  d->labelsWidth = d->labels->width;
  // Installed last, because the callbacks use the labels and the lens created above.
  PicturePaneSetTool(view->pane, OnEnterLeave, OnButton, OnMove, ViewSharedKeyTool);
}
