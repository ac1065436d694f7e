#include "relations/field/eq_key_text.h"

#include "platform/text/formatter.h"

EqEscape EqKeyTextReadEscape(const char* text) {
  EqEscape e{1, 0, 0};
  const char* p = text + 1;
  bool sizeEscape = *p == 'f';
  uint32_t value = 0;
  bool digits = false;
  if (sizeEscape) {
    // The value saturates above the largest size, so a long run of digits cannot wrap into range.
    for (++p; *p >= '0' && *p <= '9'; ++p) {
      digits = true;
      if (value <= EqMaxFontSize) value = value * 10 + static_cast<uint32_t>(*p - '0');
    }
  }
  while (*p && *p != '$') ++p;
  if (*p == '$') ++p;
  e.length = static_cast<uint32_t>(p - text);
  if (sizeEscape && digits && value >= EqMinFontSize && value <= EqMaxFontSize) {
    e.hasSize = 1;
    e.size = static_cast<uint16_t>(value);
  }
  return e;
}

char* EqKeyTextForBox(uint16_t size, const char* fieldText) {
  return FormatNewString("%c%%c%%ds%%c%%s%", '$', 'f', static_cast<int32_t>(size), '$', fieldText);
}
