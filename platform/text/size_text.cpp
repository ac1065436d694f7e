#include "platform/text/size_text.h"

#include "platform/text/formatter.h"
#include "platform/resources/string_list.h"

namespace {

// String-list entries of the texts.
constexpr uint16_t kOneByte = 2;            // "1 byte"
constexpr uint16_t kBytes = 3;              // "%d% bytes"
constexpr uint16_t kKiloTenths = 4;         // "%d%.%d%K"
constexpr uint16_t kKilo = 5;               // "%d%K"
constexpr uint16_t kMegaTenths = 6;         // "%d%.%d%M"
constexpr uint16_t kMega = 7;               // "%d%M"
constexpr uint16_t kGigaTenths = 8;         // "%d%.%d%G"
constexpr uint16_t kGiga = 9;               // "%d%G"
constexpr uint16_t kMilliseconds = 335;     // "0.%d03%"
constexpr uint16_t kSecondsTenths = 336;    // "%d%.%d01%"
constexpr uint16_t kMinutesSeconds = 337;   // "%d%:%d02%"
constexpr uint16_t kHoursMinutesSeconds = 338;  // "%d%:%d02%:%d02%"

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * kKiB;
constexpr uint64_t kGiB = 1024 * kMiB;

// One unit: whole units and the tenth of the remainder, in 64 bits so the remainder times 10 cannot overflow.
// The tenth is shown only when it is not 0 and the whole part is below 100 (gigabytes always show it).
char* FormatInUnit(uint64_t bytes, uint64_t unit, uint16_t withTenths, uint16_t whole, bool tenthsAlways,
                   char* buffer, int32_t bufferSize) {
  uint32_t units = static_cast<uint32_t>(bytes / unit);
  uint32_t tenth = static_cast<uint32_t>((bytes % unit) * 10 / unit);
  if (tenth != 0 && (tenthsAlways || units < 100))
    return FormatIntoBuffer(buffer, bufferSize, StringListGet(withTenths), units, tenth);
  return FormatIntoBuffer(buffer, bufferSize, StringListGet(whole), units);
}

char* FormatClock(uint32_t ms, char* buffer, int32_t bufferSize) {
  uint32_t seconds = ms / 1000;
  uint32_t minutes = seconds / 60;
  if (minutes < 60) return FormatIntoBuffer(buffer, bufferSize, StringListGet(kMinutesSeconds), minutes, seconds % 60);
  return FormatIntoBuffer(buffer, bufferSize, StringListGet(kHoursMinutesSeconds), minutes / 60, minutes % 60,
                          seconds % 60);
}

}  // namespace

char* FmtByteSize(uint32_t bytes, char* buffer, int32_t bufferSize) {
  if (bytes < kKiB) {
    if (bytes == 1) return FormatIntoBuffer(buffer, bufferSize, "%s%", StringListGet(kOneByte));
    return FormatIntoBuffer(buffer, bufferSize, StringListGet(kBytes), bytes);
  }
  if (bytes < kMiB) return FormatInUnit(bytes, kKiB, kKiloTenths, kKilo, false, buffer, bufferSize);
  if (bytes < kGiB) return FormatInUnit(bytes, kMiB, kMegaTenths, kMega, false, buffer, bufferSize);
  return FormatInUnit(bytes, kGiB, kGigaTenths, kGiga, true, buffer, bufferSize);
}

char* FmtDuration(uint32_t ms, char* buffer, int32_t bufferSize) {
  if (ms < 1000) return FormatIntoBuffer(buffer, bufferSize, StringListGet(kMilliseconds), ms);
  if (ms < 60000)
    return FormatIntoBuffer(buffer, bufferSize, StringListGet(kSecondsTenths), ms / 1000, ms % 1000 / 100);
  return FormatClock(ms, buffer, bufferSize);
}

char* FmtDurationClock(uint32_t ms, char* buffer, int32_t bufferSize) { return FormatClock(ms, buffer, bufferSize); }
