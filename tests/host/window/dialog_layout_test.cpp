#include <gtest/gtest.h>

#include "dialog_layout_check.h"
#include "host/printing/print_dialogs.h"
#include "host/window/dialog.h"
#include "host/window/dialog_template.h"
#include "window_server_fixture.h"

namespace {

class DialogLayout : public WindowServerTest {};

// Every program template: each control inside the dialog, none overlapping another, each text fitting its
// control in the dialog's font.
TEST_F(DialogLayout, EveryTemplatesControlsFitTheDialogAndTheirTexts) {
  HostWindow* main = Make("main", HostWsOverlappedWindow | HostWsVisible, nullptr, HostRect{0, 0, 1024, 768});
  for (uint16_t id : {1, 2, 3, 5, 100}) {
    SCOPED_TRACE(id);
    HostWindow* d = HostCreateDialogParam(nullptr, id, main, nullptr, 0);
    ASSERT_NE(d, nullptr);
    ExpectDialogLayoutFits(d);
    HostDestroyWindow(d);
  }
}

// The host's own templates of the print dialogs likewise (their entries are checked while they run).
TEST_F(DialogLayout, ThePrintDialogsControlsFitTheDialogAndTheirTexts) {
  HostWindow* main = Make("main", HostWsOverlappedWindow | HostWsVisible, nullptr, HostRect{0, 0, 1024, 768});
  for (bool setup : {true, false}) {
    SCOPED_TRACE(setup ? "Print Setup" : "Print");
    DialogTemplate t;
    ASSERT_TRUE(HostPrintDialogTemplate(setup, &t));
    HostWindow* d = HostCreateDialogIndirect(t, main, nullptr, 0);
    ASSERT_NE(d, nullptr);
    ExpectDialogLayoutFits(d);
    HostDestroyWindow(d);
  }
}

}  // namespace
