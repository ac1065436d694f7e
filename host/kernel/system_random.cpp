/*
 * Fills a buffer from getrandom, looping because one call may deliver fewer bytes or be
 * interrupted.
 */
#include "host/kernel/system_random.h"

#include <sys/random.h>

#include <cerrno>

bool HostRandomBytes(uint8_t* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t got = getrandom(out + done, count - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}
