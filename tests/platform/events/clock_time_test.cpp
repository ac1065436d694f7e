/*
 * Checks the conversion of seconds since 1970 into local calendar fields, the delay, and the
 * current time in seconds. The conversion depends on the TZ variable, which the whole process
 * shares, so a fixture saves it before the test and restores it afterwards. The other two tests
 * compare against the standard clocks.
 */
#include "platform/events/clock_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Sets the time zone for one test and puts the previous setting back.
class TimeZoneTest : public testing::Test {
 protected:
  void SetUp() override {
    // Copied, because later setenv calls may invalidate the pointer from getenv; an empty optional
    // means TZ was unset.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  // Does not call tzset, so the conversion has to pick up the new TZ itself.
  static void UseZone(const char* zone) { setenv("TZ", zone, 1); }

 private:
  std::optional<std::string> saved_;
};

TEST_F(TimeZoneTest, TimeToPartsGivesTheLocalCalendarFields) {
  struct Case {
    const char* zone;
    uint32_t seconds;
    TimeParts parts;  // year, month, day, weekday, hour, minute, second
  };
  // Weekdays count from Sunday as 1: 1 January 1970, a Thursday, gives 5. 0xFFFFFFFF lands in
  // 2106, so the seconds are taken as unsigned.
  const Case cases[] = {
      {"UTC", 0, {1970, 1, 1, 5, 0, 0, 0}},
      {"UTC", 820454400, {1996, 1, 1, 2, 0, 0, 0}},
      {"UTC", 951829445, {2000, 2, 29, 3, 13, 4, 5}},
      {"UTC", 1234567890, {2009, 2, 13, 6, 23, 31, 30}},
      {"UTC", 0xFFFFFFFFu, {2106, 2, 7, 1, 6, 28, 15}},
      // A zone five hours behind: the parts are local, not universal.
      {"EST5", 0, {1969, 12, 31, 4, 19, 0, 0}},
      {"EST5", 820454400, {1995, 12, 31, 1, 19, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zone << " " << c.seconds);
    UseZone(c.zone);
    TimeParts p;
    TimeToParts(c.seconds, &p);
    EXPECT_EQ(p.year, c.parts.year);
    EXPECT_EQ(p.month, c.parts.month);
    EXPECT_EQ(p.day, c.parts.day);
    EXPECT_EQ(p.weekday, c.parts.weekday);
    EXPECT_EQ(p.hour, c.parts.hour);
    EXPECT_EQ(p.minute, c.parts.minute);
    EXPECT_EQ(p.second, c.parts.second);
  }
}

TEST(TimeDelay, SuspendsForAtLeastTheGivenMilliseconds) {
  auto start = std::chrono::steady_clock::now();
  TimeDelayMs(30);
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(30));
}

TEST(TimeNowSeconds, IsTheCalendarTime) {
  // Reading the standard clock on both sides allows for the second changing during the test.
  uint32_t before = static_cast<uint32_t>(std::time(nullptr));
  uint32_t now = TimeNowSeconds();
  uint32_t after = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

}  // namespace
