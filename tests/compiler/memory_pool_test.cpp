// The compiler's memory pool: 16-byte rounding, first fit, merging, the block
// table's limit, and releases that start no block.
#include "compiler/memory_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "compiler/core/core_memory.h"
#include "compiler/core/hash_index.h"

namespace {

using namespace compiler;

constexpr uint32_t kWhole = kPoolSize / 16;

// Every test leaves the pool as one free block, as it finds it.
class MemoryPool : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pool_largest(), kWhole); }
  void TearDown() override { EXPECT_EQ(pool_largest(), kWhole); }
};

uint8_t* take(uint32_t n) { return static_cast<uint8_t*>(pool_alloc(n)); }

TEST_F(MemoryPool, RequestsAreRoundedUpToSixteen) {
  uint8_t* a = take(1);
  uint8_t* b = take(17);
  uint8_t* c = take(0);
  uint8_t* d = take(16);
  EXPECT_EQ(b - a, 16);
  EXPECT_EQ(c - b, 32);
  EXPECT_EQ(d - c, 16);
  EXPECT_EQ(pool_largest(), kWhole - 1 - 2 - 1 - 1);
  uint8_t* e = static_cast<uint8_t*>(pool_allocpara(3));
  EXPECT_EQ(e - d, 16);
  for (uint8_t* p : {a, b, c, d, e}) pool_free(p);
}

TEST_F(MemoryPool, FirstFitReusesFreedBlocksAndNeighboursMerge) {
  uint8_t* a = take(100);
  uint8_t* b = take(100);
  uint8_t* c = take(100);
  pool_free(b);
  EXPECT_EQ(take(113), c + 112);  // the hole of 112 is too small
  pool_free(c + 112);
  EXPECT_EQ(take(112), b);        // and fits exactly
  pool_free(b);
  pool_free(a);                   // merges with the free block after it
  EXPECT_EQ(take(224), a);
  pool_free(a);
  pool_free(c);
}

TEST_F(MemoryPool, ReleasesThatStartNoBlockAreIgnored) {
  uint8_t* a = take(64);
  uint8_t* b = take(64);
  pool_free(a + 16);  // inside a block
  pool_free(nullptr);
  int outside = 0;
  pool_free(&outside);
  EXPECT_EQ(pool_largest(), kWhole - 8);
  pool_free(a);
  pool_free(a);  // twice
  EXPECT_EQ(take(64), a);
  pool_free(a);
  pool_free(b);
}

TEST_F(MemoryPool, RequestsBeyondThePoolOrTheTableGetNull) {
  EXPECT_EQ(pool_alloc(kPoolSize + 1), nullptr);
  EXPECT_EQ(pool_allocpara(kWhole + 1), nullptr);
  uint8_t* all = take(kPoolSize);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(pool_alloc(1), nullptr);
  EXPECT_EQ(pool_largest(), 0u);
  pool_free(all);

  // 5999 blocks and the free rest fill the 6000 entries: a request that
  // must split is refused, one that takes the rest whole is served.
  std::vector<void*> blocks;
  for (uint32_t i = 0; i + 1 < kPoolBlocks; ++i) blocks.push_back(pool_alloc(16));
  ASSERT_NE(blocks.back(), nullptr);
  EXPECT_EQ(pool_alloc(16), nullptr);
  uint32_t rest = kPoolSize - 16 * (kPoolBlocks - 1);
  void* last = pool_alloc(rest);
  EXPECT_NE(last, nullptr);
  pool_free(last);
  for (void* p : blocks) pool_free(p);
}

TEST_F(MemoryPool, HashIndexesTakeTheirSlotsFromThePool) {
  CoreMemory heap = pool_attach_core();
  int index = hidx_create(100, [](int32_t, int32_t) { return 0; },
                          [](int32_t, const char** k, uint32_t* n) {
                            *k = "";
                            *n = 0;
                          });
  ASSERT_GE(index, 0);
  EXPECT_EQ(pool_largest(), kWhole - (101 * 4 + 15) / 16);
  EXPECT_EQ(hidx_free(index), 0);
  core_set_memory(heap);
}

}  // namespace
