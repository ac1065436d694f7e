/*
 * Fills a buffer with hashed seed bytes, one digest at a time, from values gathered once for each
 * call.
 */
#include "app/clock_seed.h"

#include <cstring>

#include "app/sha256.h"
#include "platform/events/clock_time.h"

namespace {

uint64_t gCalls = 0;

}  // namespace

void ClockSeedBytes(uint8_t* out, uint32_t count) {
  struct {
    uint32_t seconds;
    uint32_t ticks;
    uint64_t call;
    uint64_t address;
    uint32_t block;
  } seed{};
  seed.seconds = TimeNowSeconds();
  seed.ticks = TimeNowMillis();
  seed.call = ++gCalls;
  seed.address = reinterpret_cast<uintptr_t>(&seed);
  // The block number changes the hash input for each digest: 40 bytes take 32 from block 0 and 8
  // from block 1.
  for (uint32_t done = 0; done < count; ++seed.block) {
    uint8_t digest[Sha256DigestBytes];
    Sha256(&seed, sizeof seed, digest);
    uint32_t take = count - done < Sha256DigestBytes ? count - done : Sha256DigestBytes;
    std::memcpy(out + done, digest, take);
    done += take;
  }
}
