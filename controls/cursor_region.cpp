/*
 * Shows a chosen cursor while the pointer is inside a control. MouseEnter saves the current cursor
 * kind and sets the region's own; MouseLeave puts the saved one back. The inside flag tells the
 * other methods whether that swap is in effect.
 */
#include "controls/cursor_region.h"

#include "controls/control.h"
#include "controls/control_ops.h"
#include "platform/events/cursor_state.h"
#include "platform/memory/memory.h"

ControlOps* CursorRegion = nullptr;

namespace {

CursorRegionData* Data(ControlRecord* c) { return static_cast<CursorRegionData*>(c->classData); }

void Create(ControlRecord* c) {
  auto* d = static_cast<CursorRegionData*>(MemAlloc(sizeof(CursorRegionData)));
  *d = CursorRegionData{CursorArrow, CursorArrow, 0};
  c->classData = d;
  c->cls->resize(c, 0, 0);
}

void Dispose(ControlRecord* c) {
  // A region disposed under the pointer restores the cursor here, while savedCursor can still be
  // read.
  if (Data(c)->inside) CursorSetKind(static_cast<uint16_t>(Data(c)->savedCursor));
  MemFree(c->classData);
  c->classData = nullptr;
}

void MouseEnter(ControlRecord* c) {
  CursorRegionData* d = Data(c);
  // Saving must come before setting, or leaving would restore the region's own cursor.
  d->savedCursor = static_cast<int16_t>(CursorGetKind());
  CursorSetKind(static_cast<uint16_t>(d->cursor));
  d->inside = 1;
}

void MouseLeave(ControlRecord* c) {
  CursorRegionData* d = Data(c);
  CursorSetKind(static_cast<uint16_t>(d->savedCursor));
  d->inside = 0;
}

}  // namespace

void CursorRegionInitClass() {
  ControlOpsOnce(&CursorRegion);
  CursorRegion->create = Create;
  CursorRegion->dispose = Dispose;
  CursorRegion->mouseEnter = MouseEnter;
  CursorRegion->mouseLeave = MouseLeave;
  CursorRegion->mouseDown = ControlForwardMouseDown;
  CursorRegion->mouseMove = ControlForwardMouseMove;
  CursorRegion->mouseUp = ControlForwardMouseUp;
}

void CursorRegionSetCursor(ControlRecord* c, int16_t kind) {
  CursorRegionData* d = Data(c);
  d->cursor = kind;
  // savedCursor stays untouched, so leaving still restores the cursor from before the enter.
  if (d->inside) CursorSetKind(static_cast<uint16_t>(kind));
}
