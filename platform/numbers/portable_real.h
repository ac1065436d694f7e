// The 12-byte big-endian form in which documents store doubles, independent of the host's floating-point
// format. A normal value is a 64-bit mantissa in [0.5, 1) times a power of two; infinities, NaN and zero are
// flagged specials. Every finite double and both infinities come back exactly, except -0.0, which comes back
// as +0.0. Any 12 bytes decode to some double.
#pragma once
#include <cstdint>

constexpr int PortableRealSize = 12;

void PortableRealEncode(const double* value, uint8_t out[PortableRealSize]);
void PortableRealDecode(const uint8_t in[PortableRealSize], double* out);
