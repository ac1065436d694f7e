/*
 * Keeps one shared record of the cursor's show count, kind and loaded handle, and converts pointer
 * positions between screen and main-frame coordinates. Setting a kind loads its cursor, remembers
 * it and applies it through the first window in the list. With no window yet, it stays remembered
 * until CursorApplyKind runs again.
 */
#include "platform/events/cursor_state.h"

#include "host/window/cursor.h"
#include "host/window/window.h"
#include "platform/graphics/main_port.h"
#include "platform/resources/resource_module.h"
#include "platform/windows/window_record.h"

namespace {

struct CursorState {
  int16_t showCount = 1;
  uint16_t kind = CursorArrow;
  HostCursor* cursor = nullptr;  // loaded for the kind, null until a kind is set
};

CursorState gCursor;

HostCursor* LoadKind(uint16_t kind) {
  static const uint32_t kSystem[] = {HostIdcArrow, HostIdcCross, HostIdcWait, HostIdcIbeam};
  static const uint32_t kResource[] = {1, 3, 2};  // open hand, hollow arrow, pointing hand
  if (kind >= CursorArrow && kind <= CursorIBeam) return HostLoadCursor(nullptr, kSystem[kind - 1]);
  // Kind 6 reads index 1, which is resource 3; the table must keep the order of the enum.
  if (kind >= CursorOpenHand && kind <= CursorPointingHand) return HostLoadCursor(ResModule(), kResource[kind - CursorOpenHand]);
  return nullptr;
}

void FrameOrigin(int16_t* x, int16_t* y) {
  *x = *y = 0;
  const MainPort* main = MainPortPeek();
  // Without a known frame the origin stays 0,0 and positions are plain screen coordinates.
  if (!main || main->geometry.frameX == WinGeomUnknown) return;
  *x = main->geometry.frameX;
  *y = main->geometry.frameY;
}

}  // namespace

// Hides nest: from 1, two hides give -1 and two shows are needed, as the host is told just when
// the count crosses between 0 and 1.
void CursorHide() {
  if (--gCursor.showCount == 0) HostShowCursor(false);
}

void CursorShow() {
  if (++gCursor.showCount == 1) HostShowCursor(true);
}

bool CursorIsShown() { return gCursor.showCount > 0; }

void CursorSetKind(uint16_t kind) {
  HostCursor* c = LoadKind(kind);
  if (!c) return;
  gCursor.kind = kind;
  gCursor.cursor = c;
  CursorApplyKind();
}

uint16_t CursorGetKind() { return gCursor.kind; }

void CursorApplyKind() {
  if (!gCursor.cursor) return;
  auto* first = static_cast<WindowRecord*>(WindowList()->first ? WindowList()->first->data : nullptr);
  if (first) HostSetClassLong(first->window, HostGclCursor, reinterpret_cast<intptr_t>(gCursor.cursor));
}

void CursorGetPos(int16_t* x, int16_t* y) {
  HostPoint p{0, 0};
  HostGetCursorPos(&p);
  int16_t ox = 0, oy = 0;
  FrameOrigin(&ox, &oy);
  *x = static_cast<int16_t>(p.x - ox);
  *y = static_cast<int16_t>(p.y - oy);
}

void CursorSetPos(int16_t x, int16_t y) {
  int16_t ox = 0, oy = 0;
  FrameOrigin(&ox, &oy);
  HostSetCursorPos(x + ox, y + oy);
}

void CursorStateReset() { gCursor = CursorState{}; }
