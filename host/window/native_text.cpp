/*
 * Splits, measures and draws control text, and parses '&' mnemonics out of labels. Drawing builds
 * on the line splitter and the width measure, and the mnemonic lookup on the label parser.
 */
#include "host/window/native_text.h"

#include "host/raster/dc_text.h"
#include "host/raster/device.h"

std::vector<std::string> NativeTextLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays in its line. Empty text still
    // gives one empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') lines.emplace_back();
    else lines.back().push_back(text[i]);
  }
  return lines;
}

int32_t NativeTextWidth(HostFont* font, const char* text, int32_t length) {
  if (!font || length <= 0) return 0;
  HostTextSize size{};
  HostFontTextExtent(font, text, length, &size);
  return size.cx;
}

void NativeTextDrawCentred(HostDc* dc, HostFont* font, const std::string& text, const HostRect& r, bool enabled) {
  if (!font) return;
  HostTextMetrics tm{};
  HostFontGetMetrics(font, &tm);
  const std::vector<std::string> lines = NativeTextLines(text);
  HostFont* old = HostDcSelectFont(dc, font);
  HostDcSetBkMode(dc, HostBkTransparent);
  HostDcSetTextColor(dc, HostSysColor(enabled ? HostSysButtonText : HostSysGrayText));
  // Two lines of height 16 in a rectangle from 0 to 100 start at 34; a block taller than r starts
  // above its top.
  int32_t y = (r.top + r.bottom - static_cast<int32_t>(lines.size()) * tm.height) / 2;
  for (const std::string& line : lines) {
    const int32_t n = static_cast<int32_t>(line.size());
    const int32_t x = (r.left + r.right - NativeTextWidth(font, line.data(), n)) / 2;
    HostTextOut(dc, x, y, line.data(), n);
    y += tm.height;
  }
  // Only the font is restored; the background mode and text colour stay changed.
  HostDcSelectFont(dc, old);
}

NativeLabel NativeLabelOf(const std::string& text) {
  NativeLabel label;
  for (size_t i = 0; i < text.size(); ++i) {
    // A '&' at the very end is kept as text. "Save &As" becomes "Save As" with underline 5.
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&' && label.underline < 0) label.underline = static_cast<int32_t>(label.shown.size());
    }
    label.shown.push_back(text[i]);
  }
  return label;
}

char NativeLabelMnemonic(const std::string& text) {
  const NativeLabel label = NativeLabelOf(text);
  if (label.underline < 0) return 0;
  const char c = label.shown[static_cast<size_t>(label.underline)];
  // Only A to Z are lowered; other characters come back unchanged.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
