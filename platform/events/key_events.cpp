/*
 * Turns one key press into up to two KeyRecords: the host translates the key twice, with and
 * without Shift, and the key table then overrides the characters of the editing keys. KeyTableInit
 * has to run first, since until then each table entry is 0.
 */
#include "platform/events/key_events.h"

#include "host/window/keyboard.h"

namespace {

uint8_t gKeyTable[256];

bool Held(int32_t vk) { return (HostGetKeyState(vk) & 0x8000) != 0; }

uint8_t Printable(uint16_t c) { return c >= 32 && c <= 126 ? static_cast<uint8_t>(c) : 0; }

// The key table replaces both characters of a record for the keys it holds.
void ApplyTable(uint32_t vk, KeyRecord* r) {
  if (uint8_t code = KeyTableCode(vk)) r->ch = r->baseChar = code;
}

}  // namespace

void KeyTableInit() {
  for (uint8_t& e : gKeyTable) e = 0;
  gKeyTable[HostVkBack] = KeyCodeBackspace;
  gKeyTable[HostVkTab] = KeyCodeTab;
  gKeyTable[HostVkReturn] = KeyCodeReturn;
  gKeyTable[HostVkEscape] = KeyCodeEscape;
  gKeyTable[HostVkLeft] = KeyCodeLeft;
  gKeyTable[HostVkUp] = KeyCodeUp;
  gKeyTable[HostVkRight] = KeyCodeRight;
  gKeyTable[HostVkDown] = KeyCodeDown;
  gKeyTable[HostVkDelete] = KeyCodeDelete;
}

uint8_t KeyTableCode(uint32_t vk) { return vk < 256 ? gKeyTable[vk] : 0; }

uint16_t KeyToEvents(uint32_t vk, uint32_t keyData, KeyRecord out[2]) {
  const uint32_t scan = (keyData >> 16) & 0xFF;
  uint8_t state[256];
  HostGetKeyboardState(state);
  // With the down bit (0x80) of Ctrl and Alt cleared, Ctrl+A translates as the letter A and not as
  // control code 1, which Printable would turn into 0. The modifiers field still reports Ctrl,
  // because EventGetModifiers reads the keys separately.
  state[HostVkControl] &= 0x7F;
  state[HostVkMenu] &= 0x7F;
  uint16_t c[2] = {0, 0};
  const int32_t n = HostToAscii(vk, scan, state, c, 0);
  state[HostVkShift] &= 0x7F;
  uint16_t b[2] = {0, 0};
  HostToAscii(vk, scan, state, b, 0);
  const uint16_t modifiers = EventGetModifiers();
  out[0] = KeyRecord{0, 0, modifiers};
  if (n == 1) {
    out[0] = KeyRecord{Printable(c[0]), Printable(b[0]), modifiers};
    ApplyTable(vk, &out[0]);
  } else if (n == 2) {
    out[0] = KeyRecord{Printable(c[0]), Printable(b[0]), modifiers};
    out[1] = KeyRecord{Printable(c[1]), Printable(b[1]), modifiers};
    ApplyTable(vk, &out[1]);
    // A character the program cannot show leaves its place to the other one.
    if (!out[0].ch) {
      out[0] = out[1];
      return out[0].ch ? 1 : 0;
    }
    return out[1].ch ? 2 : 1;
  } else {
    // Keys without a character, such as the arrows, end here with a zeroed record, so only the
    // table can make it count: Left gets 28 and returns 1, F1 stays 0 and returns 0.
    ApplyTable(vk, &out[0]);
  }
  return out[0].ch ? 1 : 0;
}

uint16_t EventGetModifiers() {
  uint16_t m = 0;
  if (Held(HostVkShift)) m |= KeyModShift;
  if (Held(HostVkMenu)) m |= KeyModAlt;
  if (Held(HostVkControl)) m |= KeyModCtrl;
  return m;
}

KeyRecord KeyReleaseRecord(uint32_t vk) { return KeyRecord{0, static_cast<uint8_t>(vk & 0xFF), EventGetModifiers()}; }
