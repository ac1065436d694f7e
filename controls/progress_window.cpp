/*
 * Tracks nested long operations as a linked stack of records, where the top one receives every
 * step and the end call. Steps, and the end of an operation whose window is up, go through
 * Advance, which creates the window when it is due, adds the units, tells the observer and then
 * updates the bar and the time texts. Begin and end calls must pair up, since ProgressEnd pops
 * whatever record is on top. The graphics port state is saved and restored around window work, so
 * the running operation finds its port as it left it.
 */
#include "controls/progress_window.h"

#include <algorithm>
#include <cmath>

#include "controls/busy_cursor.h"
#include "controls/control.h"
#include "controls/ctl_add_basic.h"
#include "controls/item_label.h"
#include "controls/progress_bar.h"
#include "controls/stack_box.h"
#include "controls/window_helpers.h"
#include "platform/events/clock_time.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/main_port.h"
#include "platform/memory/memory.h"
#include "platform/text/size_text.h"
#include "platform/text/str.h"
#include "platform/windows/window_create.h"
#include "platform/windows/window_paint.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_show.h"

namespace {

constexpr uint32_t kProgressFlags = WindowFlagModal | WindowFlagPopup | WindowFlagEraseWhite;

ProgressWindow* gTop = nullptr;
const ProgressObserver* gObserver = nullptr;

int16_t S(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

void SetTexts(ProgressWindow* p, uint32_t elapsed) {
  char buffer[32];
  ItemLabelSetTextFit(p->elapsedLabel, FmtDurationClock(elapsed, buffer, sizeof buffer));
  uint32_t remaining = 0;
  if (ProgressRemainingMs(elapsed, p->totalReal, p->done, &remaining))
    ItemLabelSetTextFit(p->remainingLabel, FmtDurationClock(remaining, buffer, sizeof buffer));
  else
    ItemLabelSetTextFit(p->remainingLabel, "-");
  // The new texts can differ in width, so the row holding both labels is laid out again.
  if (ControlRecord* times = p->elapsedLabel->parent) StackBoxLayout(times);
}

ProgressWindow* OuterShown(const ProgressWindow* p) {
  // Outer operations that have shown no window yet are skipped; null means there is none to sit
  // beside.
  for (ProgressWindow* q = p->previous; q; q = q->previous)
    if (q->window) return q;
  return nullptr;
}

void Show(ProgressWindow* p) {
  WindowRecord* w = WindowCreate(nullptr, "", kProgressFlags);
  p->window = w;
  ControlRecord* box = ControlCreate(StackBox, w, 5, 5);
  StackBoxSetFramed(box, false);
  StackBoxSetLayout(box, false, StackAlignCentre);
  CtlAddHeadingLabel(box, p->title);
  ControlRecord* column = CtlAddColumn(box, StackAlignCentre);
  p->bar = ControlCreateIn(ProgressBar, column);
  // The maximum goes in before the value, which is capped by it: with the bar's initial 100, a
  // done count of 300 out of 500 would be cut to 100.
  ProgressBarSetMax(p->bar, p->total);
  ProgressBarSetValue(p->bar, p->done);
  ControlShow(p->bar);
  ControlRecord* times = CtlAddRow(column, StackAlignCentre);
  StackBoxSetSpacing(times, 0);
  StackBoxSetSpaceAround(times, false);
  p->elapsedLabel = CtlAddLabel(times, "-");
  p->remainingLabel = CtlAddLabel(times, "-");
  ControlSizeToFit(times);
  ControlSizeToFit(column);
  ControlSizeToFit(box);

  const WinGeometry& main = MainPortGet()->geometry;
  // The box gets a quarter more than its natural size, but at least about 40% of the main window's
  // width and a fifth of its height. For a content width of 1024 and a natural width of 200, w4 is
  // max(250, 408) = 408, the bar 306 and the window 418, which leaves 5 pixels on each side of the
  // box.
  const int32_t w4 = std::max<int32_t>(box->width * 5 / 4, 4 * (main.contentWidth / 10));
  const int32_t h4 = std::max<int32_t>(box->height * 5 / 4, main.contentHeight / 5);
  ControlResize(p->bar, S(w4 * 3 / 4), 10);
  ControlResize(times, S(w4 * 3 / 4), times->height);
  ControlSizeToFit(column);
  ControlResize(box, S(w4), S(h4));
  ControlShow(box);
  WindowSetSize(w, S(w4 + 10), S(h4 + 10));
  WindowPlaceAlert(w);
  if (ProgressWindow* outer = OuterShown(p))
    WindowMoveInside(w, S(outer->window->geometry.contentX + 30), S(outer->window->geometry.contentY + 30));
  WindowShow(w);
  WindowUpdateNow(w);
}

// Adds n units (capped at the total), advancing a shown bar; force: the texts now, whatever the time.
void Advance(ProgressWindow* p, uint32_t n, bool force) {
  const uint32_t now = TimeNowMillis();
  // Unsigned subtraction stays right when the tick counter wraps: a start of 4294967000 and a now
  // of 704 give 1000.
  const uint32_t elapsed = now - p->startTick;
  PortState saved;
  bool kept = false;
  if (!p->window && ProgressShouldShow(elapsed, p->done, p->total)) {
    PortSaveState(&saved);
    kept = true;
    // The window is built before the new units are counted, so the bar starts at the old done
    // value and ProgressBarAdvance below adds them exactly once.
    Show(p);
  }
  // done never passes total, so the difference cannot wrap; surplus units are dropped and the
  // observer then gets 0.
  const uint32_t added = std::min<uint32_t>(n, p->total - p->done);
  p->done += added;
  if (gObserver && gObserver->step) gObserver->step(p, added);
  if (p->window) {
    if (!kept) {
      PortSaveState(&saved);
      kept = true;
    }
    ProgressBarAdvance(p->bar, added);
    // lastUpdate equals the start time until the window exists, and the window needs at least 2000
    // ms, so the step that shows it also fills in the texts.
    if (force || now - p->lastUpdate >= 1000) {
      SetTexts(p, elapsed);
      p->lastUpdate = now;
      WindowUpdateNow(p->window);
    }
  }
  if (kept) PortRestoreState(&saved);
}

}  // namespace

bool ProgressShouldShow(uint32_t elapsed, uint32_t done, uint32_t total) {
  if (elapsed >= 3000) return true;
  // The products are 64-bit so large counts cannot overflow. At 2500 ms, 60 of 100 units show the
  // window (180 <= 200), while 70 do not (210 > 200).
  return elapsed >= 2000 && static_cast<uint64_t>(done) * 3 <= static_cast<uint64_t>(total) * 2;
}

bool ProgressRemainingMs(uint32_t elapsed, double total, uint32_t done, uint32_t* out) {
  if (done == 0) return false;
  // At 4000 ms with 50 of 200 units done, this gives 16000 - 4000 = 12000 ms.
  const double remaining = static_cast<double>(elapsed) * total / done - elapsed;
  *out = static_cast<uint32_t>(std::clamp(remaining, 0.0, 4294967295.0));
  return true;
}

void ProgressBegin(const char* title, uint32_t total) {
  auto* p = static_cast<ProgressWindow*>(MemAlloc(sizeof(ProgressWindow)));
  *p = ProgressWindow{};
  p->startTick = p->lastUpdate = TimeNowMillis();
  p->total = total;
  p->totalReal = total;
  p->title = StrDuplicate(title ? title : "");
  p->previous = gTop;
  gTop = p;
  BusyCursorBegin();
  if (gObserver && gObserver->begin) gObserver->begin(p);
}

void ProgressStep(uint32_t n) {
  if (gTop) Advance(gTop, n, false);
}

void ProgressEnd() {
  ProgressWindow* p = gTop;
  if (!p) return;
  if (p->window) {
    // Fills the bar and forces the final texts. An operation that never showed its window skips
    // this, so its observer gets no closing step.
    Advance(p, p->total - p->done, true);
    TimeDelayMs(150);
    PortState saved;
    PortSaveState(&saved);
    WindowClose(p->window);
    PortRestoreState(&saved);
  }
  // The observer runs while the record is still on top and its title is still allocated.
  if (gObserver && gObserver->end) gObserver->end(p);
  gTop = p->previous;
  StrFree(p->title);
  MemFree(p);
  BusyCursorEnd();
}

ProgressWindow* ProgressCurrent() { return gTop; }
void ProgressSetObserver(const ProgressObserver* observer) { gObserver = observer; }
