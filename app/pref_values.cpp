/*
 * Turns the small indexes stored in the preferences record into usable values: factors,
 * milliseconds, byte sizes, colours and window sizes. Each pop-up text array runs parallel to the
 * values or cases for the same index, so an entry added, removed or moved in one must be matched
 * in the other. The plain table lookups do no range check and rely on an index that was already
 * checked. Tick delays are split over two functions, one giving a time and the other testing a
 * pass level.
 */
#include "app/pref_values.h"

#include "app/preferences_record.h"

namespace {

// Each factor is the dpi in PrefResolutionNames divided by 72: 300 / 72 gives 4.1667.
constexpr double kResolutionFactors[PrefResolutionCount] = {0.5, 1.0, 2.0, 4.16666666666667, 8.333333333334};
constexpr uint32_t kIntervalsMs[PrefIntervalCount] = {500, 1000, 3000, 10000, 30000, 60000, 120000};
// The 65536 only fills the separator's slot, so that indexes 0 to 6 can subscript the table
// directly.
constexpr int32_t kTimedDelaysMs[PrefTickDelaySeparator + 1] = {0, 5000, 10000, 15000, 30000, PrefTickDelayNever,
                                                                65536};
constexpr int32_t kPollingMs = 1000;
// Subscript 0 belongs to choice 7, the first after the separator.
constexpr int16_t kPassLevels[PrefTickDelayCount - PrefTickDelaySeparator - 1] = {-32768, -1, 0, 1, 2};
constexpr uint32_t kMemorySizes[PrefMemorySizeCount] = {8192,   16384,  32768,  65536,  98304,
                                                        131072, 196608, 262144, 393216, 524288};
constexpr uint8_t kSplashDepths[PrefSplashCount] = {4, 8, 16};

}  // namespace

const char* const PrefResolutionNames[PrefResolutionCount] = {
    "draft (36 dpi)", "screen (72 dpi)", "dot matrix (144 dpi)", "laser (300 dpi)", "laser (600 dpi)"};
const char* const PrefIntervalNames[PrefIntervalCount] = {"half-second", "second", "3 seconds", "10 seconds",
                                                          "30 seconds",  "minute", "2 minutes"};
const char* const PrefTickDelayNames[PrefTickDelayCount] = {
    "immediately",   "after 5 seconds", "after 10 seconds",  "after 15 seconds",  "after 30 seconds",  "never", "",
    "when finished", "when validating", "when 1x1 refining", "when 2x2 refining", "when 4x4 refining"};
const char* const PrefSizeChoiceNames[PrefSizeChoiceCount] = {"One ninth of the monitor",
                                                              "One quarter of the monitor",
                                                              "One third of the monitor",
                                                              "One half of the monitor",
                                                              "Moderately smaller than monitor",
                                                              "Slightly smaller than monitor",
                                                              "Entire monitor",
                                                              "",
                                                              "Small",
                                                              "Moderate",
                                                              "Large"};

double PrefResolutionFactor(uint16_t index) { return kResolutionFactors[index]; }

uint32_t PrefIntervalMs(uint16_t index) { return kIntervalsMs[index]; }

// Index 3 gives 15000; index 9 lies past the timed table and gives the polling interval.
int32_t PrefTickDelayMs(uint16_t index) {
  return index <= PrefTickDelaySeparator ? kTimedDelaysMs[index] : kPollingMs;
}

bool PrefTickStateReached(int16_t highestLevel, uint16_t index) {
  // "never" (index 5) passes here too; only its delay value sets it apart.
  if (index < PrefTickDelaySeparator) return true;
  // Must precede the lookup: index 6 would give subscript -1.
  if (index == PrefTickDelaySeparator || index >= PrefTickDelayCount) return false;
  // A lower level counts as further on: choice 9 has subscript 2 and level 0, so 0 and -1 pass but
  // 1 does not.
  return highestLevel <= kPassLevels[index - PrefTickDelaySeparator - 1];
}

uint32_t PrefMemorySize(uint16_t index) { return kMemorySizes[index]; }

uint8_t PrefSplashDepth(uint16_t index) { return kSplashDepths[index]; }

// Layers past the seventh reuse the colours: i = 9 takes entry 2.
void PrefLayerColor(uint16_t i, bool colourScreen, Color16* out) {
  *out = colourScreen ? PrefsRecord()->layerColours[i % PrefLayerColourCount] : Color16{0, 0, 0};
}

void PrefSizeChoice(uint16_t index, int32_t w, int32_t h, int32_t* width, int32_t* height) {
  struct Size {
    int32_t width;
    int32_t height;
  };
  Size size{w, h};
  switch (index) {
    case 0: size = {w / 3, h / 3}; break;
    case 1: size = {w / 2, h / 2}; break;
    // Dividing both sides by the square root of 3 leaves a third of the area: 900 x 600 becomes
    // 519 x 346, fractions dropped.
    case 2: size = {static_cast<int32_t>(w / 1.73205), static_cast<int32_t>(h / 1.73205)}; break;
    case 3: size = {static_cast<int32_t>(w / 1.41421), static_cast<int32_t>(h / 1.41421)}; break;
    case 4: size = {w - 150, h - 80}; break;
    case 5: size = {w - 110, h - 60}; break;
    case 6: size = {w - 20, h - 30}; break;
    case 8: size = {200, 120}; break;
    case 9: size = {300, 180}; break;
    case 10: size = {400, 240}; break;
    default: break;  // 7: the whole screen
  }
  *width = size.width;
  *height = size.height;
}
