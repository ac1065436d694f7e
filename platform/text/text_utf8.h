// The program's 8-bit character set and UTF-8, by one table both ways. ASCII is itself; a code with bit 7 set
// that draws a Greek letter (a letter with bit 7: the Symbol face's letter of that key) or a sign of the key
// table is that character; every other code travels as the private-use character U+F000 + code. The table is
// one-to-one over codes 1 to 255, so the program's own text comes back byte for byte. Coming in, a character
// without a code becomes '?', and so does each malformed UTF-8 sequence.
#pragma once
#include <cstdint>

// Texts coming in longer than this (in UTF-8 bytes) are refused.
constexpr uint32_t TextUtf8MaxBytes = 4u << 20;

uint32_t Text8CodePoint(uint8_t code);       // 0 for 0
uint8_t Text8FromCodePoint(uint32_t point);  // '?' for a character without a code (and for 0)

// New strings (StrFree): the text in UTF-8; and UTF-8 text of `length` bytes (up to a NUL) in the 8-bit set,
// null when it is longer than TextUtf8MaxBytes.
char* Text8ToUtf8(const char* text);
char* Text8FromUtf8(const char* utf8, uint32_t length);
