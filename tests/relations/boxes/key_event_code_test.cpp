/*
 * Runs KeyEventToCode over a table of key records and compares each result with the one-byte code
 * the equation editors expect. The rows go from arrows and editing keys to printable characters,
 * Ctrl combinations and the special treatment of the dollar sign. Shift is applied first and Ctrl
 * then sets the top bit, so Ctrl+Shift+Left goes from 28 to 5 and then to 5 + 128 = 133. Each row
 * stands alone, so a new rule needs just a new row.
 */
#include <gtest/gtest.h>

#include "platform/events/key_events.h"
#include "relations/boxes/key_event_code.h"

namespace {

// One row: the record passed in and the code that must come out.
struct Case {
  const char* name;
  // In order: the character produced, the base character of the key, and the modifiers. The first
  // two differ when Shift or Caps Lock changed the character: 'P' over 'p' with Ctrl alone folds
  // to 'p' and gives 112 + 128 = 240, while with Shift held as well 'P' stays and gives 80 + 128 =
  // 208.
  KeyRecord key;
  uint8_t code;
};

// A KeyRecord names the arrows by the key table (29 up, 30 right); the editors by their own codes (29 right,
// 30 up), and the Shift and Ctrl rules act on the editor code.
const Case kCases[] = {
    {"left", {KeyCodeLeft, KeyCodeLeft, 0}, 28},
    {"up", {KeyCodeUp, KeyCodeUp, 0}, 30},
    {"right", {KeyCodeRight, KeyCodeRight, 0}, 29},
    {"down", {KeyCodeDown, KeyCodeDown, 0}, 31},
    {"shift+left", {KeyCodeLeft, KeyCodeLeft, KeyModShift}, 5},
    {"shift+right", {KeyCodeRight, KeyCodeRight, KeyModShift}, 6},
    {"shift+up stays up", {KeyCodeUp, KeyCodeUp, KeyModShift}, 30},
    {"ctrl+left", {KeyCodeLeft, KeyCodeLeft, KeyModCtrl}, 156},
    {"ctrl+right", {KeyCodeRight, KeyCodeRight, KeyModCtrl}, 157},
    {"ctrl+up", {KeyCodeUp, KeyCodeUp, KeyModCtrl}, 158},
    {"ctrl+shift+left", {KeyCodeLeft, KeyCodeLeft, KeyModCtrl | KeyModShift}, 133},
    {"ctrl+shift+right", {KeyCodeRight, KeyCodeRight, KeyModCtrl | KeyModShift}, 134},
    {"tab", {KeyCodeTab, KeyCodeTab, 0}, 9},
    {"shift+tab", {KeyCodeTab, KeyCodeTab, KeyModShift}, 2},
    {"backspace", {KeyCodeBackspace, KeyCodeBackspace, 0}, 8},
    {"shift+backspace", {KeyCodeBackspace, KeyCodeBackspace, KeyModShift}, 127},
    {"ctrl+backspace", {KeyCodeBackspace, KeyCodeBackspace, KeyModCtrl}, 136},
    {"ctrl+delete", {KeyCodeDelete, KeyCodeDelete, KeyModCtrl}, 255},
    {"return", {KeyCodeReturn, KeyCodeReturn, 0}, 13},
    {"ctrl+return", {KeyCodeReturn, KeyCodeReturn, KeyModCtrl}, 141},
    {"escape", {KeyCodeEscape, KeyCodeEscape, 0}, 27},
    {"letter", {'x', 'x', 0}, 'x'},
    {"shifted letter", {'X', 'x', KeyModShift}, 'X'},
    {"shifted sign", {'^', '6', KeyModShift}, '^'},
    {"ctrl+p is pi", {'p', 'p', KeyModCtrl}, 240},
    {"ctrl+shift+p", {'P', 'p', KeyModCtrl | KeyModShift}, 'P' | 0x80},
    {"ctrl with caps lock folds down", {'P', 'p', KeyModCtrl}, 240},
    {"ctrl+shift+^", {'^', '6', KeyModCtrl | KeyModShift}, 222},
    {"ctrl+[", {'[', '[', KeyModCtrl}, 219},
    {"ctrl+shift+[ is {", {'{', '[', KeyModCtrl | KeyModShift}, 251},
    {"ctrl+<", {'<', ',', KeyModCtrl | KeyModShift}, 188},
    {"modifier value 1 acts as ctrl", {'p', 'p', 1}, 240},
    {"$ as the base character", {'$', '$', 0}, '#'},
    {"$ as a shifted key", {'$', '4', KeyModShift}, '#'},
    {"ctrl+$", {'$', '4', KeyModShift | KeyModCtrl}, '#' | 0x80},
    {"no character", {0, 0, KeyModShift}, 0},
};

TEST(KeyEventToCode, SwapsTheArrowsAndAppliesShiftAndCtrlToTheEditorCode) {
  for (const Case& c : kCases) {
    // Puts the row's name into a failure message; EXPECT rather than ASSERT lets the remaining
    // rows run after a mismatch.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyEventToCode(c.key), c.code);
  }
}

}  // namespace
