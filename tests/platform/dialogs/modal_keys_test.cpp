#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/control.h"
#include "controls/edit_field.h"
#include "host/window/keyboard.h"
#include "platform/events/key_events.h"
#include "platform/windows/platform_window_fixture.h"

namespace {

class ModalKeys : public PlatformWindowsTest {};

std::vector<std::string>* gModalLog = nullptr;

// The program's modal windows claim every key, so the dialog keyboard never turns Return or Escape into a
// command (which the window would read as menu command 1 or 2): they arrive as keys, in a native edit field in
// text entry as in the window itself.
TEST_F(ModalKeys, AModalWindowHoldingANativeEditGetsReturnAndEscapeAsKeysNoCommand) {
  std::vector<std::string> log;
  gModalLog = &log;
  WindowRecord* modal = Recorded("modal", WindowFlagModal, 100, 100, 300, 160);
  modal->handlers[WindowSlotMenuChosen] = reinterpret_cast<WindowHandlerFn>(static_cast<WindowMenuFn>(
      [](WindowRecord*, void*) { gModalLog->push_back("MenuChosen"); }));
  ControlRecord* field = ControlCreate(EditField, modal, 10, 10);
  ControlResize(field, 150, 20);
  ControlShow(field);
  EditFieldSetEntryHandlers(field, nullptr, [](ControlRecord*, KeyRecord* key) {
    gModalLog->push_back("done " + std::to_string(key ? key->ch : 0));
  });
  WindowShow(modal);
  Settle();
  EditFieldActivate(field);
  Settle();
  TakeLog();
  Key({}, HostVkReturn);  // ends the entry
  Key({}, HostVkEscape);  // to the window
  Key({}, HostVkReturn);
  const std::vector<std::string> windowLog = TakeLog();
  EXPECT_EQ(log, (std::vector<std::string>{"done 13"}));
  EXPECT_NE(std::find(windowLog.begin(), windowLog.end(), "modal KeyDown 27/27/0"), windowLog.end());
  EXPECT_NE(std::find(windowLog.begin(), windowLog.end(), "modal KeyDown 13/13/0"), windowLog.end());
  gModalLog = nullptr;
}

}  // namespace
