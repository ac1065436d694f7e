/*
 * Changes the position, size, stacking order and shown state of windows. Nearly all of it ends in
 * HostSetWindowPos, which lets the window adjust the request, works out its client area, stores
 * the result and then tells the window manager, the compositor and the window. Minimize, Maximize
 * and Restore first switch the style bits and then call it with the matching rectangle;
 * HostShowWindow and HostSetWindowPlacement choose among them. normalRect keeps the rectangle to
 * restore while a window is minimised or maximised. Messages sent on the way may destroy the
 * window, so its handle is looked up again before further use.
 */
#include "host/window/window_pos.h"

#include <algorithm>

#include "host/window/compositor.h"
#include "host/window/frame.h"
#include "host/window/screen_backend.h"
#include "host/window/window_manager.h"
#include "host/window/window_record.h"

namespace {

constexpr int32_t kMinTrackWidth = 112;
constexpr int32_t kMinTrackHeight = 27;
constexpr int32_t kIconSpacingX = 76;
constexpr int32_t kIconSpacingY = 64;
constexpr int32_t kIconMargin = 8;

int32_t Width(const HostRect& r) { return r.right - r.left; }
int32_t Height(const HostRect& r) { return r.bottom - r.top; }

// Placed at (0, 0) because window rectangles are relative to the parent's client area. A window
// without a parent gets an empty rectangle.
HostRect ParentClientSize(const ServerWindow* w) {
  const ServerWindow* p = w->parent;
  if (!p) return HostRect{0, 0, 0, 0};
  return HostRect{0, 0, Width(p->client), Height(p->client)};
}

// Owned windows stay above their owner: after the owner moved in the z-order they are raised over it again.
void KeepOwnedAbove(ServerWindow* owner) {
  if (!ServerWindowIsTopLevel(owner)) return;
  auto& list = ServerDesktop()->children;
  auto ownerAt = std::find(list.begin(), list.end(), owner);
  // Collected before anything moves, since unlinking changes the list being walked. Only windows
  // from the owner's place downwards are gathered; those already above it stay where they are.
  std::vector<ServerWindow*> below;
  for (auto it = ownerAt; it != list.end(); ++it)
    if ((*it)->owner == owner) below.push_back(*it);
  for (auto it = below.rbegin(); it != below.rend(); ++it) {
    ServerWindowUnlink(*it);
    // The owner is searched for again each time because the unlink and the insert both shift
    // positions in the list.
    auto at = std::find(list.begin(), list.end(), owner);
    list.insert(at, *it);
  }
}

// The first icon slot along the bottom of the parent's client area that no other minimised sibling holds.
HostPoint IconSlot(const ServerWindow* w) {
  // An x of -1 means no icon position has been chosen yet. Minimize stores the slot it gets, so
  // the window returns to the same place the next time.
  if (w->minPosition.x != -1) return w->minPosition;
  HostRect area = ParentClientSize(w);
  // At least 1, so that a very narrow parent does not cause a division by zero below. A width of
  // 400 gives (400 - 8) / 76 = 5 icons per row: slot 4 is at x = 312, and slot 5 starts the next
  // row, 64 pixels higher, at x = 8.
  const int32_t perRow = std::max(1, (Width(area) - kIconMargin) / kIconSpacingX);
  for (int32_t i = 0;; ++i) {
    HostPoint p{kIconMargin + (i % perRow) * kIconSpacingX,
                Height(area) - kIconMargin - kIconWindowSize - (i / perRow) * kIconSpacingY};
    bool taken = false;
    for (const ServerWindow* s : w->parent->children)
      if (s != w && ServerWindowIsMinimized(s) && s->rect.left == p.x && s->rect.top == p.y) taken = true;
    // The limit ends the search in a crowded parent; past it a slot is accepted even when taken.
    if (!taken || i > 1000) return p;
  }
}

void SendShowWindow(ServerWindow* w, bool show) { ServerSend(w, HostWmShowWindow, show ? 1 : 0, 0); }

bool Minimize(HostWindow* h, ServerWindow* w, bool show) {
  // The window that stands for the display is minimised by the display backend; its own style and
  // rectangle are left alone.
  if (DisplayOwnsWindow(w)) {
    DisplayMinimize();
    return true;
  }
  if (!ServerWindowIsMinimized(w)) {
    // A maximised window already has its restore rectangle in normalRect; copying rect here would
    // replace it with the maximised size.
    if (!ServerWindowIsMaximized(w)) w->normalRect = w->rect;
    // The style changes before HostSetWindowPos so that the call sees a minimised window and does
    // not store the icon rectangle as normalRect.
    w->style = (w->style | HostWsMinimize) & ~HostWsMaximize;
    HostPoint slot = IconSlot(w);
    w->minPosition = slot;
    uint32_t flags = HostSwpNoZOrder | HostSwpFrameChanged | HostSwpNoActivate | (show ? uint32_t{HostSwpShowWindow} : 0u);
    return HostSetWindowPos(h, nullptr, slot.x, slot.y, kIconWindowSize, kIconWindowSize, flags);
  }
  // Already minimised but hidden: it only has to be shown, at its present place.
  if (show && !(w->style & HostWsVisible))
    return HostSetWindowPos(h, nullptr, 0, 0, 0, 0, HostSwpShowWindow | HostSwpNoMove | HostSwpNoSize | HostSwpNoZOrder);
  return true;
}

bool Maximize(HostWindow* h, ServerWindow* w) {
  if (!ServerWindowIsMinimized(w) && !ServerWindowIsMaximized(w)) w->normalRect = w->rect;
  w->style = (w->style | HostWsMaximize) & ~HostWsMinimize;
  HostMinMaxInfo info = WindowPosQueryMinMax(w);
  // The WM_GETMINMAXINFO handler may have destroyed the window, so w is not touched before this
  // check.
  if (!ServerWindowFind(h)) return false;
  w->maxPosition = info.maxPosition;
  return HostSetWindowPos(h, nullptr, info.maxPosition.x, info.maxPosition.y, info.maxSize.x, info.maxSize.y,
                          HostSwpNoZOrder | HostSwpFrameChanged | HostSwpShowWindow | HostSwpNoActivate);
}

bool Restore(HostWindow* h, ServerWindow* w) {
  // With both bits cleared first, HostSetWindowPos treats the window as a normal one again and
  // lets normalRect follow its rectangle.
  w->style &= ~(HostWsMinimize | HostWsMaximize);
  const HostRect& r = w->normalRect;
  return HostSetWindowPos(h, nullptr, r.left, r.top, Width(r), Height(r),
                          HostSwpNoZOrder | HostSwpFrameChanged | HostSwpShowWindow | HostSwpNoActivate);
}

}  // namespace

HostMinMaxInfo WindowPosDefaultMinMax(const ServerWindow* w) {
  HostRect area = ServerWindowIsChild(w) ? ParentClientSize(w) : ServerWindowScreenRect(ServerDesktop());
  // Scroll bar styles are masked out so that the insets cover the frame alone.
  FrameInsets in = FrameInsetsFor(w->style & ~(HostWsVScroll | HostWsHScroll), w->exStyle, false);
  HostMinMaxInfo info{};
  // Sized so that the frame falls just outside the area: with a left inset of 4, an area of 640 x
  // 480 gives 648 x 488 placed at (-4, -4).
  info.maxSize = HostPoint{Width(area) + 2 * in.left, Height(area) + 2 * in.left};
  info.maxPosition = HostPoint{-in.left, -in.left};
  HostRect screen = ServerWindowScreenRect(ServerDesktop());
  info.minTrackSize = HostPoint{kMinTrackWidth, kMinTrackHeight};
  info.maxTrackSize = HostPoint{Width(screen) + 2 * in.left + in.right, Height(screen) + in.top + in.bottom};
  return info;
}

void WindowPosClampSize(const HostMinMaxInfo* info, HostRect* r) {
  // std::clamp needs its lower bound not to exceed the upper one, and a window procedure may have
  // filled in a smaller maximum. The minimum then wins: 200 and 150 give 200. The top left corner
  // stays fixed.
  int32_t w = std::clamp(Width(*r), info->minTrackSize.x, std::max(info->minTrackSize.x, info->maxTrackSize.x));
  int32_t h = std::clamp(Height(*r), info->minTrackSize.y, std::max(info->minTrackSize.y, info->maxTrackSize.y));
  r->right = r->left + w;
  r->bottom = r->top + h;
}

// The window procedure edits the local info in place. The result is valid even if the window dies
// meanwhile, but the caller must check the handle before using w again, as Maximize does.
HostMinMaxInfo WindowPosQueryMinMax(ServerWindow* w) {
  HostMinMaxInfo info = WindowPosDefaultMinMax(w);
  ServerSend(w, HostWmGetMinMaxInfo, 0, reinterpret_cast<HostLParam>(&info));
  return info;
}

bool HostSetWindowPos(HostWindow* h, HostWindow* insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                      uint32_t flags) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return false;
  if (insertAfter != HostHwndTop && insertAfter != HostHwndBottom) {
    ServerWindow* after = ServerWindowFind(insertAfter);
    // The window to insert after must be another live sibling; otherwise the stacking order is
    // kept while the rest of the request still goes ahead.
    if (!after || after->parent != w->parent || after == w) flags |= HostSwpNoZOrder;
  }
  HostWindowPos pos{h, insertAfter, x, y, std::max(0, cx), std::max(0, cy), flags};
  // Unused coordinates are filled with the current ones, so the WM_WINDOWPOSCHANGING handler sees
  // the real rectangle whatever the caller passed.
  if (flags & HostSwpNoMove) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & HostSwpNoSize) {
    pos.cx = Width(w->rect);
    pos.cy = Height(w->rect);
  }
  // The handler may change pos, including its flags, so everything below reads pos and not the
  // arguments.
  ServerSend(w, HostWmWindowPosChanging, 0, reinterpret_cast<HostLParam>(&pos));
  if (!ServerWindowFind(h)) return false;

  // Taken only after the message, because its handler may itself have moved the window.
  const HostRect oldRect = w->rect, oldClient = w->client;
  const HostRect oldScreen = ServerWindowScreenRect(w);
  const bool wasShown = ServerWindowIsShown(w);
  const HostRect newRect{pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy)};
  const bool sized = Width(newRect) != Width(oldRect) || Height(newRect) != Height(oldRect);
  // For a plain move the client area just travels along: from (10, 10) to (30, 15) it shifts by
  // (20, 5), without WM_NCCALCSIZE.
  HostRect newClient = HostRectOffset(oldClient, newRect.left - oldRect.left, newRect.top - oldRect.top);
  if (sized || (pos.flags & HostSwpFrameChanged)) {
    // The first rectangle goes in as the new window rectangle and comes back as the new client
    // rectangle.
    HostNcCalcSizeParams params{{newRect, oldRect, oldClient}, &pos};
    ServerSend(w, HostWmNcCalcSize, 1, reinterpret_cast<HostLParam>(&params));
    if (!ServerWindowFind(h)) return false;
    newClient = params.rects[0];
  }
  w->rect = newRect;
  w->client = newClient;
  // A minimised or maximised window keeps its old normalRect, which Restore needs.
  if (!ServerWindowIsMinimized(w) && !ServerWindowIsMaximized(w)) w->normalRect = newRect;
  if (!(pos.flags & HostSwpNoZOrder)) {
    ServerWindowUnlink(w);
    ServerWindowLink(w, pos.insertAfter);
    KeepOwnedAbove(w);
  }
  if (pos.flags & HostSwpShowWindow) w->style |= HostWsVisible;
  else if (pos.flags & HostSwpHideWindow) w->style &= ~HostWsVisible;
  const bool nowShown = ServerWindowIsShown(w);
  // Runs after the new state is stored, so focus and capture handlers already find the window
  // hidden. They may destroy it, hence the check.
  if (wasShown && !nowShown) {
    WmWindowHidden(w);
    if (!ServerWindowFind(h)) return false;
  }
  // Gets the old screen and client rectangles and the old shown state, since w already holds the
  // new ones.
  CompositorWindowPlaced(w, oldScreen, oldClient, wasShown);
  if (sized || (pos.flags & (HostSwpFrameChanged | HostSwpShowWindow))) FrameRedraw(w);

  HostWindowPos done{h, pos.insertAfter, w->rect.left, w->rect.top, Width(w->rect), Height(w->rect), pos.flags};
  ServerSend(w, HostWmWindowPosChanged, 0, reinterpret_cast<HostLParam>(&done));
  return ServerWindowFind(h) != nullptr;
}

bool HostMoveWindow(HostWindow* h, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  return HostSetWindowPos(h, nullptr, x, y, width, height,
                          HostSwpNoZOrder | HostSwpNoActivate | (repaint ? 0u : uint32_t{HostSwpNoRedraw}));
}

// The result tells whether the window was visible before, not whether the command worked: showing
// a hidden window returns false.
bool HostShowWindow(HostWindow* h, int32_t cmd) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return false;
  const bool wasVisible = (w->style & HostWsVisible) != 0;
  switch (cmd) {
    case HostSwHide:
      if (!wasVisible) return false;
      SendShowWindow(w, false);
      if (!ServerWindowFind(h)) return wasVisible;
      HostSetWindowPos(h, nullptr, 0, 0, 0, 0,
                       HostSwpHideWindow | HostSwpNoMove | HostSwpNoSize | HostSwpNoZOrder | HostSwpNoActivate);
      return wasVisible;
    case HostSwMinimize:
    case HostSwShowMinimized:
    case HostSwShowMinNoActive:
      if (!wasVisible) SendShowWindow(w, true);
      if (!ServerWindowFind(h)) return wasVisible;
      Minimize(h, w, true);
      return wasVisible;
    case HostSwShowMaximized:
      if (!wasVisible) SendShowWindow(w, true);
      if (!ServerWindowFind(h)) return wasVisible;
      if (DisplayOwnsWindow(w)) break;
      Maximize(h, w);
      return wasVisible;
    case HostSwShowNormal:
    case HostSwRestore:
      if (ServerWindowIsMinimized(w) || ServerWindowIsMaximized(w)) {
        if (!wasVisible) SendShowWindow(w, true);
        if (ServerWindow* again = ServerWindowFind(h)) Restore(h, again);
        return wasVisible;
      }
      break;
    default:
      break;
  }
  if (wasVisible) return true;
  SendShowWindow(w, true);
  if (!ServerWindowFind(h)) return false;
  HostSetWindowPos(h, nullptr, 0, 0, 0, 0, HostSwpShowWindow | HostSwpNoMove | HostSwpNoSize | HostSwpNoZOrder);
  // The display is told only after the window has been shown and has survived the messages that
  // sends.
  if (ServerWindow* again = ServerWindowFind(h)) DisplayWindowShown(again);
  return false;
}

bool HostBringWindowToTop(HostWindow* h) {
  return HostSetWindowPos(h, HostHwndTop, 0, 0, 0, 0, HostSwpNoMove | HostSwpNoSize);
}

bool HostGetWindowPlacement(HostWindow* h, HostWindowPlacement* out) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w || !out) return false;
  out->flags = 0;
  // Visibility is not reported: a hidden window that is neither minimised nor maximised still
  // gives HostSwShowNormal.
  out->showCmd = ServerWindowIsMinimized(w)   ? HostSwShowMinimized
                 : ServerWindowIsMaximized(w) ? HostSwShowMaximized
                                              : HostSwShowNormal;
  out->minPosition = w->minPosition;
  out->maxPosition = w->maxPosition;
  out->normalPosition = (ServerWindowIsMinimized(w) || ServerWindowIsMaximized(w)) ? w->normalRect : w->rect;
  return true;
}

bool HostSetWindowPlacement(HostWindow* h, const HostWindowPlacement* p) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w || !p) return false;
  // An x of -1 leaves the stored icon position as it is.
  if (p->minPosition.x != -1) w->minPosition = p->minPosition;
  const HostRect& r = p->normalPosition;
  // The window is already in the requested state, so only the rectangle for a later restore
  // changes; nothing moves and no message is sent.
  if (ServerWindowIsMinimized(w) && (p->showCmd == HostSwShowMinimized || p->showCmd == HostSwMinimize)) {
    w->normalRect = r;
    return true;
  }
  if (ServerWindowIsMaximized(w) && p->showCmd == HostSwShowMaximized) {
    w->normalRect = r;
    return true;
  }
  w->normalRect = r;
  switch (p->showCmd) {
    case HostSwShowMinimized:
    case HostSwMinimize: return Minimize(h, w, true);
    case HostSwShowMaximized: return Maximize(h, w);
    case HostSwHide:
      HostShowWindow(h, HostSwHide);
      // Hidden first, so the move does not show. HostSetWindowPos looks the handle up again and
      // returns false if a handler destroyed the window while it was being hidden.
      return HostSetWindowPos(h, nullptr, r.left, r.top, Width(r), Height(r), HostSwpNoZOrder | HostSwpNoActivate);
    default:
      // Restore goes to normalRect, which was set to the requested rectangle just above; a window
      // in its normal state is moved there directly.
      if (ServerWindowIsMinimized(w) || ServerWindowIsMaximized(w)) return Restore(h, w);
      return HostSetWindowPos(h, nullptr, r.left, r.top, Width(r), Height(r),
                              HostSwpNoZOrder | HostSwpNoActivate | HostSwpShowWindow);
  }
}
