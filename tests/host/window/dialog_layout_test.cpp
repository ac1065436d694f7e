#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/fonts/fonts.h"
#include "host/window/dialog.h"
#include "host/window/native_text.h"
#include "window_server_fixture.h"

namespace {

class DialogLayout : public WindowServerTest {};

bool Overlap(const HostRect& a, const HostRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string ClassOf(HostWindow* w) {
  char name[32];
  HostGetClassName(w, name, sizeof name);
  return name;
}

// Every program template: each control inside the dialog, none overlapping another, each text fitting its
// control in the dialog's font.
TEST_F(DialogLayout, EveryTemplatesControlsFitTheDialogAndTheirTexts) {
  HostWindow* main = Make("main", HostWsOverlappedWindow | HostWsVisible, nullptr, HostRect{0, 0, 1024, 768});
  for (uint16_t id : {1, 2, 3, 5, 100}) {
    SCOPED_TRACE(id);
    HostWindow* d = HostCreateDialogParam(nullptr, id, main, nullptr, 0);
    ASSERT_NE(d, nullptr);
    HostFont* font = HostDialogFont(d);
    HostTextMetrics tm{};
    HostFontGetMetrics(font, &tm);
    HostRect client{};
    HostGetClientRect(d, &client);
    HostPoint origin{0, 0};
    HostClientToScreen(d, &origin);
    std::vector<std::pair<std::string, HostRect>> placed;
    for (HostWindow* c = HostGetTopWindow(d); c; c = HostGetWindow(c, HostGwHwndNext)) {
      char text[256];
      HostGetWindowText(c, text, sizeof text);
      const std::string cls = ClassOf(c);
      const std::string name = cls + " " + std::to_string(HostGetWindowLong(c, HostGwlId)) + " \"" + text + "\"";
      SCOPED_TRACE(name);
      HostRect r{};
      HostGetWindowRect(c, &r);
      r = HostRect{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
      EXPECT_GE(r.left, 0);
      EXPECT_GE(r.top, 0);
      EXPECT_LE(r.right, client.right);
      EXPECT_LE(r.bottom, client.bottom);
      for (const auto& [other, o] : placed) EXPECT_FALSE(Overlap(r, o)) << "overlaps " << other;
      placed.emplace_back(name, r);
      const NativeLabel label = NativeLabelOf(text);
      const int32_t width = NativeTextWidth(font, label.shown.data(), static_cast<int32_t>(label.shown.size()));
      const int32_t w = r.right - r.left, h = r.bottom - r.top;
      if (cls == "static") {
        EXPECT_LE(width, w);
        EXPECT_LE(tm.height, h);
      } else if (cls == "button") {
        EXPECT_LE(width + 8, w);
        EXPECT_LE(tm.height + 4, h);
      } else {
        EXPECT_LE(tm.height + 2, h);  // a field, list or combo box shows at least one line inside its frame
      }
    }
    HostDestroyWindow(d);
  }
}

}  // namespace
