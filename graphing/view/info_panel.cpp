/*
 * Gathers figures from a view's graph status and shows them as labels, for the whole view or for
 * one relation. InfoPanel allocates the state and attaches it to the panel container, and the
 * callbacks find it again through InfoPanelStateOf, so they do nothing when it is absent.
 * InfoPanelRefresh compares new figures with the cached ones, collects the changed bits and starts
 * a timer, whose UpdateLabels rewrites the labels concerned. BuildReadouts leaves its labels
 * empty, so a refresh has to follow it. Close cancels the timer and frees the state.
 */
#include "graphing/view/info_panel.h"

#include <cctype>

#include "controls/alert.h"
#include "controls/check_box.h"
#include "controls/color_chooser.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/popup_menu.h"
#include "controls/stack_box.h"
#include "graphing/cell_mask.h"
#include "graphing/cell_queue.h"
#include "graphing/pass_kind.h"
#include "graphing/view/colour_panel.h"
#include "graphing/view/info_readouts.h"
#include "graphing/view/picture_pane.h"
#include "graphing/view/view_panel_forwarders.h"
#include "graphing/view/view_panel_keys.h"
#include "graphing/view/view_window.h"
#include "graphing/work_area.h"
#include "platform/events/key_events.h"
#include "platform/events/timer_queue.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/memory/memory.h"
#include "platform/resources/string_list.h"
#include "platform/text/size_text.h"
#include "platform/text/str.h"

namespace {

constexpr uint16_t kTotalsText = 167;    // "Totals"
constexpr uint16_t kShowWorkText = 538;  // "Show\nwork"
constexpr uint16_t kNothingScheduled = 549, kAreaScanning = 560, kOkText = 402;
// Totals and up to 16 relations. The name arrays have this size, so ItemCount must not return
// more.
constexpr uint16_t kMostItems = 17;

// The column's order of readouts.
constexpr InfoReadout kOrder[InfoReadoutCount] = {InfoRegions,     InfoMemory, InfoMethod,    InfoRate,
                                                  InfoEvaluations, InfoTime,   InfoDimensions};

InfoPanelPrefs gPrefs{{1, 1, 1, 1, 1, 1, 1, 1}, 1, 1, 1};
int32_t gRefreshMs = 500;

// Turns a one-bit readout mask into its index in labels: 0x20 is shifted five times and gives 5.
int BitIndex(uint32_t bit) {
  int i = 0;
  while (bit > 1) bit >>= 1, ++i;
  return i;
}

// Maps the preference bytes to readout bits. The two orders differ: show[4] is evaluations, bit
// 0x20, while show[5] and show[6] share the single time readout, bit 0x10, which appears if either
// is set.
uint32_t ShownReadouts() {
  const uint8_t* p = gPrefs.show;
  uint32_t shown = 0;
  if (p[0]) shown |= InfoRegions;
  if (p[1]) shown |= InfoMemory;
  if (p[2]) shown |= InfoMethod;
  if (p[3]) shown |= InfoRate;
  if (p[4]) shown |= InfoEvaluations;
  if (p[5] || p[6]) shown |= InfoTime;
  if (p[7]) shown |= InfoDimensions;
  return shown;
}

// Does nothing when called; its address serves as the property key under which the state is
// stored.
void StateKey() {}
FnPropKey Key() { return reinterpret_cast<FnPropKey>(&StateKey); }
ViewWindow* ViewOf(ControlRecord* c) { return static_cast<ViewWindow*>(c->userData); }
const ViewGraphOps* Ops() { return ViewGraphOpsGet(); }

// Null for Totals and also when the relation has no task, so callers must test the result.
GraphTask* ChosenTask(ViewWindow* view, const InfoPanelState* s) {
  return s->item < 0 ? nullptr : ViewTaskForRelationIndex(view, s->item);
}

// The figures of a status over the given tasks (all of them, or one relation's).
void StatusFigures(const GraphStatus* status, InfoFigures* f) {
  GraphStatusQueueModes(status, f->modes);
  f->rateValid = GraphStatusMeanRate(status, &f->rate) ? 1 : 0;
  f->evaluations = GraphStatusEvaluations(status);
  GraphStatusTimes(status, &f->cpuMs, &f->realMs);
  f->dimensions = GraphStatusMaxVariables(status);
}

// The view's own bitmaps, counted only under Totals because they belong to no single task.
int32_t DecorationBytes(const ViewWindow* view) {
  int32_t bytes = 0;
  if (view->decorations) bytes += view->decorations->byteSize;
  if (view->halo) bytes += view->halo->byteSize;
  return bytes;
}

// Fills f for the chosen item. False means there is no status or no task for the relation; the
// caller then keeps the figures it already has.
bool Figures(ViewWindow* view, const InfoPanelState* s, InfoFigures* f) {
  if (!view->status) return false;
  *f = InfoFigures{};
  if (s->item < 0) {
    StatusFigures(view->status, f);
    f->remaining = view->status->totalWork;
    f->bytes = GraphStatusBytes(view->status) + DecorationBytes(view);
    return true;
  }
  GraphTask* task = ChosenTask(view, s);
  if (!task) return false;
  // A shallow copy narrowed to one task lets StatusFigures serve both cases. Its task list is the
  // address of the local variable, so the copy must not outlive this call.
  GraphStatus one = *view->status;
  one.taskCount = 1;
  one.tasks = &task;
  StatusFigures(&one, f);
  f->remaining = task->remaining;
  f->bytes = GraphTaskBytes(task);
  return true;
}

// Returns the readout bits whose figures differ. One readout may depend on several figures: either
// time sets InfoTime, and a change in rate validity alone sets InfoRate.
uint32_t Differences(const InfoFigures& a, const InfoFigures& b) {
  uint32_t bits = 0;
  if (a.remaining != b.remaining) bits |= InfoRegions;
  if (a.bytes != b.bytes) bits |= InfoMemory;
  for (int k = 0; k < 4; ++k)
    if (a.modes[k] != b.modes[k]) bits |= InfoMethod;
  if (a.rateValid != b.rateValid || a.rate != b.rate) bits |= InfoRate;
  if (a.cpuMs != b.cpuMs || a.realMs != b.realMs) bits |= InfoTime;
  if (a.evaluations != b.evaluations) bits |= InfoEvaluations;
  if (a.dimensions != b.dimensions) bits |= InfoDimensions;
  return bits;
}

// Returns a new string that the caller frees. A negative byte count is shown as 0, since the cast
// to unsigned would turn it into a huge size.
char* ReadoutText(uint32_t bit, const InfoFigures& f) {
  switch (bit) {
    case InfoRegions:
      return InfoRegionsText(f.remaining);
    case InfoMemory: {
      char text[64];
      FmtByteSize(static_cast<uint32_t>(f.bytes < 0 ? 0 : f.bytes), text, sizeof text);
      return StrDuplicate(text);
    }
    case InfoMethod:
      return InfoMethodText(f.modes[0], f.modes[1], f.modes[2] > 0);
    case InfoRate:
      return InfoRateText(f.rateValid != 0, f.rate);
    case InfoTime:
      return InfoTimeText(static_cast<uint32_t>(f.cpuMs), static_cast<uint32_t>(f.realMs), gPrefs.show[5] != 0,
                          gPrefs.show[6] != 0);
    case InfoEvaluations:
      return InfoEvaluationsText(f.evaluations);
    default:
      return InfoDimensionsText(f.dimensions);
  }
}

void UpdateLabels(void* data) {
  auto* view = static_cast<ViewWindow*>(data);
  InfoPanelState* s = InfoPanelStateOf(view);
  if (!s) return;
  // The entry has fired, so it is forgotten first; while timer is set, InfoPanelRefresh schedules
  // no other.
  s->timer = nullptr;
  for (InfoReadout bit : kOrder) {
    ControlRecord* label = s->labels[BitIndex(bit)];
    if (!label || !(s->changed & bit)) continue;
    char* text = ReadoutText(bit, s->figures);
    ItemLabelSetTextFit(label, text);
    StrFree(text);
  }
  // Bits of hidden readouts are dropped here too; otherwise they would keep changed nonzero and
  // restart the timer at each refresh.
  s->changed = 0;
  if (s->column) ControlSizeToFit(s->column);
  ViewRelayout(view);
}

void Close(ViewWindow* view) {
  if (InfoPanelState* s = InfoPanelStateOf(view)) {
    // The timer must be cancelled while the state still holds its entry, and the property removed
    // before the memory is freed, so that InfoPanelStateOf cannot return a dangling pointer.
    s->timer = TimerCancelIfSet(s->timer);
    ControlRemoveProperty(view->panelContainer, Key());
    MemFree(s);
  }
  if (view->pane) PicturePaneSetTool(view->pane, nullptr, nullptr, nullptr, nullptr);
}

void Alert(uint16_t text) {
  AlertShow(nullptr, AlertStop, StringListGet(text), StringListGet(kOkText), nullptr, nullptr, nullptr);
}

// Area scanning walks the layer's own bitmap: no cell mask of its own records the pending areas.
bool ScansAreas(const GraphTask* task) {
  const CellQueue* queue = task->cellQueue;
  if (!queue || !queue->maskMode) return false;
  const CellMask* mask = queue->walk.mask;
  return !mask || !mask->bits;
}

// Ticking the box succeeds only if the task still has work, is above the aborted level and does
// not scan areas. Unticking hides the work area without these tests.
void ShowWorkChanged(ControlRecord* box, uint8_t value) {
  ViewWindow* view = ViewOf(box);
  InfoPanelState* s = InfoPanelStateOf(view);
  GraphTask* task = s ? ChosenTask(view, s) : nullptr;
  if (!task) return;
  if (!value) {
    WorkAreaHide(task);
    return;
  }
  if (task->level <= PassLevelAborted || task->remaining <= 0) {
    Alert(kNothingScheduled);
  } else if (ScansAreas(task)) {
    Alert(kAreaScanning);
  } else if (WorkAreaShow(task)) {
    return;
  }
  // Reached after either alert or when WorkAreaShow fails: the tick is taken back so that the box
  // matches what is displayed.
  CheckBoxSetValue(box, 0, false);
}

// Only the colour of the style is used; the index is 0 for the first of the pair and 1 for the
// second.
void WorkColourChanged(void* data, bool isSecond, ColorStyle style) {
  auto* view = static_cast<ViewWindow*>(data);
  InfoPanelState* s = InfoPanelStateOf(view);
  if (GraphTask* task = s ? ChosenTask(view, s) : nullptr) WorkAreaSetColor(task, isSecond ? 1 : 0, style.color);
}

// Copies the task's colours and work-area state into the row's controls. Without a task or a row,
// as under Totals, there is nothing to follow.
void FollowWorkColours(ViewWindow* view, InfoPanelState* s) {
  GraphTask* task = ChosenTask(view, s);
  if (!task || !s->workPair) return;
  ColorPairSetColors(s->workPair, task->workColors[0], task->workColors[1]);
  if (s->showWork) {
    CheckBoxSetValue(s->showWork, WorkAreaShown(task) ? 1 : 0, false);
    ControlSetEnabled(s->showWork, task->active != 0);
  }
}

// Replaces the whole column for the current item and preferences.
void BuildReadouts(ViewWindow* view, InfoPanelState* s) {
  if (s->column) ControlDispose(s->column);
  s->column = CtlAddColumn(view->panelContainer, StackAlignCentre);
  // These pointers referred to controls of the old column, so they are cleared before anything can
  // reach them. Those not created again below stay null, which other methods read as hidden.
  for (ControlRecord*& label : s->labels) label = nullptr;
  s->workRow = s->workPair = s->showWork = s->background = s->sizeLabel = nullptr;
  s->shown = ShownReadouts();
  for (InfoReadout bit : kOrder)
    if (s->shown & bit) s->labels[BitIndex(bit)] = CtlAddLabel(s->column, "");
  // Forgetting the figures makes the next refresh mark all readouts, which fills the new empty
  // labels. A timer left from the old column is cancelled so that the full delay starts again.
  s->hasFigures = 0;
  s->changed = 0;
  s->timer = TimerCancelIfSet(s->timer);
  GraphTask* task = ChosenTask(view, s);
  if (gPrefs.workAreas && task) {
    s->workRow = CtlAddRow(s->column, StackAlignCentre);
    s->workPair = CtlAddColorPair(s->workRow, nullptr, WorkColourChanged, view);
    s->showWork = CtlAddCheckBox(s->workRow, StringListGet(kShowWorkText), false, ShowWorkChanged, view);
    ControlSizeToFit(s->workRow);
    FollowWorkColours(view, s);
    s->background = ViewAddBackgroundChooser(view, s->column);
  }
  // The pixel size describes the whole layer, so it appears only under Totals.
  if (s->item < 0 && gPrefs.layerPixelSize && view->canvas) {
    char* text = InfoPixelsText(view->canvas->width, view->canvas->height);
    s->sizeLabel = CtlAddLabel(s->column, text);
    StrFree(text);
  }
  ControlSizeToFit(s->column);
}

// Totals always counts as one item, so the result is at least 1, even without the relation
// operations. With 3 relations it is 4; with 20 it is limited to 17.
int16_t ItemCount(ViewWindow* view) {
  const uint16_t n = Ops()->relationCount && Ops()->relationAt ? Ops()->relationCount(view->graph) : 0;
  return static_cast<int16_t>(n + 1 < kMostItems ? n + 1 : kMostItems);
}

// "Totals" and the relation names.
void ItemNames(ViewWindow* view, const char* names[kMostItems], int16_t count) {
  names[0] = StringListGet(kTotalsText);
  for (int16_t i = 1; i < count; ++i) {
    // Item 0 is Totals, so item i names relation i - 1. A missing relation or name becomes an
    // empty string, keeping null out of the list.
    Relation* r = Ops()->relationAt(view->graph, static_cast<uint16_t>(i - 1));
    const char* name = r && Ops()->relationName ? Ops()->relationName(view->graph, r) : nullptr;
    names[i] = name ? name : "";
  }
}

// Keeps the selected position where it still exists and fits the pop-up to its new names. A
// picture view has no pop-up and returns at once.
void RebuildPopup(ViewWindow* view, InfoPanelState* s) {
  if (!s->popup) return;
  const char* names[kMostItems];
  const int16_t count = ItemCount(view);
  ItemNames(view, names, count);
  const int16_t current = PopupMenuCurrent(s->popup);
  PopupMenuSetItems(s->popup, count, ItemTexts(count, names));
  PopupMenuSetCurrent(s->popup, current < count ? current : 0);
  ControlSizeToFit(s->popup);
  ViewRelayout(view);
}

void PopupChanged(ControlRecord* popup, int16_t index) { InfoPanelSelect(ViewOf(popup), index); }

// Toggles the box as a click would. A null box, when there is no work row, or a disabled one is
// ignored.
void Click(ControlRecord* box) {
  if (box && (box->flags & ControlEnabled)) CheckBoxSetValue(box, CheckBoxValue(box) ? 0 : 1, true);
}

// Ctrl + digit d: pop-up item d (0 Totals) when there are that many relations; Ctrl + S: Show work.
void KeyTool(ControlRecord* pane, KeyRecord* key) {
  ViewWindow* view = ViewOfPane(pane);
  if (!(key->modifiers & KeyModCtrl)) {
    ViewSharedKey(view, key);
    return;
  }
  InfoPanelState* s = InfoPanelStateOf(view);
  if (!s || s->kind != 1) return;
  // The base character is preferred, as Ctrl may change the one delivered; upper-casing lets s and
  // S act alike.
  const uint8_t c = static_cast<uint8_t>(std::toupper(key->baseChar ? key->baseChar : key->ch));
  if (c >= '0' && c <= '9') {
    // With 2 relations there are 3 items, so Ctrl + 2 selects the second relation and Ctrl + 3
    // does nothing.
    if (c - '0' < ItemCount(view)) InfoPanelSelect(view, static_cast<int16_t>(c - '0'));
  } else if (c == 'S') {
    Click(s->showWork);
  }
}

}  // namespace

// Copies the preferences for all views. A panel already shown keeps its set of labels until
// BuildReadouts runs again, but its time text reads show[5] and show[6] at each update.
void InfoPanelSetPreferences(const InfoPanelPrefs* prefs) { gPrefs = *prefs; }
// A negative delay becomes 0. The value is read when a timer is next scheduled.
void InfoPanelSetRefresh(int32_t ms) { gRefreshMs = ms < 0 ? 0 : ms; }

// The panel kind is tested first because the container may belong to another kind of panel.
InfoPanelState* InfoPanelStateOf(ViewWindow* view) {
  if (view->panelKind != ViewPanelInformation || !view->panelContainer) return nullptr;
  return reinterpret_cast<InfoPanelState*>(ControlGetProperty(view->panelContainer, Key()));
}

void InfoPanel(ViewWindow* view) {
  auto* s = static_cast<InfoPanelState*>(MemAlloc(sizeof(InfoPanelState)));
  *s = InfoPanelState{};
  // Zero would mean the first relation, so Totals has to be set explicitly after clearing.
  s->item = -1;
  ControlRecord* panel = view->panelContainer;
  // Must precede the builders below: InfoPanelAddPictureReadouts and InfoPanelRefresh look the
  // state up through this property.
  ControlSetProperty(panel, Key(), reinterpret_cast<intptr_t>(s));
  view->panelClose = Close;
  StackBoxSetAlign(panel, StackAlignCentre);
  if (view->pane) PicturePaneSetTool(view->pane, nullptr, nullptr, nullptr, KeyTool);
  if (!view->graphsRelations) {  // a picture view: its picture's bytes and colours
    if (view->pictureBitmap) InfoPanelAddPictureReadouts(view, view->pictureBitmap);
    return;
  }
  s->kind = 1;
  const char* names[kMostItems];
  const int16_t count = ItemCount(view);
  ItemNames(view, names, count);
  s->popup = CtlAddPopupMenu(panel, count, names, 0, PopupChanged, view);
  BuildReadouts(view, s);
  InfoPanelRefresh(view);
}

void InfoPanelSelect(ViewWindow* view, int16_t index) {
  InfoPanelState* s = InfoPanelStateOf(view);
  if (!s || s->kind != 1 || index < 0 || index >= ItemCount(view)) return;
  if (s->popup && PopupMenuCurrent(s->popup) != index) PopupMenuSetCurrent(s->popup, index);
  s->item = -1;
  if (index > 0) {
    Relation* r = Ops()->relationAt(view->graph, static_cast<uint16_t>(index - 1));
    // A position in the pop-up need not equal the relation's index, so the graph is asked for it;
    // index - 1 serves only when it cannot be.
    s->item = r && Ops()->relationIndex ? Ops()->relationIndex(view->graph, r) : index - 1;
  }
  BuildReadouts(view, s);
  ViewRelayout(view);
  InfoPanelRefresh(view);
}

void InfoPanelRefresh(ViewWindow* view) {
  InfoPanelState* s = InfoPanelStateOf(view);
  if (!s || s->kind != 1) return;
  InfoFigures f;
  if (!Figures(view, s, &f)) return;
  // 0x7F is all seven readout bits, used when no figures are cached.
  const uint32_t bits = s->hasFigures ? Differences(s->figures, f) : 0x7F;
  s->figures = f;
  s->hasFigures = 1;
  s->changed |= bits;
  // A pending timer is left alone, so steady changes cannot postpone the display. With a delay of
  // 500, changes at 0 and 200 ms appear together at about 500, using the latest figures.
  if (s->changed && !s->timer) s->timer = TimerSchedule(UpdateLabels, view, gRefreshMs);
}

void InfoPanelAddPictureReadouts(ViewWindow* view, const BitmapPort* bitmap) {
  InfoPanelState* s = InfoPanelStateOf(view);
  if (!s || !bitmap) return;
  // Kind 2 makes refreshing, selecting and the Ctrl keys return early, so these labels keep the
  // text given here.
  s->kind = 2;
  ControlRecord* panel = view->panelContainer;
  char bytes[64];
  FmtByteSize(static_cast<uint32_t>(bitmap->byteSize), bytes, sizeof bytes);
  CtlAddLabel(panel, bytes);
  char* colours = InfoColoursText(bitmap->depth, bitmap->colorsUsed);
  CtlAddLabel(panel, colours);
  StrFree(colours);
  if (gPrefs.picturePixelSize) {
    char* pixels = InfoPixelsText(bitmap->width, bitmap->height);
    CtlAddLabel(panel, pixels);
    StrFree(pixels);
  }
  ViewRelayout(view);
}

namespace {

void RelationAdded(ViewWindow* view, Relation*) {
  if (InfoPanelState* s = InfoPanelStateOf(view)) RebuildPopup(view, s);
}

void RelationRenamed(ViewWindow* view, Relation*, const char*) {
  if (InfoPanelState* s = InfoPanelStateOf(view)) RebuildPopup(view, s);
}

// The check box is enabled only for an active task, so the row is updated along with the figures.
void RelationOnOff(ViewWindow* view, Relation*, bool) {
  if (InfoPanelState* s = InfoPanelStateOf(view)) {
    FollowWorkColours(view, s);
    InfoPanelRefresh(view);
  }
}

void ColourMode(ViewWindow* view, uint8_t) {
  InfoPanelState* s = InfoPanelStateOf(view);
  if (!s) return;
  FollowWorkColours(view, s);
  if (s->background) ViewBackgroundChooserFollow(view, s->background);
}

}  // namespace

// The entries are matched by position, so their order must follow the members of
// ViewPanelForwarders. Null marks an event this panel does not handle.
const ViewPanelForwarders InfoPanelForwarders{nullptr, RelationAdded, RelationRenamed, nullptr,
                                              RelationOnOff, nullptr, ColourMode, nullptr, nullptr, nullptr,
                                              nullptr,       nullptr};
