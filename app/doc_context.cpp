/*
 * Keeps a save or open in step with the progress window and carries placements between live
 * windows and their records. A writer sums its units first and then steps by them, so both passes
 * must count the same units.
 */
#include "app/doc_context.h"

#include "controls/progress_window.h"
#include "platform/containers/byte_stream.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"

void DocCountProgress(DocumentWriter* writer, int32_t units) {
  if (units <= 0) return;
  if (!writer->writing)
    writer->total += units;
  else if (writer->progress)
    ProgressStep(static_cast<uint32_t>(units));
}

void DocReportStreamProgress(DocumentReader* reader) {
  uint32_t at = reader->header->readPos;
  if (reader->progress && at > reader->reported) ProgressStep(at - reader->reported);
  // Moves on even with progress off, so bytes read meanwhile are not reported later. With reported
  // 100 and at 140 the step is 40, and a repeated call steps nothing.
  if (at > reader->reported) reader->reported = at;
}

void DocApplyPlacement(WindowRecord* window, const WindowPlacementRecord& p, bool withSize, bool closeIfClosed) {
  if (!window) return;
  if (!p.open) {
    // Returns without touching the window again, since the close may have freed it.
    if (closeIfClosed) WindowRequestClose(window);
    return;
  }
  WindowMoveInside(window, p.x, p.y);
  if (withSize && p.width > 0 && p.height > 0) WindowSetSize(window, p.width, p.height);
}

WindowPlacementRecord DocPlacementOf(const WindowRecord* window) {
  if (!window) return WindowPlacementRecord{false, 0, 0, 0, 0};
  const WinGeometry& g = window->geometry;
  return WindowPlacementRecord{true, g.contentX, g.contentY, g.contentWidth, g.contentHeight};
}
