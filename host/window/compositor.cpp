/*
 * Gives every window a backing store and builds the screen from those stores. Drawing goes through
 * contexts handed out on a store, and each store records the touched box in its window's damage.
 * CompositorPresent gathers that damage as screen rectangles, composes the dirty ones back to
 * front, and hands them to the display together with areas drawn on the screen directly.
 * Separately, invalidation collects client rectangles in a window's update region, which
 * HostBeginPaint takes and empties. One shared state holds the dirty lists, the contexts given out
 * and the stores that outlived their windows, so each context must come back through HostReleaseDc
 * or HostEndPaint.
 */
#include "host/window/compositor.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "host/raster/dc.h"
#include "host/raster/device.h"
#include "host/raster/draw.h"
#include "host/window/menu_tracking.h"
#include "host/window/screen_backend.h"
#include "host/window/window_record.h"

namespace {

// Beyond this many rectangles AddRect merges a list into one bounding box, trading some extra
// composing for a short list.
constexpr size_t kMaxDirtyRects = 16;

// Contexts handed out on stores, so that one given back after its window died still finds its store.
struct DcOwner {
  // An id rather than a pointer, because the window may be gone when the context comes back;
  // FreeStoreDc looks it up again.
  uint32_t windowId;
  HostSurface* store;
};

// The store of a detached window that still had contexts out. FreeStoreDc counts dcsOut down and
// frees the store when it reaches zero.
struct Orphan {
  HostSurface* store;
  int32_t dcsOut;
};

struct Compositor {
  std::unordered_map<HostDc*, DcOwner> dcs;
  std::vector<Orphan> orphans;
  std::vector<HostRect> dirty;        // composed again, then presented
  std::vector<HostRect> presentOnly;  // drawn on the screen directly
  // The screen surface's damage pointer refers to this field, so its address must stay fixed;
  // State() ensures that by never freeing the Compositor.
  HostSurfaceDamage screenDamage{0, 0, 0, 0};
  // The screen surface that screenDamage is attached to. When HostScreen() has another surface,
  // CollectDamage attaches there and marks the whole screen dirty.
  HostSurface* watchedScreen = nullptr;
};

Compositor& State() {
  static Compositor* c = new Compositor;
  return *c;
}

HostRect ScreenBounds() {
  const HostSurface* s = HostScreen()->surface;
  return HostRect{0, 0, s->width, s->height};
}

// Clips to the screen and drops a rectangle that a single entry already covers. A larger newcomer
// does not remove smaller entries, so entries may overlap; composing an area twice gives the same
// pixels.
void AddRect(std::vector<HostRect>* list, HostRect r) {
  r = HostRectIntersect(r, ScreenBounds());
  if (HostRectEmpty(r)) return;
  for (HostRect& e : *list) {
    if (r.left >= e.left && r.top >= e.top && r.right <= e.right && r.bottom <= e.bottom) return;
  }
  list->push_back(r);
  if (list->size() <= kMaxDirtyRects) return;
  // The 17th rectangle collapses the list. Two entries {0,0,10,10} and {50,50,60,60} alone would
  // give the box {0,0,60,60}, so the result may cover areas where nothing changed.
  HostRect box = list->front();
  for (const HostRect& e : *list)
    box = HostRect{std::min(box.left, e.left), std::min(box.top, e.top), std::max(box.right, e.right),
                   std::max(box.bottom, e.bottom)};
  list->assign(1, box);
}

int32_t ClientWidth(const ServerWindow* w) { return w->client.right - w->client.left; }
int32_t ClientHeight(const ServerWindow* w) { return w->client.bottom - w->client.top; }
HostRect LocalClient(const ServerWindow* w) { return HostRect{0, 0, ClientWidth(w), ClientHeight(w)}; }

void ResizeStore(ServerWindow* w) {
  HostSurface* s = w->store;
  // A window of zero width or height still gets a store of at least 1 by 1, so the surface code
  // never sees an empty size.
  const int32_t nw = std::clamp(w->rect.right - w->rect.left, 1, HostSurfaceMaxSide);
  const int32_t nh = std::clamp(w->rect.bottom - w->rect.top, 1, HostSurfaceMaxSide);
  if (s->width == nw && s->height == nh) return;
  HostSurface* grown = HostSurfaceNew(nw, nh, s->format);
  if (!grown) return;  // the memory cannot be had: the store keeps its old size
  // Pixels gained by growing start white until the window paints them; the overlap with the old
  // size is copied over this below.
  std::fill(grown->words, grown->words + grown->wordCount, HostWhite);
  const int32_t cw = std::min(nw, s->width), ch = std::min(nh, s->height);
  for (int32_t y = 0; y < ch; ++y)
    std::memcpy(HostSurfaceRow32(grown, y), HostSurfaceRow32(s, y), static_cast<size_t>(cw) * 4);
  // The contents are swapped rather than the pointer, so the HostSurface keeps its address and its
  // damage link. DcOwner entries compare that address. The old pixels leave with grown.
  std::swap(s->width, grown->width);
  std::swap(s->height, grown->height);
  std::swap(s->stride, grown->stride);
  std::swap(s->words, grown->words);
  std::swap(s->wordCount, grown->wordCount);
  HostSurfaceFree(grown);
}

HostRegion* UpdateRegion(ServerWindow* w) {
  if (!w->update) w->update = HostRegionNewRect(0, 0, 0, 0);
  return w->update;
}

// Adds to the update region only for a shown window. A hidden one needs no record, since
// CompositorWindowPlaced invalidates the whole tree when it comes into view. An erase request is
// sticky: a later call with erase false does not cancel it.
void InvalidateLocal(ServerWindow* w, const HostRect& r, bool erase) {
  if (!ServerWindowIsShown(w)) return;
  HostRect clipped = HostRectIntersect(r, LocalClient(w));
  if (HostRectEmpty(clipped)) return;
  HostRegion* add = HostRegionNewRect(clipped.left, clipped.top, clipped.right, clipped.bottom);
  HostRegionCombine(UpdateRegion(w), UpdateRegion(w), add, HostCombineOr);
  HostRegionFree(add);
  if (erase) w->erasePending = true;
}

// A context on the store's client area, clipped by the system clip (client coordinates).
HostDc* NewStoreDc(ServerWindow* w, const HostRegion* systemClip) {
  // The origin is the client area's offset inside the store, which covers the whole window with
  // its frame. Client point (0,0) of a window at left 100 whose client starts at 104 is store
  // column 4.
  HostDc* dc = HostDcNewOnSurface(w->store, HostScreen(), w->client.left - w->rect.left, w->client.top - w->rect.top);
  if (!dc) return nullptr;
  HostDcSetSystemClip(dc, systemClip);
  State().dcs[dc] = DcOwner{w->id, w->store};
  // Matched by the decrement in FreeStoreDc. CompositorDetach reads this count to decide whether
  // the store may be freed at once.
  w->dcsOut++;
  return dc;
}

// Frees a context from NewStoreDc and settles its count, either on an orphaned store or on the
// living window. A context not in the table is ignored.
void FreeStoreDc(HostDc* dc) {
  Compositor& c = State();
  auto it = c.dcs.find(dc);
  if (it == c.dcs.end()) return;
  DcOwner owner = it->second;
  c.dcs.erase(it);
  // The context goes before its store: the loop below may free the surface it draws on.
  HostDcFree(dc);
  for (auto o = c.orphans.begin(); o != c.orphans.end(); ++o) {
    if (o->store != owner.store) continue;
    if (--o->dcsOut == 0) {
      HostSurfaceFree(o->store);
      c.orphans.erase(o);
    }
    return;
  }
  ServerWindow* w = ServerWindowFind(reinterpret_cast<HostWindow*>(static_cast<uintptr_t>(owner.windowId)));
  if (w && w->dcsOut > 0) w->dcsOut--;
}

// The part of the screen through which a window shows: its rectangle cut by every ancestor's client area.
HostRect VisibleArea(const ServerWindow* w) {
  HostRect r = ServerWindowScreenRect(w);
  // The walk stops at the desktop, whose bounds are covered by the screen intersection at the end.
  for (const ServerWindow* p = w->parent; p && p != ServerDesktop(); p = p->parent)
    r = HostRectIntersect(r, ServerWindowScreenClient(p));
  return HostRectIntersect(r, ScreenBounds());
}

void ComposeWindow(const ServerWindow* w, const HostRect& clip, HostSurface* screen) {
  if (!(w->style & HostWsVisible)) return;
  const HostRect wr = ServerWindowScreenRect(w);
  HostRect vis = HostRectIntersect(wr, clip);
  // The store can be smaller than the window when ResizeStore could not get memory or the size was
  // clamped. Without this cut the row copy would read past the store.
  vis = HostRectIntersect(vis, HostRect{wr.left, wr.top, wr.left + w->store->width, wr.top + w->store->height});
  if (!HostRectEmpty(vis)) {
    const size_t n = static_cast<size_t>(vis.right - vis.left) * 4;
    for (int32_t y = vis.top; y < vis.bottom; ++y)
      std::memcpy(HostSurfaceRow32(screen, y) + vis.left, HostSurfaceRow32(w->store, y - wr.top) + (vis.left - wr.left), n);
  }
  // A minimised window shows its own store but none of its children.
  if (ServerWindowIsMinimized(w)) return;
  const HostRect inner = HostRectIntersect(ServerWindowScreenClient(w), clip);
  if (HostRectEmpty(inner)) return;
  // Children are kept topmost first, so walking backwards draws the lowest first and lets higher
  // siblings overwrite it. Passing inner as the clip keeps each child inside its ancestors' client
  // areas.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) ComposeWindow(*it, inner, screen);
}

void Compose(const HostRect& r, HostSurface* screen) {
  const HostColor desktop = HostSysColor(HostSysBackground);
  for (int32_t y = r.top; y < r.bottom; ++y) std::fill(HostSurfaceRow32(screen, y) + r.left, HostSurfaceRow32(screen, y) + r.right, desktop);
  const ServerWindow* d = ServerDesktop();
  for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) ComposeWindow(*it, r, screen);
  // Menus come last so that they lie over every window.
  MenuOverlayCompose(r, screen);
}

// A window that comes into view is painted whole, and so is every shown window inside it.
void InvalidateShownTree(ServerWindow* w) {
  InvalidateLocal(w, LocalClient(w), true);
  for (ServerWindow* c : w->children)
    if (c->style & HostWsVisible) InvalidateShownTree(c);
}

// Turns the damage recorded since the last call into screen rectangles and resets it. Window
// damage goes to dirty, because other windows may cover it; damage on the screen surface goes to
// presentOnly, because its pixels are already in place.
void CollectDamage() {
  Compositor& c = State();
  for (ServerWindow* w : ServerWindowsInOrder()) {
    HostSurfaceDamage& d = w->damage;
    // An empty box, with left not below right, means nothing was drawn. Damage of a window that is
    // not shown is discarded below, as showing the window marks its whole area dirty anyway.
    if (d.left >= d.right) continue;
    if (ServerWindowIsShown(w)) {
      HostRect wr = ServerWindowScreenRect(w);
      // Damage is in store coordinates, so the window's screen corner is added: a box starting at
      // 5 in a window at 200 starts at 205 on the screen.
      AddRect(&c.dirty, HostRectIntersect(HostRect{wr.left + d.left, wr.top + d.top, wr.left + d.right, wr.top + d.bottom},
                                          VisibleArea(w)));
    }
    d = HostSurfaceDamage{0, 0, 0, 0};
  }
  HostSurface* screen = HostScreen()->surface;
  if (c.watchedScreen != screen) {
    screen->damage = &c.screenDamage;
    c.watchedScreen = screen;
    c.screenDamage = HostSurfaceDamage{0, 0, 0, 0};
    AddRect(&c.dirty, ScreenBounds());
  }
  HostSurfaceDamage& sd = c.screenDamage;
  if (sd.left < sd.right) AddRect(&c.presentOnly, HostRect{sd.left, sd.top, sd.right, sd.bottom});
  sd = HostSurfaceDamage{0, 0, 0, 0};
}

}  // namespace

// Must run before any context is asked for, since HostGetDc and HostBeginPaint return null without
// a store.
void CompositorAttach(ServerWindow* w) {
  const int32_t width = std::clamp(w->rect.right - w->rect.left, 1, HostSurfaceMaxSide);
  const int32_t height = std::clamp(w->rect.bottom - w->rect.top, 1, HostSurfaceMaxSide);
  w->store = HostSurfaceNew(width, height, HostFormatRgb32);
  HostSurfaceFill(w->store, HostWhite);
  // Linked after the fill, so the initial white is not recorded in the window's damage.
  w->store->damage = &w->damage;
}

// Must run while the window still has its place, parent and visible state, because the area it
// uncovers is worked out from them.
void CompositorDetach(ServerWindow* w) {
  Compositor& c = State();
  if (ServerWindowIsShown(w)) AddRect(&c.dirty, VisibleArea(w));
  if (w->update) HostRegionFree(w->update);
  w->update = nullptr;
  if (!w->store) return;
  // The store may live on as an orphan, and drawing on it must no longer write into the window's
  // record.
  w->store->damage = nullptr;
  if (w->dcsOut > 0) c.orphans.push_back(Orphan{w->store, w->dcsOut});
  else HostSurfaceFree(w->store);
  w->store = nullptr;
}

// Runs after the window has its new rectangles; the old ones are passed in because the record no
// longer holds them. The store is resized first, so whatever paints next finds room.
void CompositorWindowPlaced(ServerWindow* w, const HostRect& oldScreen, const HostRect& oldClient, bool wasShown) {
  ResizeStore(w);
  const bool nowShown = ServerWindowIsShown(w);
  const int32_t oldW = oldClient.right - oldClient.left, oldH = oldClient.bottom - oldClient.top;
  const int32_t newW = ClientWidth(w), newH = ClientHeight(w);
  if (nowShown && !wasShown) {
    InvalidateShownTree(w);
  } else if (nowShown && (newW != oldW || newH != oldH)) {
    const uint32_t cs = w->cls->style;
    if ((newW != oldW && (cs & HostCsHRedraw)) || (newH != oldH && (cs & HostCsVRedraw))) {
      InvalidateLocal(w, LocalClient(w), true);
    } else {
      // Only the gained strips need painting. Growing from 100x50 to 120x60 invalidates
      // {100,0,120,60} and {0,50,120,60}; their shared corner counts once in the region. Shrinking
      // invalidates nothing.
      if (newW > oldW) InvalidateLocal(w, HostRect{oldW, 0, newW, newH}, true);
      if (newH > oldH) InvalidateLocal(w, HostRect{0, oldH, newW, newH}, true);
    }
  }
  Compositor& c = State();
  if (wasShown) AddRect(&c.dirty, oldScreen);
  if (nowShown) AddRect(&c.dirty, VisibleArea(w));
}

ServerWindow* CompositorPaintCandidate(const ServerWindow* filter) {
  for (ServerWindow* w : ServerWindowsInOrder()) {
    if (!w->update || HostRegionKind(w->update) == HostRegionNull || !ServerWindowIsShown(w)) continue;
    if (filter && !ServerWindowIsDescendant(filter, w)) continue;
    return w;
  }
  return nullptr;
}

void CompositorMarkDirty(const HostRect& r) { AddRect(&State().dirty, r); }

// Composes and presents everything gathered since the last call, and returns without touching the
// display when nothing changed.
void CompositorPresent() {
  CollectDamage();
  Compositor& c = State();
  if (c.dirty.empty() && c.presentOnly.empty()) return;
  HostSurface* screen = HostScreen()->surface;
  HostSurfaceDamage* watching = screen->damage;
  // With the damage link left in place, composing could be recorded as direct drawing and
  // presented again next time.
  screen->damage = nullptr;  // composing is not drawing on the screen
  for (const HostRect& r : c.dirty) Compose(r, screen);
  screen->damage = watching;
  std::vector<HostRect> rects = c.dirty;
  for (const HostRect& r : c.presentOnly) AddRect(&rects, r);
  // The lists are emptied before the display call, which works on the copy in rects, so the next
  // round starts fresh.
  c.dirty.clear();
  c.presentOnly.clear();
  DisplayPresent(screen, rects.data(), static_cast<int32_t>(rects.size()));
}

// Frees the contexts directly instead of through FreeStoreDc, since the orphans are released as a
// whole right after. Contexts go first because they refer to those stores.
void CompositorReset() {
  Compositor& c = State();
  for (auto& [dc, owner] : c.dcs) HostDcFree(dc);
  c.dcs.clear();
  for (Orphan& o : c.orphans) HostSurfaceFree(o.store);
  c.orphans.clear();
  c.dirty.clear();
  c.presentOnly.clear();
  // Unlinked only when it is still the current screen; an earlier surface may no longer exist.
  // Clearing watchedScreen makes the next CollectDamage attach again and redraw everything.
  if (c.watchedScreen == HostScreen()->surface) c.watchedScreen->damage = nullptr;
  c.watchedScreen = nullptr;
}

HostDc* HostGetDc(HostWindow* window) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w || !w->store) return nullptr;
  HostRect local = LocalClient(w);
  HostRegion* clip = HostRegionNewRect(local.left, local.top, local.right, local.bottom);
  HostDc* dc = NewStoreDc(w, clip);
  HostRegionFree(clip);
  return dc;
}

// The table of contexts decides, not the window argument, so a second release of the same context
// returns false, and a context whose window is gone can still be given back.
bool HostReleaseDc(HostWindow* /*window*/, HostDc* dc) {
  if (!dc || !State().dcs.count(dc)) return false;
  FreeStoreDc(dc);
  return true;
}

HostDc* HostBeginPaint(HostWindow* window, HostPaintStruct* ps) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w || !w->store || !ps) return nullptr;
  HostRect local = LocalClient(w);
  HostRegion* region = HostRegionNewRect(local.left, local.top, local.right, local.bottom);
  if (w->update) HostRegionCombine(region, region, w->update, HostCombineAnd);
  else HostRegionSetRect(region, 0, 0, 0, 0);
  // Emptied before WM_ERASEBKGND is sent, so anything invalidated from here on waits for the next
  // paint instead of being lost.
  if (w->update) HostRegionSetRect(w->update, 0, 0, 0, 0);
  HostDc* dc = NewStoreDc(w, region);
  *ps = HostPaintStruct{dc, false, HostRect{0, 0, 0, 0}};
  HostRegionBox(region, &ps->paint);
  HostRegionFree(region);
  if (w->erasePending) {
    w->erasePending = false;
    // A zero answer means the handler did not erase, and ps->erase then tells the painter to fill
    // the background itself.
    ps->erase = ServerSend(w, HostWmEraseBkgnd, reinterpret_cast<HostWParam>(dc), 0) == 0;
    // The handler may have destroyed the window, so w must not be touched before it is found
    // again. The context stays usable on the orphaned store.
    if (!ServerWindowFind(window)) return dc;
  }
  w->painting = true;
  return dc;
}

bool HostEndPaint(HostWindow* window, const HostPaintStruct* ps) {
  // The context is freed even when the window has died, so its orphaned store can go too.
  if (ServerWindow* w = ServerWindowFind(window)) w->painting = false;
  if (!ps || !ps->dc) return false;
  FreeStoreDc(ps->dc);
  return true;
}

bool HostInvalidateRect(HostWindow* window, const HostRect* rect, bool erase) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return false;
  InvalidateLocal(w, rect ? *rect : LocalClient(w), erase);
  return true;
}

bool HostInvalidateRgn(HostWindow* window, const HostRegion* region, bool erase) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return false;
  if (!region) return HostInvalidateRect(window, nullptr, erase);
  if (!ServerWindowIsShown(w)) return true;
  HostRect local = LocalClient(w);
  HostRegion* add = HostRegionNewRect(local.left, local.top, local.right, local.bottom);
  // The clipping is done in a region of its own, leaving the caller's region as it was.
  HostRegionCombine(add, add, region, HostCombineAnd);
  if (HostRegionKind(add) != HostRegionNull) {
    HostRegionCombine(UpdateRegion(w), UpdateRegion(w), add, HostCombineOr);
    if (erase) w->erasePending = true;
  }
  HostRegionFree(add);
  return true;
}

bool HostValidateRect(HostWindow* window, const HostRect* rect) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return false;
  if (!w->update) return true;
  if (!rect) {
    HostRegionSetRect(w->update, 0, 0, 0, 0);
    // Validating everything also drops the pending erase; validating a rectangle leaves it
    // pending, even if that empties the region.
    w->erasePending = false;
    return true;
  }
  HostRegion* cut = HostRegionNewRect(rect->left, rect->top, rect->right, rect->bottom);
  HostRegionCombine(w->update, w->update, cut, HostCombineDiff);
  HostRegionFree(cut);
  return true;
}

HostRegionType HostGetUpdateRgn(HostWindow* window, HostRegion* out, bool erase) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w || !out) return HostRegionError;
  if (!w->update) {
    HostRegionSetRect(out, 0, 0, 0, 0);
    return HostRegionNull;
  }
  // Copied before the erase message, so out holds the region as it was before the handler ran.
  HostRegionCombine(out, w->update, w->update, HostCombineCopy);
  if (erase && w->erasePending && HostRegionKind(w->update) != HostRegionNull) {
    HostDc* dc = HostGetDc(window);
    // Cleared before sending, so that a nested call does not erase again; w is not used after the
    // send, as the handler may destroy it.
    w->erasePending = false;
    ServerSend(w, HostWmEraseBkgnd, reinterpret_cast<HostWParam>(dc), 0);
    HostReleaseDc(window, dc);
  }
  return HostRegionKind(out);
}

bool HostGetUpdateRect(HostWindow* window, HostRect* out) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return false;
  HostRect box{0, 0, 0, 0};
  if (w->update) HostRegionBox(w->update, &box);
  if (out) *out = box;
  return !HostRectEmpty(box);
}

bool HostUpdateWindow(HostWindow* window) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w) return false;
  if (ServerWindowIsShown(w) && w->update && HostRegionKind(w->update) != HostRegionNull)
    ServerSend(w, HostWmPaint, 0, 0);
  return true;
}

// Works in three steps: move the pixels whose source and target both lie in the scroll rectangle,
// move the pending update region along, then invalidate what the move left bare. With a 100x50
// client and dy = -10, rows 10 to 49 move to 0 to 39, and rows 40 to 49 are invalidated.
bool HostScrollWindow(HostWindow* window, int32_t dx, int32_t dy, const HostRect* scroll, const HostRect* clip) {
  ServerWindow* w = ServerWindowFind(window);
  if (!w || !w->store) return false;
  const HostRect local = LocalClient(w);
  const HostRect r = scroll ? HostRectIntersect(*scroll, local) : local;
  const HostRect area = clip ? HostRectIntersect(HostRectIntersect(*clip, local), r) : r;
  if (HostRectEmpty(area)) return true;
  const HostRect valid = HostRectIntersect(HostRectIntersect(HostRectOffset(r, dx, dy), r), area);
  const int32_t ox = w->client.left - w->rect.left, oy = w->client.top - w->rect.top;
  if (!HostRectEmpty(valid)) {
    const int32_t vw = valid.right - valid.left;
    // Source and target overlap within one store, so the pixels pass through a buffer; copying row
    // by row in place could overwrite rows not read yet.
    std::vector<uint32_t> copy(static_cast<size_t>(vw) * static_cast<size_t>(valid.bottom - valid.top));
    for (int32_t y = valid.top; y < valid.bottom; ++y)
      std::memcpy(&copy[static_cast<size_t>(y - valid.top) * vw], HostSurfaceRow32(w->store, y - dy + oy) + (valid.left - dx + ox),
                  static_cast<size_t>(vw) * 4);
    for (int32_t y = valid.top; y < valid.bottom; ++y)
      std::memcpy(HostSurfaceRow32(w->store, y + oy) + valid.left + ox, &copy[static_cast<size_t>(y - valid.top) * vw],
                  static_cast<size_t>(vw) * 4);
    // The rows were written straight into memory, so the change must be noted by hand or it would
    // not be presented.
    HostSurfaceNoteDamage(w->store, valid.left + ox, valid.top + oy, valid.right + ox, valid.bottom + oy);
  }
  // The pending update region inside the scrolled area moves with the pixels.
  if (w->update && HostRegionKind(w->update) != HostRegionNull) {
    HostRegion* inside = HostRegionNewRect(r.left, r.top, r.right, r.bottom);
    HostRegionCombine(inside, inside, w->update, HostCombineAnd);
    // Update parts outside the scroll rectangle stay where they are; only those inside shift, and
    // what shifts out of area is dropped.
    HostRegion* rest = HostRegionNewRect(r.left, r.top, r.right, r.bottom);
    HostRegionCombine(rest, w->update, rest, HostCombineDiff);
    HostRegionOffset(inside, dx, dy);
    HostRegion* within = HostRegionNewRect(area.left, area.top, area.right, area.bottom);
    HostRegionCombine(inside, inside, within, HostCombineAnd);
    HostRegionCombine(w->update, rest, inside, HostCombineOr);
    HostRegionFree(inside);
    HostRegionFree(rest);
    HostRegionFree(within);
  }
  HostRegion* uncovered = HostRegionNewRect(area.left, area.top, area.right, area.bottom);
  HostRegion* kept = HostRegionNewRect(valid.left, valid.top, valid.right, valid.bottom);
  HostRegionCombine(uncovered, uncovered, kept, HostCombineDiff);
  HostInvalidateRgn(window, uncovered, false);
  HostRegionFree(uncovered);
  HostRegionFree(kept);
  return true;
}

void HostDisplayFlush() { CompositorPresent(); }
