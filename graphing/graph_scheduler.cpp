/*
 * Serves the registered views in turn from a single timer that arms itself again on each tick. A
 * tick picks the next view, works out its slice from the user's idle time, arms the following tick
 * and then runs the view's step. The first view added starts the timer and removing the last one
 * cancels it. The state is global and has no locking, so calls are expected on the thread that
 * runs the timers.
 */
#include "graphing/graph_scheduler.h"

#include "platform/events/activation.h"
#include "platform/memory/memory.h"
#include "platform/events/timer_queue.h"

namespace {

constexpr int32_t kFirstTickMs = 100;
constexpr int32_t kPausedTickMs = 500;

GraphScheduler gScheduler;
GraphSchedulerViewOps gViewOps;
InputIdleFn gIdleSource;

GraphStatus* ViewStatus(ViewWindow* view) { return gViewOps.status ? gViewOps.status(view) : nullptr; }

void GraphSchedulerTick(void*);

void Arm(int32_t delayMs) { gScheduler.timer = TimerSchedule(GraphSchedulerTick, nullptr, delayMs); }

bool AnyViewHasWork() {
  // Without a hasWork operation, work is assumed and ticks follow each other without delay.
  if (!gViewOps.hasWork) return true;
  for (uint16_t i = 0; i < gScheduler.viewCount; ++i)
    if (gViewOps.hasWork(gScheduler.views[i])) return true;
  return false;
}

void GraphSchedulerTick(void*) {
  gScheduler.timer = nullptr;  // the entry that called us is gone
  // A paused tick serves no view but keeps the timer going, so GraphSchedulerResume need not arm
  // anything; work restarts up to 500 ms after it.
  if (gScheduler.pauseCount > 0) {
    Arm(kPausedTickMs);
    return;
  }
  if (gScheduler.viewCount == 0) return;
  uint32_t idle = (AppIsActive() && gIdleSource) ? gIdleSource() : 0;
  // The modulo also brings the index back in range after removals: with current at 3 and two views
  // left, (3 + 1) % 2 gives 0.
  gScheduler.current = static_cast<uint16_t>((gScheduler.current + 1) % gScheduler.viewCount);
  ViewWindow* view = gScheduler.views[gScheduler.current];
  SliceParams params = GraphSliceParamsForIdle(idle);
  // The successor is armed first, so a nested loop inside the view's step does not lose the scheduler.
  Arm(AnyViewHasWork() ? 0 : GraphSchedulerIdleTickMs);
  if (gViewOps.sliceTick) gViewOps.sliceTick(view, &params);
}

}  // namespace

void GraphSchedulerSetViewOps(const GraphSchedulerViewOps* ops) { gViewOps = ops ? *ops : GraphSchedulerViewOps{}; }

void GraphSchedulerSetIdleSource(InputIdleFn fn) { gIdleSource = fn; }

void GraphSchedulerAddView(ViewWindow* view) {
  // Only the first view arms the timer; a second call would start another chain of ticks beside
  // it.
  if (gScheduler.viewCount == 0) Arm(kFirstTickMs);
  if (GraphStatus* status = ViewStatus(view)) GraphStatusStart(status);
  auto bytes = (gScheduler.viewCount + 1u) * sizeof(ViewWindow*);
  gScheduler.views = static_cast<ViewWindow**>(MemRealloc(gScheduler.views, static_cast<int32_t>(bytes)));
  gScheduler.views[gScheduler.viewCount++] = view;
}

void GraphSchedulerRemoveView(ViewWindow* view) {
  uint16_t i = 0;
  while (i < gScheduler.viewCount && gScheduler.views[i] != view) ++i;
  // A view that is not registered is ignored, and its status is not stopped.
  if (i == gScheduler.viewCount) return;
  for (; i + 1 < gScheduler.viewCount; ++i) gScheduler.views[i] = gScheduler.views[i + 1];
  if (--gScheduler.viewCount == 0) {
    gScheduler.timer = TimerCancelIfSet(gScheduler.timer);
    MemFree(gScheduler.views);
    gScheduler.views = nullptr;
    gScheduler.current = 0;
  }
  if (GraphStatus* status = ViewStatus(view)) GraphStatusStop(status);
}

void GraphSchedulerPause() { ++gScheduler.pauseCount; }

// Pauses nest, so work goes on only after as many resumes; a surplus resume is ignored and the
// count does not wrap below 0.
void GraphSchedulerResume() {
  if (gScheduler.pauseCount > 0) --gScheduler.pauseCount;
}

const GraphScheduler* GraphSchedulerState() { return &gScheduler; }

// Each limit belongs to the longer slice: 999 ms of idle gives 100 ms, 1000 ms gives 250 ms.
SliceParams GraphSliceParamsForIdle(uint32_t idleMs) {
  if (idleMs < 1000) return {15.0, 100, 0};
  if (idleMs < 2500) return {6.0, 250, 0};
  return {0.0, 500, 0};
}
