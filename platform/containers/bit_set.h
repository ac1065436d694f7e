// Bit sets and flag words: translate between a set of bit indices and the flags a table gives each index,
// and find the lowest or highest set bit. Flag tables end with a 0 entry and hold at most 32 flags.
#pragma once
#include <cstdint>

uint32_t FlagsFromBitSet(const uint32_t* table, uint32_t bits);   // OR of table[i] for every set bit i
uint32_t BitSetFromFlags(const uint32_t* table, uint32_t flags);  // bit i for every table[i] that meets flags
int32_t BitIndexLowest(uint32_t value);                           // -1 for 0
int32_t BitIndexHighest(int32_t value);                           // -1 for 0; 31 for a negative value
