// Ternary raster operations: the operation byte of a ROP3 code gives the result bit for each combination of
// pattern, source and destination bits, at bit index P * 4 + S * 2 + D. Rows are worked on as 32-bit values:
// colours as 0x00BBGGRR, one-bit pixels as all zeros (black) or all ones (white), so one evaluation serves both.
#pragma once
#include <cstdint>

// The operation byte of a 32-bit ROP3 code (bits 16 to 23).
constexpr uint8_t RopByte(uint32_t rop) { return static_cast<uint8_t>(rop >> 16); }

constexpr bool RopUsesSource(uint8_t op) { return (((op >> 2) ^ op) & 0x33) != 0; }
constexpr bool RopUsesPattern(uint8_t op) { return (((op >> 4) ^ op) & 0x0F) != 0; }
constexpr bool RopUsesDest(uint8_t op) { return (((op >> 1) ^ op) & 0x55) != 0; }

// One pixel, by the operation's minterms.
uint32_t RopApply(uint8_t op, uint32_t pattern, uint32_t source, uint32_t dest);

// d[i] = op(p[i], s[i], d[i]) masked to 24 bits, for i < n. p or s may be null when the operation does not use it.
using RopRowFn = void (*)(uint32_t* d, const uint32_t* s, const uint32_t* p, int32_t n);
RopRowFn RopRowFor(uint8_t op);
