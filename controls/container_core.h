// The child list that the two container classes share: the children in the order added, the child that took
// the last press (it gets the moves and the release wherever they are), the child under the pointer, and the
// inner rectangle the children are clipped to while they handle events. When a child's operation disposes the
// container, the saved clip is dropped and nothing more is done.
#pragma once
#include <cstdint>

#include "controls/control_record.h"
#include "platform/containers/counted_array.h"
#include "platform/graphics/rect16.h"

struct ContainerCore {
  PtrArray children;
  ControlRecord* captured;
  Rect16 inner;
  ControlRecord* hovered;
  ControlRecord* owner;
};

void ContainerInit(ControlRecord* owner, ContainerCore* core);
void ContainerSetInnerRect(ContainerCore* core, int16_t x, int16_t y, int16_t width, int16_t height);
void ContainerAppend(ContainerCore* core, ControlRecord* child);
int32_t ContainerIndexOf(const ContainerCore* core, const ControlRecord* child);  // -1 when absent
void ContainerRemoveAt(ContainerCore* core, int32_t index);
void ContainerMoveToEnd(ContainerCore* core, ControlRecord* child);  // laid out and drawn last; absent: nothing
ControlRecord* ContainerChildAtPoint(ContainerCore* core, int16_t x, int16_t y);

void ContainerDrawChildren(ContainerCore* core);
void ContainerTrackHover(ContainerCore* core, int16_t x, int16_t y);
void ContainerMouseDown(ContainerCore* core, uint16_t flags, int16_t x, int16_t y);
void ContainerMouseMove(ContainerCore* core, int16_t x, int16_t y);
void ContainerMouseUp(ContainerCore* core, uint16_t flags, int16_t x, int16_t y);
void ContainerKeyDown(ContainerCore* core, KeyRecord* key, int16_t x, int16_t y, bool toWindow);
void ContainerMouseLeave(ContainerCore* core);
void ContainerHideChildren(ContainerCore* core);
void ContainerShowChildren(ContainerCore* core);
void ContainerDisposeChildren(ContainerCore* core);
// The dispose listener on the hovered child (data: the core).
intptr_t ContainerChildDisposed(void* child, void* core);
