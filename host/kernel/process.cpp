/*
 * Ends the process without running exit handlers, and sleeps for a number of milliseconds.
 */
#include "host/kernel/process.h"

#include <time.h>
#include <unistd.h>

void HostExitProcess(int status) { _exit(status); }

void HostSleep(uint32_t ms) {
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted call leaves the remaining time in ts, so the loop sleeps only the rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}
