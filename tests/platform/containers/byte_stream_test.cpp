/*
 * Exercises a growable byte buffer with separate read and write positions and big-endian integers.
 * Writes go in at the write position and enlarge the storage when needed; reads are limited by the
 * written length, not by the capacity. A read past that length yields zeros and marks the stream
 * as failed for good, so a caller can do a series of reads and check once at the end. Growth
 * beyond what can be allocated ends the process, which the death tests observe from outside. A
 * stream made with ByteStreamNew is released with ByteStreamFree.
 */
#include "platform/containers/byte_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/memory/memory.h"

namespace {

// Copies up to the write position, so it shows the full content only while that position stands at
// the end of the data.
std::vector<uint8_t> Written(const ByteStream* s) { return std::vector<uint8_t>(s->data, s->data + s->writePos); }

TEST(ByteStream, WritesAreBigEndian) {
  struct Case {
    const char* name;
    std::function<void(ByteStream*)> write;
    std::vector<uint8_t> bytes;
  };
  // Negative values are stored in two's complement: -0x01020305 is 0xFEFDFCFB. In the mixed row
  // 202 is 0xCA and takes two bytes, and the fields follow one another without padding.
  const Case cases[] = {
      {"u8", [](ByteStream* s) { ByteStreamWriteU8(s, 0xAB); }, {0xAB}},
      {"i8", [](ByteStream* s) { ByteStreamWriteI8(s, -2); }, {0xFE}},
      {"u16", [](ByteStream* s) { ByteStreamWriteU16(s, 0x1234); }, {0x12, 0x34}},
      {"i16", [](ByteStream* s) { ByteStreamWriteI16(s, -2); }, {0xFF, 0xFE}},
      {"u32", [](ByteStream* s) { ByteStreamWriteU32(s, 0x01020304); }, {0x01, 0x02, 0x03, 0x04}},
      {"i32", [](ByteStream* s) { ByteStreamWriteI32(s, -0x01020305); }, {0xFE, 0xFD, 0xFC, 0xFB}},
      {"bytes", [](ByteStream* s) { ByteStreamWriteBytes(s, "xyz", 3); }, {'x', 'y', 'z'}},
      {"mixed",
       [](ByteStream* s) {
         ByteStreamWriteU16(s, 202);
         ByteStreamWriteU8(s, 1);
         ByteStreamWriteU32(s, 0xCAFEF00D);
       },
       {0x00, 0xCA, 0x01, 0xCA, 0xFE, 0xF0, 0x0D}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream starts with no capacity, so the first write of each row also has to obtain
    // storage.
    ByteStream* s = ByteStreamNew(0, 32);
    c.write(s);
    EXPECT_EQ(Written(s), c.bytes);
    ByteStreamFree(s);
  }
}

TEST(ByteStream, ReadsGiveBackWhatWasWritten) {
  ByteStream* s = ByteStreamNew(4, 32);
  ByteStreamWriteU8(s, 200);
  ByteStreamWriteI8(s, -100);
  ByteStreamWriteU16(s, 65000);
  ByteStreamWriteI16(s, -32768);
  ByteStreamWriteU32(s, 4000000000u);
  ByteStreamWriteI32(s, INT32_MIN);
  ByteStreamWriteBytes(s, "tail", 4);
  // The writes above add up to 1 + 1 + 2 + 2 + 4 + 4 + 4 = 18 bytes. The reads must then follow in
  // the same order, since the stream stores no type marks.
  EXPECT_EQ(ByteStreamBytesLeft(s), 18u);
  EXPECT_EQ(ByteStreamReadU8(s), 200);
  EXPECT_EQ(ByteStreamReadI8(s), -100);
  EXPECT_EQ(ByteStreamReadU16(s), 65000);
  EXPECT_EQ(ByteStreamReadI16(s), -32768);
  EXPECT_EQ(ByteStreamReadU32(s), 4000000000u);
  EXPECT_EQ(ByteStreamReadI32(s), INT32_MIN);
  char tail[4];
  EXPECT_TRUE(ByteStreamReadBytes(s, tail, 4));
  EXPECT_EQ(std::memcmp(tail, "tail", 4), 0);
  EXPECT_EQ(ByteStreamBytesLeft(s), 0u);
  EXPECT_FALSE(ByteStreamFailed(s));
  ByteStreamFree(s);
}

TEST(ByteStream, CapacityGrowsToExactlyTheWritePosition) {
  ByteStream* s = ByteStreamNew(4, 64);
  ByteStreamWriteU16(s, 1);
  EXPECT_EQ(s->capacity, 4u);  // still room
  // The end moves to 2 + 4 = 6, past the capacity of 4. The capacity becomes 6 and is not rounded
  // up to the step of 64.
  ByteStreamWriteU32(s, 2);
  EXPECT_EQ(s->capacity, 6u);
  ByteStreamWriteInPlace(s, 10);
  EXPECT_EQ(s->capacity, 16u);
  EXPECT_EQ(s->step, 64u);   // kept, never used
  // Reservations add up from the initial capacity in a total of their own, apart from the bytes
  // written. Storage grows once that total exceeds the capacity, as 24 does below.
  ByteStreamReserve(s, 10);  // reserved 4 + 10 = 14: no growth
  EXPECT_EQ(s->capacity, 16u);
  ByteStreamReserve(s, 10);  // reserved 24
  EXPECT_EQ(s->reserved, 24u);
  EXPECT_EQ(s->capacity, 24u);
  // Rewriting an earlier place does not move the end of the data.
  ByteStreamSetWritePos(s, 0);
  ByteStreamWriteU16(s, 0xBEEF);
  // The length keeps the furthest end written, 16, although the write position is now 2.
  EXPECT_EQ(s->length, 16u);
  EXPECT_EQ(ByteStreamBytesLeft(s), 16u);
  EXPECT_EQ(ByteStreamReadU16(s), 0xBEEF);
  ByteStreamFree(s);
}

// A stream holding the bytes 1, 2, 3 (capacity 8, so storage lies beyond the written data).
struct ThreeBytes : testing::Test {
  ByteStream* s = nullptr;
  void SetUp() override {
    s = ByteStreamNew(8, 32);
    const uint8_t bytes[] = {1, 2, 3};
    ByteStreamWriteBytes(s, bytes, 3);
  }
  void TearDown() override { ByteStreamFree(s); }
};

TEST_F(ThreeBytes, AReadPastTheWrittenLengthGivesZerosAndSetsTheStickyFailure) {
  struct Case {
    const char* name;
    uint32_t skipFirst;  // bytes read successfully before
    std::function<uint32_t(ByteStream*)> read;
  };
  // Each row asks for more than is left. A partly covered read gives 0 as well, not a value made
  // from the bytes that exist: a u16 with only the byte 3 left is 0.
  const Case cases[] = {
      {"u32 of 3", 0, [](ByteStream* st) { return ByteStreamReadU32(st); }},
      {"i32 of 3", 0, [](ByteStream* st) { return static_cast<uint32_t>(ByteStreamReadI32(st)); }},
      {"u16 of 1", 2, [](ByteStream* st) { return static_cast<uint32_t>(ByteStreamReadU16(st)); }},
      {"i16 of 1", 2, [](ByteStream* st) { return static_cast<uint32_t>(ByteStreamReadI16(st)); }},
      {"u8 of 0", 3, [](ByteStream* st) { return static_cast<uint32_t>(ByteStreamReadU8(st)); }},
      {"i8 of 0", 3, [](ByteStream* st) { return static_cast<uint32_t>(ByteStreamReadI8(st)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The failure cannot be cleared, so each row needs a fresh stream. SetUp replaces s, and
    // TearDown frees the last one.
    ByteStreamFree(s);
    SetUp();
    for (uint32_t i = 0; i < c.skipFirst; ++i) ByteStreamReadU8(s);
    EXPECT_FALSE(ByteStreamFailed(s));
    EXPECT_EQ(c.read(s), 0u);
    EXPECT_TRUE(ByteStreamFailed(s));
    EXPECT_EQ(ByteStreamBytesLeft(s), 0u);
    // A failed read moves the position to the end of the data, whether it started at 0, 2 or 3.
    EXPECT_EQ(s->readPos, 3u);
  }
}

TEST_F(ThreeBytes, TheFailureStaysAndLaterReadsGiveZeros) {
  EXPECT_EQ(ByteStreamReadU32(s), 0u);
  EXPECT_EQ(ByteStreamReadU8(s), 0);
  // Moving back makes the bytes readable again but does not reset the failure.
  ByteStreamSetReadPos(s, 0);
  EXPECT_EQ(ByteStreamReadU8(s), 1);  // the bytes are still there
  EXPECT_TRUE(ByteStreamFailed(s));   // but the stream stays failed
}

TEST_F(ThreeBytes, ABytesReadPastTheEndCopiesNothingAndZeroesTheDestination) {
  uint8_t out[6];
  std::memset(out, 0xEE, sizeof out);
  EXPECT_FALSE(ByteStreamReadBytes(s, out, 4));
  // Four bytes were asked for and four are zeroed, even though three were available. The two bytes
  // after them keep their 0xEE, so nothing is written beyond the request.
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{0, 0, 0, 0, 0xEE, 0xEE}));
  EXPECT_TRUE(ByteStreamFailed(s));
}

TEST_F(ThreeBytes, InPlaceReadsPastTheEndPointAtZeros) {
  const uint8_t* at = ByteStreamReadInPlace(s, 2);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at[1], 2);
  // One byte is left, so the result points at a block of zeros instead of the stream's storage. A
  // caller may read the full 1000 bytes there.
  const uint8_t* past = ByteStreamAdvanceRead(s, 1000);
  ASSERT_NE(past, nullptr);
  EXPECT_EQ(past[0], 0);
  EXPECT_EQ(past[999], 0);
  EXPECT_TRUE(ByteStreamFailed(s));
  EXPECT_EQ(ByteStreamAdvanceRead(s, 0x7FFFFFFF), nullptr);  // too large for the zero block
}

TEST_F(ThreeBytes, ReadsAreCheckedAgainstTheWrittenLengthNotTheCapacity) {
  EXPECT_EQ(s->capacity, 8u);
  EXPECT_EQ(ByteStreamBytesLeft(s), 3u);
  // Position 6 lies inside the capacity of 8 but beyond the length of 3. The bytes left must be 0,
  // not the wrapped result of 3 - 6.
  ByteStreamSetReadPos(s, 6);
  EXPECT_EQ(ByteStreamBytesLeft(s), 0u);
  EXPECT_EQ(ByteStreamReadU8(s), 0);
  EXPECT_TRUE(ByteStreamFailed(s));
}

TEST_F(ThreeBytes, ShrinkingCutsTheWrittenLength) {
  // The third byte is cut off: a u16 still fits in the two that remain, and the next read fails.
  ByteStreamResize(s, 2);
  EXPECT_EQ(ByteStreamBytesLeft(s), 2u);
  EXPECT_EQ(ByteStreamReadU16(s), 0x0102);
  EXPECT_EQ(ByteStreamReadU8(s), 0);
  EXPECT_TRUE(ByteStreamFailed(s));
}

TEST(ByteStream, AStreamFilledInPlaceReadsBackItsBytes) {
  const uint8_t file[] = {0x00, 0x05, 'h', 'e', 'l', 'l', 'o'};
  ByteStream* s = ByteStreamNew(sizeof file, 32);
  // The call returns the place to fill and already counts the bytes as written, so they can be
  // read back after the copy.
  std::memcpy(ByteStreamWriteInPlace(s, sizeof file), file, sizeof file);
  uint16_t length = ByteStreamReadU16(s);
  // The length prefix is compared with what is left before it is used. At most 5 bytes remain, so
  // the text and its terminating zero fit in the 6-byte array.
  ASSERT_LE(length, ByteStreamBytesLeft(s));
  char text[6] = {};
  ByteStreamReadBytes(s, text, length);
  EXPECT_STREQ(text, "hello");
  EXPECT_FALSE(ByteStreamFailed(s));
  ByteStreamFree(s);
}

TEST(ByteStreamDeathTest, GrowingPastTheAllocatorLimitTakesTheOutOfMemoryPath) {
  // This style starts the test program anew for the child process instead of continuing in a bare
  // fork, which matters if other threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ByteStream* s = ByteStreamNew(0, 0);
        ByteStreamSetWritePos(s, 0xFFFFFFF0u);
        ByteStreamWriteU32(s, 0);  // the end would pass 32 bits
      },
      testing::ExitedWithCode(MemOutOfMemoryExitStatus), "");
  // 16 + 0xFFFFFFFF would wrap to 15 in 32 bits and look like a request that already fits.
  EXPECT_EXIT(
      {
        ByteStream* s = ByteStreamNew(16, 0);
        ByteStreamReserve(s, 0xFFFFFFFFu);  // the running total would wrap
      },
      testing::ExitedWithCode(MemOutOfMemoryExitStatus), "");
}

}  // namespace
