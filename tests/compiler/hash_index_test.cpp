// Hash index: prime sizing, limits, duplicates and the search after a long
// collision chain.
#include "compiler/core/hash_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "compiler/core/core_memory.h"

namespace {

// The items of these tests: item i's key is g_keys[i].
std::vector<const char*> g_keys;

void key_of(int32_t item, const char** key, uint32_t* length) {
  *key = g_keys[size_t(item)];
  *length = uint32_t(std::strlen(*key));
}

int compare_keys(int32_t stored, int32_t probe) {
  return std::strcmp(g_keys[size_t(stored)], g_keys[size_t(probe)]);
}

TEST(HashIndex, SlotCountIsTheNextQualifyingPrime) {
  struct Case {
    uint32_t n, prime;
  } cases[] = {
      {0, 1}, {1, 1}, {2, 3}, {3, 3}, {4, 5}, {8, 11}, {9, 11},
      {12500, 12503}, {49999, 49999}, {50000, 50021},
  };
  for (const Case& c : cases) EXPECT_EQ(hidx_prime(c.n), c.prime) << c.n;
  // The rule as it reads: the first odd number from n on with no divisor d,
  // 3 <= d < m/2, for every n below 20000.
  auto qualifies = [](uint32_t m) {
    if (m % 2 == 0) return false;
    for (uint32_t d = 3; d < m / 2; ++d)
      if (m % d == 0) return false;
    return true;
  };
  uint32_t expected = 20000;
  while (!qualifies(expected)) ++expected;
  for (uint32_t n = 20000; n-- > 0;) {
    if (qualifies(n)) expected = n;
    ASSERT_EQ(hidx_prime(n), expected) << n;
  }
}

TEST(HashIndex, CreationStopsAtTwoHundredThousandBytesOfSlots) {
  // The extern-name table: 10000 names, 12500 slots asked, 12503 given.
  int extern_index = hidx_create(10000 + 10000 / 4, compare_keys, key_of);
  ASSERT_GE(extern_index, 0);
  EXPECT_EQ(hidx_slotcount(extern_index), 12503u);
  int largest = hidx_create(49999, compare_keys, key_of);
  ASSERT_GE(largest, 0);
  EXPECT_EQ(hidx_slotcount(largest), 49999u);
  EXPECT_EQ(hidx_create(50000, compare_keys, key_of), -1);
  EXPECT_EQ(hidx_create(4000000000u, compare_keys, key_of), -1);
  EXPECT_EQ(hidx_free(extern_index), 0);
  EXPECT_EQ(hidx_free(largest), 0);
}

TEST(HashIndex, ThirtyIndexesAtMost) {
  std::vector<int> open;
  for (int i = 0; i < kHidxIndexes; ++i) {
    int index = hidx_create(10, compare_keys, key_of);
    ASSERT_EQ(index, i);
    open.push_back(index);
  }
  EXPECT_EQ(hidx_create(10, compare_keys, key_of), -1);
  EXPECT_EQ(hidx_free(7), 0);
  EXPECT_EQ(hidx_free(7), 2);
  EXPECT_EQ(hidx_create(10, compare_keys, key_of), 7);
  EXPECT_EQ(hidx_free(30), 1);
  EXPECT_EQ(hidx_free(-1), 1);
  for (int index : open) EXPECT_EQ(hidx_free(index), 0);
  EXPECT_EQ(hidx_find(3, 0), -1);
  EXPECT_EQ(hidx_insert(3, 0), -1);
}

TEST(HashIndex, MemoryRefusedLeavesEverythingAsItWas) {
  CoreMemory refusing{[](uint32_t) -> void* { return nullptr; }, [](void*) {}};
  CoreMemory heap = core_set_memory(refusing);
  EXPECT_EQ(hidx_create(10, compare_keys, key_of), -1);
  core_set_memory(heap);
  int index = hidx_create(10, compare_keys, key_of);
  EXPECT_GE(index, 0);
  EXPECT_EQ(hidx_free(index), 0);
}

TEST(HashIndex, DuplicateInsertReturnsTheStoredItem) {
  g_keys = {"ALPHA", "BETA", "ALPHA", "GAMMA"};
  int index = hidx_create(4 + 4 / 4, compare_keys, key_of);
  ASSERT_GE(index, 0);
  EXPECT_EQ(hidx_insert(index, 0), 0);
  EXPECT_EQ(hidx_insert(index, 1), 1);
  EXPECT_EQ(hidx_insert(index, 2), 0);  // same key as item 0: nothing stored
  EXPECT_EQ(hidx_find(index, 2), 0);
  EXPECT_EQ(hidx_find(index, 1), 1);
  EXPECT_EQ(hidx_find(index, 3), -1);
  EXPECT_EQ(hidx_insert(index, 3), 3);
  EXPECT_EQ(hidx_find(index, 3), 3);
  EXPECT_EQ(hidx_insert(index, -1), -1);
  hidx_free(index);
}

// With 7 slots every one-letter key below hashes to 6: the probe visits 6, 0
// and 3, and then searches from slot 0. Items placed by that search must be
// found again, and must not be stored twice.
TEST(HashIndex, ItemsPlacedAfterALongChainAreFoundAgain) {
  g_keys = {"a", "h", "o", "v", "}", "\x84", "\x8b", "v", "zz"};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(static_cast<unsigned char>(g_keys[i][0]) % 7, 6u);
  int index = hidx_create(7, compare_keys, key_of);
  ASSERT_GE(index, 0);
  ASSERT_EQ(hidx_slotcount(index), 7u);
  for (int32_t item = 0; item < 7; ++item) EXPECT_EQ(hidx_insert(index, item), item);
  for (int32_t item = 0; item < 7; ++item) EXPECT_EQ(hidx_find(index, item), item);
  EXPECT_EQ(hidx_insert(index, 7), 3);  // "v" again
  EXPECT_EQ(hidx_find(index, 7), 3);
  // Full: an absent item is neither found nor stored, and the search ends.
  EXPECT_EQ(hidx_find(index, 8), -1);
  EXPECT_EQ(hidx_insert(index, 8), -1);
  hidx_free(index);
}

}  // namespace
