// The box layer of the equation key text, the storage form of formulas in documents and on the clipboard:
// "$f<size>$" and the field's keys. Key texts come from outside, so the escape reader never reads past the
// text's end and refuses a font size the program does not offer (the escape is then skipped like any other).
#pragma once
#include <cstdint>

constexpr uint16_t EqMinFontSize = 8;
constexpr uint16_t EqMaxFontSize = 96;

// One escape: a dollar sign and everything up to the next dollar sign (or to the end of the text).
struct EqEscape {
  uint32_t length;  // bytes the escape takes, both dollar signs included
  uint8_t hasSize;  // an 'f' escape with a size from EqMinFontSize to EqMaxFontSize
  uint16_t size;
};

// Reads the escape that begins at text (text[0] is '$').
EqEscape EqKeyTextReadEscape(const char* text);

// The box layer: "$f" size "$" then the field text. A new heap string; free with StrFree.
char* EqKeyTextForBox(uint16_t size, const char* fieldText);
