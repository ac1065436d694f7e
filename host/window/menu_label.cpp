/*
 * Turns an item's raw text into a label and measures and draws it. Parsing removes the "&" marks,
 * splits off the shortcut text after the first tab and records which character is underlined;
 * matching and drawing then work from that position. Measuring and drawing both use the default
 * GUI font, so widths agree with what is painted.
 */
#include "host/window/menu_label.h"

#include "host/fonts/fonts.h"
#include "host/raster/dc.h"
#include "host/raster/dc_text.h"
#include "host/raster/draw.h"
#include "host/raster/gdi_objects.h"

namespace {

// Only A to Z are changed; other bytes pass through.
uint8_t Lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c; }

// Measures the first length bytes; without a font or with length 0 the size is zero.
HostTextSize Extent(const std::string& text, size_t length) {
  HostTextSize size{0, 0};
  HostFont* font = HostFontDefaultGui();
  if (font && length > 0) HostFontTextExtent(font, text.data(), static_cast<int32_t>(length), &size);
  return size;
}

// The old font is selected again afterwards, but the text colour and background mode stay as set
// here.
void Text(HostDc* dc, int32_t x, int32_t y, const std::string& text, HostColor ink) {
  if (text.empty()) return;
  HostFont* old = HostDcSelectFont(dc, HostFontDefaultGui());
  HostDcSetBkMode(dc, HostBkTransparent);
  HostDcSetTextColor(dc, ink);
  HostTextOut(dc, x, y, text.data(), static_cast<int32_t>(text.size()));
  HostDcSelectFont(dc, old);
}

}  // namespace

// "Mi&nimize" gives "Minimize" with underline 2, and "&Close\tAlt+F4" gives "Close", tab "Alt+F4"
// and underline 0. Only the first mark in the main text counts, and "&&" yields a plain "&".
MenuLabel MenuLabelParse(const std::string& raw) {
  MenuLabel label{"", "", -1};
  std::string* part = &label.text;
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\t' && part == &label.text) {
      part = &label.tab;
      continue;
    }
    if (c != '&') {
      part->push_back(c);
      continue;
    }
    if (i + 1 >= raw.size()) break;  // a trailing "&" marks nothing
    const char next = raw[++i];
    if (next != '&' && next != '\t' && part == &label.text && label.underline < 0)
      label.underline = static_cast<int32_t>(label.text.size());
    if (next == '\t') {
      // Steps back so that the loop meets the tab again and handles it as the separator.
      --i;
      continue;
    }
    part->push_back(next);
  }
  return label;
}

uint8_t MenuLabelMnemonic(const MenuLabel& label) {
  if (label.underline < 0) return 0;
  // In range for a parsed label, since the parser adds the character right after recording its
  // position.
  return Lower(static_cast<uint8_t>(label.text[static_cast<size_t>(label.underline)]));
}

// 0 stands for no mnemonic and must not match a character of 0.
bool MenuMnemonicMatches(uint8_t mnemonic, uint8_t ch) { return mnemonic != 0 && mnemonic == Lower(ch); }

int32_t MenuTextWidth(const std::string& text) { return Extent(text, text.size()).cx; }

int32_t MenuTextHeight() {
  HostTextMetrics m{};
  if (HostFont* font = HostFontDefaultGui()) HostFontGetMetrics(font, &m);
  return m.height > 0 ? m.height : 13;
}

void MenuLabelDraw(HostDc* dc, const MenuLabel& label, int32_t x, int32_t y, HostColor ink) {
  Text(dc, x, y, label.text, ink);
  if (label.underline < 0) return;
  HostTextMetrics m{};
  if (HostFont* font = HostFontDefaultGui()) HostFontGetMetrics(font, &m);
  const auto at = static_cast<size_t>(label.underline);
  // The underline spans the difference of two prefix widths: for "Minimize" with underline 2 it
  // runs from the width of "Mi" to that of "Min".
  const int32_t from = x + Extent(label.text, at).cx;
  const int32_t to = x + Extent(label.text, at + 1).cx;
  const HostRect line{from, y + m.ascent + 1, to, y + m.ascent + 2};
  HostBrush* brush = HostBrushNewSolid(ink);
  HostFillRect(dc, &line, brush);
  HostBrushFree(brush);
}

// Right-aligned: right is where the text ends.
void MenuLabelDrawTab(HostDc* dc, const MenuLabel& label, int32_t right, int32_t y, HostColor ink) {
  Text(dc, right - MenuTextWidth(label.tab), y, label.tab, ink);
}
