#include "platform/numbers/random_state.h"

#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <vector>

#include "platform/events/clock_time.h"
#include "platform/memory/temp_pool.h"

namespace {

using StateBytes = std::array<uint8_t, 221>;

void PutWord(StateBytes& bytes, int i, uint32_t w) {
  bytes[4 * i] = static_cast<uint8_t>(w >> 24);
  bytes[4 * i + 1] = static_cast<uint8_t>(w >> 16);
  bytes[4 * i + 2] = static_cast<uint8_t>(w >> 8);
  bytes[4 * i + 3] = static_cast<uint8_t>(w);
}

// Word i holds i, at the given position.
StateBytes CountingState(uint8_t position) {
  StateBytes bytes{};
  for (int i = 0; i < 55; ++i) PutWord(bytes, i, static_cast<uint32_t>(i));
  bytes[220] = position;
  return bytes;
}

StateBytes CurrentState() {
  TempPoolPushMark();
  StateBytes out;
  const uint8_t* got = RandomGetState();
  std::copy(got, got + out.size(), out.begin());
  TempPoolPopMark();
  return out;
}

TEST(RandomState, StateIs221Bytes) { EXPECT_EQ(RandomStateSize(), 221u); }

TEST(RandomState, SetThenGetGivesTheBytesBackWithThePositionModulo55) {
  struct Case {
    uint8_t position;
    uint8_t stored;
  };
  const Case cases[] = {{0, 0}, {17, 17}, {54, 54}, {55, 0}, {200, 35}, {255, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.position));
    StateBytes in{};
    for (size_t i = 0; i < 220; ++i) in[i] = static_cast<uint8_t>(i * 37 + 11);
    in[220] = c.position;
    RandomSetState(in.data());
    StateBytes out = CurrentState();
    StateBytes expected = in;
    expected[220] = c.stored;
    EXPECT_EQ(out, expected);
  }
}

TEST(RandomState, WordsAreReadBigEndianWordZeroFirst) {
  StateBytes bytes{};
  bytes[0] = 0x01, bytes[1] = 0x02, bytes[2] = 0x03, bytes[3] = 0x04;  // word 0
  bytes[220] = 24;  // position 24 adds word 0 (lag 24) to word 24 (zero)
  RandomSetState(bytes.data());
  EXPECT_EQ(RandomNext(), 0x01020304u);
}

TEST(RandomState, KnownSequenceFromACountingState) {
  StateBytes bytes = CountingState(0);
  RandomSetState(bytes.data());
  std::vector<uint32_t> got;
  for (int i = 0; i < 56; ++i) got.push_back(RandomNext());
  // Positions 0..23 add word position+31: 2k + 31.
  EXPECT_EQ(got[0], 31u);
  EXPECT_EQ(got[1], 33u);
  EXPECT_EQ(got[23], 77u);
  // From position 24 the lagged word is one already renewed in this round.
  EXPECT_EQ(got[24], 24u + 31u);
  EXPECT_EQ(got[25], 25u + 33u);
  EXPECT_EQ(got[31], 31u + 45u);
  EXPECT_EQ(got[54], 54u + (30u + (6u * 2 + 31u)));  // word 30 was renewed from word 6
  // The position wraps to 0 after 54: word 0 (31) plus the renewed word 31 (76).
  EXPECT_EQ(got[55], 31u + 76u);
}

TEST(RandomState, SumsWrapAt32Bits) {
  StateBytes bytes{};
  PutWord(bytes, 5, 0xFFFFFFF0u);
  PutWord(bytes, 36, 0x20u);  // position 5 lags to 5 - 24 + 55 = 36
  bytes[220] = 5;
  RandomSetState(bytes.data());
  EXPECT_EQ(RandomNext(), 0x10u);
}

TEST(RandomState, DerivedValuesTakeTheLowBitsOfOneStep) {
  struct Case {
    uint32_t next;
    uint8_t bit;
    uint8_t byte;
    uint16_t u16;
    double uniformOf10;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0.0},
      {0xFFFFFFFFu, 1, 0xFF, 0xFFFF, 10.0},  // inclusive at the top
      {0x12345679u, 1, 0x79, 0x5679, 0x12345679u * 10.0 / 4294967295.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    // From position 24, with words 24 to 27 zero, the next values are words 0 to 3.
    StateBytes bytes{};
    for (int i = 0; i < 4; ++i) PutWord(bytes, i, c.next);
    bytes[220] = 24;
    RandomSetState(bytes.data());
    EXPECT_EQ(RandomBit(), c.bit);    // word 0 at position 24
    EXPECT_EQ(RandomByte(), c.byte);  // word 1 at position 25
    EXPECT_EQ(RandomU16(), c.u16);    // word 2 at position 26
    EXPECT_DOUBLE_EQ(RandomUniform(10.0), c.uniformOf10);
    RandomSetState(bytes.data());
    EXPECT_EQ(RandomU32(), c.next);
  }
}

TEST(RandomState, SeedFromTimeFillsTheStateFromTheEndWithStandardBytes) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::time_t before = std::time(nullptr);
    RandomSeedFromTime();
    StateBytes got = CurrentState();
    RandSeedFromTime();
    StateBytes expected;
    for (int i = 220; i >= 0; --i) expected[i] = RandNext();
    expected[220] %= 55;
    if (std::time(nullptr) != before) continue;  // the second changed under the test: try again
    EXPECT_EQ(got, expected);
    return;
  }
  FAIL() << "the clock kept changing second";
}

}  // namespace
