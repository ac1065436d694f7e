/*
 * Converts line ends in two passes: one counts the affected characters, the next fills a string
 * allocated at exactly that size. Both passes must therefore apply the same rule to the same
 * clipped length.
 */
#include "platform/text/line_ends.h"

#include <cstring>

#include "platform/memory/alloc_size.h"
#include "platform/memory/memory.h"

namespace {

// The search stops at n, so a text of n bytes needs no terminator.
uint32_t LengthUpTo(const char* text, uint32_t n) {
  const void* end = std::memchr(text, 0, n);
  return end ? static_cast<uint32_t>(static_cast<const char*>(end) - text) : n;
}

// Adds the terminator's byte; the length stays 64-bit until AllocSize, so counting LFs can't wrap
// it.
char* NewString(uint64_t length) { return static_cast<char*>(MemAlloc(AllocSize(length + 1, 1))); }

uint64_t CountChar(const char* text, uint32_t length, char c) {
  uint64_t n = 0;
  for (uint32_t i = 0; i < length; ++i) n += text[i] == c;
  return n;
}

}  // namespace

char* StrLfToCrLf(const char* text) { return TextLfToCrLfCopy(text, static_cast<uint32_t>(std::strlen(text))); }

uint32_t TextCrLfLength(const char* text) {
  const uint32_t length = static_cast<uint32_t>(std::strlen(text));
  return static_cast<uint32_t>(length + CountChar(text, length, '\n'));
}

void TextLfToCrLf(const char* text, char* out) {
  for (; *text; ++text) {
    // An existing CR is not looked for: CR LF in the input comes out as CR CR LF.
    if (*text == '\n') *out++ = '\r';
    *out++ = *text;
  }
  *out = 0;
}

char* TextLfToCrLfCopy(const char* text, uint32_t length) {
  length = LengthUpTo(text, length);
  char* out = NewString(length + CountChar(text, length, '\n'));
  char* at = out;
  for (uint32_t i = 0; i < length; ++i) {
    if (text[i] == '\n') *at++ = '\r';
    *at++ = text[i];
  }
  *at = 0;
  return out;
}

uint32_t TextNoCrLength(const char* text) {
  const uint32_t length = static_cast<uint32_t>(std::strlen(text));
  return static_cast<uint32_t>(length - CountChar(text, length, '\r'));
}

char* TextStripCrCopy(const char* text, uint32_t length) {
  length = LengthUpTo(text, length);
  // Every CR goes, also one without an LF after it.
  char* out = NewString(length - CountChar(text, length, '\r'));
  char* at = out;
  for (uint32_t i = 0; i < length; ++i)
    if (text[i] != '\r') *at++ = text[i];
  *at = 0;
  return out;
}
