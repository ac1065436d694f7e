/*
 * Handles the keys that panels share: arrows are looked up in a table of one-pixel steps, and
 * other keys go to ViewPanelSwitchByKey.
 */
#include "graphing/view/view_panel_keys.h"

#include "controls/control_record.h"
#include "graphing/view/view_window.h"
#include "platform/events/cursor_state.h"
#include "platform/events/key_events.h"

namespace {

struct ArrowStep {
  uint8_t code;
  int16_t dx, dy;
};
constexpr ArrowStep kArrows[] = {
    {KeyCodeLeft, -1, 0}, {KeyCodeUp, 0, -1}, {KeyCodeRight, 1, 0}, {KeyCodeDown, 0, 1}};

}  // namespace

ViewWindow* ViewOfPane(ControlRecord* pane) { return static_cast<ViewWindow*>(pane->userData); }

bool ViewSharedKeys(ViewWindow* view, const KeyRecord* key) {
  for (const ArrowStep& a : kArrows) {
    if (key->ch != a.code) continue;
    int16_t x = 0, y = 0;
    CursorGetPos(&x, &y);
    CursorSetPos(static_cast<int16_t>(x + a.dx), static_cast<int16_t>(y + a.dy));
    return true;
  }
  // The arrows have been dealt with by now, so they move the pointer even with Alt or Ctrl held.
  if (key->modifiers & (KeyModAlt | KeyModCtrl)) return false;
  return ViewPanelSwitchByKey(view, key->ch);
}

void ViewSharedKeyTool(ControlRecord* pane, KeyRecord* key) { ViewSharedKeys(ViewOfPane(pane), key); }
