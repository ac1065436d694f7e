/*
 * Evaluates the 256 ternary operations on pattern, source and destination bits. Each operation
 * gets its own Row instance, compiled with just the terms it needs and reached through a table
 * indexed by the operation byte.
 */
#include "host/raster/raster_ops.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {

// Op is a truth table: bit number 4p + 2s + d holds the result for those inputs. 0xCC sets bits 2,
// 3, 6 and 7, where s is 1, and so copies the source.
template <uint8_t Op>
inline uint32_t Eval(uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  if constexpr ((Op & 0x01) != 0) r |= ~p & ~s & ~d;
  if constexpr ((Op & 0x02) != 0) r |= ~p & ~s & d;
  if constexpr ((Op & 0x04) != 0) r |= ~p & s & ~d;
  if constexpr ((Op & 0x08) != 0) r |= ~p & s & d;
  if constexpr ((Op & 0x10) != 0) r |= p & ~s & ~d;
  if constexpr ((Op & 0x20) != 0) r |= p & ~s & d;
  if constexpr ((Op & 0x40) != 0) r |= p & s & ~d;
  if constexpr ((Op & 0x80) != 0) r |= p & s & d;
  return r;
}

template <uint8_t Op>
void Row(uint32_t* d, const uint32_t* s, const uint32_t* p, int32_t n) {
  constexpr bool kSource = RopUsesSource(Op), kPattern = RopUsesPattern(Op);
  for (int32_t i = 0; i < n; ++i) {
    uint32_t sv = 0, pv = 0;
    if constexpr (kSource) sv = s[i];
    if constexpr (kPattern) pv = p[i];
    // Clears the top byte, which the complements can set; one-bit white becomes 0xFFFFFF, with bit
    // 0 intact.
    d[i] = Eval<Op>(pv, sv, d[i]) & 0xFFFFFF;
  }
}

template <std::size_t... I>
constexpr std::array<RopRowFn, 256> MakeTable(std::index_sequence<I...>) {
  return {&Row<static_cast<uint8_t>(I)>...};
}

constexpr std::array<RopRowFn, 256> kRows = MakeTable(std::make_index_sequence<256>{});

}  // namespace

// Computes the same table at run time, but leaves the top byte unmasked.
uint32_t RopApply(uint8_t op, uint32_t pattern, uint32_t source, uint32_t dest) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(op & (1 << i))) continue;
    uint32_t term = (i & 4) ? pattern : ~pattern;
    term &= (i & 2) ? source : ~source;
    term &= (i & 1) ? dest : ~dest;
    r |= term;
  }
  return r;
}

RopRowFn RopRowFor(uint8_t op) { return kRows[op]; }
