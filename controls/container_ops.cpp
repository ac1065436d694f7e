/*
 * Adapts the class table's mouse, key and visibility operations to the shared child-list routines,
 * each adapter fetching the core from the class data and passing its arguments on. The drawing,
 * disposal and inner-rectangle helpers are not installed, so a class has to call them itself. The
 * class data must exist, with the core at its head, before any of this runs.
 */
#include "controls/container_ops.h"

#include "controls/control.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"

namespace {

// A point in a gap between children misses, even inside the bounds. The bounds test also rejects a
// hidden or disabled container before its children are searched.
bool HitTest(ControlRecord* c, int16_t x, int16_t y) {
  return ControlHitBounds(c, x, y) && ContainerChildAtPoint(ContainerCoreOf(c), x, y) != nullptr;
}

void MouseDown(ControlRecord* c, uint16_t f, int16_t x, int16_t y) { ContainerMouseDown(ContainerCoreOf(c), f, x, y); }
void MouseMove(ControlRecord* c, int16_t x, int16_t y) { ContainerMouseMove(ContainerCoreOf(c), x, y); }
void MouseUp(ControlRecord* c, uint16_t f, int16_t x, int16_t y) { ContainerMouseUp(ContainerCoreOf(c), f, x, y); }
void MouseLeave(ControlRecord* c) { ContainerMouseLeave(ContainerCoreOf(c)); }
void KeyDown(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y) { ContainerKeyDown(ContainerCoreOf(c), key, x, y, true); }
void Hide(ControlRecord* c) { ContainerHideChildren(ContainerCoreOf(c)); }
void Show(ControlRecord* c) { ContainerShowChildren(ContainerCoreOf(c)); }

}  // namespace

void ContainerOpsInstall(ControlOps* ops) {
  ops->hitTest = HitTest;
  ops->mouseDown = MouseDown;
  ops->mouseMove = MouseMove;
  ops->mouseUp = MouseUp;
  ops->mouseLeave = MouseLeave;
  ops->keyDown = KeyDown;
  ops->hide = Hide;
  ops->show = Show;
}

void ContainerDrawFramed(ControlRecord* c, bool framed) {
  if (framed) {
    Rect16 r;
    ControlBounds(c, &r);
    PortUseStyle(StyleStandard);
    DrawRectFrame(r);
    PortUseStyle(c->style);
  }
  ContainerDrawChildren(ContainerCoreOf(c));
}

void ContainerDisposeWithChildren(ControlRecord* c) {
  // The children go first because the list that names them lies inside the block freed next.
  ContainerDisposeChildren(ContainerCoreOf(c));
  MemFree(c->classData);
  c->classData = nullptr;
}

// The rectangle is in window coordinates, so it has to be set again after a move or resize.
// Framed, a 100 x 50 box at (10, 20) gives 96 x 46 at (12, 22).
void ContainerSetInnerFramed(ControlRecord* c, bool framed) {
  const int16_t f = framed ? 2 : 0;
  ContainerSetInnerRect(ContainerCoreOf(c), static_cast<int16_t>(c->x + f), static_cast<int16_t>(c->y + f),
                        static_cast<int16_t>(c->width - 2 * f), static_cast<int16_t>(c->height - 2 * f));
}

ControlRecord* ContainerChild(ControlRecord* c, uint32_t index) {
  ContainerCore* core = ContainerCoreOf(c);
  return index < core->children.count ? static_cast<ControlRecord*>(core->children.items[index]) : nullptr;
}

uint32_t ContainerChildCount(ControlRecord* c) { return ContainerCoreOf(c)->children.count; }
