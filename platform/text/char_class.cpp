/*
 * Classifies and maps single bytes by plain comparisons with ASCII ranges, so the answers don't
 * depend on the C locale. CharIsHexDigit asks CharHexValue instead of keeping ranges of its own,
 * which keeps the two in step.
 */
#include "platform/text/char_class.h"

namespace {
bool IsUpper(uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(uint8_t c) { return c >= 'a' && c <= 'z'; }
// The distance between the cases, 97 - 65 = 32: 'q' (113) maps to 'Q' (81).
constexpr uint8_t kCaseBit = 'a' - 'A';
}  // namespace

bool CharIsLetter(uint8_t c) { return IsUpper(c) || IsLower(c); }
bool CharIsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool CharIsHexDigit(uint8_t c) { return CharHexValue(c) != CharNoValue; }

uint8_t CharDigitValue(uint8_t c) { return CharIsDigit(c) ? static_cast<uint8_t>(c - '0') : CharNoValue; }

uint8_t CharHexValue(uint8_t c) {
  if (CharIsDigit(c)) return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  return CharNoValue;
}

bool CharIsPrintable(uint8_t c) { return c >= 0x20 && c <= 0x7E; }
bool CharIsSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
uint8_t CharToUpper(uint8_t c) { return IsLower(c) ? static_cast<uint8_t>(c - kCaseBit) : c; }
uint8_t CharToLower(uint8_t c) { return IsUpper(c) ? static_cast<uint8_t>(c + kCaseBit) : c; }
