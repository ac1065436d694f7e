/*
 * Checks the texts made from byte counts and from durations in milliseconds, mostly at the values
 * where the unit or layout changes. Each formatter writes into a buffer given with its size and
 * returns the text. The last test passes sizes too small for the whole text.
 */
#include "platform/text/size_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kKiB = 1024;
constexpr uint32_t kMiB = 1024 * kKiB;
constexpr uint32_t kGiB = 1024 * kMiB;

struct Case {
  uint32_t value;
  const char* expected;
};

TEST(SizeText, ByteSizesUseTheLargestUnitWithATenthBelowOneHundred) {
  // Tenths are cut, not rounded: 1127 leaves 103 over 1024, and 103 * 10 / 1024 gives 1, hence
  // "1.1K". A zero tenth is left out, as in "1K".
  const Case cases[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {2, "2 bytes"},
      {1023, "1023 bytes"},
      {kKiB, "1K"},
      {1127, "1.1K"},
      {1536, "1.5K"},
      {99 * kKiB + 1000, "99.9K"},
      {102400, "100K"},
      {102400 + 1000, "100K"},  // no tenth from 100 up
      {kMiB - 1, "1023K"},
      {kMiB, "1M"},
      {kMiB + kMiB / 2, "1.5M"},
      {99 * kMiB + 950000, "99.9M"},
      {100 * kMiB + kMiB / 2, "100M"},
      {kGiB - 1, "1023M"},
      {kGiB, "1G"},
      {kGiB + kGiB / 2, "1.5G"},
      {0xFFFFFFFFu, "3.9G"},  // the remainder times 10 does not overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    char buffer[32];
    EXPECT_STREQ(FmtByteSize(c.value, buffer, sizeof buffer), c.expected);
  }
}

TEST(SizeText, DurationsGoFromThousandthsToHoursMinutesAndSeconds) {
  // Cutting keeps 59999 at "59.9" instead of reaching a minute early. 3723000 is 3600000 + 2 *
  // 60000 + 3000, hence "1:02:03".
  const Case cases[] = {
      {0, "0.000"},      {45, "0.045"},      {999, "0.999"},       {1000, "1.0"},          {12333, "12.3"},
      {59999, "59.9"},   {60000, "1:00"},    {65000, "1:05"},      {3599999, "59:59"},     {3600000, "1:00:00"},
      {3723000, "1:02:03"}, {360000000, "100:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    char buffer[32];
    EXPECT_STREQ(FmtDuration(c.value, buffer, sizeof buffer), c.expected);
  }
}

TEST(SizeText, ClockDurationsAlwaysShowMinutesAndSeconds) {
  const Case cases[] = {
      {45, "0:00"}, {12333, "0:12"}, {60000, "1:00"}, {3599999, "59:59"}, {3723000, "1:02:03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    char buffer[32];
    EXPECT_STREQ(FmtDurationClock(c.value, buffer, sizeof buffer), c.expected);
  }
}

TEST(SizeText, TextsAreCutToTheBufferSize) {
  char buffer[8] = "xxxxxxx";
  // The size includes the terminator, so 5 leaves room for four characters and 1 for none.
  EXPECT_STREQ(FmtByteSize(1023, buffer, 5), "1023");
  EXPECT_STREQ(FmtByteSize(1, buffer, 3), "1 ");
  EXPECT_STREQ(FmtDuration(3723000, buffer, 4), "1:0");
  EXPECT_STREQ(FmtDurationClock(3723000, buffer, 1), "");
}

}  // namespace
