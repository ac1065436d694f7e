/*
 * Checks the strings that the info readout builders return, once GraphingStartup has run. Each
 * text passes through Take, which turns it into a std::string and releases it; the first test
 * compares whole texts from a table, the second mainly prefixes, leaving the formatted durations
 * unchecked.
 */
#include "graphing/view/info_readouts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graphing/graphing_startup.h"
#include "platform/text/str.h"

namespace {

// Copies before freeing, so the caller's text is used up; null becomes a visible "(null)" because
// a std::string cannot be built from a null pointer.
std::string Take(char* text) {
  std::string out = text ? text : "(null)";
  StrFree(text);
  return out;
}

}  // namespace

// The unit changes at 1000 for the rate and at 1000 and 1e6 for the evaluations; the method names one task's
// queue or counts several.
TEST(InfoReadouts, TextsChangeTheirUnitAtTheThresholds) {
  GraphingStartup();
  struct Case {
    std::function<char*()> make;
    const char* want;
  };
  // The unit is picked before rounding: 999999 is below 1e6, so it is shown in thousands, and
  // 999.999 rounds to 1000.0 KEE instead of moving on to 1.0 MEE.
  const Case cases[] = {
      {[] { return InfoRateText(true, 999); }, "999.0 EEPS"},
      {[] { return InfoRateText(true, 1000); }, "1.00 KEEPS"},
      {[] { return InfoRateText(false, 5); }, "EEPS N/A"},
      {[] { return InfoEvaluationsText(999); }, "999 EE"},
      {[] { return InfoEvaluationsText(999999); }, "1000.0 KEE"},
      {[] { return InfoEvaluationsText(1e6); }, "1.0 MEE"},
      {[] { return InfoRegionsText(1); }, "1 region"},
      {[] { return InfoRegionsText(0); }, "0 regions"},
      {[] { return InfoRegionsText(12); }, "12 regions"},
      {[] { return InfoMethodText(1, 0, false); }, "Dynamic"},
      {[] { return InfoMethodText(0, 1, true); }, "Area Scanning"},
      {[] { return InfoMethodText(0, 1, false); }, "Perimeter Scanning"},
      {[] { return InfoMethodText(2, 3, false); }, "2 Dynamic/3 Static"},
      {[] { return InfoMethodText(2, 0, false); }, "2 Dynamic"},
      {[] { return InfoMethodText(0, 4, false); }, "4 Static"},
      {[] { return InfoMethodText(0, 0, false); }, "None"},
      {[] { return InfoDimensionsText(3); }, "3D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(Take(c.make()), c.want);
  }
}

TEST(InfoReadouts, TimesFollowWhatThePreferencesShow) {
  GraphingStartup();
  const std::string real = Take(InfoTimeText(1500, 2500, false, true));
  const std::string both = Take(InfoTimeText(1500, 2500, true, true));
  const std::string cpu = Take(InfoTimeText(1500, 2500, true, false));
  // With position 0, rfind can match only at the start, which makes this a prefix test.
  EXPECT_EQ(real.rfind("Real time: ", 0), 0u) << real;
  EXPECT_EQ(both.rfind("Time: ", 0), 0u) << both;
  EXPECT_NE(both.find('/'), std::string::npos) << both;
  EXPECT_EQ(cpu.rfind("CPU time: ", 0), 0u) << cpu;
  EXPECT_NE(real, cpu);
}
