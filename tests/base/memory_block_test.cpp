// MemoryBlock: heap blocks and mapped ones hold their whole size and move
// without copying.
#include "base/memory_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

TEST(MemoryBlock, HoldsItsSizeAndMoves) {
  // Below, at and above the size from which blocks are mapped, and one that
  // is not a whole number of large pages.
  for (size_t size : {size_t(1), size_t(4096), size_t(1) << 20, (size_t(5) << 20) + 3}) {
    SCOPED_TRACE(size);
    MemoryBlock block(size);
    ASSERT_NE(block.Data(), nullptr);
    EXPECT_EQ(block.Size(), size);
    std::memset(block.Data(), 0xA5, size);
    char* data = block.Data();
    MemoryBlock moved(std::move(block));
    EXPECT_EQ(block.Data(), nullptr);
    EXPECT_EQ(block.Size(), 0u);
    EXPECT_EQ(moved.Data(), data);
    EXPECT_EQ(static_cast<unsigned char>(moved.Data()[size - 1]), 0xA5);
    MemoryBlock assigned(16);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Data(), data);
    EXPECT_EQ(assigned.Size(), size);
    assigned.Release();
    EXPECT_EQ(assigned.Data(), nullptr);
  }
  MemoryBlock empty(0);
  EXPECT_EQ(empty.Data(), nullptr);
}

}  // namespace
