/*
 * Checks the 12-byte portable form of a double in both directions. Encode and Decode wrap the two
 * calls under test, the fixed tables pin the byte layout, and ExpectRoundTrip then sends chosen
 * and random values through both. Comparisons are made on bytes or bit patterns, because comparing
 * doubles would let -0.0 pass for 0.0. Negative zero and NaN payloads are not preserved, so those
 * cases have expectations of their own.
 */
#include "platform/numbers/portable_real.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

using Bytes = std::array<uint8_t, PortableRealSize>;
constexpr double kInf = std::numeric_limits<double>::infinity();

Bytes Encode(double x) {
  Bytes out;
  // Filled with a byte other than zero, so that a zero byte the encoder fails to write shows up in
  // the comparison.
  out.fill(0xEE);
  PortableRealEncode(&x, out.data());
  return out;
}

double Decode(const Bytes& in) {
  // Starts at a value no table expects, so a decoder that leaves its output alone is noticed.
  double out = 12345.0;
  PortableRealDecode(in.data(), &out);
  return out;
}

std::string Hex(const Bytes& b) {
  std::string s;
  // Room for two digits, the space and the terminator.
  char part[4];
  for (uint8_t v : b) {
    std::snprintf(part, sizeof part, "%02X ", v);
    s += part;
  }
  return s;
}

uint64_t BitsOf(double x) { return std::bit_cast<uint64_t>(x); }

TEST(PortableReal, EncodesTheDocumentByteLayout) {
  struct Case {
    double x;
    Bytes bytes;
  };
  // Byte 0 holds flags: 0x40 for a negative value, 0x20 for a negative exponent, 0x80 for a
  // special. Bytes 1 to 3 are the exponent's magnitude and bytes 4 to 11 the mantissa, high byte
  // first, read as a fraction below 1. For -2.5 the mantissa 0xA0 is 0.625 and the exponent 2, so
  // 0.625 * 4 = 2.5. Specials put their kind in byte 1 and their sign in byte 2.
  const Case cases[] = {
      {1.0, {0x00, 0, 0, 1, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {0.5, {0x00, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {3.0, {0x00, 0, 0, 2, 0xC0, 0, 0, 0, 0, 0, 0, 0}},
      {-2.5, {0x40, 0, 0, 2, 0xA0, 0, 0, 0, 0, 0, 0, 0}},
      {0.1, {0x20, 0, 0, 3, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xD0, 0x00}},
      {-0.1, {0x60, 0, 0, 3, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xD0, 0x00}},
      {1024.0, {0x00, 0, 0, 11, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {std::numeric_limits<double>::denorm_min(), {0x20, 0, 0x04, 0x31, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {std::numeric_limits<double>::max(), {0x00, 0, 0x04, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8, 0x00}},
      {kInf, {0x80, 1, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-kInf, {0x80, 1, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {std::numeric_limits<double>::quiet_NaN(), {0x80, 2, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-std::numeric_limits<double>::quiet_NaN(), {0x80, 2, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0.0, {0x80, 3, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-0.0, {0x80, 3, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(Hex(Encode(c.x)), Hex(c.bytes));
  }
}

TEST(PortableReal, DecodesSpecialsByKindAndSign) {
  struct Case {
    uint8_t kind;
    uint8_t sign;
    double expected;  // NaN expected when kind is 2
  };
  // A nonzero sign byte of whatever value means negative, while an unknown kind gives +0.0
  // whatever its sign.
  const Case cases[] = {
      {1, 0, kInf}, {1, 0x40, -kInf}, {1, 1, -kInf}, {3, 0, 0.0}, {3, 0x40, -0.0}, {3, 0xFF, -0.0},
      {0, 0, 0.0},  {4, 0x40, 0.0},   {0xFF, 1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.sign));
    // The nine trailing bytes are junk on purpose: a special must be decoded from its first three
    // bytes alone.
    Bytes in{0x80, c.kind, c.sign, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11};
    EXPECT_EQ(BitsOf(Decode(in)), BitsOf(c.expected));
  }
  for (uint8_t sign : {0x00, 0x40}) {
    Bytes nan{0x80, 2, sign, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::isnan(Decode(nan)));
  }
}

TEST(PortableReal, DecodesAnyMantissaAndExponent) {
  struct Case {
    Bytes bytes;
    double expected;
  };
  // The value is mantissa / 2^64 * 2^exponent. In the second case the mantissa is 2^32 and the
  // exponent 64, which leaves 2^32. In the last, 0xE0 sets both sign flags, so 0.5 * 2^-1 becomes
  // -0.25.
  const Case cases[] = {
      // Mantissas the encoder never writes: not normalised, or zero.
      {{0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, std::ldexp(1.0, -64)},
      {{0x00, 0, 0, 64, 0, 0, 0, 1, 0, 0, 0, 0}, 4294967296.0},
      {{0x00, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
      {{0x40, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}, -0.0},
      // 64 bits rounded to the nearest double: all ones is 2^64.
      {{0x00, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1.0},
      // Exponents far outside the double range saturate.
      {{0x00, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, kInf},
      {{0x40, 0x01, 0x00, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}, -kInf},
      {{0x20, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0.0},
      {{0x60, 0x00, 0x10, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}, -0.0},
      // Other flag bits are not the special marker: byte 0 must be exactly 0x80 for that.
      {{0x81, 0, 0, 1, 0x80, 0, 0, 0, 0, 0, 0, 0}, 1.0},
      {{0xE0, 0, 0, 1, 0x80, 0, 0, 0, 0, 0, 0, 0}, -0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_EQ(BitsOf(Decode(c.bytes)), BitsOf(c.expected));
  }
}

// Not for NaNs: their payload is lost in encoding, so the bits need not match.
void ExpectRoundTrip(double x) {
  Bytes bytes = Encode(x);
  double back = Decode(bytes);
  double expected = (x == 0) ? 0.0 : x;  // -0.0 comes back as +0.0
  EXPECT_EQ(BitsOf(back), BitsOf(expected)) << x << " -> " << Hex(bytes);
}

TEST(PortableReal, EveryClassOfDoubleComesBackExactly) {
  using L = std::numeric_limits<double>;
  const double values[] = {
      L::denorm_min(),
      -L::denorm_min(),
      2 * L::denorm_min(),
      3 * L::denorm_min(),
      L::min() - L::denorm_min(),  // largest subnormal
      L::min() / 2 + L::denorm_min(),
      std::ldexp(1.0, -1060) + std::ldexp(1.0, -1074),
      L::min(),
      std::nextafter(L::min(), 1.0),
      L::max(),
      -L::max(),
      std::nextafter(L::max(), 0.0),
      L::epsilon(),
      1.0 + L::epsilon(),
      1.0 - L::epsilon() / 2,
      0.1,
      -2.5,
      1e-300,
      1e300,
      123456789.123456789,
      kInf,
      -kInf,
      0.0,
      -0.0,
  };
  for (double x : values) ExpectRoundTrip(x);
}

TEST(PortableReal, RandomBitPatternsComeBackExactly) {
  // A fixed seed makes a failure repeat with the same values.
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 200000; ++i) {
    double x = std::bit_cast<double>(random());
    if (std::isnan(x)) {
      EXPECT_TRUE(std::isnan(Decode(Encode(x))));
      continue;
    }
    ExpectRoundTrip(x);
    if (std::isfinite(x) && x != 0) {
      Bytes bytes = Encode(x);
      ASSERT_TRUE(bytes[4] & 0x80) << x;  // the written mantissa is normalised
      // The mask leaves out 0x40 and 0x20, the two sign flags; the special marker and the low five
      // bits must be clear for a finite nonzero value.
      ASSERT_EQ(bytes[0] & 0x9F, 0) << x;
    }
  }
}

TEST(PortableReal, ArbitraryBytesAlwaysDecode) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 100000; ++i) {
    Bytes in;
    for (uint8_t& b : in) b = static_cast<uint8_t>(byte(random));
    // Forces the special marker on a quarter of the inputs; by chance alone it would come up about
    // once in 256.
    if (i % 4 == 0) in[0] = 0x80;
    double out = Decode(in);
    // Whatever comes back is a value of its own: decoding it again after encoding it is stable.
    if (!std::isnan(out)) ExpectRoundTrip(out);
  }
}

}  // namespace
