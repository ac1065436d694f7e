/*
 * Holds the current modal window; on a change it ends a press under way if a new one comes up,
 * then switches enabled windows, and resets mouse tracking last.
 */
#include "platform/events/modal_state.h"

#include "host/window/window.h"
#include "platform/events/input_state.h"
#include "platform/graphics/main_port.h"
#include "platform/menus/menu_modal.h"
#include "platform/windows/window_record.h"

namespace {

WindowRecord* gModal = nullptr;

void EnableMain(bool enable) {
  if (MainPort* main = MainPortPeek()) HostEnableWindow(main->window, enable);
}

}  // namespace

void WindowSetModal(WindowRecord* w) {
  if (w == gModal) return;
  if (w) InputEndPressForModal(w);
  if (!gModal) {
    EnableMain(false);
    MenuBarDimForModal();
  } else if (!w) {
    EnableMain(true);
    MenuBarUndimForModal();
  } else {
    // The main window is already disabled here, so only the two modal windows swap.
    HostEnableWindow(gModal->window, false);
    HostEnableWindow(w->window, true);
  }
  gModal = w;
  WindowResetMouseTrack();
}

WindowRecord* WindowModalWindow() { return gModal; }
