/*
 * Checks line-end conversion by running each pair of texts both ways and comparing the length
 * functions with the lengths of the converted strings. Copies returned on the heap pass through
 * Take, while TextLfToCrLf writes into a buffer that TextCrLfLength has sized. The second test
 * covers length limits, embedded NULs and lone CRs.
 */
#include "platform/text/line_ends.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/memory/memory.h"
#include "platform/text/str.h"

namespace {

std::string Take(char* s) {
  std::string out(s);
  StrFree(s);
  return out;
}

TEST(LineEnds, EveryLfGetsACrOnTheWayOutAndEveryCrIsDroppedOnTheWayIn) {
  struct Case {
    const char* program;  // LF line ends
    const char* handed;   // CR LF line ends
  };
  const Case cases[] = {
      {"", ""},
      {"log\n", "log\r\n"},
      {"log\nx^2\n", "log\r\nx^2\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"no line end", "no line end"},
      {"\xE1\n\x1B\t", "\xE1\r\n\x1B\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const uint32_t length = static_cast<uint32_t>(std::strlen(c.program));
    EXPECT_EQ(TextCrLfLength(c.program), std::strlen(c.handed));
    EXPECT_EQ(Take(StrLfToCrLf(c.program)), c.handed);
    EXPECT_EQ(Take(TextLfToCrLfCopy(c.program, length)), c.handed);
    // The extra byte is for the terminator. The X filling makes a missing one show up as a longer
    // string below.
    std::string out(TextCrLfLength(c.program) + 1, 'X');
    TextLfToCrLf(c.program, out.data());
    EXPECT_STREQ(out.c_str(), c.handed);
    EXPECT_EQ(TextNoCrLength(c.handed), length);
    EXPECT_EQ(Take(TextStripCrCopy(c.handed, static_cast<uint32_t>(std::strlen(c.handed)))), c.program);
  }
}

TEST(LineEnds, CopiesStopAtTheLengthOrAtANul) {
  EXPECT_EQ(Take(TextLfToCrLfCopy("a\nb\nc", 3)), "a\r\nb");
  // The limit counts input bytes: two cover "a" and the CR, so one character is left.
  EXPECT_EQ(Take(TextStripCrCopy("a\r\nb\r\n", 2)), "a");
  const char embedded[] = {'a', '\n', 0, '\n', 'b'};
  EXPECT_EQ(Take(TextLfToCrLfCopy(embedded, sizeof embedded)), "a\r\n");
  EXPECT_EQ(Take(TextStripCrCopy("\r\r\r", 3)), "");
  EXPECT_EQ(TextNoCrLength("lone\rcr"), 6u);
}

}  // namespace
