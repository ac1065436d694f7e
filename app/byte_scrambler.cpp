/*
 * Turns a stream of bytes into a self-contained scrambled block and back. Both directions load a
 * local generator from the state at the head of the block and draw two bytes for each plain byte
 * in the same order, so any change to the order of draws must be made on both sides.
 */
#include "app/byte_scrambler.h"

#include "platform/containers/byte_stream.h"
#include "platform/numbers/random_state.h"

namespace {

constexpr uint32_t kStep = 32;

}  // namespace

ByteStream* ScrambleBytes(ByteStream* plain) {
  uint8_t state[RandomWordCount * 4 + 1];
  if (!RandomSystemBytes(state, RandomStateSize())) return nullptr;
  return ScrambleBytesWithState(plain, state);
}

ByteStream* ScrambleBytesWithState(ByteStream* plain, const uint8_t* state) {
  uint32_t count = ByteStreamBytesLeft(plain);
  const uint8_t* bytes = ByteStreamReadInPlace(plain, count);
  RandomState generator;
  RandomStateLoad(&generator, state);
  uint64_t size = uint64_t{RandomStateSize()} + 2 * uint64_t{count};
  ByteStream* out = ByteStreamNew(static_cast<uint32_t>(size), kStep);
  // Stored before the first draw, since the reader has to start from the same point. Three plain
  // bytes give 221 + 6 = 227 bytes.
  RandomStateStore(&generator, ByteStreamWriteInPlace(out, RandomStateSize()));
  uint8_t* pairs = ByteStreamWriteInPlace(out, 2 * count);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t r1 = static_cast<uint8_t>(RandomStateNext(&generator));
    uint8_t r2 = static_cast<uint8_t>(RandomStateNext(&generator));
    // A plain 0x41 with draws 0x0F and 0xF0 is stored as 0x4E and 0xB1.
    pairs[2 * i] = bytes[i] ^ r1;
    pairs[2 * i + 1] = bytes[i] ^ r2;
  }
  return out;
}

ByteStream* UnscrambleBytes(ByteStream* scrambled) {
  uint32_t left = ByteStreamBytesLeft(scrambled);
  // A block of just the state passes and gives an empty stream, not null.
  if (left < RandomStateSize() || (left - RandomStateSize()) % 2 != 0) return nullptr;
  RandomState generator;
  RandomStateLoad(&generator, ByteStreamReadInPlace(scrambled, RandomStateSize()));
  uint32_t count = (left - RandomStateSize()) / 2;
  const uint8_t* pairs = ByteStreamReadInPlace(scrambled, 2 * count);
  ByteStream* out = ByteStreamNew(count, kStep);
  uint8_t* bytes = ByteStreamWriteInPlace(out, count);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t r1 = static_cast<uint8_t>(RandomStateNext(&generator));
    uint8_t r2 = static_cast<uint8_t>(RandomStateNext(&generator));
    uint8_t first = pairs[2 * i] ^ r1;
    if (first != (pairs[2 * i + 1] ^ r2)) {
      // One bad pair discards the whole output; no partial result is returned.
      ByteStreamFree(out);
      return nullptr;
    }
    bytes[i] = first;
  }
  return out;
}
