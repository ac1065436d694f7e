#include "platform/numbers/portable_real.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr uint8_t kSpecial = 0x80;
constexpr uint8_t kNegative = 0x40;
constexpr uint8_t kNegativeExponent = 0x20;
constexpr uint8_t kKindInfinity = 1;
constexpr uint8_t kKindNaN = 2;
constexpr uint8_t kKindZero = 3;
constexpr double kTwo32 = 4294967296.0;

void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

uint32_t GetU32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

void PortableRealEncode(const double* value, uint8_t out[PortableRealSize]) {
  // Bytes a special value leaves unused are written as 0, so equal values always give equal bytes.
  std::memset(out, 0, PortableRealSize);
  double x = *value;
  uint8_t sign = 0;
  if (!(x >= 0)) {  // negative, or a NaN; -0.0 counts as non-negative
    sign = kNegative;
    x = -x;
  }
  uint8_t kind = 0;
  if (std::isnan(x)) {
    kind = kKindNaN;
  } else if (std::isinf(x)) {
    kind = kKindInfinity;
  } else if (x == 0) {
    kind = kKindZero;
  }
  if (kind != 0) {
    out[0] = kSpecial;
    out[1] = kind;
    out[2] = sign;
    return;
  }
  int exponent = 0;
  double mantissa = std::frexp(x, &exponent);  // x = mantissa * 2^exponent, 0.5 <= mantissa < 1, exactly
  uint32_t magnitude = static_cast<uint32_t>(exponent < 0 ? -exponent : exponent);
  out[0] = static_cast<uint8_t>(sign | (exponent < 0 ? kNegativeExponent : 0));
  out[1] = static_cast<uint8_t>(magnitude >> 16);
  out[2] = static_cast<uint8_t>(magnitude >> 8);
  out[3] = static_cast<uint8_t>(magnitude);
  // The mantissa has at most 53 bits, so both words and their differences are exact.
  double scaled = mantissa * kTwo32;
  double hi = std::floor(scaled);
  double lo = std::floor((scaled - hi) * kTwo32);
  PutU32(out + 4, static_cast<uint32_t>(hi));
  PutU32(out + 8, static_cast<uint32_t>(lo));
}

void PortableRealDecode(const uint8_t in[PortableRealSize], double* out) {
  if (in[0] == kSpecial) {
    bool negative = in[2] != 0;
    switch (in[1]) {
      case kKindInfinity:
        *out = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return;
      case kKindNaN:
        *out = std::numeric_limits<double>::quiet_NaN();
        return;
      case kKindZero:
        *out = negative ? -0.0 : 0.0;
        return;
      default:
        *out = 0.0;
        return;
    }
  }
  int exponent = static_cast<int>((uint32_t{in[1]} << 16) | (uint32_t{in[2]} << 8) | uint32_t{in[3]});
  if (in[0] & kNegativeExponent) exponent = -exponent;
  // ldexp scales in one step: for the smallest values 2^(exponent - 64) is itself below the smallest double,
  // so multiplying by it would lose the subnormals.
  double mantissa = static_cast<double>(GetU32(in + 4)) * kTwo32 + static_cast<double>(GetU32(in + 8));
  double value = std::ldexp(mantissa, exponent - 64);
  *out = (in[0] & kNegative) ? -value : value;
}
