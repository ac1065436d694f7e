/*
 * Passes drawing, mouse and key input from a container control on to its children. hovered is the
 * child under the pointer, and a press copies it to captured; while captured is set, hover is
 * frozen and moves and the release go to that child. A dispose listener on the hovered child
 * clears both pointers if the child dies. Drawing and input reach the children through
 * InnerClipped, and when it returns false the owner has been disposed of, so the caller must stop
 * using the core.
 */
#include "controls/container_core.h"

#include "controls/control.h"
#include "controls/window_helpers.h"
#include "platform/graphics/draw_context.h"
#include "platform/events/input_state.h"

namespace {

// Runs a child's operation inside the inner-rectangle clip; false when the container died meanwhile.
template <typename Fn>
bool InnerClipped(ContainerCore* core, Fn fn) {
  // Kept in a local because the core may be gone once fn has run.
  ControlRecord* owner = core->owner;
  ControlEnsurePort(owner);
  SavedClip* saved = PortClipIntersect(core->inner);
  fn();
  if (ControlIsDisposed(owner)) {
    PortClipDiscard(saved);
    return false;
  }
  PortClipRestore(saved);
  return true;
}

ControlRecord* Child(const ContainerCore* core, uint32_t i) { return static_cast<ControlRecord*>(core->children.items[i]); }

}  // namespace

void ContainerInit(ControlRecord* owner, ContainerCore* core) { *core = ContainerCore{PtrArray{}, nullptr, Rect16{}, nullptr, owner}; }

void ContainerSetInnerRect(ContainerCore* core, int16_t x, int16_t y, int16_t width, int16_t height) {
  // Rect16 takes top and left first, so y comes before x.
  core->inner = Rect16{y, x, static_cast<int16_t>(y + height), static_cast<int16_t>(x + width)};
}

void ContainerAppend(ContainerCore* core, ControlRecord* child) { PtrArrayAppend(&core->children, child); }
int32_t ContainerIndexOf(const ContainerCore* core, const ControlRecord* child) { return PtrArrayIndexOf(&core->children, child); }
void ContainerRemoveAt(ContainerCore* core, int32_t index) {
  // A negative index is ignored, so a failed ContainerIndexOf can be passed straight in.
  if (index >= 0) PtrArrayRemoveAt(&core->children, static_cast<uint32_t>(index));
}

// The end of the list is the front: the last child is drawn last and hit first.
void ContainerMoveToEnd(ContainerCore* core, ControlRecord* child) {
  const int32_t index = ContainerIndexOf(core, child);
  if (index < 0) return;
  ContainerRemoveAt(core, index);
  ContainerAppend(core, child);
}

ControlRecord* ContainerChildAtPoint(ContainerCore* core, int16_t x, int16_t y) {
  // Searched backwards so that, where children overlap, the one drawn on top wins.
  for (uint32_t i = core->children.count; i > 0; --i)
    if (ControlHitBounds(Child(core, i - 1), x, y)) return Child(core, i - 1);
  return nullptr;
}

intptr_t ContainerChildDisposed(void* child, void* data) {
  auto* core = static_cast<ContainerCore*>(data);
  if (core->hovered == child) core->hovered = nullptr;
  if (core->captured == child) core->captured = nullptr;
  return 0;
}

// The old child is told of the leave before the new one is told of the enter. A leave handler may
// dispose of the whole container, in which case nothing more is done.
void ContainerTrackHover(ContainerCore* core, int16_t x, int16_t y) {
  if (core->captured) return;
  ControlRecord* child = ContainerChildAtPoint(core, x, y);
  if (child == core->hovered) return;
  if (ControlRecord* old = core->hovered) {
    ControlRemoveDisposeListener(old, ContainerChildDisposed, core);
    if (!InnerClipped(core, [&] { ControlDispatchMouseLeave(old); })) return;
  }
  core->hovered = child;
  if (!child) return;
  // Added before the enter call, so that a child disposed of in its own enter handler is also
  // cleared from hovered.
  ControlAddDisposeListener(child, ContainerChildDisposed, core);
  InnerClipped(core, [&] { ControlDispatchMouseEnter(child); });
}

void ContainerMouseDown(ContainerCore* core, uint16_t flags, int16_t x, int16_t y) {
  // Brings hover up to date first, so a press with no move before it still finds its child. A
  // press on no child goes to the window.
  ContainerTrackHover(core, x, y);
  core->captured = core->hovered;
  if (ControlRecord* child = core->captured) {
    InnerClipped(core, [&] { ControlDispatchMouseDown(child, flags, x, y); });
    return;
  }
  WindowDispatchMouseDown(core->owner->window, flags, x, y);
}

void ContainerMouseMove(ContainerCore* core, int16_t x, int16_t y) {
  if (!core->captured) ContainerTrackHover(core, x, y);
  // The captured child gets moves outside its bounds too, which is how a pressed check box learns
  // that the pointer has left it.
  ControlRecord* child = core->captured ? core->captured : core->hovered;
  if (child) InnerClipped(core, [&] { ControlDispatchMouseMove(child, x, y); });
}

void ContainerMouseUp(ContainerCore* core, uint16_t flags, int16_t x, int16_t y) {
  ControlRecord* child = core->captured;
  if (!child) {
    WindowDispatchMouseUp(core->owner->window, flags, x, y);
    return;
  }
  if (!InnerClipped(core, [&] { ControlDispatchMouseUp(child, flags, x, y); })) return;
  // Cleared only after the child has seen the release. Hover was frozen during the press, so it is
  // then worked out afresh at the release point.
  core->captured = nullptr;
  ContainerTrackHover(core, x, y);
}

void ContainerKeyDown(ContainerCore* core, KeyRecord* key, int16_t x, int16_t y, bool toWindow) {
  // Keys follow the pointer, going to the hovered child.
  if (ControlRecord* child = core->hovered) {
    InnerClipped(core, [&] { ControlDispatchKeyDown(child, key, x, y); });
    return;
  }
  if (toWindow) WindowRouteKeyDown(false, key, x, y);
}

void ContainerMouseLeave(ContainerCore* core) {
  // Uses a point outside the usual area to end the hover. Tracking does nothing during a capture,
  // and a child could cover that point, so any hover that remains is ended by hand below.
  ContainerTrackHover(core, -10, -10);
  if (ControlRecord* still = core->hovered) {
    ControlRemoveDisposeListener(still, ContainerChildDisposed, core);
    core->hovered = nullptr;
    InnerClipped(core, [&] { ControlDispatchMouseLeave(still); });
  }
}

void ContainerDrawChildren(ContainerCore* core) {
  // One clip covers the whole loop, and children that need no redraw are skipped.
  InnerClipped(core, [&] {
    for (uint32_t i = 0; i < core->children.count; ++i)
      if (ControlNeedsRedraw(Child(core, i))) ControlDraw(Child(core, i));
  });
}

void ContainerHideChildren(ContainerCore* core) {
  for (uint32_t i = 0; i < core->children.count; ++i) ControlHide(Child(core, i));
}

void ContainerShowChildren(ContainerCore* core) {
  for (uint32_t i = 0; i < core->children.count; ++i) ControlShow(Child(core, i));
}

void ContainerDisposeChildren(ContainerCore* core) {
  for (uint32_t i = 0; i < core->children.count; ++i) {
    ControlRecord* child = Child(core, i);
    if (child == core->hovered) ControlRemoveDisposeListener(child, ContainerChildDisposed, core);
    // Cut first, so that the dying child cannot reach this container through its parent while the
    // loop is still walking the list.
    child->parent = nullptr;
    ControlDispose(child);
  }
  core->hovered = core->captured = nullptr;
  PtrArrayFree(&core->children);
}
