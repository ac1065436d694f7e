/*
 * Runs directive formats over input texts and checks the stored targets together with the position
 * where the scan stopped. Details of a scan are read through ScanLastResult, which describes the
 * latest scan, so they must be checked before another scan runs. Most tests pass typed pointers to
 * ScanText; one builds its ScanArg by hand to pair a directive with a target of another kind. Text
 * copies come from the heap or the temporary pool, and the tests release them accordingly.
 */
#include "platform/text/scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/memory/memory.h"
#include "platform/memory/temp_pool.h"

namespace {

// Fits in a positive int16_t, so the same value marks an unwritten target in both widths.
constexpr int32_t kUntouched = 0x5A5A;

// Integer scans into up to three targets of one width; targets start as kUntouched so a missing store shows.
struct IntCase {
  const char* text;
  const char* format;
  int width;  // 16 or 32
  bool complete;
  int32_t matched;
  int32_t consumed;
  // Offset in the format: its full length after a complete scan, otherwise the start of the
  // directive or literal that failed. For "%d%,%d%" on "12 34" it is 3, the comma.
  int32_t stopOffset;
  int32_t values[3];
};

// The limit after l lets adjacent fields share a run of digits: "%xsl1%%xsl2%" splits "7fa" into 7
// and 0xFA. Values keep their low bits: 9999999999 - 2 * 4294967296 = 1410065407 in 32 bits, and
// 70000 - 65536 = 4464 in 16.
TEST(Scanner, IntegerDirectivesReadStoreAndReportWhereTheyStopped) {
  const int32_t u = kUntouched;
  const IntCase cases[] = {
      {"350 140 3", "%ds% %ds% %ds%", 16, true, 3, 9, 14, {350, 140, 3}},
      {"12abc", "%d%", 32, true, 1, 2, 3, {12, u, u}},  // input may be left over
      {"abc", "%d%", 32, false, 0, 0, 0, {u, u, u}},
      {"-7", "%u%", 32, false, 0, 0, 0, {u, u, u}},  // no sign for u
      {"A41", "%xsl1%%xsl2%", 16, true, 2, 3, 12, {0xA, 0x41, u}},
      {"7fa", "%xsl1%%xsl2%", 16, true, 2, 3, 12, {7, 0xFA, u}},
      {"0F0A", "%xsl2%%xsl2%%xsl2%", 16, false, 2, 4, 12, {0x0F, 0x0A, u}},  // the third field has no digit
      {"1000 1099", "%dl% %dl%", 32, true, 2, 9, 9, {1000, 1099, u}},
      {"  -42", "%d%", 32, true, 1, 5, 3, {-42, u, u}},
      {"+42", "%d%", 32, true, 1, 3, 3, {42, u, u}},
      {"-ff", "%x%", 32, true, 1, 3, 3, {-255, u, u}},
      {"4294967295", "%u%", 32, true, 1, 10, 3, {-1, u, u}},
      {"12345678901", "%d%", 32, true, 1, 10, 3, {1234567890, u, u}},  // ten digits at most
      {"9999999999", "%d%", 32, true, 1, 10, 3, {1410065407, u, u}},   // 32-bit wrap
      {"12345", "%dll2%", 32, true, 1, 2, 6, {12, u, u}},
      {"70000", "%ds%", 16, true, 1, 5, 4, {4464, u, u}},  // stored in 16 bits
      {"- 5", "%d%", 32, false, 0, 1, 0, {u, u, u}},        // the failing directive keeps the sign it read
      {" 5", "%dx%", 32, false, 0, 0, 0, {u, u, u}},        // exact: no space skipping
      {"xx5", "%dlsx%", 32, true, 1, 3, 6, {5, u, u}},
      {"12 34", "%d%,%d%", 32, false, 1, 2, 3, {12, u, u}},  // a literal that does not match stops the scan
      {"12", "%d% %d%", 32, false, 1, 2, 3, {12, u, u}},     // the input's end matches no literal
      {"12 34", "%dw% %d%", 32, true, 2, 5, 8, {34, u, u}},  // w matches without storing or taking a target
      {"5", "%q%", 32, false, 0, 0, 0, {u, u, u}},           // an unknown letter never matches
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" by \"" + c.format + "\"");
    // Three targets are passed whatever the format needs; those beyond its storing directives must
    // keep their start value.
    int16_t v16[3] = {kUntouched, kUntouched, kUntouched};
    int32_t v32[3] = {kUntouched, kUntouched, kUntouched};
    // The pointer type sets the kind of target, so each width needs a call of its own. The s
    // modifier goes with int16_t targets, plain and l forms with int32_t.
    bool complete = c.width == 16 ? ScanText(c.text, c.format, &v16[0], &v16[1], &v16[2])
                                  : ScanText(c.text, c.format, &v32[0], &v32[1], &v32[2]);
    const ScanResult* r = ScanLastResult();
    EXPECT_EQ(complete, c.complete);
    EXPECT_EQ(r->complete != 0, c.complete);
    EXPECT_EQ(r->matched, c.matched);
    EXPECT_EQ(r->consumed, c.consumed);
    EXPECT_EQ(r->stopOffset, c.stopOffset);
    EXPECT_EQ(r->inputLength, static_cast<int32_t>(std::strlen(c.text)));
    EXPECT_EQ(r->formatLength, static_cast<int32_t>(std::strlen(c.format)));
    for (int i = 0; i < 3; ++i) {
      int32_t got = c.width == 16 ? v16[i] : v32[i];
      // Narrows the expected value in the same way as a 16-bit store, so both sides compare as
      // int32_t.
      int32_t want = c.width == 16 ? static_cast<int16_t>(c.values[i]) : c.values[i];
      EXPECT_EQ(got, want) << "target " << i;
    }
  }
}

TEST(Scanner, RealDirectiveReadsDigitsAndAFractionWithoutExponent) {
  struct Case {
    const char* text;
    const char* format;
    bool complete;
    double value;
    int32_t consumed;
  };
  // No case reads this number, so finding it afterwards proves that a failed scan stored nothing.
  const double untouched = -99.0;
  // In "1e5" the scan ends before the e, giving 1 with one character consumed. With ll2, "123.45"
  // ends after "12", so the point is never reached.
  const Case cases[] = {
      {"3.25", "%f%", true, 3.25, 4},   {"-0.5", "%f%", true, -0.5, 4}, {".5", "%f%", true, 0.5, 2},
      {"  7", "%f%", true, 7.0, 3},     {"1e5", "%f%", true, 1.0, 1},   {"12.5x", "%f%", true, 12.5, 4},
      {"abc", "%f%", false, untouched, 0},
      {"123.45", "%fll2%", true, 12.0, 2},  // at most two digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = untouched;
    EXPECT_EQ(ScanText(c.text, c.format, &value), c.complete);
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(ScanLastResult()->consumed, c.consumed);
  }
}

// A zero answer does not tell a text without a number from the number 0. The unsigned reader
// accepts no sign, so "-1" gives 0 and not a wrapped value.
TEST(Scanner, SingleValueReadersAnswerZeroWhenNothingMatched) {
  EXPECT_EQ(ScanInt("  -12 apples"), -12);
  EXPECT_EQ(ScanInt("apples"), 0);
  EXPECT_EQ(ScanUnsigned("4000000000"), 4000000000u);
  EXPECT_EQ(ScanUnsigned("-1"), 0u);
  EXPECT_DOUBLE_EQ(ScanReal("2.5"), 2.5);
  EXPECT_DOUBLE_EQ(ScanReal("x"), 0.0);
}

TEST(Scanner, TextFieldsRunToTheDelimiterAndNeverOverrunTheBuffer) {
  struct Case {
    const char* text;
    const char* format;
    // Size told to the scanner, terminator included: "hello" needs 6. It must not exceed the 16
    // bytes of the array behind it.
    int32_t bufferSize;
    bool complete;
    const char* first;
    const char* second;
  };
  // A field stops before its delimiter without consuming it. In "%sd=%=%s%" the first directive
  // reads "key", the literal = then takes the sign, and the last directive reads "value".
  const Case cases[] = {
      {"hello world", "%s%", 16, true, "hello", ""},
      {"hello world", "%s% %s%", 16, true, "hello", "world"},
      {"key=value", "%sd=%=%s%", 16, true, "key", "value"},
      {"abcdef", "%sl3%%s%", 16, true, "abc", "def"},
      {"   ", "%s%", 16, false, "", ""},    // at least one character
      {"hello", "%s%", 6, true, "hello", ""},
      {"hello", "%s%", 5, false, "", ""},  // does not fit with its terminator: nothing is stored
      {"hello", "%s%", 0, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" by \"" + c.format + "\" into " + std::to_string(c.bufferSize));
    // Both buffers start as empty strings, so a directive that fails or is never reached leaves ""
    // to compare with.
    char first[16] = "";
    char second[16] = "";
    EXPECT_EQ(ScanText(c.text, c.format, ScanBuffer{first, c.bufferSize}, ScanBuffer{second, 16}), c.complete);
    EXPECT_STREQ(first, c.first);
    EXPECT_STREQ(second, c.second);
  }
}

TEST(Scanner, TextFieldCopiesAreNewHeapOrTemporaryStrings) {
  char* heap = nullptr;
  // The copy belongs to the caller and must go back through MemFree. The trailing space in the
  // format is a literal that matches the one after "alpha".
  ASSERT_TRUE(ScanText("alpha beta", "%sa% ", &heap));
  EXPECT_STREQ(heap, "alpha");
  MemFree(heap);

  TempPoolPushMark();
  // Counted after the mark is pushed, so the difference below is the new string alone.
  uint32_t before = TempPoolCount();
  char* temp = nullptr;
  // The earlier heap string is already freed, so overwriting its pointer loses nothing. The
  // temporary string must be compared before the mark is popped, while the heap copy outlives the
  // pop.
  ASSERT_TRUE(ScanText("alpha beta", "%sa% %st%", &heap, &temp));
  EXPECT_STREQ(temp, "beta");
  EXPECT_EQ(TempPoolCount(), before + 1);
  TempPoolPopMark();
  MemFree(heap);
}

TEST(Scanner, CharacterDirectiveTakesTheNextCharacterAsItIs) {
  char a = '?';
  char b = '?';
  EXPECT_TRUE(ScanText("xy", "%c%%c%", &a, &b));
  EXPECT_EQ(a, 'x');
  EXPECT_EQ(b, 'y');
  // Unlike the number directives, c does not skip a leading space but stores it.
  EXPECT_TRUE(ScanText(" q", "%c%", &a));
  EXPECT_EQ(a, ' ');
  EXPECT_FALSE(ScanText("", "%c%", &a));
}

// A target of the wrong kind fails its directive before it reads anything, and nothing is stored.
TEST(Scanner, ATargetOfAnotherKindStoresNothingAndFails) {
  struct Case {
    const char* text;
    const char* format;
    ScanArgKind kind;
  };
  const Case cases[] = {
      {"12", "%d%", ScanArgKind::Int16},  {"12", "%ds%", ScanArgKind::Int32}, {"12", "%db%", ScanArgKind::Int16},
      {"12", "%d%", ScanArgKind::Real},   {"1.5", "%f%", ScanArgKind::Int32}, {"ab", "%s%", ScanArgKind::Char},
      {"ab", "%sa%", ScanArgKind::Buffer}, {"ab", "%s%", ScanArgKind::TextCopy}, {"12", "%c%", ScanArgKind::Int32},
      {"7", "%x%", ScanArgKind::Char},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" by \"" + c.format + "\"");
    unsigned char storage[16];
    // A known pattern in every byte reveals even a partial store, whichever kind the target claims
    // to be.
    std::memset(storage, 0xAB, sizeof storage);
    const ScanArg arg{c.kind, storage, sizeof storage};
    EXPECT_FALSE(ScanRun(c.text, c.format, std::span<const ScanArg>(&arg, 1)));
    EXPECT_EQ(ScanLastResult()->matched, 0);
    EXPECT_EQ(ScanLastResult()->consumed, 0);
    for (unsigned char byte : storage) ASSERT_EQ(byte, 0xAB);
  }
}

TEST(Scanner, FewerTargetsThanDirectivesFailsAtTheFirstWithout) {
  int32_t first = 0;
  // A failed scan does not undo earlier stores: 12 is kept although the second directive finds no
  // target.
  EXPECT_FALSE(ScanText("12 13", "%d% %d%", &first));
  EXPECT_EQ(first, 12);
  EXPECT_EQ(ScanLastResult()->matched, 1);
  EXPECT_TRUE(ScanText("12 13", "%d% %dw%", &first));  // a directive that does not store needs none
}

TEST(Scanner, AdvanceMovesPastTheConsumedTextOnlyWhenComplete) {
  const char* text = "12 34 rest";
  int32_t value = 0;
  // The literal space counts as consumed, so the pointer lands on the 3 of "34" and not on the
  // space before it.
  ASSERT_TRUE(ScanAdvance(&text, "%d% ", &value));
  EXPECT_EQ(value, 12);
  EXPECT_STREQ(text, "34 rest");
  // The digits 34 match, but the comma then meets a space. The scan is incomplete, so the pointer
  // stays in front of "34".
  EXPECT_FALSE(ScanAdvance(&text, "%d%,", &value));
  EXPECT_STREQ(text, "34 rest");
}

TEST(Scanner, DigitsReadsPlainDecimalDigitsOnly) {
  struct Case {
    const char* text;
    int32_t value;
    const char* rest;
  };
  // Without a leading digit the result is 0 and the whole text is handed back, sign or space
  // included. All digits are consumed even on overflow: 4294967297 is 2^32 + 1 and wraps to 1.
  const Case cases[] = {
      {"123abc", 123, "abc"}, {"abc", 0, "abc"}, {"-5", 0, "-5"}, {" 5", 0, " 5"}, {"4294967297", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts at -1 so that the 0 expected for a text without digits must have been stored by the
    // call.
    int32_t value = -1;
    EXPECT_STREQ(ScanDigits(c.text, &value), c.rest);
    EXPECT_EQ(value, c.value);
  }
}

}  // namespace
