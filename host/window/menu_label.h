// Menu labels: an item's text as the bar and the pull-downs show it. "&" marks the next character as the
// item's mnemonic, drawn underlined ("&&" shows one "&"); a tab starts the part drawn right-aligned (the
// shortcut). Mnemonics match without regard to case; labels are drawn in the default GUI font.
#pragma once
#include <cstdint>
#include <string>

#include "host/raster/device.h"

struct HostDc;

struct MenuLabel {
  std::string text;   // before the tab, "&" marks resolved
  std::string tab;    // after the tab
  int32_t underline;  // index into text of the mnemonic, -1 for none
};

MenuLabel MenuLabelParse(const std::string& raw);
// The mnemonic in lower case, 0 for none.
uint8_t MenuLabelMnemonic(const MenuLabel& label);
bool MenuMnemonicMatches(uint8_t mnemonic, uint8_t ch);

int32_t MenuTextWidth(const std::string& text);
int32_t MenuTextHeight();
// The text (top-left at x, y) with its mnemonic underlined, transparent, in the given colour.
void MenuLabelDraw(HostDc* dc, const MenuLabel& label, int32_t x, int32_t y, HostColor ink);
// The tab part ending at right.
void MenuLabelDrawTab(HostDc* dc, const MenuLabel& label, int32_t right, int32_t y, HostColor ink);
