/*
 * Tracks which keys are down or toggled and turns key presses into characters. KeyboardTake is the
 * entry for key and button changes: it updates gState, then the generic modifiers, then the dead
 * key, in that order, since the translation reads the modifiers. Translate does the layout work
 * for both KeyboardTake and HostToAscii and changes no state itself. gPress remembers the dead key
 * that was pending before the latest press, so later translations of that press repeat the same
 * result.
 */
#include "host/window/keyboard.h"

#include <cstring>

#include "host/window/key_layout.h"

namespace {

struct Press {
  uint8_t vk;
  uint8_t scan;
  uint8_t deadBefore;  // the dead key pending when this press was taken
  bool valid;
};

uint8_t gState[256];
Press gPress;
// The accent waiting for a base character, or 0.
uint8_t gPendingDead;
uint8_t gLastPress;  // the message code of the last key or button pressed

bool Down(const uint8_t* state, uint8_t vk) { return (state[vk] & 0x80) != 0; }

bool IsModifier(uint8_t vk) {
  switch (vk) {
    case HostVkShift: case HostVkControl: case HostVkMenu:
    case HostVkLShift: case HostVkRShift: case HostVkLControl: case HostVkRControl: case HostVkLMenu: case HostVkRMenu:
    case HostVkCapital: case HostVkNumLock: case HostVkScroll:
      return true;
    default:
      return false;
  }
}

// Ctrl with a key: the control character of its letter or sign, as the classic keyboards give them.
int32_t ControlChar(uint32_t vk, const HostKeyEntry& e, bool shift, uint16_t* out) {
  // Letters go by key code, so layout and Shift do not matter: C gives 3.
  if (vk >= 'A' && vk <= 'Z') {
    out[0] = static_cast<uint16_t>(vk - 'A' + 1);
    return 1;
  }
  // Other keys go by their plain or Shift character, so the key depends on the layout: 30 comes
  // from Shift+6 on the US layout and from the plain Oem5 key on the German one.
  uint8_t c = e.chars[shift ? 1 : 0];
  uint16_t code = 0;
  switch (c) {
    case '[': code = 27; break;
    case '\\': code = 28; break;
    case ']': code = 29; break;
    case '^': code = 30; break;
    case '_': code = 31; break;
    case ' ': code = ' '; break;
    case 8: code = 127; break;
    case 13: code = 10; break;
    case 27: code = 27; break;
    default: break;
  }
  if (!code) return 0;
  out[0] = code;
  return 1;
}

int32_t Translate(uint32_t vk, const uint8_t* state, uint8_t deadBefore, uint16_t* out) {
  if (vk > 255) return 0;
  const HostKeyLayout* layout = HostKeyboardLayout();
  const HostKeyEntry& e = layout->keys[vk];
  const bool shift = Down(state, HostVkShift);
  const bool ctrl = Down(state, HostVkControl);
  const bool altGr = layout->hasAltGr && Down(state, HostVkRMenu);
  if (vk >= HostVkNumpad0 && vk <= HostVkNumpad0 + 9 && !(state[HostVkNumLock] & 1)) return 0;
  // AltGr wins over Ctrl: with both down the key gives its AltGr character. A control character
  // also ignores a pending accent.
  if (ctrl && !altGr) return ControlChar(vk, e, shift, out);
  bool levelShift = shift;
  // Caps Lock flips Shift instead of adding to it, so Shift+A under Caps Lock gives 'a'.
  if (e.caps && !altGr && (state[HostVkCapital] & 1)) levelShift = !levelShift;
  const int level = (altGr ? HostKeyLevelAltGr : HostKeyLevelPlain) + (levelShift ? 1 : 0);
  const uint8_t ch = e.chars[level];
  if (!ch) return 0;
  if (e.deadMask & (1u << level)) {
    // Two dead keys in a row do not combine; both accents come out as characters.
    if (deadBefore) {
      out[0] = deadBefore;
      out[1] = ch;
      return 2;
    }
    out[0] = ch;
    return -1;
  }
  if (!deadBefore) {
    out[0] = ch;
    return 1;
  }
  // After '^', 'e' gives the one character 0xEA, a space gives '^' alone, and 'x' gives '^' and
  // 'x'.
  if (uint8_t composed = HostKeyCompose(deadBefore, ch)) {
    out[0] = composed;
    return 1;
  }
  if (ch == ' ') {
    out[0] = deadBefore;
    return 1;
  }
  out[0] = deadBefore;
  out[1] = ch;
  return 2;
}

void UpdateGeneric() {
  auto set = [](uint8_t generic, bool down) {
    if (down) gState[generic] |= 0x80;
    else gState[generic] &= static_cast<uint8_t>(~0x80);
  };
  set(HostVkShift, Down(gState, HostVkLShift) || Down(gState, HostVkRShift));
  set(HostVkControl, Down(gState, HostVkLControl) || Down(gState, HostVkRControl));
  // With AltGr in the layout, right Alt selects a level and must not count as Alt.
  const bool rightAltIsAlt = !HostKeyboardLayout()->hasAltGr;
  set(HostVkMenu, Down(gState, HostVkLMenu) || (rightAltIsAlt && Down(gState, HostVkRMenu)));
}

// Keys given by their generic codes count as the left one.
uint8_t Specific(uint8_t vk) {
  switch (vk) {
    case HostVkShift: return HostVkLShift;
    case HostVkControl: return HostVkLControl;
    case HostVkMenu: return HostVkLMenu;
    default: return vk;
  }
}

}  // namespace

int16_t HostGetKeyState(int32_t vk) {
  if (vk < 0 || vk > 255) return 0;
  uint8_t s = gState[vk];
  // The down bit lands in the sign, so a held key reads as a negative number.
  return static_cast<int16_t>(((s & 0x80) ? 0x8000 : 0) | (s & 1));
}

void HostGetKeyboardState(uint8_t* state) {
  if (state) std::memcpy(state, gState, sizeof gState);
}

void HostSetKeyboardState(const uint8_t* state) {
  // Copied as given; the generic modifiers are not worked out again until the next KeyboardTake.
  if (state) std::memcpy(gState, state, sizeof gState);
}

int32_t HostToAscii(uint32_t vk, uint32_t scan, const uint8_t* state, uint16_t* out, uint32_t /*flags*/) {
  if (!state || !out) return 0;
  // Asking about the latest press uses the accent from before it, since gPendingDead may have
  // changed by then. Other keys see the accent pending now.
  const bool thisPress = gPress.valid && gPress.vk == vk && gPress.scan == (scan & 0xFF);
  return Translate(vk, state, thisPress ? gPress.deadBefore : gPendingDead, out);
}

bool KeyIsGenericModifier(uint8_t vk) { return vk == HostVkShift || vk == HostVkControl || vk == HostVkMenu; }

uint8_t KeyMessageCode(uint8_t vk) {
  switch (Specific(vk)) {
    case HostVkLShift: case HostVkRShift: return HostVkShift;
    case HostVkLControl: case HostVkRControl: return HostVkControl;
    case HostVkLMenu: return HostVkMenu;
    case HostVkRMenu: return HostKeyboardLayout()->hasAltGr ? HostVkRMenu : HostVkMenu;
    default: return vk;
  }
}

void KeyboardTake(uint8_t vk, uint8_t scan, bool down) {
  vk = Specific(vk);
  if (down) {
    gLastPress = KeyMessageCode(vk);
    // Toggles only when the key was up, so auto-repeat does not flip Caps Lock back and forth.
    if (!(gState[vk] & 0x80)) gState[vk] ^= 1;
    gState[vk] |= 0x80;
  } else {
    gState[vk] &= static_cast<uint8_t>(~0x80);
  }
  UpdateGeneric();
  // Modifiers and buttons leave the dead key pending, so '^' followed by Shift+E still combines.
  if (!down || IsModifier(vk) || vk == HostVkLButton || vk == HostVkRButton || vk == HostVkMButton) return;
  // Saved before gPendingDead is updated below.
  gPress = Press{vk, scan, gPendingDead, true};
  uint16_t out[2] = {0, 0};
  int32_t n = Translate(vk, gState, gPendingDead, out);
  // A result of 0, as for an arrow key, keeps the accent waiting.
  if (n < 0) gPendingDead = static_cast<uint8_t>(out[0]);
  else if (n > 0) gPendingDead = 0;
}

bool KeyboardAltDown() { return Down(gState, HostVkMenu); }
bool KeyboardCtrlDown() { return Down(gState, HostVkControl); }
bool KeyboardShiftDown() { return Down(gState, HostVkShift); }

void KeyboardReset() {
  std::memset(gState, 0, sizeof gState);
  gPress = Press{};
  gPendingDead = 0;
  gLastPress = 0;
}

uint8_t KeyboardLastPress() { return gLastPress; }
