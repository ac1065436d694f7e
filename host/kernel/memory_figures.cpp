#include "host/kernel/memory_figures.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {
bool gFake = false;
uint64_t gFakeBytes = 0;

uint64_t ReadMemAvailable() {
  FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return 0;
  char line[256];
  uint64_t kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    unsigned long long value = 0;
    if (std::sscanf(line, "MemAvailable: %llu kB", &value) == 1) {
      kb = value;
      break;
    }
  }
  std::fclose(f);
  return kb * 1024u;
}

// The graphing passes ask for the figure many times a second, and reading the file costs more than the
// evaluations in between: a reading serves for ReadingLife before the file is read again.
constexpr std::chrono::milliseconds ReadingLife{50};

uint64_t RecentMemAvailable() {
  using Clock = std::chrono::steady_clock;
  static bool read = false;
  static Clock::time_point readAt;
  static uint64_t bytes = 0;
  Clock::time_point now = Clock::now();
  if (!read || now - readAt >= ReadingLife) {
    bytes = ReadMemAvailable();
    readAt = now;
    read = true;
  }
  return bytes;
}
}  // namespace

uint64_t HostMemAvailable() { return gFake ? gFakeBytes : RecentMemAvailable(); }

void HostMemAvailableSetFake(uint64_t bytes) {
  gFake = true;
  gFakeBytes = bytes;
}

void HostMemAvailableUseReal() { gFake = false; }
