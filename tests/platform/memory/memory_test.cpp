#include "platform/memory/memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/kernel/heap.h"
#include "platform/memory/block_pool.h"
#include "platform/memory/cache_registry.h"
#include "platform/memory/temp_pool.h"
#include "platform/events/timer_queue.h"
#include "platform/platform_startup.h"

namespace {

// Takes the emergency reserve and grows the temporary pool's list, so later byte counts see only the test's own.
void WarmUp() {
  MemFree(MemAlloc(1));
  TempPoolPushMark();
  TempPoolPopMark();
}

TEST(Memory, LiveBytesCountRequestedSizes) {
  WarmUp();
  uint32_t before = MemLiveBytes();
  void* a = MemAlloc(100);
  void* b = MemAlloc(28);
  EXPECT_EQ(MemLiveBytes() - before, 128u);
  uint32_t withBoth = MemLiveBytes();
  a = MemRealloc(a, 300);
  EXPECT_EQ(MemLiveBytes(), withBoth + 200);
  MemFree(a);
  MemFree(b);
  MemFree(nullptr);
  EXPECT_EQ(MemLiveBytes(), withBoth - 128);
}

TEST(Memory, ReallocKeepsContentsUpToTheSmallerSize) {
  char* p = static_cast<char*>(MemAlloc(4));
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>('a' + i);
  p = static_cast<char*>(MemRealloc(p, 4096));
  EXPECT_EQ(std::string(p, 4), "abcd");
  p = static_cast<char*>(MemRealloc(p, 2));
  EXPECT_EQ(std::string(p, 2), "ab");
  MemFree(p);
}

TEST(Memory, OneFailureIsRetried) {
  HostHeapFailNext(1);
  void* p = MemAlloc(64);
  EXPECT_NE(p, nullptr);
  MemFree(p);
}

struct OomLog {
  int calls = 0;
  uint16_t counts[4] = {};
  bool timersEmptyAtFirstCall = false;
};

void Noop(void*) {}

void OomHandler(void* data, uint16_t count) {
  OomLog* log = static_cast<OomLog*>(data);
  log->counts[log->calls++] = count;
  if (count == 1) {
    log->timersEmptyAtFirstCall = TimerQueueCount() == 0;
    TimerSchedule(Noop, nullptr, 10);  // must survive: the queue is emptied only at the first failure
    HostHeapFailNext(2);
    MemAlloc(10);  // fails inside the handler: the path is entered again with count 2
  }
  if (count == 2) {
    fprintf(stderr, "counts=%d,%d timersEmpty=%d queue=%u\n", log->counts[0], log->counts[1],
            log->timersEmptyAtFirstCall, TimerQueueCount());
  }
}

TEST(MemoryDeathTest, OutOfMemoryCallsTheHandlerWithRisingCountsAndExitsNonZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static OomLog log;
        PlatformStartup();  // installs the timer queue's drop as the release hook
        TimerSchedule(Noop, nullptr, 1000);
        MemSetOutOfMemoryHandler(OomHandler, &log);
        HostHeapFailNext(2);
        MemAlloc(32);
      },
      testing::ExitedWithCode(MemOutOfMemoryExitStatus), "counts=1,2 timersEmpty=1 queue=1");
}

struct LevelLog {
  int calls = 0;
  uint8_t last = 0xFF;
};

void LevelHandler(void* data, uint8_t level) {
  LevelLog* log = static_cast<LevelLog*>(data);
  ++log->calls;
  log->last = level;
}

TEST(Memory, RepeatedLevelWithinTwoMinutesIsDropped) {
  LevelLog log;
  MemSetLevelHandler(LevelHandler, &log);
  MemReportLevel(1);
  MemReportLevel(1);
  EXPECT_EQ(log.calls, 1);
  MemReportLevel(0);
  EXPECT_EQ(log.calls, 2);
  EXPECT_EQ(log.last, 0);
  MemSetLevelHandler(nullptr, nullptr);
}

TEST(TempPool, FreeToMarkKeepsBlocksBeforeTheNewestMark) {
  WarmUp();
  uint32_t start = TempPoolCount();
  uint32_t live0 = MemLiveBytes();
  TempPoolPushMark();
  TempPoolAlloc(10);
  TempPoolPushMark();
  TempPoolAlloc(20);
  TempPoolAdopt(MemAlloc(30));
  EXPECT_EQ(MemLiveBytes() - live0, 60u);
  TempPoolFreeToMark();
  EXPECT_EQ(MemLiveBytes() - live0, 10u);
  EXPECT_EQ(TempPoolCount(), start + 3);  // mark, block, mark
  TempPoolPopMark();
  EXPECT_EQ(TempPoolCount(), start + 2);
  TempPoolPopMark();
  EXPECT_EQ(TempPoolCount(), start);
  EXPECT_EQ(MemLiveBytes(), live0);
}

TEST(CacheRegistry, KeepsTheByteTotal) {
  CacheRegistryInit();
  PurgeableCache a{}, b{};
  CacheRegistryAdd(&a, nullptr, nullptr, 100);
  CacheRegistryAdd(&b, nullptr, nullptr, 50);
  EXPECT_EQ(CacheRegistryTotal(), 150u);
  CacheRegistryRemove(&a);
  EXPECT_EQ(CacheRegistryTotal(), 50u);
  CacheRegistryRemove(&a);  // no longer registered: nothing changes
  EXPECT_EQ(CacheRegistryTotal(), 50u);
  CacheRegistryRemove(&b);
  EXPECT_EQ(CacheRegistryTotal(), 0u);
}

TEST(BlockPool, LastBlockGivenBackFreesAllChunksAndTheNextTakeAllocatesAnew) {
  WarmUp();
  static BlockPool* pool = BlockPoolNew(4, 12);
  uint32_t live0 = MemLiveBytes();
  void* blocks[9];
  for (void*& b : blocks) b = BlockPoolTake(pool);
  EXPECT_EQ(pool->chunkCount, 3u);
  EXPECT_EQ(pool->inUse, 9);
  for (int i = 0; i < 8; ++i) BlockPoolGive(pool, blocks[i]);
  EXPECT_EQ(pool->chunkCount, 3u);
  void* again = BlockPoolTake(pool);  // a freed block is reused, no new chunk
  EXPECT_EQ(again, blocks[7]);
  EXPECT_EQ(pool->chunkCount, 3u);
  BlockPoolGive(pool, again);
  BlockPoolGive(pool, blocks[8]);
  EXPECT_EQ(pool->chunkCount, 0u);
  EXPECT_EQ(pool->freeHead, nullptr);
  EXPECT_EQ(MemLiveBytes(), live0);
  BlockPoolGive(pool, BlockPoolTake(pool));
  EXPECT_EQ(MemLiveBytes(), live0);
}

// A block given back twice, or given to a pool with none in use, is refused: the chunks under the blocks still
// handed out stay allocated (the full check, that the block is not already free, is made in the sanitizer build).
TEST(BlockPool, ADoubleGiveNeverFreesTheChunksUnderLiveBlocks) {
  static BlockPool* pool = BlockPoolNew(4, 12);
  BlockPoolGive(pool, BlockPoolTake(pool));  // in use never drops below zero: a give to an empty pool is refused
  void* spare = BlockPoolTake(pool);
  BlockPoolGive(pool, spare);
  BlockPoolGive(pool, spare);
  EXPECT_EQ(pool->inUse, 0);
#if defined(__SANITIZE_ADDRESS__)
  void* given = BlockPoolTake(pool);
  void* live = BlockPoolTake(pool);
  std::memset(live, 0x5A, 12);
  BlockPoolGive(pool, given);
  BlockPoolGive(pool, given);  // already free: refused
  EXPECT_EQ(pool->inUse, 1);
  EXPECT_EQ(pool->chunkCount, 1u);
  std::memset(live, 0xA5, 12);  // its chunk is still there
  void* next = BlockPoolTake(pool);
  EXPECT_EQ(next, given);
  void* third = BlockPoolTake(pool);
  EXPECT_NE(third, given);  // the free list holds it once
  EXPECT_EQ(pool->inUse, 3);
  for (void* b : {next, live, third}) BlockPoolGive(pool, b);
  EXPECT_EQ(pool->chunkCount, 0u);
#endif
}

TEST(BlockPool, BlocksOfAChunkAreDistinctAndAligned) {
  static BlockPool* pool = BlockPoolNew(16, 17);
  void* a = BlockPoolTake(pool);
  void* b = BlockPoolTake(pool);
  EXPECT_NE(a, b);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(void*), 0u);
  EXPECT_GE(static_cast<char*>(b) - static_cast<char*>(a), 17);
  BlockPoolGive(pool, a);
  BlockPoolGive(pool, b);
}

TEST(SizeClassPool, ClassesPastTheCountAreHeapBlocksAndResizeCopiesTheSmallerSize) {
  WarmUp();
  static SizeClassPool* pool = SizeClassPoolNew(4, 4, 32, 5);
  uint32_t live0 = MemLiveBytes();
  void* heapBlock = SizeClassAlloc(pool, 7);  // 4 + 4 x 7 = 32 bytes from the heap
  EXPECT_EQ(MemLiveBytes() - live0, 32u);
  SizeClassFree(pool, 7, heapBlock);
  EXPECT_EQ(MemLiveBytes(), live0);

  unsigned char* small = static_cast<unsigned char*>(SizeClassAlloc(pool, 1));  // 8 bytes
  for (int i = 0; i < 8; ++i) small[i] = static_cast<unsigned char>(i + 1);
  unsigned char* big = static_cast<unsigned char*>(SizeClassResize(pool, 1, small, 9));  // 40-byte heap block
  for (int i = 0; i < 8; ++i) EXPECT_EQ(big[i], i + 1);
  big = static_cast<unsigned char*>(SizeClassResize(pool, 9, big, 12));  // heap to heap keeps contents
  for (int i = 0; i < 8; ++i) EXPECT_EQ(big[i], i + 1);
  unsigned char* back = static_cast<unsigned char*>(SizeClassResize(pool, 12, big, 0));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], i + 1);
  SizeClassFree(pool, 0, back);
  EXPECT_EQ(MemLiveBytes(), live0);
}

}  // namespace
