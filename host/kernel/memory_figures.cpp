#include "host/kernel/memory_figures.h"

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
}  // namespace

uint64_t HostMemAvailable() { return gFake ? gFakeBytes : ReadMemAvailable(); }

void HostMemAvailableSetFake(uint64_t bytes) {
  gFake = true;
  gFakeBytes = bytes;
}

void HostMemAvailableUseReal() { gFake = false; }
