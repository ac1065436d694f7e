/*
 * Chooses an entry of the resource string list by the value's size or kind and formats the value
 * into it, so wording and units stay in the resources. The functions keep no state, and the caller
 * owns each string returned.
 */
#include "graphing/view/info_readouts.h"

#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/text/size_text.h"
#include "platform/text/str.h"

namespace {

constexpr uint16_t kOneRegion = 168, kRegions = 169;
constexpr uint16_t kDynamic = 170, kPerimeter = 171, kBoth = 172, kDynamicCount = 173, kStaticCount = 174;
constexpr uint16_t kNone = 408, kAreaScanning = 447;
constexpr uint16_t kEeps = 175, kKeeps = 409, kNoRate = 176;
constexpr uint16_t kEe = 450, kKee = 451, kMee = 452;
constexpr uint16_t kRealTime = 490, kBothTimes = 339, kCpuTime = 491;
constexpr uint16_t kDimensions = 472;

char* Copy(uint16_t entry) { return StrDuplicate(StringListGet(entry)); }

}  // namespace

// Only exactly 1 takes the singular entry; 0 uses the counted form.
char* InfoRegionsText(int32_t remaining) {
  return remaining == 1 ? Copy(kOneRegion) : FormatNewString(StringListGet(kRegions), remaining);
}

// A single task is named by its method, several are counted. With d = 0 and s = 1, onLayer chooses
// between area scanning and perimeter; with d = 2 and s = 3 both counts are shown and onLayer is
// ignored.
char* InfoMethodText(uint16_t d, uint16_t s, bool onLayer) {
  if (d + s == 1) return Copy(d == 1 ? kDynamic : onLayer ? kAreaScanning : kPerimeter);
  if (d && s) return FormatNewString(StringListGet(kBoth), static_cast<int32_t>(d), static_cast<int32_t>(s));
  if (d) return FormatNewString(StringListGet(kDynamicCount), static_cast<int32_t>(d));
  if (s) return FormatNewString(StringListGet(kStaticCount), static_cast<int32_t>(s));
  return Copy(kNone);
}

char* InfoRateText(bool valid, double rate) {
  if (!valid) return Copy(kNoRate);
  // The unscaled value is used below 1000; 1500 is passed as 1.5 to the next larger unit.
  if (rate < 1000) return FormatNewString(StringListGet(kEeps), rate);
  return FormatNewString(StringListGet(kKeeps), rate * 0.001);
}

// Scales in steps of a thousand: 2500 becomes 2.5 with the second entry and 3000000 becomes 3 with
// the third.
char* InfoEvaluationsText(double evaluations) {
  if (evaluations < 1000) return FormatNewString(StringListGet(kEe), evaluations);
  if (evaluations < 1e6) return FormatNewString(StringListGet(kKee), evaluations * 0.001);
  return FormatNewString(StringListGet(kMee), evaluations * 1e-6);
}

char* InfoTimeText(uint32_t cpuMs, uint32_t realMs, bool showCpu, bool showReal) {
  char cpu[64], real[64];
  FmtDuration(cpuMs, cpu, sizeof cpu);
  FmtDuration(realMs, real, sizeof real);
  // Real time is also the result when neither flag is set, so a caller wanting no time must not
  // ask for this text.
  if (!showCpu) return FormatNewString(StringListGet(kRealTime), static_cast<const char*>(real));
  if (showReal)
    return FormatNewString(StringListGet(kBothTimes), static_cast<const char*>(cpu), static_cast<const char*>(real));
  return FormatNewString(StringListGet(kCpuTime), static_cast<const char*>(cpu));
}

char* InfoDimensionsText(uint16_t variables) {
  return FormatNewString(StringListGet(kDimensions), static_cast<int32_t>(variables));
}

char* InfoColoursText(uint16_t depth, uint32_t colours) {
  constexpr uint16_t kColours = 360, kThousands = 361, kMillions = 362;
  // The deepest case is tested first: 24 bits gives millions, 16 thousands, and 8 the actual
  // count. Above 8 bits the colours argument is unused.
  if (depth > 19) return Copy(kMillions);
  if (depth > 8) return Copy(kThousands);
  return FormatNewString(StringListGet(kColours), static_cast<int32_t>(colours));
}

char* InfoPixelsText(int32_t width, int32_t height) {
  constexpr uint16_t kPixels = 292;
  return FormatNewString(StringListGet(kPixels), width, height);
}
