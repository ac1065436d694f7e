/*
 * Draws numbers from a ring of 55 words, where each draw replaces the oldest word with a sum and
 * moves the position on. The RandomState functions work on a caller's generator, while the others
 * share gRandom. That one starts with all words zero and would yield only zeros, so RandomSetState
 * or RandomSeedFromTime has to come before the first draw.
 */
#include "platform/numbers/random_state.h"

#include "host/kernel/system_random.h"
#include "platform/events/clock_time.h"
#include "platform/memory/memory.h"
#include "platform/memory/temp_pool.h"

namespace {

constexpr uint32_t kStateBytes = RandomWordCount * 4 + 1;
constexpr int32_t kShortLag = 24;

RandomState gRandom{};

}  // namespace

uint32_t RandomStateSize() { return kStateBytes; }

void RandomStateLoad(RandomState* state, const uint8_t* bytes) {
  for (uint32_t i = 0; i < RandomWordCount; ++i) {
    const uint8_t* b = bytes + 4 * i;
    state->words[i] = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  }
  // The remainder keeps the index inside words whatever the byte holds: 200 becomes 35.
  state->position = static_cast<uint16_t>(bytes[kStateBytes - 1] % RandomWordCount);
}

void RandomStateStore(const RandomState* state, uint8_t* bytes) {
  for (uint32_t i = 0; i < RandomWordCount; ++i) {
    uint32_t w = state->words[i];
    uint8_t* b = bytes + 4 * i;
    b[0] = static_cast<uint8_t>(w >> 24);
    b[1] = static_cast<uint8_t>(w >> 16);
    b[2] = static_cast<uint8_t>(w >> 8);
    b[3] = static_cast<uint8_t>(w);
  }
  bytes[kStateBytes - 1] = static_cast<uint8_t>(state->position & 0xFF);
}

uint32_t RandomStateNext(RandomState* state) {
  int32_t position = state->position;
  // The word at position was written 55 draws ago and the one at j 24 draws ago. Position 10 gives
  // -14, which wraps to 41. The sum wraps modulo 2^32.
  int32_t j = position - kShortLag;
  if (j < 0) j += static_cast<int32_t>(RandomWordCount);
  uint32_t value = state->words[position] + state->words[j];
  state->words[position] = value;
  state->position = static_cast<uint16_t>(position + 1 == static_cast<int32_t>(RandomWordCount) ? 0 : position + 1);
  return value;
}

void RandomSetState(const uint8_t* bytes) { RandomStateLoad(&gRandom, bytes); }

uint8_t* RandomGetState() {
  uint8_t* bytes = static_cast<uint8_t*>(TempPoolAlloc(kStateBytes));
  RandomStateStore(&gRandom, bytes);
  return bytes;
}

uint32_t RandomNext() { return RandomStateNext(&gRandom); }

uint8_t RandomBit() { return static_cast<uint8_t>(RandomNext() & 1); }
uint8_t RandomByte() { return static_cast<uint8_t>(RandomNext() & 0xFF); }
uint16_t RandomU16() { return static_cast<uint16_t>(RandomNext() & 0xFFFF); }
uint32_t RandomU32() { return RandomNext(); }

// The divisor is the largest 32-bit value, so the highest draw gives x itself.
double RandomUniform(double x) { return static_cast<double>(RandomNext()) * x / 4294967295.0; }

void RandomSeedFromTime() {
  RandSeedFromTime();
  uint8_t* bytes = static_cast<uint8_t*>(MemAlloc(kStateBytes));
  RandSeedFromTime();
  // Filling runs from the last byte down, so the first byte drawn becomes the position.
  for (int32_t i = kStateBytes - 1; i >= 0; --i) bytes[i] = RandNext();
  RandomSetState(bytes);
  MemFree(bytes);
}

bool RandomSystemBytes(uint8_t* out, uint32_t count) { return HostRandomBytes(out, count); }
