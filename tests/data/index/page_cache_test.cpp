// The index page cache: its size from free memory, its victims, its writes.
#include <gtest/gtest.h>

#include "index_fixture.h"

namespace {

using namespace index_test;

class PageCacheTest : public IndexTest {};

std::vector<Entry> keys_of(int n, uint32_t length) {
  std::vector<Entry> out;
  for (int i = 0; i < n; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%06d", i * 7 % 100003);
    out.emplace_back(padded(text, length), uint32_t(i + 1));
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(PageCacheSize, FollowsTheLargestFreeBlock) {
  EXPECT_EQ(pc_buffer_count_for(0), 2);
  EXPECT_EQ(pc_buffer_count_for(640), 2);
  EXPECT_EQ(pc_buffer_count_for(1919), 2);
  EXPECT_EQ(pc_buffer_count_for(1920), 3);
  EXPECT_EQ(pc_buffer_count_for(19199), 29);
  EXPECT_EQ(pc_buffer_count_for(19200), 30);
  EXPECT_EQ(pc_buffer_count_for(4000000), 30);
}

// The arena left with a largest free block of `paragraphs`, then the cache's
// first use.
int buffers_after_filling(uint32_t paragraphs, IndexOrder& order) {
  uint32_t free = arena_bigpara();
  void* filler = free > paragraphs + 1 ? arena_getpara(free - paragraphs - 1) : nullptr;
  EXPECT_LE(arena_bigpara(), paragraphs + 1);
  idx_top(order);
  int count = pc_state().count;
  idx_close(order);
  if (filler) arena_free(filler);
  return count;
}

TEST_F(PageCacheTest, BufferCountAtFirstUse) {
  std::string path = dir_.file("sized.otx");
  write_index(path, "\"key_length\":6", keys_of(50, 6));
  {
    IndexOrder& order = open(path);
    EXPECT_EQ(buffers_after_filling(640, order), 2);
  }
  {
    IndexOrder& order = open(path);
    EXPECT_EQ(buffers_after_filling(19200, order), 30);
  }
  // The smallest run's memory, 1500 KB, always gives the most.
  IndexOrder& order = open(path);
  idx_top(order);
  EXPECT_EQ(pc_state().count, 30);
}

TEST_F(PageCacheTest, AWalkLargerThanTheCacheReadsEachInnerPageOnce) {
  // 8000 keys of 6 bytes: 113 leaves under 2 inner levels, far more pages
  // than the 30 buffers.
  std::string path = dir_.file("walk.otx");
  std::vector<Entry> keys = keys_of(8000, 6);
  write_index(path, "\"key_length\":6", keys);
  TreeScan scan = scan_tree(path);
  ASSERT_EQ(scan.fault, "");
  ASSERT_EQ(scan.depth, 3u);
  IndexOrder& order = open(path);
  pc_stats() = PageCacheStats();
  std::vector<Entry> seen = walk_forward(order);
  EXPECT_EQ(seen, keys);
  uint32_t innerPages = 0;
  {
    // Count the inner pages from the bytes: those whose first child is not -1.
    std::string data = read_file(path);
    for (uint32_t p = 0; p < scan.pageCount; ++p) {
      const uint8_t* at = reinterpret_cast<const uint8_t*>(data.data()) + 1024 + 1024 * p + 3;
      int32_t first = int32_t(at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24);
      if (first != -1) ++innerPages;
    }
  }
  EXPECT_EQ(pc_stats().innerReads, innerPages);
  EXPECT_GT(pc_stats().misses, 30u);
  // Backward too.
  pc_stats() = PageCacheStats();
  EXPECT_EQ(walk_backward(order), keys);
  EXPECT_EQ(pc_stats().innerReads, 0u);
}

// A file whose header counts 5 pages (lastPage 4) but which holds 40 blocks
// of pages: the cache reads up to lastPage + count and no further.
TEST_F(PageCacheTest, APageBeyondLastPagePlusTheBufferCountIsAReadError) {
  std::string path = dir_.file("five.otx");
  write_index(path, "\"key_length\":10,\"shape\":\"sparse\",\"fill\":3,\"inner_fill\":3", keys_of(15, 10));
  ASSERT_EQ(scan_tree(path).pageCount, 5u);
  std::string data = read_file(path);
  data.resize(1024 + 1024 * 40, '\0');
  write_file(path, data);
  IndexOrder& order = open(path);
  ASSERT_EQ(order.lastPage, 4);
  idx_top(order);
  ASSERT_EQ(pc_state().count, 30);
  EXPECT_EQ(fault_code([&] { pc_get(order, 4 + 30); }), 0);
  RaisedFault f = fault_of([&] { pc_get(order, 4 + 30 + 1); });
  EXPECT_EQ(f.code, 59);
  EXPECT_EQ(f.operand, "ORDER");
  EXPECT_EQ(fault_code([&] { pc_get(order, -1); }), 59);
}

TEST_F(PageCacheTest, AShortPageReadIsAReadError) {
  std::string path = dir_.file("short.otx");
  write_index(path, "\"key_length\":10", keys_of(3, 10));
  IndexOrder& order = open(path);
  EXPECT_EQ(fault_code([&] { pc_get(order, 1); }), 59);
}

TEST_F(PageCacheTest, WritingPastTheEndFillsTheGapFirst) {
  std::string path = dir_.file("gap.otx");
  write_index(path, "\"key_length\":10,\"shape\":\"sparse\",\"fill\":3,\"inner_fill\":3", keys_of(15, 10));
  IndexOrder& order = open(path);
  ASSERT_EQ(order.header.pageCount, 5u);
  pc_stats() = PageCacheStats();
  uint8_t* page = pc_new(order, 10);
  OtxPage(page, 10).Clear();
  OtxPage(page, 10).AppendOne(kOtxNoChild, 77, reinterpret_cast<const uint8_t*>("TENTHPAGE "));
  pc_dirty(page);
  pc_flush(order);
  EXPECT_EQ(pc_stats().fillers, 5u);
  EXPECT_EQ(pc_stats().writes, 1u);
  EXPECT_EQ(order.lastPage, 10);
  std::string data = read_file(path);
  ASSERT_EQ(data.size(), 1024u + 1024u * 11);
  EXPECT_EQ(data.substr(1024 + 1024 * 5, 1024 * 5), std::string(1024 * 5, '\0'));
  EXPECT_EQ(data.substr(1024 + 1024 * 10 + 3 + 8, 10), "TENTHPAGE ");
  EXPECT_EQ(data[1024 + 1024 * 10 + 2], '\0');  // the dirty byte is written as 0
}

TEST_F(PageCacheTest, AFlushWritesPagesInAscendingOrder) {
  // New pages 7, 6, 5 made in that order: written 5, 6, 7, so no page lies
  // more than one past the file's end when it is written.
  std::string path = dir_.file("ascending.otx");
  write_index(path, "\"key_length\":10,\"shape\":\"sparse\",\"fill\":3,\"inner_fill\":3", keys_of(15, 10));
  IndexOrder& order = open(path);
  pc_stats() = PageCacheStats();
  for (int32_t p : {7, 6, 5}) {
    uint8_t* page = pc_new(order, p);
    OtxPage(page, 10).Clear();
    pc_dirty(page);
  }
  pc_flush(order);
  EXPECT_EQ(pc_stats().writes, 3u);
  EXPECT_EQ(pc_stats().fillers, 0u);
  EXPECT_EQ(order.lastPage, 7);
}

TEST_F(PageCacheTest, AChangedVictimIsWrittenBeforeItsBufferIsReused) {
  std::string path = dir_.file("victim.otx");
  write_index(path, "\"key_length\":10,\"shape\":\"sparse\",\"fill\":3,\"inner_fill\":3", keys_of(15, 10));
  uint32_t free = arena_bigpara();
  void* filler = arena_getpara(free - 700);
  IndexOrder& order = open(path);
  uint8_t* page = pc_new(order, 5);
  OtxPage(page, 10).Clear();
  OtxPage(page, 10).AppendOne(kOtxNoChild, 5, reinterpret_cast<const uint8_t*>("FIFTH     "));
  pc_dirty(page);
  ASSERT_EQ(pc_state().count, 2);
  pc_stats() = PageCacheStats();
  pc_get(order, 0);
  pc_get(order, 1);  // two buffers: page 5 must go, and is written
  EXPECT_EQ(pc_stats().writes, 1u);
  EXPECT_EQ(read_file(path).substr(1024 + 1024 * 5 + 11, 10), "FIFTH     ");
  // The file's header says "being updated" from the first page write on.
  EXPECT_EQ(uint8_t(read_file(path)[0]), kOtxUpdatingText);
  idx_close(order);
  EXPECT_EQ(uint8_t(read_file(path)[0]), kOtxSignatureText);
  arena_free(filler);
}

}  // namespace
