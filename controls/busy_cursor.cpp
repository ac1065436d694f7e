/*
 * Counts nested calls in one shared record, so that inner pairs leave both the cursor and the
 * saved kind alone.
 */
#include "controls/busy_cursor.h"

#include "platform/events/cursor_state.h"

namespace {

BusyCursorDepth gBusy{0, CursorArrow};

}  // namespace

void BusyCursorBegin() {
  if (gBusy.depth++ == 0) {
    gBusy.saved = CursorGetKind();
    CursorSetKind(CursorWait);
  }
}

void BusyCursorEnd() {
  if (gBusy.depth <= 0) return;
  if (--gBusy.depth == 0) CursorSetKind(gBusy.saved);
}

int32_t BusyCursorNesting() { return gBusy.depth; }
