// Checks a dialog's layout as it stands: each control inside the dialog's client area, none overlapping
// another, and each text fitting its control in the dialog's font (a static's text, a button's label with room
// for its frame, every entry of a combo box beside its drop button; fields and lists show at least one line).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/fonts/fonts.h"
#include "host/window/dialog.h"
#include "host/window/native_text.h"
#include "host/window/window.h"

inline bool DialogRectsOverlap(const HostRect& a, const HostRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline int32_t DialogTextWidth(HostFont* font, const std::string& text) {
  const NativeLabel label = NativeLabelOf(text.c_str());
  return NativeTextWidth(font, label.shown.data(), static_cast<int32_t>(label.shown.size()));
}

inline void ExpectDialogLayoutFits(HostWindow* d) {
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
    char cls[32];
    HostGetClassName(c, cls, sizeof cls);
    const std::string kind = cls;
    const std::string name = kind + " " + std::to_string(HostGetWindowLong(c, HostGwlId)) + " \"" + text + "\"";
    SCOPED_TRACE(name);
    HostRect r{};
    HostGetWindowRect(c, &r);
    r = HostRect{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, client.right);
    EXPECT_LE(r.bottom, client.bottom);
    for (const auto& [other, o] : placed) EXPECT_FALSE(DialogRectsOverlap(r, o)) << "overlaps " << other;
    placed.emplace_back(name, r);
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    if (kind == "static") {
      EXPECT_LE(DialogTextWidth(font, text), w);
      EXPECT_LE(tm.height, h);
    } else if (kind == "button") {
      EXPECT_LE(DialogTextWidth(font, text) + 8, w);
      EXPECT_LE(tm.height + 4, h);
    } else {
      EXPECT_LE(tm.height + 2, h);  // a field, list or combo box shows at least one line inside its frame
    }
    if (kind != "combobox") continue;
    // The entry's text stands between the frame and the drop button, a square of the field's inner height.
    const int32_t room = w - (h - 2) - 6;
    const auto count = static_cast<int32_t>(HostSendMessage(c, HostCbGetCount, 0, 0));
    for (int32_t i = 0; i < count; ++i) {
      char entry[512] = {0};
      HostSendMessage(c, HostCbGetLbText, static_cast<HostWParam>(i), reinterpret_cast<HostLParam>(entry));
      EXPECT_LE(NativeTextWidth(font, entry, static_cast<int32_t>(std::string(entry).size())), room) << entry;
    }
  }
}
