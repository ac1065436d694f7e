// Character classes of the program's 8-bit character set, on the ASCII half only: every code with bit 7 set
// (Greek letters and mathematical signs) answers false and is never changed by the case mappings.
#pragma once
#include <cstdint>

constexpr uint8_t CharNoValue = 0xFF;

bool CharIsLetter(uint8_t c);       // A-Z, a-z
bool CharIsDigit(uint8_t c);        // 0-9
bool CharIsHexDigit(uint8_t c);     // 0-9, A-F, a-f
uint8_t CharDigitValue(uint8_t c);  // 0-9, else CharNoValue
uint8_t CharHexValue(uint8_t c);    // 0-15, else CharNoValue
bool CharIsPrintable(uint8_t c);    // 0x20 to 0x7E
bool CharIsSpace(uint8_t c);        // tab, line feed, vertical tab, form feed, carriage return, space
uint8_t CharToUpper(uint8_t c);
uint8_t CharToLower(uint8_t c);
