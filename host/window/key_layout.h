// Keyboard layouts: for each virtual key, the character (in the 8-bit ANSI set, Latin-1) at each level (plain,
// Shift, AltGr, Shift+AltGr), which levels are dead keys, and whether Caps Lock acts on it. A layout with AltGr
// keeps that key apart from Ctrl+Alt: AltGr selects a level and is neither modifier. Built-in tables for tests
// and the headless display; the display backend builds the real one from the desktop's keyboard map.
#pragma once
#include <cstdint>

enum HostKeyLevel : uint8_t {
  HostKeyLevelPlain = 0,
  HostKeyLevelShift = 1,
  HostKeyLevelAltGr = 2,
  HostKeyLevelShiftAltGr = 3,
};

struct HostKeyEntry {
  uint8_t chars[4];  // 0: nothing at that level
  uint8_t deadMask;  // bit n: level n is a dead key (its char the accent it stands for)
  bool caps;         // Caps Lock swaps the plain and Shift levels
};

struct HostKeyLayout {
  HostKeyEntry keys[256];
  bool hasAltGr;
};

const HostKeyLayout* HostKeyLayoutUs();
// A German layout: QWERTZ, '^' and the acute and grave accents as dead keys, '@' on AltGr+Q.
const HostKeyLayout* HostKeyLayoutGerman();

// The layout ToAscii uses now (a copy is kept).
void HostKeyboardSetLayout(const HostKeyLayout* layout);
const HostKeyLayout* HostKeyboardLayout();

// An accent (the dead key's char) combined with a base character, 0 when the pair does not combine.
uint8_t HostKeyCompose(uint8_t accent, uint8_t base);
