/*
 * Makes one control stand in for another by forwarding drawing, input, visibility and position to
 * the inner control stored in its property. Adding a child to the proxy is what makes that child
 * the inner control. Geometry also flows the other way: after a forwarded move or resize the inner
 * control's bounds are copied back, so the proxy covers the same rectangle.
 */
#include "controls/proxy_control.h"

#include "controls/control.h"

namespace {

ControlRecord* Inner(ControlRecord* proxy) { return ProxyInner(proxy); }

void Draw(ControlRecord* p) {
  if (ControlRecord* i = Inner(p)) ControlDraw(i);
}
void MouseDown(ControlRecord* p, uint16_t flags, int16_t x, int16_t y) {
  if (ControlRecord* i = Inner(p)) ControlDispatchMouseDown(i, flags, x, y);
}
void MouseUp(ControlRecord* p, uint16_t flags, int16_t x, int16_t y) {
  if (ControlRecord* i = Inner(p)) ControlDispatchMouseUp(i, flags, x, y);
}
void MouseMove(ControlRecord* p, int16_t x, int16_t y) { ControlDispatchMouseMove(Inner(p), x, y); }
void Key(ControlRecord* p, KeyRecord* key, int16_t x, int16_t y) {
  if (ControlRecord* i = Inner(p)) ControlDispatchKey(i, key, x, y);
}
void Show(ControlRecord* p) {
  if (ControlRecord* i = Inner(p)) ControlShow(i);
}
void Hide(ControlRecord* p) {
  if (ControlRecord* i = Inner(p)) ControlHide(i);
}
void Move(ControlRecord* p, int16_t x, int16_t y) {
  ControlRecord* i = Inner(p);
  if (!i) return;
  ControlMove(i, x, y);
  // Copied after the move, so the proxy takes the position the inner control ended up with.
  ControlCopyBounds(p, i);
}
// A further child takes the place of the earlier one as the target of forwarding.
void ChildAdded(ControlRecord* p, ControlRecord* child) { ProxySetInner(p, child); }
void ChildRemoved(ControlRecord*, ControlRecord* child) { ControlDetach(child); }
void ChildResize(ControlRecord* p, ControlRecord* child, int16_t w, int16_t h) {
  // The child's class may settle on another size than the one asked for, as a progress bar turns
  // height 0 into 7, so the proxy reads the result back instead of storing w and h.
  child->cls->resize(child, w, h);
  ControlCopyBounds(p, child);
}
void ChildMove(ControlRecord* p, ControlRecord* child, int16_t x, int16_t y) {
  child->cls->move(child, x, y);
  ControlCopyBounds(p, child);
}

}  // namespace

void ProxySetInner(ControlRecord* proxy, ControlRecord* inner) {
  // The function's own address serves as the key, which keeps it distinct from keys made from
  // other functions.
  ControlSetProperty(proxy, reinterpret_cast<FnPropKey>(&ProxySetInner), reinterpret_cast<intptr_t>(inner));
}

ControlRecord* ProxyInner(const ControlRecord* proxy) {
  return reinterpret_cast<ControlRecord*>(ControlGetProperty(proxy, reinterpret_cast<FnPropKey>(&ProxySetInner)));
}

void ControlCopyBounds(ControlRecord* to, const ControlRecord* from) {
  to->x = from->x;
  to->y = from->y;
  to->width = from->width;
  to->height = from->height;
}

// Slots not assigned here, such as create and resize, keep what the table had. A class that wants
// its own version of one of these must install it after this call.
void ProxyOpsInstall(ControlOps* ops) {
  ops->draw = Draw;
  ops->mouseDown = MouseDown;
  ops->mouseUp = MouseUp;
  ops->mouseMove = MouseMove;
  ops->keyDown = Key;
  ops->keyUp = Key;
  ops->show = Show;
  ops->hide = Hide;
  ops->move = Move;
  ops->childAdded = ChildAdded;
  ops->childRemoved = ChildRemoved;
  ops->childResize = ChildResize;
  ops->childMove = ChildMove;
}
