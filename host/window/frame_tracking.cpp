/*
 * Runs the modal loops that take raw input while the button is held and turn it into window moves,
 * frame redraws or scroll messages. Window procedures run inside these loops and may destroy the
 * window, so the handle is kept and the record is looked up again with ServerWindowFind before it
 * is used after a send or a wait. Moving and sizing measure the pointer against the position and
 * rectangle noted at the start. Scrolling sends its codes to the window and leaves it to the
 * window to change its scroll position.
 */
#include "host/window/frame_tracking.h"

#include <algorithm>

#include "host/kernel/clock.h"
#include "host/window/frame.h"
#include "host/window/keyboard.h"
#include "host/window/message_queue.h"
#include "host/window/window_manager.h"
#include "host/window/window_pos.h"
#include "host/window/window_record.h"

namespace {

constexpr int32_t kRepeatDelayMs = 400;
constexpr int32_t kRepeatEveryMs = 50;

int32_t Width(const HostRect& r) { return r.right - r.left; }
int32_t Height(const HostRect& r) { return r.bottom - r.top; }

bool IsRelease(const RawInput& in) { return in.kind == RawKind::Button && !in.down && in.button == 0; }
bool IsEscape(const RawInput& in) { return in.kind == RawKind::Key && in.vk == HostVkEscape; }

// The pointer kept inside the parent's client area, so that a child's caption stays within reach.
HostPoint ClampToParent(const ServerWindow* w, HostPoint p) {
  if (!ServerWindowIsChild(w)) return p;
  HostRect c = ServerWindowScreenClient(w->parent);
  // The inner max keeps the upper bound from falling below the lower one when the parent's client
  // is empty; std::clamp is undefined for crossed bounds.
  return HostPoint{std::clamp(p.x, c.left, std::max(c.left, c.right - 1)), std::clamp(p.y, c.top, std::max(c.top, c.bottom - 1))};
}

void Place(HostWindow* h, const HostRect& r, uint32_t flags) {
  // Dragging changes neither z-order nor activation, whatever flags the caller adds.
  HostSetWindowPos(h, nullptr, r.left, r.top, Width(r), Height(r), flags | HostSwpNoZOrder | HostSwpNoActivate);
}

// One edge of the tracked rectangle follows the pointer; the opposite edge stays, within the size limits.
void MoveEdge(int32_t* moving, int32_t fixed, int32_t to, int32_t minSize, int32_t maxSize, bool low) {
  int32_t size = low ? fixed - to : to - fixed;
  // With the right edge fixed at 300, a left edge dragged to 280 and a minimum of 50, the size 20
  // becomes 50 and the edge stops at 250. A pointer beyond the fixed edge gives a negative size
  // and ends at the minimum too. If the limits cross, the minimum wins.
  size = std::clamp(size, minSize, std::max(minSize, maxSize));
  *moving = low ? fixed - size : fixed + size;
}

int32_t PartAt(const ServerWindow* w, int32_t bar, int32_t along) {
  return ScrollBarPartAt(FrameScrollLayout(w, bar), along);
}

int32_t Along(const ServerWindow* w, int32_t bar, HostPoint p) {
  FrameParts parts = FramePartsOf(w);
  HostRect wr = ServerWindowScreenRect(w);
  const HostRect& r = bar == HostSbVert ? parts.vScroll : parts.hScroll;
  // The result is not bounded: a pointer before the bar gives a negative distance, one past it
  // more than the length.
  return bar == HostSbVert ? p.y - (wr.top + r.top) : p.x - (wr.left + r.left);
}

bool InBar(const ServerWindow* w, int32_t bar, HostPoint p) {
  FrameParts parts = FramePartsOf(w);
  HostRect wr = ServerWindowScreenRect(w);
  return HostRectContains(HostRectOffset(bar == HostSbVert ? parts.vScroll : parts.hScroll, wr.left, wr.top), p.x, p.y);
}

}  // namespace

void TrackMove(ServerWindow* w) {
  HostWindow* h = ServerWindowHandle(w);
  // Clamped like the later positions, so that the differences between them are true pointer
  // travel.
  const HostPoint start = ClampToParent(w, WmCursorPos());
  const HostRect orig = w->rect;
  ServerSend(w, HostWmEnterSizeMove, 0, 0);
  RawInput in;
  while (ServerWindowFind(h) && QueueTakeTrackingInput(&in, -1) > 0) {
    if (IsEscape(in)) {
      Place(h, orig, HostSwpNoSize);
      break;
    }
    if (IsRelease(in)) break;
    if (in.kind != RawKind::Move) continue;
    HostPoint p = ClampToParent(w, HostPoint{in.x, in.y});
    // Offset from the original rectangle and not from the last step, so rounding or skipped moves
    // cannot add up. A press at (100, 50) and a pointer at (130, 45) shift it by (30, -5).
    HostRect r = HostRectOffset(orig, p.x - start.x, p.y - start.y);
    if (ServerWindow* now = ServerWindowFind(h); now && (now->rect.left != r.left || now->rect.top != r.top))
      Place(h, r, HostSwpNoSize);
  }
  // Sent after a release and after Escape alike, to pair with the enter message, provided the
  // window still exists.
  if (ServerWindow* again = ServerWindowFind(h)) ServerSend(again, HostWmExitSizeMove, 0, 0);
}

void TrackSize(ServerWindow* w, int32_t hit) {
  HostWindow* h = ServerWindowHandle(w);
  const HostMinMaxInfo limits = WindowPosQueryMinMax(w);
  // Asking for the limits sends the window a message, so it may be gone before its rectangle is
  // read. The limits are asked once and hold for the whole drag.
  if (!ServerWindowFind(h)) return;
  const HostPoint start = WmCursorPos();
  const HostRect orig = w->rect;
  // A corner code sets one horizontal and one vertical flag, so two edges follow the pointer; a
  // side code sets one.
  const bool left = hit == HostHtLeft || hit == HostHtTopLeft || hit == HostHtBottomLeft;
  const bool right = hit == HostHtRight || hit == HostHtTopRight || hit == HostHtBottomRight;
  const bool top = hit == HostHtTop || hit == HostHtTopLeft || hit == HostHtTopRight;
  const bool bottom = hit == HostHtBottom || hit == HostHtBottomLeft || hit == HostHtBottomRight;
  ServerSend(w, HostWmEnterSizeMove, 0, 0);
  RawInput in;
  while (ServerWindowFind(h) && QueueTakeTrackingInput(&in, -1) > 0) {
    if (IsEscape(in)) {
      Place(h, orig, 0);
      break;
    }
    if (IsRelease(in)) break;
    if (in.kind != RawKind::Move) continue;
    const int32_t dx = in.x - start.x, dy = in.y - start.y;
    HostRect r = orig;
    if (left) MoveEdge(&r.left, orig.right, orig.left + dx, limits.minTrackSize.x, limits.maxTrackSize.x, true);
    if (right) MoveEdge(&r.right, orig.left, orig.right + dx, limits.minTrackSize.x, limits.maxTrackSize.x, false);
    if (top) MoveEdge(&r.top, orig.bottom, orig.top + dy, limits.minTrackSize.y, limits.maxTrackSize.y, true);
    if (bottom) MoveEdge(&r.bottom, orig.top, orig.bottom + dy, limits.minTrackSize.y, limits.maxTrackSize.y, false);
    ServerWindow* now = ServerWindowFind(h);
    if (now && (now->rect.left != r.left || now->rect.top != r.top || now->rect.right != r.right ||
                now->rect.bottom != r.bottom))
      Place(h, r, 0);
  }
  if (ServerWindow* again = ServerWindowFind(h)) ServerSend(again, HostWmExitSizeMove, 0, 0);
}

bool TrackBox(ServerWindow* w, int32_t hit) {
  HostWindow* h = ServerWindowHandle(w);
  bool inside = true;
  FrameRedraw(w, hit);
  RawInput in;
  while (QueueTakeTrackingInput(&in, -1) > 0) {
    ServerWindow* now = ServerWindowFind(h);
    if (!now) return false;
    if (IsEscape(in)) {
      inside = false;
      break;
    }
    // Tested before the release check, so the answer rests on where the button went up and not on
    // the last move before it.
    const bool over = FrameHitTest(now, HostPoint{in.x, in.y}) == hit;
    if (over != inside) {
      inside = over;
      FrameRedraw(now, inside ? hit : 0);
    }
    if (IsRelease(in)) break;
  }
  // Whatever ended the loop, the box is drawn up again.
  if (ServerWindow* again = ServerWindowFind(h)) FrameRedraw(again, 0);
  return inside && ServerWindowFind(h);
}

void TrackScrollBar(ServerWindow* w, int32_t bar, HostPoint start) {
  HostWindow* h = ServerWindowHandle(w);
  const uint32_t message = bar == HostSbVert ? HostWmVScroll : HostWmHScroll;
  const int32_t part = PartAt(w, bar, Along(w, bar, start));
  if (part < 0) return;
  RawInput in;
  if (part == HostSbThumbTrack) {
    // How far into the thumb it was grabbed, so that it does not jump to the pointer. A thumb at
    // 40 pressed at 47 gives 7; with the pointer at 60 the thumb starts at 53.
    const int32_t grab = Along(w, bar, start) - FrameScrollLayout(w, bar).thumbStart;
    int32_t pos = (bar == HostSbVert ? w->vScroll : w->hScroll).pos;
    while (QueueTakeTrackingInput(&in, -1) > 0) {
      ServerWindow* now = ServerWindowFind(h);
      if (!now || IsRelease(in) || IsEscape(in)) break;
      if (in.kind != RawKind::Move) continue;
      const int32_t at = FrameScrollPosAt(now, bar, Along(now, bar, HostPoint{in.x, in.y}) - grab);
      if (at == pos) continue;
      pos = at;
      // The position travels in the high word, so 16 bits of it arrive; the low word holds the
      // scroll code.
      ServerSend(now, message, HostLoWord(HostSbThumbTrack) | (static_cast<HostWParam>(pos & 0xFFFF) << 16), 0);
    }
    if (ServerWindow* now = ServerWindowFind(h))
      ServerSend(now, message, HostSbThumbPosition | (static_cast<HostWParam>(pos & 0xFFFF) << 16), 0);
  } else {
    // The first step goes out at once; repeats start after the longer delay, so a short click
    // scrolls a single step.
    ServerSend(w, message, static_cast<HostWParam>(part), 0);
    HostPoint pointer = start;
    uint32_t next = HostTickCount() + kRepeatDelayMs;
    for (;;) {
      // The unsigned difference read as signed survives the tick counter wrapping: next 0x10 with
      // a count of 0xFFFFFFF0 is 32 ms. A time already past becomes a wait of 0.
      const int32_t wait = std::max<int32_t>(0, static_cast<int32_t>(next - HostTickCount()));
      const int32_t got = QueueTakeTrackingInput(&in, wait);
      ServerWindow* now = ServerWindowFind(h);
      if (!now || got < 0) break;
      if (got > 0) {
        if (IsRelease(in) || IsEscape(in)) break;
        if (in.kind == RawKind::Move) pointer = HostPoint{in.x, in.y};
        // Input leaves the deadline alone, so moving the mouse does not put off the next repeat.
        continue;
      }
      // Repeating pauses while the pointer is off the pressed part and resumes when it returns. It
      // also stops a page scroll once the thumb has come under the pointer.
      if (InBar(now, bar, pointer) && PartAt(now, bar, Along(now, bar, pointer)) == part)
        ServerSend(now, message, static_cast<HostWParam>(part), 0);
      // Counted from after the send, so a slow window does not build up a backlog of repeats.
      next = HostTickCount() + kRepeatEveryMs;
    }
  }
  // Closes both ways of scrolling; a press that hit no part returned earlier and sends nothing.
  if (ServerWindow* now = ServerWindowFind(h)) ServerSend(now, message, HostSbEndScroll, 0);
}
