/*
 * Keeps child controls at fixed places inside a panel, storing their positions in window
 * coordinates while callers give them relative to the child origin. ChildOrigin derives that
 * origin from the panel's position, frame and scroll offset, so a change to one of these must also
 * shift the children, as Move, PanelSetFramed and PanelSetScroll do. ControlMove takes
 * panel-relative values for a child, whereas the child's own cls->move takes window coordinates.
 * PanelInitClass must run before a panel is created, since Panel is null until then.
 */
#include "controls/panel.h"

#include <algorithm>

#include "controls/alignment.h"
#include "controls/container_ops.h"
#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/memory/memory.h"

ControlOps* Panel = nullptr;

namespace {

PanelData* Data(ControlRecord* c) { return static_cast<PanelData*>(c->classData); }

// The window position of panel-relative (0, 0). A framed panel at x 100, scrolled by 30, gives 100
// + 2 - 30 = 72.
Point16 ChildOrigin(ControlRecord* c) {
  const PanelData* d = Data(c);
  const int16_t f = d->framed ? 2 : 0;
  return Point16{static_cast<int16_t>(c->x + f - d->scrollX), static_cast<int16_t>(c->y + f - d->scrollY)};
}

void MoveChildrenBy(ControlRecord* c, int32_t dx, int32_t dy) {
  for (uint32_t i = 0; i < ContainerChildCount(c); ++i) {
    ControlRecord* child = ContainerChild(c, i);
    child->cls->move(child, static_cast<int16_t>(child->x + dx), static_cast<int16_t>(child->y + dy));
  }
}

// Measures from the panel's corner to the farthest child edges, then adds the frame. One child at
// x 112, 50 wide, in a framed panel at x 100 gives 62 + 2 = 64.
void NaturalSize(ControlRecord* c, int16_t* w, int16_t* h) {
  if (ContainerChildCount(c) == 0) {
    *w = *h = 16;
    return;
  }
  int32_t right = 0, bottom = 0;
  for (uint32_t i = 0; i < ContainerChildCount(c); ++i) {
    const ControlRecord* child = ContainerChild(c, i);
    right = std::max(right, child->x + child->width - c->x);
    bottom = std::max(bottom, child->y + child->height - c->y);
  }
  const int16_t f = Data(c)->framed ? 2 : 0;
  *w = static_cast<int16_t>(right + f);
  *h = static_cast<int16_t>(bottom + f);
}

void Resize(ControlRecord* c, int16_t w, int16_t h) {
  if (w == 0 || h == 0) {
    int16_t nw, nh;
    NaturalSize(c, &nw, &nh);
    if (w == 0) w = nw;
    if (h == 0) h = nh;
  }
  if (w == c->width && h == c->height) return;
  ControlInvalidate(c);
  c->width = w;
  c->height = h;
  ContainerSetInnerFramed(c, Data(c)->framed);
  ControlInvalidate(c);
}

void Create(ControlRecord* c) {
  auto* d = static_cast<PanelData*>(MemAlloc(sizeof(PanelData)));
  *d = PanelData{};
  d->framed = 1;
  // Must be set before Resize, which reads the frame flag through it. With no children yet, the
  // size comes out as 16 x 16.
  c->classData = d;
  ContainerInit(c, &d->core);
  ContainerSetInnerFramed(c, true);
  Resize(c, 0, 0);
}

void Move(ControlRecord* c, int16_t x, int16_t y) {
  ControlInvalidate(c);
  const Point16 before = ChildOrigin(c);
  c->x = x;
  c->y = y;
  for (uint32_t i = 0; i < ContainerChildCount(c); ++i) {
    ControlRecord* child = ContainerChild(c, i);
    // Taking off the old origin makes the position panel-relative again, and ControlMove adds the
    // new origin. So the old origin is read before c->x and c->y change, and the children move
    // after.
    ControlMove(child, static_cast<int16_t>(child->x - before.h), static_cast<int16_t>(child->y - before.v));
  }
  ContainerSetInnerFramed(c, Data(c)->framed);
  ControlInvalidate(c);
}

void Draw(ControlRecord* c) { ContainerDrawFramed(c, Data(c)->framed != 0); }

void ChildAdded(ControlRecord* c, ControlRecord* child) {
  ContainerAppend(&Data(c)->core, child);
  // The child arrives with panel-relative coordinates; this turns them into window coordinates.
  ControlMove(child, child->x, child->y);
  ControlInvalidate(c);
}

void ChildRemoved(ControlRecord* c, ControlRecord* child) {
  ContainerCore* core = &Data(c)->core;
  ContainerRemoveAt(core, ContainerIndexOf(core, child));
  ControlDetach(child);
}

void ChildResize(ControlRecord*, ControlRecord* child, int16_t w, int16_t h) {
  const int16_t oldW = child->width, oldH = child->height;
  child->cls->resize(child, w, h);
  Point16 at;
  // Uses the size the child really took, which may differ from the one asked for.
  AlignKeepOnResize(Point16{child->x, child->y}, oldW, oldH, child->anchor, child->width, child->height, &at);
  if (at.h != child->x || at.v != child->y) child->cls->move(child, at.h, at.v);
}

void ChildMove(ControlRecord* c, ControlRecord* child, int16_t x, int16_t y) {
  const Point16 origin = ChildOrigin(c);
  const int16_t nx = x == PanelKeep ? child->x : static_cast<int16_t>(origin.h + x);
  const int16_t ny = y == PanelKeep ? child->y : static_cast<int16_t>(origin.v + y);
  if (nx == child->x && ny == child->y) return;
  child->cls->move(child, nx, ny);
}

}  // namespace

void PanelInitClass() {
  ControlOpsOnce(&Panel);
  ContainerOpsInstall(Panel);
  Panel->create = Create;
  Panel->dispose = ContainerDisposeWithChildren;
  Panel->draw = Draw;
  Panel->resize = Resize;
  Panel->move = Move;
  Panel->childAdded = ChildAdded;
  Panel->childRemoved = ChildRemoved;
  Panel->childResize = ChildResize;
  Panel->childMove = ChildMove;
}

void PanelSetFramed(ControlRecord* c, bool framed) {
  PanelData* d = Data(c);
  if ((d->framed != 0) == framed) return;
  d->framed = framed ? 1 : 0;
  const int32_t step = framed ? 2 : -2;
  MoveChildrenBy(c, step, step);
  ContainerSetInnerFramed(c, framed);
}

void PanelSetScroll(ControlRecord* c, int16_t x, int16_t y) {
  PanelData* d = Data(c);
  // Old minus new: scrolling from 0 to 10 moves the children by -10. Must run before the stored
  // offsets are overwritten.
  MoveChildrenBy(c, d->scrollX - x, d->scrollY - y);
  d->scrollX = x;
  d->scrollY = y;
}

void PanelMoveChildren(ControlRecord* c, int16_t dx, int16_t dy) { MoveChildrenBy(c, dx, dy); }
