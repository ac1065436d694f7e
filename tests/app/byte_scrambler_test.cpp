/*
 * Checks a scrambled block's layout, a generator state followed by two bytes for each plain byte,
 * and the round trip back to the plain bytes. Helpers turn byte vectors into streams and back, so
 * tests compare whole contents by value. The program's random generator is shared state: one test
 * borrows it to compute expected output and restores it, another requires that scrambling and
 * unscrambling leave it unchanged. Damaged blocks must yield a null stream.
 */
#include "app/byte_scrambler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/containers/byte_stream.h"
#include "platform/numbers/random_state.h"
#include "platform/memory/temp_pool.h"

namespace {

// The caller owns the returned stream and must free it.
ByteStream* StreamOf(const std::vector<uint8_t>& bytes) {
  ByteStream* stream = ByteStreamNew(static_cast<uint32_t>(bytes.size()), 32);
  ByteStreamWriteBytes(stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return stream;
}

std::vector<uint8_t> BytesOf(const ByteStream* stream) {
  return std::vector<uint8_t>(stream->data, stream->data + stream->length);
}

// Values wrap modulo 256: 11, 48, 85 and so on. As 37 is odd, no value repeats within 256 bytes,
// so misplaced bytes show up.
std::vector<uint8_t> Plain(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  return bytes;
}

// Copies the state into a vector before freeing the temp pool to its mark, so the result outlives
// the pool's memory. It relies on the mark pushed in SetUp.
std::vector<uint8_t> ProgramGeneratorState() {
  uint8_t* state = RandomGetState();
  std::vector<uint8_t> bytes(state, state + RandomStateSize());
  TempPoolFreeToMark();
  return bytes;
}

class ByteScrambler : public testing::Test {
 protected:
  void SetUp() override { TempPoolPushMark(); }
  void TearDown() override { TempPoolPopMark(); }
};

TEST_F(ByteScrambler, ScrambledBytesComeBack) {
  for (size_t n : {0, 1, 2, 202, 1000}) {
    SCOPED_TRACE(n);
    ByteStream* plain = StreamOf(Plain(n));
    ByteStream* scrambled = ScrambleBytes(plain);
    EXPECT_EQ(scrambled->length, RandomStateSize() + 2 * n);
    ByteStream* back = UnscrambleBytes(scrambled);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(BytesOf(back), Plain(n));
    ByteStreamFree(back);
    ByteStreamFree(scrambled);
    ByteStreamFree(plain);
  }
}

TEST_F(ByteScrambler, EachByteIsXoredWithTwoGeneratorBytes) {
  std::vector<uint8_t> state(RandomStateSize());
  for (size_t i = 0; i < state.size(); ++i) state[i] = static_cast<uint8_t>(i * 7 + 3);
  state.back() = 40;  // the position
  ByteStream* plain = StreamOf(Plain(30));
  ByteStream* scrambled = ScrambleBytesWithState(plain, state.data());
  std::vector<uint8_t> bytes = BytesOf(scrambled);
  // The program's own generator, run from the same state, gives the expected bytes.
  std::vector<uint8_t> saved = ProgramGeneratorState();
  RandomSetState(state.data());
  std::vector<uint8_t> expected(state.begin(), state.end());
  // Draw order matters: the first plain byte, 11, takes the first two generator bytes and becomes
  // 11 ^ r1, then 11 ^ r2.
  for (uint8_t b : Plain(30)) {
    uint8_t r1 = RandomByte();
    uint8_t r2 = RandomByte();
    expected.push_back(b ^ r1);
    expected.push_back(b ^ r2);
  }
  RandomSetState(saved.data());
  EXPECT_EQ(bytes, expected);
  ByteStreamFree(scrambled);
  ByteStreamFree(plain);
}

TEST_F(ByteScrambler, ScramblingLeavesTheProgramsGeneratorAlone) {
  std::vector<uint8_t> before = ProgramGeneratorState();
  ByteStream* plain = StreamOf(Plain(50));
  ByteStream* first = ScrambleBytes(plain);
  // Rewinding gives the second call the same input, so differing output can only come from the
  // state.
  ByteStreamSetReadPos(plain, 0);
  ByteStream* second = ScrambleBytes(plain);
  EXPECT_NE(BytesOf(first), BytesOf(second)) << "a new state at every call";
  ByteStream* back = UnscrambleBytes(first);
  EXPECT_EQ(ProgramGeneratorState(), before);
  ByteStreamFree(back);
  ByteStreamFree(second);
  ByteStreamFree(first);
  ByteStreamFree(plain);
}

TEST_F(ByteScrambler, DamagedBlocksAreRefused) {
  ByteStream* plain = StreamOf(Plain(20));
  ByteStream* scrambled = ScrambleBytes(plain);
  const std::vector<uint8_t> good = BytesOf(scrambled);
  const size_t state = RandomStateSize();
  struct Case {
    const char* title;
    std::vector<uint8_t> bytes;
  };
  // Changing one bit in one half of a pair makes its two halves decode to different values.
  auto flipped = [&](size_t at) {
    std::vector<uint8_t> b = good;
    b[at] ^= 0x10;
    return b;
  };
  // The 20 plain bytes occupy 40 after the state; a 41st has no partner.
  std::vector<uint8_t> odd = good;
  odd.push_back(0);
  const std::vector<Case> cases = {
      {"empty", {}},
      {"shorter than a state", std::vector<uint8_t>(good.begin(), good.begin() + state - 1)},
      {"an odd remainder", odd},
      {"the first pair disagrees", flipped(state)},
      {"the last pair disagrees", flipped(good.size() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ByteStream* damaged = StreamOf(c.bytes);
    EXPECT_EQ(UnscrambleBytes(damaged), nullptr);
    ByteStreamFree(damaged);
  }
  // A state alone is an empty block.
  ByteStream* stateOnly = StreamOf(std::vector<uint8_t>(good.begin(), good.begin() + state));
  ByteStream* empty = UnscrambleBytes(stateOnly);
  // Null means refused, so an empty result must still be a real stream.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->length, 0u);
  ByteStreamFree(empty);
  ByteStreamFree(stateOnly);
  ByteStreamFree(scrambled);
  ByteStreamFree(plain);
}

}  // namespace
