/*
 * Both translations walk a flag table upwards from index 0 and stop at its 0 entry or after 32
 * entries.
 */
#include "platform/containers/bit_set.h"

#include <bit>

namespace {
constexpr uint32_t kMaxFlags = 32;
}

uint32_t FlagsFromBitSet(const uint32_t* table, uint32_t bits) {
  uint32_t flags = 0;
  // The bound is tested first, so a full table needs no 0 entry and no shift reaches 32.
  for (uint32_t i = 0; i < kMaxFlags && table[i] != 0 && (bits >> i) != 0; ++i) {
    if (bits & (1u << i)) flags |= table[i];
  }
  return flags;
}

uint32_t BitSetFromFlags(const uint32_t* table, uint32_t flags) {
  uint32_t bits = 0;
  for (uint32_t i = 0; i < kMaxFlags && table[i] != 0; ++i) {
    if (table[i] & flags) bits |= 1u << i;
  }
  return bits;
}

int32_t BitIndexLowest(uint32_t value) { return value == 0 ? -1 : std::countr_zero(value); }

int32_t BitIndexHighest(int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  return bits == 0 ? -1 : 31 - std::countl_zero(bits);
}
