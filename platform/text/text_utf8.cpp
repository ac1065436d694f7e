#include "platform/text/text_utf8.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/memory/alloc_size.h"
#include "platform/memory/memory.h"

namespace {

constexpr uint32_t kPrivateUse = 0xF000;

// The Symbol face's letters, for the keys A to Z and a to z.
constexpr char16_t kGreekUpper[26] = {0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
                                      0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1,
                                      0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396};
constexpr char16_t kGreekLower[26] = {0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9,
                                      0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1,
                                      0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};

struct Sign {
  uint8_t code;
  char16_t point;
};

// The signs of the key table.
constexpr Sign kSigns[] = {
    {158, 0x2191},  // up arrow
    {167, 0x00B0},  // degree
    {170, 0x00D7},  // multiplication
    {171, 0x00B1},  // plus-minus
    {175, 0x00F7},  // division
    {184, 0x221E},  // infinity
    {188, 0x2264},  // less or equal
    {189, 0x2208},  // element of
    {190, 0x2265},  // greater or equal
    {219, 0x230A},  // left floor
    {221, 0x230B},  // right floor
    {251, 0x2308},  // left ceiling
    {253, 0x2309},  // right ceiling
};

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t c = 0; c < 128; ++c) t[c] = c;
  for (uint32_t c = 128; c < 256; ++c) t[c] = kPrivateUse + c;
  for (uint32_t i = 0; i < 26; ++i) {
    t[0x80 | ('A' + i)] = kGreekUpper[i];
    t[0x80 | ('a' + i)] = kGreekLower[i];
  }
  for (const Sign& s : kSigns) t[s.code] = s.point;
  return t;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

char* NewString(uint64_t length) { return static_cast<char*>(MemAlloc(AllocSize(length + 1, 1))); }

char* PutUtf8(uint32_t point, char* out) {
  if (point < 0x80) {
    *out++ = static_cast<char>(point);
  } else if (point < 0x800) {
    *out++ = static_cast<char>(0xC0 | point >> 6);
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  } else {
    *out++ = static_cast<char>(0xE0 | point >> 12);
    *out++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  }
  return out;
}

// The character at s[0..n), or -1 for a malformed sequence; *used is the bytes it spans (for a malformed one,
// its longest start that a well-formed sequence could have, at least one byte).
int64_t NextPoint(const uint8_t* s, uint32_t n, uint32_t* used) {
  const uint8_t lead = s[0];
  *used = 1;
  if (lead < 0x80) return lead;
  // The well-formed byte sequences: the range of the second byte depends on the lead, the others are 80..BF.
  uint32_t extra, point;
  uint8_t lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) extra = 1, point = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) extra = 2, point = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) extra = 3, point = lead & 0x07;
  else return -1;
  if (lead == 0xE0) lo = 0xA0;
  if (lead == 0xED) hi = 0x9F;
  if (lead == 0xF0) lo = 0x90;
  if (lead == 0xF4) hi = 0x8F;
  for (uint32_t i = 1; i <= extra; ++i) {
    const uint8_t first = i == 1 ? lo : 0x80, last = i == 1 ? hi : 0xBF;
    if (i >= n || s[i] < first || s[i] > last) return -1;
    point = point << 6 | (s[i] & 0x3F);
    *used = i + 1;
  }
  return point;
}

}  // namespace

uint32_t Text8CodePoint(uint8_t code) { return kTable[code]; }

uint8_t Text8FromCodePoint(uint32_t point) {
  if (point > 0 && point < 0x80) return static_cast<uint8_t>(point);
  // The upper half of the table, ordered by character.
  struct Entry {
    uint32_t point;
    uint8_t code;
  };
  static const std::array<Entry, 128> upper = [] {
    std::array<Entry, 128> e{};
    for (uint32_t c = 128; c < 256; ++c) e[c - 128] = Entry{kTable[c], static_cast<uint8_t>(c)};
    std::sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) { return a.point < b.point; });
    return e;
  }();
  auto it = std::lower_bound(upper.begin(), upper.end(), point,
                             [](const Entry& e, uint32_t p) { return e.point < p; });
  return it != upper.end() && it->point == point ? it->code : '?';
}

char* Text8ToUtf8(const char* text) {
  const size_t length = std::strlen(text);
  char* out = NewString(3ull * length);
  char* at = out;
  for (size_t i = 0; i < length; ++i) at = PutUtf8(kTable[static_cast<uint8_t>(text[i])], at);
  *at = 0;
  return out;
}

char* Text8FromUtf8(const char* utf8, uint32_t length) {
  const void* nul = std::memchr(utf8, 0, length);
  if (nul) length = static_cast<uint32_t>(static_cast<const char*>(nul) - utf8);
  if (length > TextUtf8MaxBytes) return nullptr;
  char* out = NewString(length);  // never longer than the UTF-8 it comes from
  char* at = out;
  const auto* s = reinterpret_cast<const uint8_t*>(utf8);
  for (uint32_t i = 0; i < length;) {
    uint32_t used = 1;
    int64_t point = NextPoint(s + i, length - i, &used);
    *at++ = static_cast<char>(point < 0 ? '?' : Text8FromCodePoint(static_cast<uint32_t>(point)));
    i += used;
  }
  *at = 0;
  return out;
}
