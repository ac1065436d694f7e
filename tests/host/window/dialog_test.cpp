/*
 * Checks dialogs made from templates, the reading of binary templates, and the way a window can
 * claim the keys that a dialog would use. The template bytes are written out by hand, so the
 * layout the reader expects can be followed field by field. The key test queues input first and
 * then runs its own message loop, where a message not handled as a dialog message is dispatched by
 * the loop.
 */
#include <gtest/gtest.h>

#include "host/window/dialog.h"
#include "host/window/dialog_template.h"
#include "host/window/keyboard.h"
#include "host/window/window_manager.h"
#include "window_server_fixture.h"

namespace {

class Dialogs : public WindowServerTest {};

TEST_F(Dialogs, TheLoadingNoticeIsMadeFromItsTemplateWithItsText) {
  HostWindow* main = Make("main", HostWsOverlappedWindow | HostWsVisible, nullptr, HostRect{0, 0, 800, 600});
  // A null module means the program's own templates, and the null procedure shows that a dialog
  // can do without one.
  HostWindow* splash = HostCreateDialogParam(nullptr, 100, main, nullptr, 0);
  ASSERT_NE(splash, nullptr);
  EXPECT_FALSE(HostIsWindowVisible(splash));
  EXPECT_EQ(HostGetParent(splash), main);
  char caption[32];
  HostGetWindowText(splash, caption, sizeof caption);
  EXPECT_STREQ(caption, "Curvix");
  HostWindow* text = HostGetTopWindow(splash);
  ASSERT_NE(text, nullptr);
  HostGetClassName(text, caption, sizeof caption);
  EXPECT_STREQ(caption, "static");
  EXPECT_EQ(HostCreateDialogParam(nullptr, 999, main, nullptr, 0), nullptr);
}

TEST_F(Dialogs, BinaryTemplatesAreReadAndDamagedOnesRefused) {
  // Style, extended style, 1 item, x y cx cy; no menu, no class, title "T"; one static item "Hi".
  std::vector<uint8_t> bytes = {0x00, 0x00, 0xC0, 0x80, 0, 0, 0, 0, 1, 0, 5, 0, 6, 0, 100, 0, 40, 0,
                                0, 0, 0, 0, 'T', 0, 0, 0, 0, 0,
                                0x00, 0x00, 0x00, 0x50, 0, 0, 0, 0, 2, 0, 3, 0, 50, 0, 10, 0, 7, 0,
                                0xFF, 0xFF, 0x82, 0x00, 'H', 0, 'i', 0, 0, 0, 0, 0};
  // The title ends at byte 26, so two zero bytes pad the item to offset 28, a multiple of four.
  // The pair 0xFFFF, 0x0082 names the item's class by number and reads back as "static".
  DialogTemplate t;
  ASSERT_TRUE(DialogTemplateFromBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), &t));
  EXPECT_EQ(t.caption, "T");
  EXPECT_EQ(t.cx, 100);
  ASSERT_EQ(t.items.size(), 1u);
  EXPECT_EQ(t.items[0].className, "static");
  EXPECT_EQ(t.items[0].text, "Hi");
  EXPECT_EQ(t.items[0].id, 7);
  // The data is 58 bytes long, so the cuts run from 0 to 55. Cuts inside the final word are not
  // tried.
  for (size_t cut = 0; cut < bytes.size() - 2; ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(DialogTemplateFromBytes(bytes.data(), static_cast<uint32_t>(cut), &t));
  }
}

TEST_F(Dialogs, IsDialogMessageDispatchesEveryKeyToAWindowThatWantsThemAll) {
  HostWindow* main = Make("main", HostWsOverlappedWindow | HostWsVisible, nullptr, HostRect{0, 0, 800, 600});
  HostWindow* modal = Make("modal", HostWsPopup | HostWsCaption | HostWsVisible, main, HostRect{10, 10, 200, 100});
  onMessage = [](HostWindow*, uint32_t m, HostWParam, HostLParam, HostLResult* r) {
    if (m != HostWmGetDlgCode) return false;
    *r = HostDlgcWantAllKeys;
    return true;
  };
  HostSetFocus(modal);
  // Tab and Escape are keys a dialog would use to move the focus or to cancel, so a plain KEYDOWN
  // in the log shows that the window's claim won.
  HostHeadlessKey(HostVkTab, true);
  HostHeadlessKey(HostVkEscape, true);
  Record({HostWmKeyDown, HostWmChar, HostWmCommand});
  HostMsg msg;
  int handled = 0;
  while (HostPeekMessage(&msg, nullptr, 0, 0, HostPmRemove)) {
    if (HostIsDialogMessage(modal, &msg)) ++handled;
    else HostDispatchMessage(&msg);
  }
  EXPECT_EQ(Log(), Lines({"modal KEYDOWN", "modal CHAR", "modal KEYDOWN", "modal CHAR"}));
  // The two presses and the two characters made from them make four handled messages; others may
  // come along, so the count is only a lower limit.
  EXPECT_GE(handled, 4);
  HostPostMessage(main, HostWmUser, 0, 0);
  ASSERT_TRUE(HostPeekMessage(&msg, nullptr, 0, 0, HostPmRemove));
  // A message for a window outside the dialog is left alone, and dispatching it remains the
  // caller's job.
  EXPECT_FALSE(HostIsDialogMessage(modal, &msg));
}

}  // namespace
