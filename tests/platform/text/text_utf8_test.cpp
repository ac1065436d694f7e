/*
 * Checks the conversion between a one-byte character set and UTF-8 in both directions. ToUtf8 and
 * FromUtf8 wrap the library calls, free the returned strings and hand back std::string, with
 * "<null>" standing for a refused text. The tests cover all non-zero codes, chosen characters,
 * foreign or malformed input and the size limit.
 */
#include "platform/text/text_utf8.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/text/str.h"

namespace {

std::string ToUtf8(const std::string& text) {
  char* s = Text8ToUtf8(text.c_str());
  std::string out(s);
  StrFree(s);
  return out;
}

std::string FromUtf8(const std::string& utf8) {
  char* s = Text8FromUtf8(utf8.data(), static_cast<uint32_t>(utf8.size()));
  // Must come before the copy, since a std::string cannot be built from a null pointer.
  if (!s) return "<null>";
  std::string out(s);
  StrFree(s);
  return out;
}

TEST(TextUtf8, EveryCodeHasACharacterOfItsOwnAndComesBackByteForByte) {
  std::set<uint32_t> points;
  std::string all;
  // Code 0 is left out because it ends a text. The counter is an int, as a uint8_t could never
  // reach 256.
  for (int c = 1; c < 256; ++c) {
    points.insert(Text8CodePoint(static_cast<uint8_t>(c)));
    EXPECT_EQ(Text8FromCodePoint(Text8CodePoint(static_cast<uint8_t>(c))), c) << "code " << c;
    all += static_cast<char>(c);
  }
  // The set drops duplicates, so 255 entries prove that no two codes share a character.
  EXPECT_EQ(points.size(), 255u);
  EXPECT_EQ(points.count(0), 0u);
  EXPECT_EQ(FromUtf8(ToUtf8(all)), all);
}

TEST(TextUtf8, GreekLettersAndSignsTravelAsTheirCharacters) {
  struct Case {
    uint8_t code;
    const char* utf8;
  };
  // Codes without a character of their own map to 0xF000 plus the code: 174 is 0xAE and becomes
  // U+F0AE.
  const Case cases[] = {
      {'a', "a"},          {'\t', "\t"},         {27, "\x1B"},
      {0xE1, "\u03B1"},    {0xC1, "\u0391"},     {0xF0, "\u03C0"},  // alpha, Alpha, pi
      {0xF1, "\u03B8"},    {0xEA, "\u03D5"},     {0xCA, "\u03D1"},  // theta, phi1, theta1
      {0xF6, "\u03D6"},    {0xD6, "\u03C2"},     {0xFA, "\u03B6"},  // omega1, sigma1, zeta
      {188, "\u2264"},     {189, "\u2208"},      {184, "\u221E"},   {190, "\u2265"},
      {170, "\u00D7"},     {175, "\u00F7"},      {171, "\u00B1"},   {167, "\u00B0"},
      {158, "\u2191"},     {219, "\u230A"},      {221, "\u230B"},   {251, "\u2308"},  {253, "\u2309"},
      {174, "\uF0AE"},     {0x80, "\uF080"},     {0xFF, "\uF0FF"},  // no character of their own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    EXPECT_EQ(ToUtf8(std::string(1, static_cast<char>(c.code))), c.utf8);
    EXPECT_EQ(FromUtf8(c.utf8), std::string(1, static_cast<char>(c.code)));
  }
}

TEST(TextUtf8, ForeignCharactersBecomeAQuestionMarkAndMalformedBytesAreReplaced) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string text;
  };
  // A well-formed foreign character gives one question mark whatever its length. A cut sequence
  // that began correctly, such as E2 89, also gives one, while bytes that cannot start or continue
  // a character count singly: ED A0 80 gives three.
  const Case cases[] = {
      {"a letter without a code", "caf\u00E9", "caf?"},
      {"four bytes", "x\U0001F600y", "x?y"},
      {"private use of no code", "\uF041\uF0E1", "??"},
      {"a lone continuation", "a\x80z", "a?z"},
      {"a cut sequence at the end", "ab\xE2\x89", "ab?"},
      {"a cut sequence inside", "\xE2\x89z", "?z"},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", "?????"},
      {"a surrogate", "\xED\xA0\x80", "???"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"bytes never in UTF-8", "\xFE\xFF", "??"},
      {"up to a NUL", std::string("ab\0cd", 5), "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FromUtf8(c.utf8), c.text);
  }
}

TEST(TextUtf8, ATextOverTheLimitIsRefused) {
  // Each x takes one byte in UTF-8, so this text has exactly the largest accepted size and one
  // more letter exceeds it.
  std::string text(TextUtf8MaxBytes, 'x');
  EXPECT_EQ(FromUtf8(text).size(), TextUtf8MaxBytes);
  text += 'x';
  EXPECT_EQ(FromUtf8(text), "<null>");
}

}  // namespace
