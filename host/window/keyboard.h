// The keyboard: virtual-key codes, the key state (down bits and toggles) as of the last key message taken from
// the queue, and ToAscii over the current layout. A dead key stays pending until a key that makes a character;
// ToAscii never consumes it: every translation made for one key press (however many times it is asked) sees the
// dead key that was pending before that press, and TranslateMessage uses the same.
#pragma once
#include <cstdint>

enum HostVirtualKey : uint8_t {
  HostVkLButton = 0x01,
  HostVkRButton = 0x02,
  HostVkMButton = 0x04,
  HostVkBack = 0x08,
  HostVkTab = 0x09,
  HostVkClear = 0x0C,
  HostVkReturn = 0x0D,
  HostVkShift = 0x10,
  HostVkControl = 0x11,
  HostVkMenu = 0x12,  // Alt
  HostVkPause = 0x13,
  HostVkCapital = 0x14,
  HostVkEscape = 0x1B,
  HostVkSpace = 0x20,
  HostVkPrior = 0x21,
  HostVkNext = 0x22,
  HostVkEnd = 0x23,
  HostVkHome = 0x24,
  HostVkLeft = 0x25,
  HostVkUp = 0x26,
  HostVkRight = 0x27,
  HostVkDown = 0x28,
  HostVkInsert = 0x2D,
  HostVkDelete = 0x2E,
  HostVkNumpad0 = 0x60,
  HostVkMultiply = 0x6A,
  HostVkAdd = 0x6B,
  HostVkSubtract = 0x6D,
  HostVkDecimal = 0x6E,
  HostVkDivide = 0x6F,
  HostVkF1 = 0x70,
  HostVkF4 = 0x73,
  HostVkF6 = 0x75,
  HostVkF10 = 0x79,
  HostVkF12 = 0x7B,
  HostVkNumLock = 0x90,
  HostVkScroll = 0x91,
  HostVkLShift = 0xA0,
  HostVkRShift = 0xA1,
  HostVkLControl = 0xA2,
  HostVkRControl = 0xA3,
  HostVkLMenu = 0xA4,
  HostVkRMenu = 0xA5,  // right Alt; AltGr on layouts that have it
  HostVkOem1 = 0xBA,
  HostVkOemPlus = 0xBB,
  HostVkOemComma = 0xBC,
  HostVkOemMinus = 0xBD,
  HostVkOemPeriod = 0xBE,
  HostVkOem2 = 0xBF,
  HostVkOem3 = 0xC0,
  HostVkOem4 = 0xDB,
  HostVkOem5 = 0xDC,
  HostVkOem6 = 0xDD,
  HostVkOem7 = 0xDE,
  HostVkOem102 = 0xE2,
};

// High bit (0x8000 as a 16-bit value) while down, bit 0 toggled by each press (Caps Lock, Num Lock).
int16_t HostGetKeyState(int32_t vk);
// 256 bytes: bit 7 down, bit 0 toggled.
void HostGetKeyboardState(uint8_t* state);
void HostSetKeyboardState(const uint8_t* state);
// Up to two characters in out[0..1]: 1 or 2 for characters, 0 for none, -1 for a dead key (out[0] its accent).
// Ctrl without AltGr gives control characters; Alt alone changes nothing.
int32_t HostToAscii(uint32_t vk, uint32_t scanCode, const uint8_t* state, uint16_t* out, uint32_t flags);

// Within the window system.
bool KeyIsGenericModifier(uint8_t vk);
// The code a key message carries: Shift, Ctrl and Alt keys as their generic codes (AltGr stays right Alt).
uint8_t KeyMessageCode(uint8_t vk);
// The key state as a message for vk (down or up) is taken: the down bit, the toggle, the generic modifiers, the
// pending dead key. Mouse buttons go through the same state (HostVkLButton...).
void KeyboardTake(uint8_t vk, uint8_t scan, bool down);
bool KeyboardAltDown();   // Alt (not AltGr)
// The message code of the last key or mouse button pressed (Alt released with nothing pressed since opens the bar).
uint8_t KeyboardLastPress();
bool KeyboardCtrlDown();
bool KeyboardShiftDown();
void KeyboardReset();
