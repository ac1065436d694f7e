/*
 * Turns a key record into the single byte the equation editors read, in a fixed order: base code,
 * replacement of the dollar sign, Shift, then Ctrl.
 */
#include "relations/boxes/key_event_code.h"

#include "platform/events/key_events.h"
#include "relations/field/eq_key_class.h"

namespace {

constexpr uint16_t kCtrlMask = 9;  // Ctrl, or the modifier value 1

// Arrows are known by baseChar; other keys use the typed character and fall back to baseChar if it
// is 0.
uint8_t BaseCode(const KeyRecord& key) {
  switch (key.baseChar) {
    case KeyCodeLeft: return EqKeyLeft;
    case KeyCodeUp: return EqKeyUp;
    case KeyCodeRight: return EqKeyRight;
    case KeyCodeDown: return EqKeyDown;
    default: return key.ch ? key.ch : key.baseChar;
  }
}

uint8_t Shifted(uint8_t code) {
  switch (code) {
    case EqKeyBackspace: return EqKeyDelete;
    case EqKeyNextBox: return EqKeyPrevBox;
    case EqKeyLeft: return 5;
    case EqKeyRight: return 6;
    default: return code;
  }
}

}  // namespace

uint8_t KeyEventToCode(const KeyRecord& key) {
  uint8_t code = BaseCode(key);
  // The typed character decides: wherever the layout puts '$', it must never open an escape in a box.
  if (code == EqKeyDollar) code = EqKeyHash;
  const bool shift = (key.modifiers & KeyModShift) != 0;
  if (shift) code = Shifted(code);
  // Shift alone decides the case here, whatever Caps Lock did: Ctrl with 'A' and no Shift becomes
  // 'a' (97), and the high bit makes it 225.
  if (key.modifiers & kCtrlMask) {
    if (shift && code >= 'a' && code <= 'z') code = static_cast<uint8_t>(code - 'a' + 'A');
    if (!shift && code >= 'A' && code <= 'Z') code = static_cast<uint8_t>(code - 'A' + 'a');
    code |= 0x80;
  }
  return code;
}
