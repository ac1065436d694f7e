/*
 * Builds the US and German key tables and keeps the layout in use. Each table starts from Common,
 * which clears it and fills the shared keys, and the layout's own keys are then set on top.
 * HostKeyboardSetLayout copies a table into gLayout, which HostKeyboardLayout hands out.
 * HostKeyCompose is separate from the layouts and looks up accent and base pairs in a fixed table.
 */
#include "host/window/key_layout.h"

#include <cstring>
#include <initializer_list>

#include "host/window/keyboard.h"

namespace {

// Replaces all four levels, so a later call for the same key clears AltGr characters set before
// it. The dead mask and the caps flag are left alone.
void Set(HostKeyLayout* l, uint8_t vk, uint8_t plain, uint8_t shift, uint8_t altGr = 0, uint8_t shiftAltGr = 0) {
  HostKeyEntry& e = l->keys[vk];
  e.chars[0] = plain;
  e.chars[1] = shift;
  e.chars[2] = altGr;
  e.chars[3] = shiftAltGr;
}

// Adds one level to the mask: marking levels 0 and 1 of a key gives 3.
void SetDead(HostKeyLayout* l, uint8_t vk, uint8_t level) { l->keys[vk].deadMask |= static_cast<uint8_t>(1u << level); }

// What every layout shares: letters, editing keys, space and the keypad.
void Common(HostKeyLayout* l) {
  std::memset(l, 0, sizeof *l);
  for (uint8_t c = 'A'; c <= 'Z'; ++c) {
    Set(l, c, static_cast<uint8_t>(c + 32), c);
    l->keys[c].caps = true;
  }
  Set(l, HostVkBack, 8, 8);
  Set(l, HostVkTab, 9, 9);
  Set(l, HostVkReturn, 13, 13);
  Set(l, HostVkEscape, 27, 27);
  Set(l, HostVkSpace, ' ', ' ');
  for (uint8_t i = 0; i < 10; ++i) Set(l, static_cast<uint8_t>(HostVkNumpad0 + i), static_cast<uint8_t>('0' + i), 0);
  Set(l, HostVkMultiply, '*', '*');
  Set(l, HostVkAdd, '+', '+');
  Set(l, HostVkSubtract, '-', '-');
  Set(l, HostVkDivide, '/', '/');
}

HostKeyLayout MakeUs() {
  HostKeyLayout l;
  Common(&l);
  const char* shifted = ")!@#$%^&*(";
  // The string is indexed by the digit, so it begins with the sign for 0; the digit 2 gets '@'.
  for (uint8_t i = 0; i < 10; ++i) Set(&l, static_cast<uint8_t>('0' + i), static_cast<uint8_t>('0' + i), static_cast<uint8_t>(shifted[i]));
  Set(&l, HostVkDecimal, '.', '.');
  Set(&l, HostVkOem1, ';', ':');
  Set(&l, HostVkOemPlus, '=', '+');
  Set(&l, HostVkOemComma, ',', '<');
  Set(&l, HostVkOemMinus, '-', '_');
  Set(&l, HostVkOemPeriod, '.', '>');
  Set(&l, HostVkOem2, '/', '?');
  Set(&l, HostVkOem3, '`', '~');
  Set(&l, HostVkOem4, '[', '{');
  Set(&l, HostVkOem5, '\\', '|');
  Set(&l, HostVkOem6, ']', '}');
  Set(&l, HostVkOem7, '\'', '"');
  Set(&l, HostVkOem102, '\\', '|');
  l.hasAltGr = false;
  return l;
}

HostKeyLayout MakeGerman() {
  HostKeyLayout l;
  Common(&l);
  // Z and Y trade places; the digits' Shift and AltGr levels.
  Set(&l, 'Y', 'y', 'Y');
  Set(&l, 'Z', 'z', 'Z');
  const char* shifted = "=!\"\xA7$%&/()";
  for (uint8_t i = 0; i < 10; ++i) Set(&l, static_cast<uint8_t>('0' + i), static_cast<uint8_t>('0' + i), static_cast<uint8_t>(shifted[i]));
  // These follow the loop above because Set writes 0 to the AltGr level.
  l.keys['2'].chars[2] = 0xB2;
  l.keys['3'].chars[2] = 0xB3;
  l.keys['7'].chars[2] = '{';
  l.keys['8'].chars[2] = '[';
  l.keys['9'].chars[2] = ']';
  l.keys['0'].chars[2] = '}';
  l.keys['Q'].chars[2] = '@';
  l.keys['M'].chars[2] = 0xB5;
  Set(&l, HostVkDecimal, ',', ',');
  Set(&l, HostVkOem5, '^', 0xB0);
  SetDead(&l, HostVkOem5, HostKeyLevelPlain);
  Set(&l, HostVkOem4, 0xDF, '?', '\\');
  Set(&l, HostVkOem6, 0xB4, '`');
  SetDead(&l, HostVkOem6, HostKeyLevelPlain);
  SetDead(&l, HostVkOem6, HostKeyLevelShift);
  Set(&l, HostVkOem1, 0xFC, 0xDC);
  Set(&l, HostVkOemPlus, '+', '*', '~');
  Set(&l, HostVkOem3, 0xF6, 0xD6);
  Set(&l, HostVkOem7, 0xE4, 0xC4);
  // Common sets caps for A to Z alone, so the umlaut keys need it here.
  for (uint8_t vk : {HostVkOem1, HostVkOem3, HostVkOem7}) l.keys[vk].caps = true;
  Set(&l, HostVkOem2, '#', '\'');
  Set(&l, HostVkOem102, '<', '>', '|');
  Set(&l, HostVkOemComma, ',', ';');
  Set(&l, HostVkOemPeriod, '.', ':');
  Set(&l, HostVkOemMinus, '-', '_');
  l.hasAltGr = true;
  return l;
}

// results[i] is the accented form of bases[i], so the two strings must have the same length and
// order.
struct Composition {
  uint8_t accent;
  const char* bases;
  const char* results;
};

// Latin-1 results, base by base.
const Composition kCompositions[] = {
    {'^', "AEIOUaeiou", "\xC2\xCA\xCE\xD4\xDB\xE2\xEA\xEE\xF4\xFB"},
    {0xB4, "AEIOUYaeiouy", "\xC1\xC9\xCD\xD3\xDA\xDD\xE1\xE9\xED\xF3\xFA\xFD"},
    {'`', "AEIOUaeiou", "\xC0\xC8\xCC\xD2\xD9\xE0\xE8\xEC\xF2\xF9"},
    {'~', "ANOano", "\xC3\xD1\xD5\xE3\xF1\xF5"},
    {0xA8, "AEIOUaeiouy", "\xC4\xCB\xCF\xD6\xDC\xE4\xEB\xEF\xF6\xFC\xFF"},
};

// A copy that changes in place: pointers from HostKeyboardLayout stay valid across a change of
// layout but then show the new one.
HostKeyLayout gLayout = MakeUs();

}  // namespace

const HostKeyLayout* HostKeyLayoutUs() {
  static const HostKeyLayout us = MakeUs();
  return &us;
}

const HostKeyLayout* HostKeyLayoutGerman() {
  static const HostKeyLayout german = MakeGerman();
  return &german;
}

void HostKeyboardSetLayout(const HostKeyLayout* layout) { gLayout = layout ? *layout : *HostKeyLayoutUs(); }
const HostKeyLayout* HostKeyboardLayout() { return &gLayout; }

uint8_t HostKeyCompose(uint8_t accent, uint8_t base) {
  for (const Composition& c : kCompositions) {
    if (c.accent != accent) continue;
    const char* at = std::strchr(c.bases, base);
    // '^' with 'e' finds index 6 and gives 0xEA. The test of base is needed because strchr finds
    // the terminator when asked for 0, which would yield a 0 taken from the end of results.
    if (base && at) return static_cast<uint8_t>(c.results[at - c.bases]);
  }
  return 0;
}
