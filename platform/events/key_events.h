// Key events: the KeyRecord handed to key handlers, the key table of editing keys, and the translation of one
// key press into up to two records. Only printable ASCII (32 to 126) counts as a character: the program's
// 8-bit set reads codes from 128 up as Greek letters and signs, so other characters of the keyboard give nothing.
// AltGr, where the layout has it, selects its own level and counts as neither Ctrl nor Alt.
#pragma once
#include <cstdint>

struct KeyRecord {
  uint8_t ch;        // the character with Shift and Caps Lock, or a key-table code; 0 for a release
  uint8_t baseChar;  // the key without Shift; for a release the low byte of the virtual key
  uint16_t modifiers;
};

enum KeyModifier : uint16_t {
  KeyModShift = 2,
  KeyModAlt = 4,
  KeyModCtrl = 8,
};

enum MouseButtonFlag : uint16_t {
  MouseFlagLeft = 16,
  MouseFlagRight = 64,
};

// Key-table codes.
enum KeyCode : uint8_t {
  KeyCodeBackspace = 8,
  KeyCodeTab = 9,
  KeyCodeReturn = 13,
  KeyCodeEscape = 27,
  KeyCodeLeft = 28,
  KeyCodeUp = 29,
  KeyCodeRight = 30,
  KeyCodeDown = 31,
  KeyCodeDelete = 127,
};

void KeyTableInit();
// The key table's code for a virtual key (0 for keys that are not in it).
uint8_t KeyTableCode(uint32_t vk);
// 0, 1 or 2 records for a key press (virtual key and the key data of its message).
uint16_t KeyToEvents(uint32_t vk, uint32_t keyData, KeyRecord out[2]);
// The modifiers held now: Shift 2, Alt 4, Ctrl 8.
uint16_t EventGetModifiers();
// A key release as delivered to handlers: no character, the virtual key's low byte, the modifiers held.
KeyRecord KeyReleaseRecord(uint32_t vk);
