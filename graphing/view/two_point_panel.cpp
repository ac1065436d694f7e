/*
 * Lets two points be dragged or keyed over a view's picture, and shows the coordinate ranges under
 * each with a readout of the vector between them. The tool callbacks pass new positions to
 * TwoPointSetPoints, which stores them in the view and arms a timer; when that fires, Readout
 * turns the pixels into ranges and refills the labels. The points stay in the view, while the
 * controls, pointer, drag state and timer belong to a record that Close frees. The overlay draws
 * straight from the view, so markers move before the numbers catch up.
 */
#include "graphing/view/two_point_panel.h"

#include <cstdlib>

#include "controls/axes_diagram.h"
#include "controls/control.h"
#include "controls/stack_box.h"
#include "controls/ctl_add_basic.h"
#include "controls/kit_services.h"
#include "platform/fonts/text_measure.h"
#include "controls/popup_menu.h"
#include "controls/range_label.h"
#include "graphing/two_point_readout.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/view_panel_keys.h"
#include "graphing/view/view_panel_state.h"
#include "graphing/view/view_window.h"
#include "platform/events/cursor_state.h"
#include "platform/events/key_events.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/handles.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"

namespace {

constexpr uint16_t kNameA = 199, kNameB = 200;
constexpr int16_t kKindTexts[] = {194, 195, 196, 197, 198};  // Trig .. Radians
constexpr uint16_t kRadSuffix = 193;
constexpr int16_t kNameGap = 4;
constexpr int16_t kHoverReach = 2;
constexpr Color16 kBlack{0, 0, 0};

int16_t S(int32_t v) { return static_cast<int16_t>(v); }

// The untyped panelData belongs to whichever panel is shown, so the kind is checked before the
// cast. Callers must expect null, since points and readout kind can also be set without this
// panel.
TwoPointPanelData* Data(ViewWindow* view) {
  return view->panelKind == ViewPanelTwoPoint ? static_cast<TwoPointPanelData*>(view->panelData) : nullptr;
}


void PictureSize(const ViewWindow* view, int32_t* w, int32_t* h) {
  *w = view->pictureRect.right - view->pictureRect.left;
  *h = view->pictureRect.bottom - view->pictureRect.top;
}

// A pixel covers a small rectangle of the plane, hence ranges and not single numbers. They depend
// on the current picture size, so the same point can read differently after a resize.
void PixelBox(const ViewWindow* view, Point16 p, ViewRange* x, ViewRange* y) {
  int32_t w = 0, h = 0;
  PictureSize(view, &w, &h);
  ViewPixelToWorldBox(&view->geometry, w, h, p.h, p.v, x, y);
}

// --- The readout ---

void DiagramTexts(const ViewWindow* view, int16_t kind, const char* out[3], char storage[2][8]) {
  // The names built here live in the caller's storage and out only points at them, so storage must
  // last as long as out is used.
  int16_t hv = 0, vv = 0;
  ViewPictureVariables(&view->geometry, &hv, &vv);
  storage[0][0] = static_cast<char>(0xC4);
  storage[0][1] = static_cast<char>(hv);
  storage[0][2] = 0;
  storage[1][0] = static_cast<char>(0xC4);
  storage[1][1] = static_cast<char>(vv);
  storage[1][2] = 0;
  static const char kAngle[] = {static_cast<char>(0xE1), 0};
  switch (kind) {
    case TwoPointTrig: out[0] = "1.0"; out[1] = storage[0]; out[2] = storage[1]; break;
    case TwoPointSlope: out[0] = "h"; out[1] = "1.0"; out[2] = "m"; break;
    case TwoPointDistance: out[0] = "d"; out[1] = storage[0]; out[2] = storage[1]; break;
    // The angle kinds have a single value; the null entries make Readout hide the other two
    // labels.
    default: out[0] = kAngle; out[1] = nullptr; out[2] = nullptr; break;
  }
}

void BuildDiagram(ViewWindow* view, TwoPointPanelData* d) {
  const bool polar = view->twoPoint.readout >= TwoPointDegrees;
  // The diagramRow test is needed on a new record: polarDiagram starts at 0, which already matches
  // an axes kind, so without it the first axes diagram would not be built.
  if (d->diagramRow && polar == (d->polarDiagram != 0)) return;
  if (d->diagramRow) ControlDispose(d->diagramRow);
  d->polarDiagram = polar ? 1 : 0;
  d->diagramRow = CtlAddColumn(view->panelContainer, StackAlignCentre);
  d->diagram = polar ? CtlAddPolarDiagram(d->diagramRow) : CtlAddAxesDiagram(d->diagramRow);
  for (ControlRecord*& v : d->values) {
    v = CtlAddRangeLabel(d->diagramRow);
    ControlShow(v);
  }
  ControlShow(d->diagram);
  ControlShow(d->diagramRow);
}

void Readout(ViewWindow* view) {
  TwoPointPanelData* d = Data(view);
  if (!d) return;
  ++d->readouts;
  ViewRange ax, ay, bx, by;
  PixelBox(view, view->twoPoint.a, &ax, &ay);
  PixelBox(view, view->twoPoint.b, &bx, &by);
  if (d->labelsA) RangeLabelsSet(d->labelsA, ax.low, ax.high, ay.low, ay.high);
  if (d->labelsB) RangeLabelsSet(d->labelsB, bx.low, bx.high, by.low, by.high);
  // This must come before the labels are touched, because a change between axes and polar replaces
  // the diagram and all three value labels.
  BuildDiagram(view, d);
  const int16_t kind = view->twoPoint.readout;
  const char* texts[3];
  char storage[2][8];
  DiagramTexts(view, kind, texts, storage);
  AxesDiagramSetLabels(d->diagram, texts);
  TwoPointReadout readout{};
  TwoPointReadoutCompute(kind, ax, ay, bx, by, &readout);
  for (int i = 0; i < 3; ++i) {
    ControlRecord* label = d->values[i];
    // A slot is hidden if the kind has no name for it or the computation marks it as not shown.
    // The labels are reused, so the ControlShow below brings back one hidden by an earlier pass.
    if (!texts[i] || !readout.shown[i]) {
      ControlHide(label);
      continue;
    }
    RangeLabelSetName(label, texts[i]);
    RangeLabelSetSuffix(label, kind == TwoPointRadians ? StringListGet(kRadSuffix)
                               : kind == TwoPointDegrees ? "\xA7" : nullptr);
    RangeLabelSetRange(label, readout.value[i].low, readout.value[i].high);
    ControlShow(label);
  }
  ViewPanelFit(view->panelContainer);
  ViewRelayout(view);
}

// The handle is cleared first because its entry has fired; otherwise ArmRedraw or Close would
// later cancel a spent timer.
void RedrawFired(void* data) {
  auto* view = static_cast<ViewWindow*>(data);
  if (TwoPointPanelData* d = Data(view)) d->redraw = nullptr;
  Readout(view);
}

// Each call restarts the wait, so moves at 0, 100 and 200 ms give one readout at about 450 ms, and
// a steady drag puts it off until the pointer rests.
void ArmRedraw(ViewWindow* view) {
  TwoPointPanelData* d = Data(view);
  if (!d) return;
  d->redraw = TimerCancelIfSet(d->redraw);
  d->redraw = TimerSchedule(RedrawFired, view, TwoPointRedrawMs);
}

// --- Markers (overlay level 112) ---

void DrawName(const char* name, Point16 at, AlignFlags align) {
  const KitServices& kit = Kit();
  if (!kit.mathTextDraw || !kit.mathTextMeasure) return;
  if (kit.mathTextSetSize) kit.mathTextSetSize(AppLabelSize(), kBlack);
  TextExtent e{};
  kit.mathTextMeasure(name, &e);
  Point16 anchor{};
  AlignOffsetAnchor(at, align, kNameGap, kNameGap, &anchor);
  Point16 box{};
  AlignBoxAtPoint(anchor, align, S(e.right - e.left), S(e.ascent + e.descent), &box);
  // The box gives the top left corner, while drawing starts from the text origin on the baseline.
  // With box (50, 30), left 2 and ascent 9, the text is drawn at (48, 39).
  kit.mathTextDraw(name, S(box.h - e.left), S(box.v + e.ascent));
}

void DrawMarkers(ViewWindow* view, OverlayDrawRecord* record) {
  if (record->before) return;
  const TwoPointState& s = view->twoPoint;
  // Points are stored relative to the picture, so its corner is added: a point at (30, 40) in a
  // picture at (100, 20) is drawn at (130, 60).
  const int16_t ox = record->record.picture.left, oy = record->record.picture.top;
  SavedClip* clip = PortClipIntersect(record->record.update);
  PortSetForeColor(kBlack);
  const Point16 a{S(s.a.h + ox), S(s.a.v + oy)}, b{S(s.b.h + ox), S(s.b.v + oy)};
  DrawLineXY(a.h, a.v, b.h, b.v);
  DrawDot(a.h, a.v);
  DrawDot(b.h, b.v);
  DrawName(s.nameA, a, s.alignA);
  DrawName(s.nameB, b, s.alignB);
  PortClipRestore(clip);
}

void InvalidateMarkers(ViewWindow* view) {
  if (view->panelKind == ViewPanelTwoPoint) ViewInvalidatePicture(view);
}

// --- Tool ---

void Hover(ViewWindow* view, TwoPointPanelData* d) {
  // The hover value is also the drag target: OnButton starts a drag only when it is not 0.
  d->hover = TwoPointHoverTarget(&view->twoPoint, d->pointer);
  CursorSetKind(d->hover ? CursorCross : CursorArrow);
}

void OnButton(ControlRecord* pane, bool down) {
  TwoPointPanelData* d = Data(ViewOfPane(pane));
  if (!d) return;
  d->dragging = down && d->hover != 0 ? 1 : 0;
}

void OnMove(ControlRecord* pane, int16_t x, int16_t y) {
  ViewWindow* view = ViewOfPane(pane);
  TwoPointPanelData* d = Data(view);
  // Repeated positions are dropped, so a pointer held still during a drag does not keep restarting
  // the readout timer.
  if (!d || (x == d->pointer.h && y == d->pointer.v)) return;
  d->pointer = Point16{x, y};
  // Hover is not recomputed during a drag, so the grabbed point stays the target even when it
  // crosses the other one.
  if (!d->dragging) {
    Hover(view, d);
    return;
  }
  Point16 a = view->twoPoint.a, b = view->twoPoint.b;
  (d->hover == 1 ? a : b) = d->pointer;
  TwoPointSetPoints(view, a, b);
}

void OnKey(ControlRecord* pane, KeyRecord* key) {
  ViewWindow* view = ViewOfPane(pane);
  TwoPointPanelData* d = Data(view);
  if (!d) return;
  TwoPointState& s = view->twoPoint;
  switch (key->ch) {
    case ' ': {
      // The points trade places and the names go with the places.
      const Point16 a = s.a;
      TwoPointSetPoints(view, s.b, a);
      break;
    }
    case 'A': case 'a': TwoPointSetPoints(view, d->pointer, s.b); break;
    case 'B': case 'b': TwoPointSetPoints(view, s.a, d->pointer); break;
    default: ViewSharedKey(view, key); return;
  }
  // The pointer has not moved, but a point may have arrived under it or left it, so the target and
  // cursor are worked out again.
  if ((d = Data(view))) Hover(view, d);
}

void ReadoutChosen(ControlRecord* popup, int16_t index) {
  TwoPointSetReadout(static_cast<ViewWindow*>(popup->userData), index);
}

// The tool is detached and the overlay removed before the record is freed, so no callback is left
// to use it. The pending timer must go too, as it holds a pointer to the view.
void Close(ViewWindow* view) {
  auto* d = static_cast<TwoPointPanelData*>(view->panelData);
  PicturePaneSetTool(view->pane, nullptr, nullptr, nullptr, nullptr);
  CursorSetKind(CursorArrow);
  ViewRemoveOverlay(view, ViewOverlayTwoPoint, nullptr);
  ViewInvalidatePicture(view);
  if (d) {
    TimerCancelIfSet(d->redraw);
    MemFree(d);
  }
  view->panelData = nullptr;
}

void AddPointRow(ViewWindow* view, const char* name, ControlRecord** labels) {
  ControlRecord* row = CtlAddRow(view->panelContainer, StackAlignCentre);
  ControlShow(CtlAddLabel(row, name));
  int16_t hv = 0, vv = 0;
  ViewPictureVariables(&view->geometry, &hv, &vv);
  *labels = CtlAddRangeLabels(row, static_cast<char>(hv), static_cast<char>(vv));
  ControlShow(*labels);
  ControlShow(row);
}

}  // namespace

// The reach is a square: with A at (10, 10), a pointer at (12, 12) hits and (13, 10) misses. A is
// tested first, so it wins when both are in reach.
int16_t TwoPointHoverTarget(const TwoPointState* state, Point16 pointer) {
  auto near = [&](Point16 p) {
    return std::abs(p.h - pointer.h) <= kHoverReach && std::abs(p.v - pointer.v) <= kHoverReach;
  };
  if (near(state->a)) return 1;
  if (near(state->b)) return 2;
  return 0;
}

// The two directions are opposite: for A (10, 20) and B (50, 20), A gets (-40, 0) and B gets (40,
// 0).
void TwoPointAlignments(Point16 a, Point16 b, AlignFlags* alignA, AlignFlags* alignB) {
  *alignA = AnchorFromDirection(Point16{S(a.h - b.h), S(a.v - b.v)});
  *alignB = AnchorFromDirection(Point16{S(b.h - a.h), S(b.v - a.v)});
}

// Also works with the panel closed: the points are stored, while the redraw and timer steps do
// nothing.
void TwoPointSetPoints(ViewWindow* view, Point16 a, Point16 b) {
  TwoPointState& s = view->twoPoint;
  InvalidateMarkers(view);
  s.a = a;
  s.b = b;
  // Names are filled in only when missing, so later moves keep them.
  if (!s.nameA) s.nameA = StringListGet(kNameA);
  if (!s.nameB) s.nameB = StringListGet(kNameB);
  TwoPointAlignments(a, b, &s.alignA, &s.alignB);
  InvalidateMarkers(view);
  ArmRedraw(view);
}

void TwoPointSetReadout(ViewWindow* view, int16_t kind) {
  // Stored before the panel check, so the choice is kept for when the panel next opens.
  view->twoPoint.readout = TwoPointReadoutKindChecked(kind);
  TwoPointPanelData* d = Data(view);
  if (!d) return;
  if (d->readoutPopup && PopupMenuCurrent(d->readoutPopup) != view->twoPoint.readout)
    PopupMenuSetCurrent(d->readoutPopup, view->twoPoint.readout);
  Readout(view);
}

TwoPointPanelData* TwoPointPanelDataOf(ViewWindow* view) { return Data(view); }

void TwoPointPanel(ViewWindow* view) {
  auto* d = static_cast<TwoPointPanelData*>(MemAlloc(sizeof(TwoPointPanelData)));
  *d = TwoPointPanelData{};
  view->panelData = d;
  view->panelClose = Close;
  // Lies outside the picture, so a first move to (0, 0) is not taken for a repeat.
  d->pointer = Point16{-1, -1};
  StackBoxSetAlign(view->panelContainer, StackAlignCentre);
  AddPointRow(view, view->twoPoint.nameA, &d->labelsA);
  AddPointRow(view, view->twoPoint.nameB, &d->labelsB);
  d->readoutPopup = CtlAddPopupMenu(view->panelContainer, 5, StringListArray(5, kKindTexts), view->twoPoint.readout,
                                    ReadoutChosen, view);
  ControlShow(d->readoutPopup);
  PicturePaneSetTool(view->pane, nullptr, OnButton, OnMove, OnKey);
  ViewAddOverlay(view, DrawMarkers, nullptr, ViewOverlayTwoPoint, nullptr);
  ViewInvalidatePicture(view);
  // Called directly, so the panel opens with its values filled in and not after the timer's delay.
  Readout(view);
}
