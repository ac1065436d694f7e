// Line ends: texts inside the program end their lines with LF alone; texts handed to the clipboard and to
// native edit fields get CR LF, and CR is dropped when they come back. New strings are freed with StrFree.
#pragma once
#include <cstdint>

// A new string with every LF written as CR LF.
char* StrLfToCrLf(const char* text);
// The length with every LF counted twice.
uint32_t TextCrLfLength(const char* text);
// Copies text into out with a CR before every LF; out holds TextCrLfLength(text) + 1 bytes.
void TextLfToCrLf(const char* text, char* out);
// The first `length` bytes of text (fewer at a NUL) with a CR before every LF, as a new string.
char* TextLfToCrLfCopy(const char* text, uint32_t length);
// The length without CR characters.
uint32_t TextNoCrLength(const char* text);
// The first `length` bytes of text (fewer at a NUL) without CR characters, as a new string.
char* TextStripCrCopy(const char* text, uint32_t length);
