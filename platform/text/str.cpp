/*
 * Measures, compares, copies, joins and searches NUL-terminated byte strings. Functions that build
 * a heap string work out its length first, get a block one byte larger and then fill it, while the
 * searches return pointers into the caller's text. Null is not accepted as a string, except as an
 * entry of StrConcatList.
 */
#include "platform/text/str.h"

#include <cstring>

#include "platform/memory/alloc_size.h"
#include "platform/text/char_class.h"
#include "platform/memory/memory.h"
#include "platform/memory/temp_pool.h"

namespace {

// The length is 64-bit so that a 32-bit length plus its NUL cannot wrap to 0.
char* NewString(uint64_t length) { return static_cast<char*>(MemAlloc(AllocSize(length + 1, 1))); }

uint8_t Byte(char c) { return static_cast<uint8_t>(c); }

// Reads at most n bytes, so s needs no NUL when it holds n characters.
uint32_t LengthUpTo(const char* s, uint32_t n) {
  uint32_t length = 0;
  while (length < n && s[length] != 0) ++length;
  return length;
}

char* CopyOf(const char* s, uint32_t length, char* into) {
  std::memcpy(into, s, length);
  into[length] = 0;
  return into;
}

}  // namespace

void StrFree(char* s) { MemFree(s); }

bool StrEqual(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool StrEqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (CharToUpper(Byte(*a)) != CharToUpper(Byte(*b))) return false;
    if (*a == 0) return true;
  }
}

uint32_t StrLength(const char* s) { return static_cast<uint32_t>(std::strlen(s)); }

// dst needs room for n + 1 bytes even when src is short: "ab" with n = 5 writes bytes 0 to 2 and
// byte 5, and leaves 3 and 4 as they were.
void StrCopyN(const char* src, char* dst, uint32_t n) {
  uint32_t length = LengthUpTo(src, n);
  std::memcpy(dst, src, length);
  dst[length] = 0;
  dst[n] = 0;
}

void StrCopyInto(const char* src, char* dst) { std::strcpy(dst, src); }

char* StrCopyEnd(const char* src, char* dst) {
  size_t length = std::strlen(src);
  std::memcpy(dst, src, length + 1);
  return dst + length;
}

char* StrDuplicate(const char* s) {
  size_t length = std::strlen(s);
  return CopyOf(s, static_cast<uint32_t>(length), NewString(length));
}

char* StrDuplicateN(const char* s, uint32_t n) {
  uint32_t length = LengthUpTo(s, n);
  return CopyOf(s, length, NewString(length));
}

char* StrDuplicateNTemp(const char* s, uint32_t n) {
  uint32_t length = LengthUpTo(s, n);
  return CopyOf(s, length, static_cast<char*>(TempPoolAlloc(AllocSize(uint64_t{length} + 1, 1))));
}

char* StrConcat(const char* a, const char* b) { return StrConcatList({a, b}); }

char* StrConcatList(std::initializer_list<const char*> parts) {
  uint64_t total = 0;
  // Both passes stop at the first null part, so the second fills exactly what this one measured:
  // {"ab", null, "c"} gives "ab".
  for (const char* part : parts) {
    if (!part) break;
    total += std::strlen(part);
  }
  char* result = NewString(total);
  char* end = result;
  *end = 0;
  for (const char* part : parts) {
    if (!part) break;
    // Each part starts on the NUL of the one before, so nothing already copied is scanned again.
    end = StrCopyEnd(part, end);
  }
  return result;
}

char* StrConcatChar(const char* s, char c) {
  const char tail[2] = {c, 0};
  return StrConcatList({s, tail});
}

char* StrJoinWithColon(const char* a, const char* b) { return StrConcatList({a, ":", b}); }

const char* StrFindChar(const char* s, char c) {
  const char* at = StrSkipToChar(s, c);
  return *at ? at : nullptr;
}

const char* StrFindLastChar(const char* s, char c) {
  const char* found = nullptr;
  for (; *s; ++s) {
    if (*s == c) found = s;
  }
  return found;
}

const char* StrSkipToChar(const char* s, char c) {
  while (*s && *s != c) ++s;
  return s;
}

const char* StrFindCharNoCase(const char* s, char c) {
  uint8_t wanted = CharToUpper(Byte(c));
  for (; *s; ++s) {
    if (CharToUpper(Byte(*s)) == wanted) return s;
  }
  return nullptr;
}

uint32_t StrCountChar(const char* s, char c) {
  uint32_t count = 0;
  for (; *s; ++s) {
    if (*s == c) ++count;
  }
  return count;
}

char* StrFieldCopy(const char* s, char separator, uint32_t n) {
  // Each round steps past one separator: in "a:b:c" with n = 1, s moves to "b:c" and "b" is
  // copied. Running out of text still returns a new string, so the caller frees the result either
  // way.
  for (uint32_t field = 0; field < n; ++field) {
    s = StrSkipToChar(s, separator);
    if (*s == 0) return StrDuplicate("");
    ++s;
  }
  const char* end = StrSkipToChar(s, separator);
  return StrDuplicateN(s, static_cast<uint32_t>(end - s));
}

char* StrRepeatChar(uint32_t n, char c) {
  char* result = NewString(n);
  StrFillChar(result, n, c);
  result[n] = 0;
  return result;
}

void StrFillChar(char* buffer, uint32_t n, char c) { std::memset(buffer, c, n); }

char* StrTempOfChar(char c) {
  char* result = static_cast<char*>(TempPoolAlloc(2));
  result[0] = c;
  result[1] = 0;
  return result;
}
