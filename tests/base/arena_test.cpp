// The memory arena: first fit, split, merge, exhaustion, bad frees, vm_alloc.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/arena.h"
#include "support/fault_catcher.h"

namespace {

// A fresh arena for each test, released at its end.
class ArenaTest : public ::testing::Test {
 protected:
  // Also runs after tests that have closed the arena themselves or never opened one, so arena_done
  // has to accept being called without an arena.
  void TearDown() override { arena_done(); }
};

// The block table as text: "U100 F100 U100 F1335" (used/free and size).
std::string layout() {
  std::ostringstream out;
  for (uint32_t k = 0; k < arena_block_count(); ++k) {
    ArenaBlock b = arena_block(k);
    out << (k ? " " : "") << (b.used ? 'U' : 'F') << b.size;
  }
  return out.str();
}

// The table covers the arena in address order without gaps or overlaps.
void expect_covering(uint32_t size) {
  uint32_t next = 0;
  for (uint32_t k = 0; k < arena_block_count(); ++k) {
    ArenaBlock b = arena_block(k);
    // Each entry must start where the one before it ended, which rules out gaps and overlaps at
    // once.
    EXPECT_EQ(b.offset, next) << "entry " << k;
    next = b.offset + b.size;
  }
  // The sizes must also add up to the whole arena, so no bytes are lost at its end.
  EXPECT_EQ(next, size);
}

// One step of a scenario: "a=100" allocates 100 bytes as a, "-a" releases
// a, "a=100?" expects that allocation to fail, "a@b" expects a to have been
// placed where b was.
struct ArenaCase {
  const char* name;
  // Also sets how many entries the table can hold, one per 200 bytes: 1000 gives 5, 1200 gives 6
  // and 1500 gives 7.
  uint32_t size;
  std::vector<std::string> steps;
  // The expected block table after the last step, in the form layout() writes.
  const char* layout;
};

// In the last case 1000 bytes allow 5 entries. Four 1-byte blocks and the free rest of 996 fill
// them, so one more byte would need a sixth entry and is refused, while 996 takes the rest without
// a split.
const ArenaCase kCases[] = {
    {"split on each allocation", 1500, {"a=100", "b=100", "c=100"}, "U100 U100 U100 F1200"},
    {"freeing the middle block leaves a hole", 1500, {"a=100", "b=100", "c=100", "-b"},
     "U100 F100 U100 F1200"},
    {"freeing the first then merges with the hole", 1500, {"a=100", "b=100", "c=100", "-b", "-a"},
     "F200 U100 F1200"},
    {"merge with both neighbours", 1500, {"a=100", "b=100", "c=100", "d=100", "-a", "-c", "-b"},
     "F300 U100 F1100"},
    {"the last used block merges with the free rest", 1500, {"a=100", "b=100", "-b", "-a"}, "F1500"},
    {"a freed block merges with the rest after it", 1500, {"a=100", "b=100", "-b"}, "U100 F1400"},
    {"first fit takes the first hole large enough, not the closest",
     1500, {"a=300", "x=10", "b=100", "y=10", "-a", "-b", "c=100", "c@a"},
     "U100 F200 U10 F100 U10 F1080"},
    {"an exact fit is marked used without a split", 1500, {"a=50", "b=50", "-a", "c=50", "c@a"},
     "U50 U50 F1400"},
    {"a hole too small is skipped", 1500, {"a=40", "b=100", "-a", "c=41"}, "F40 U100 U41 F1319"},
    {"a request of 0 bytes takes 1", 1500, {"a=0", "b=0"}, "U1 U1 F1498"},
    {"exhaustion: nothing fits", 1000, {"a=1000", "b=1?"}, "U1000"},
    {"a request larger than the arena", 1000, {"a=1001?"}, "F1000"},
    {"fragmented free bytes do not add up", 1000, {"a=300", "b=100", "c=300", "-a", "-c", "d=700?"},
     "F300 U100 F600"},
    // 1200 bytes give six entries: with the table full, a hole that would
    // have to split refuses, though a later hole fits exactly.
    {"a full table refuses a split", 1200,
     {"a=20", "b=5", "c=10", "d=5", "e=1150", "-a", "-c", "f=10?"}, "F20 U5 F10 U5 U1150 F10"},
    {"a full table still serves an exact fit", 1000, {"a=1", "b=1", "c=1", "d=1", "e=1?", "f=996"},
     "U1 U1 U1 U1 U996"},
};

TEST_F(ArenaTest, Scenarios) {
  for (const ArenaCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new arena, so cases don't depend on their order.
    arena_init(c.size);
    std::map<std::string, void*> held;
    for (const std::string& step : c.steps) {
      SCOPED_TRACE(step);
      if (step[0] == '-') {
        // The name stays in `held` after the release, so that a later "c@a" can still compare with
        // the place a had. A name never allocated makes at() throw.
        arena_release(held.at(step.substr(1)));
      } else if (size_t at = step.find('@'); at != std::string::npos) {
        EXPECT_EQ(held.at(step.substr(0, at)), held.at(step.substr(at + 1)));
      } else {
        size_t eq = step.find('=');
        bool refused = step.back() == '?';
        // stoul stops at the "?", so "1001?" asks for 1001 bytes.
        void* p = arena_alloc(uint32_t(std::stoul(step.substr(eq + 1))));
        EXPECT_EQ(p == nullptr, refused);
        // A refused allocation is stored as null under its name.
        held[step.substr(0, eq)] = p;
      }
    }
    EXPECT_EQ(layout(), c.layout);
    expect_covering(c.size);
    arena_done();
  }
}

TEST_F(ArenaTest, TableHoldsOneEntryPer200Bytes) {
  arena_init(1536000);
  // 1536000 / 200 = 7680.
  EXPECT_EQ(arena_block_capacity(), 7680u);
  EXPECT_EQ(arena_block_count(), 1u);
  EXPECT_EQ(arena_bigfree(), 1536000u);
  // A new arena of 1500 bytes would have 7 entries; the unchanged 7680 shows that arena_open keeps
  // an arena that exists, where arena_init replaces it.
  arena_open(1500);
  EXPECT_EQ(arena_block_capacity(), 7680u);
  // A tiny arena still holds its one covering entry.
  arena_init(150);
  EXPECT_EQ(arena_block_capacity(), 1u);
  // Taking the whole arena is an exact fit, so the single entry is enough.
  EXPECT_NE(arena_alloc(150), nullptr);
}

TEST_F(ArenaTest, BlocksAreExactAndDistinct) {
  arena_init(2000);
  char* a = static_cast<char*>(arena_alloc(7));
  char* b = static_cast<char*>(arena_alloc(0));
  char* c = static_cast<char*>(arena_alloc(3));
  // Blocks lie back to back, with no header between them and no rounding: 7 bytes requested put b
  // exactly 7 after a.
  EXPECT_EQ(b - a, 7);
  // A request of 0 bytes still takes 1, so b and c have different addresses.
  EXPECT_EQ(c - b, 1);
}

TEST_F(ArenaTest, BadAndDoubleFreesRaise96AndChangeNothing) {
  arena_init(1500);
  char* a = static_cast<char*>(arena_alloc(100));
  arena_alloc(100);
  // Taken before the bad frees, to show that a refused free changes no entry.
  const std::string before = layout();
  int outside = 0;
  // The four kinds of bad pointer: inside a used block, the start of a free block (two blocks of
  // 100 put the free rest at 200), outside the arena, and null.
  for (void* p : {static_cast<void*>(a + 1), static_cast<void*>(a + 200), static_cast<void*>(&outside),
                  static_cast<void*>(nullptr)}) {
    RaisedFault f = fault_of([&] { arena_release(p); });
    EXPECT_EQ(f.code, 96);
    EXPECT_EQ(f.operand, "FMBUF");
  }
  EXPECT_EQ(layout(), before);
  arena_free(a);
  // The entry at a's offset still exists but is free by now, so the second free is refused.
  RaisedFault twice = fault_of([&] { arena_free(a); });
  EXPECT_EQ(twice.code, 96);
  EXPECT_EQ(twice.operand, "FMBUF");
  EXPECT_EQ(layout(), "F100 U100 F1300");
}

TEST_F(ArenaTest, FreeingWithoutAnArenaRaises96) {
  int x = 0;
  // Without an arena a release raises the fault, while allocating only returns null and the
  // largest free block is 0.
  EXPECT_EQ(fault_of([&] { arena_release(&x); }).code, 96);
  EXPECT_EQ(arena_alloc(1), nullptr);
  EXPECT_EQ(arena_bigfree(), 0u);
}

TEST_F(ArenaTest, AnArenaBeyond32BitOffsetsRaises97) {
  // 2^32 is the first size a 32-bit unsigned value cannot hold.
  RaisedFault f = fault_of([] { arena_init(size_t(1) << 32); });
  EXPECT_EQ(f.code, 97);
  EXPECT_EQ(f.operand, "");
  // The refused arena leaves no table behind.
  EXPECT_EQ(arena_block_count(), 0u);
}

TEST_F(ArenaTest, BigFreeIsTheLargestFreeBlock) {
  arena_init(2000);
  void* a = arena_alloc(500);
  arena_alloc(100);
  // 2000 - 500 - 100 = 1400.
  EXPECT_EQ(arena_bigfree(), 1400u);
  EXPECT_EQ(arena_bigpara(), 87u);  // 1400 / 16, remainder dropped
  EXPECT_EQ(lib_bigfree(), 87u);
  // An exact fit of the free rest, after which no free block is left.
  arena_alloc(1400);
  EXPECT_EQ(arena_bigfree(), 0u);
  arena_release(a);
  // Only the hole left by a is free now, though it lies before used blocks.
  EXPECT_EQ(arena_bigfree(), 500u);
}

TEST_F(ArenaTest, ParagraphWrappers) {
  arena_init(2000);
  char* a = static_cast<char*>(arena_getpara(3));
  char* b = static_cast<char*>(lib_alloc(1));
  // A paragraph is 16 bytes, so 3 of them put b at 48.
  EXPECT_EQ(b - a, 48);
  // 2000 - 48 - 16 = 1936, the figure the tries below are measured against.
  EXPECT_EQ(layout(), "U48 U16 F1936");
  EXPECT_EQ(arena_trypara(122), nullptr);  // 1952 bytes: more than the 1936 free
  EXPECT_NE(arena_trypara(121), nullptr);  // 1936: an exact fit
  EXPECT_EQ(arena_getpara(0x10000000u), nullptr);  // 2^32 bytes
  lib_free(b);
  // Both neighbours of the released block are used, so nothing merges.
  EXPECT_EQ(layout(), "U48 F16 U1936");
  EXPECT_EQ(arena_addr(a), a);
}

TEST_F(ArenaTest, VmAllocRoundsUpAndKeepsItsLimit) {
  arena_init(3000000);
  // Each row gives a count, a size and the block expected. The block is always at least one byte
  // larger than the product: 15 bytes take 16, but 16 take 32 and 33 take 48.
  struct {
    uint32_t count, size, block;
  } const rounding[] = {{0, 5, 16}, {1, 1, 16}, {1, 15, 16}, {1, 16, 32}, {3, 11, 48}, {1000, 2048, 2048016}};
  for (const auto& r : rounding) {
    SCOPED_TRACE(std::to_string(r.count) + " x " + std::to_string(r.size));
    void* p = vm_alloc(r.count, r.size);
    ASSERT_NE(p, nullptr);
    // Each round starts from one free block, so after the allocation the table is the new block
    // and the rest; the last entry but one is the new block.
    EXPECT_EQ(arena_block(arena_block_count() - 2).size, r.block);
    arena_release(p);
  }
  // The limit is on the bytes asked for, not on the room left: 2048000 was served above, and one
  // more is refused although the arena has 3000000.
  EXPECT_EQ(vm_alloc(2048001, 1), nullptr);
  EXPECT_EQ(vm_alloc(1, 2048001), nullptr);
  // 65536 x 65537 is 65536 in 32 bits; the product must not wrap.
  EXPECT_EQ(vm_alloc(65536, 65537), nullptr);
  // This product is just under 2^64: it fits an unsigned 64-bit value but not a signed one.
  EXPECT_EQ(vm_alloc(0xFFFFFFFFu, 0xFFFFFFFFu), nullptr);
  // The refused requests left nothing allocated.
  EXPECT_EQ(layout(), "F3000000");
}

TEST_F(ArenaTest, VmAllocIsRefusedWhenTheArenaIsFull) {
  arena_init(1600);
  // 1500 / 16 is 93, plus one is 94 paragraphs; 1600 - 1504 leaves 96 bytes.
  EXPECT_NE(vm_alloc(1, 1500), nullptr);  // 94 paragraphs, 1504 bytes
  EXPECT_EQ(vm_alloc(1, 96), nullptr);    // 7 paragraphs do not fit in 96
  EXPECT_NE(vm_alloc(1, 95), nullptr);    // 6 paragraphs do
  EXPECT_EQ(arena_bigfree(), 0u);
  // Even 0 bytes need one paragraph, and none is left.
  EXPECT_EQ(vm_alloc(0, 0), nullptr);
}

TEST_F(ArenaTest, OffsetsAndPointers) {
  arena_init(1000);
  char* a = static_cast<char*>(arena_alloc(10));
  char* b = static_cast<char*>(arena_alloc(10));
  EXPECT_EQ(arena_offset(a), 0u);
  EXPECT_EQ(arena_offset(b), 10u);
  // A pointer into the middle of a block has an offset too, not just a block's start.
  EXPECT_EQ(arena_offset(b + 5), 15u);
  EXPECT_EQ(arena_pointer(10), b);
  EXPECT_EQ(arena_pointer(arena_offset(b + 3)), b + 3);
  EXPECT_EQ(arena_offset(nullptr), kArenaNoOffset);
  EXPECT_EQ(arena_pointer(kArenaNoOffset), nullptr);
  // The address just past the end is already outside: valid offsets here run from 0 to 999.
  EXPECT_EQ(arena_offset(a + 1000), kArenaNoOffset);
  EXPECT_EQ(arena_pointer(1000), nullptr);
  int outside = 0;
  EXPECT_EQ(arena_offset(&outside), kArenaNoOffset);
}

// A plain model of the table: a walk from the first entry and a linear
// search on release, over one vector of entries.
class PlainTable {
 public:
  // Starts as one free block covering everything. There is no minimum of one entry here, so the
  // model fits arenas of 200 bytes or more.
  explicit PlainTable(uint32_t size) : capacity_(size / 200) { blocks_.push_back({false, 0, size}); }

  // Returns the offset of the block, or -1 when refused, so that a refusal can be compared like a
  // result.
  int64_t Alloc(uint32_t n) {
    if (n == 0) n = 1;
    for (size_t k = 0; k < blocks_.size(); ++k) {
      if (blocks_[k].used || blocks_[k].size < n) continue;
      if (blocks_[k].size > n) {
        // With the table full, the first hole that is large enough but needs a split ends the
        // search; later holes are not tried, even for an exact fit.
        if (blocks_.size() == capacity_) return -1;
        blocks_.insert(blocks_.begin() + k + 1, Block{false, blocks_[k].offset + n, blocks_[k].size - n});
        // Shortened only after the rest was inserted, since the rest is computed from the old
        // size. For a hole of 300 at offset 0 and n = 100, the rest is 200 bytes at offset 100.
        blocks_[k].size = n;
      }
      blocks_[k].used = true;
      return blocks_[k].offset;
    }
    return -1;
  }

  // `offset` must be the start of a used entry, as the search has no other end.
  void Free(uint32_t offset) {
    size_t k = 0;
    while (blocks_[k].offset != offset) ++k;
    blocks_[k].used = false;
    // After a merge with the block before, k steps back to the merged block, so the next test
    // looks at its right-hand neighbour. Two free blocks therefore never lie side by side.
    if (k > 0 && !blocks_[k - 1].used) {
      blocks_[k - 1].size += blocks_[k].size;
      blocks_.erase(blocks_.begin() + k);
      --k;
    }
    if (k + 1 < blocks_.size() && !blocks_[k + 1].used) {
      blocks_[k].size += blocks_[k + 1].size;
      blocks_.erase(blocks_.begin() + k + 1);
    }
  }

  // The arena's table is entry for entry the same.
  void ExpectSameAs() const {
    // The counts are compared first, because the loop uses one index for both tables.
    ASSERT_EQ(arena_block_count(), blocks_.size());
    uint32_t biggest = 0;
    for (size_t k = 0; k < blocks_.size(); ++k) {
      ArenaBlock b = arena_block(uint32_t(k));
      ASSERT_EQ(bool(b.used), blocks_[k].used) << "entry " << k;
      ASSERT_EQ(b.offset, blocks_[k].offset) << "entry " << k;
      ASSERT_EQ(b.size, blocks_[k].size) << "entry " << k;
      if (!b.used && b.size > biggest) biggest = b.size;
    }
    // The largest free block is found again by a full pass, to check the figure the arena reports.
    EXPECT_EQ(arena_bigfree(), biggest);
  }

 private:
  struct Block {
    bool used;
    uint32_t offset, size;
  };
  // In address order and without gaps, like the arena's own table.
  std::vector<Block> blocks_;
  size_t capacity_;
};

// Random traffic must choose the same blocks as the plain model and leave
// the same table: a small arena whose table fills up, and a large one whose
// thousands of blocks grow and shrink the table a long way.
TEST_F(ArenaTest, AgreesWithAPlainFirstFitModel) {
  // The small arena has room for 1000 entries and the large ones for 20000. A higher share of
  // allocations makes the table grow for longer.
  struct Run {
    uint32_t size;
    int steps;
    unsigned allocPercent;
  } const runs[] = {{200000, 40000, 55}, {4000000, 60000, 58}, {4000000, 60000, 52}};
  for (const Run& run : runs) {
    SCOPED_TRACE(std::to_string(run.size) + " bytes, " + std::to_string(run.allocPercent) + "% allocations");
    arena_init(run.size);
    PlainTable model(run.size);
    // The seed comes from the run's own figures, so a failure repeats with the same steps, and the
    // two runs of equal size still get different traffic.
    std::mt19937 rng(run.size + run.allocPercent);
    std::vector<void*> held;
    // `held` must not be empty here, since the index is a remainder by its size.
    auto release_one = [&] {
      size_t i = rng() % held.size();
      // The offset is read from the pointer while the block is still held, and the model and the
      // arena then release the same block.
      model.Free(arena_offset(held[i]));
      arena_release(held[i]);
      // The last pointer fills the gap, so removal costs the same for any index; the order in
      // `held` has no meaning.
      held[i] = held.back();
      held.pop_back();
    };
    for (int step = 0; step < run.steps; ++step) {
      // With nothing held there is nothing to release, so the step allocates whatever the draw.
      if (held.empty() || rng() % 100 < run.allocPercent) {
        // About one request in eight is drawn from 0 to 4999 bytes, the others from 0 to 199. The
        // mix leaves small holes that large requests must pass over, and 0 is tried as well.
        uint32_t n = rng() % 8 == 0 ? rng() % 5000 : rng() % 200;
        void* p = arena_alloc(n);
        // Compares the place chosen as well as the refusals, where both sides give -1.
        ASSERT_EQ(p ? int64_t(arena_offset(p)) : -1, model.Alloc(n)) << "step " << step;
        if (p) held.push_back(p);
      } else {
        release_one();
      }
      // Comparing the whole table takes a pass over all entries, so it is done only now and then;
      // the offsets are compared at each allocation.
      if (step % 5000 == 0) model.ExpectSameAs();
    }
    model.ExpectSameAs();
    // Releases the rest in random order, which merges the table back from many entries to one.
    for (int drained = 0; !held.empty(); ++drained) {
      release_one();
      if (drained % 1000 == 0) model.ExpectSameAs();
    }
    // Everything was released, so one free block of the full size must remain.
    EXPECT_EQ(layout(), "F" + std::to_string(run.size));
    arena_done();
  }
}

}  // namespace
