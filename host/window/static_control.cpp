/*
 * Draws and answers messages for the static text control. The window procedure finds the window
 * record from its handle and passes paint messages on to the painting code, which fills the
 * background, turns the text into a label, wraps it to the client width and draws it line by line.
 * The text lives in the window record, so a text or enable change only has to invalidate the
 * window for the next paint to show it.
 */
#include "host/window/static_control.h"

#include <string>
#include <vector>

#include "host/fonts/fonts.h"
#include "host/raster/dc.h"
#include "host/raster/dc_text.h"
#include "host/raster/device.h"
#include "host/window/compositor.h"
#include "host/window/control_look.h"
#include "host/window/def_window_proc.h"
#include "host/window/dialog.h"
#include "host/window/native_text.h"
#include "host/window/window.h"
#include "host/window/window_record.h"

namespace {

constexpr const char* kClass = "static";

struct Line {
  size_t start;  // into the shown text
  std::string text;
};

// Greedy word wrap: lines that fit `width`, broken at spaces (a word longer than a line stands alone); each line
// keeps where it starts in the text, so the mnemonic's underline can be found.
std::vector<Line> WrapLines(HostFont* font, const std::string& text, int32_t width) {
  // Each pass of the outer loop takes one paragraph up to a newline. Empty text still gives one
  // empty line, and "a\n" gives "a" and then an empty line.
  std::vector<Line> lines;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    size_t lineStart = at;
    size_t lastFit = lineStart;  // end of the words that fit so far
    size_t i = at;
    while (i <= end) {
      size_t wordEnd = text.find(' ', i);
      if (wordEnd == std::string::npos || wordEnd > end) wordEnd = end;
      const int32_t w = NativeTextWidth(font, text.data() + lineStart, static_cast<int32_t>(wordEnd - lineStart));
      // The width is measured from the line's start to the end of the current word. The second
      // test keeps a first word that is too wide from giving an empty line before it.
      if (w > width && lastFit > lineStart) {
        lines.push_back(Line{lineStart, text.substr(lineStart, lastFit - lineStart)});
        // The next line starts at the word that did not fit, so the space before it belongs to
        // neither line.
        lineStart = i;
      }
      lastFit = wordEnd;
      i = wordEnd + 1;
    }
    lines.push_back(Line{lineStart, text.substr(lineStart, end - lineStart)});
    if (end == text.size()) break;
    at = end + 1;
  }
  return lines;
}

void Paint(HostWindow* h, ServerWindow* w) {
  HostPaintStruct ps;
  HostDc* dc = HostBeginPaint(h, &ps);
  if (!dc) return;
  const HostRect client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  LookFill(dc, client, HostSysColor(HostSysButtonFace));
  // The font is looked up through the parent window. Without a font only the background is
  // painted, but HostEndPaint still closes the paint.
  HostFont* font = w->parent ? HostDialogFont(ServerWindowHandle(w->parent)) : HostFontDefaultGui();
  if (font) {
    NativeLabel label;
    if (w->style & HostSsNoPrefix) label.shown = w->text;
    else label = NativeLabelOf(w->text);
    HostFont* old = HostDcSelectFont(dc, font);
    HostDcSetBkMode(dc, HostBkTransparent);
    const HostColor ink = HostSysColor((w->style & HostWsDisabled) ? HostSysGrayText : HostSysWindowText);
    HostDcSetTextColor(dc, ink);
    HostTextMetrics tm{};
    HostFontGetMetrics(font, &tm);
    int32_t y = 0;
    for (const Line& line : WrapLines(font, label.shown, client.right)) {
      const int32_t n = static_cast<int32_t>(line.text.size());
      const int32_t width = NativeTextWidth(font, line.text.data(), n);
      const int32_t x = (w->style & HostSsCenter) ? (client.right - width) / 2 : 0;
      HostTextOut(dc, x, y, line.text.data(), n);
      // The underline's place counts from the start of the whole text, so it is made relative to
      // this line. With the mnemonic at 12 and a line starting at 10, u is 2; a line that does not
      // hold it gets a negative u or one past its end.
      const int32_t u = label.underline - static_cast<int32_t>(line.start);
      if (label.underline >= 0 && u >= 0 && u < n) {
        const int32_t ux = x + NativeTextWidth(font, line.text.data(), u);
        const int32_t uw = NativeTextWidth(font, line.text.data() + u, 1);
        // The underline is a bar one pixel high, just below the baseline, as wide as the one
        // character it marks.
        LookFill(dc, HostRect{ux, y + tm.ascent + 1, ux + uw, y + tm.ascent + 2}, ink);
      }
      y += tm.height;
    }
    HostDcSelectFont(dc, old);
  }
  HostEndPaint(h, &ps);
}

HostLResult StaticProc(HostWindow* h, uint32_t message, HostWParam wParam, HostLParam lParam) {
  ServerWindow* w = ServerWindowFind(h);
  if (!w) return 0;
  switch (message) {
    case HostWmPaint: Paint(h, w); return 0;
    // Paint fills the whole client area itself, so the erase message is answered as done.
    case HostWmEraseBkgnd: return 1;
    case HostWmNcHitTest: return HostHtTransparent;
    case HostWmGetDlgCode: return HostDlgcStatic;
    case HostWmSetText:
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      HostInvalidateRect(h, nullptr, false);
      return 1;
    case HostWmEnable: HostInvalidateRect(h, nullptr, false); return 0;
    default: return HostDefWindowProc(h, message, wParam, lParam);
  }
}

}  // namespace

void StaticControlRegister() {
  HostWndClass c{};
  c.proc = StaticProc;
  c.className = kClass;
  HostRegisterClass(&c);
}
