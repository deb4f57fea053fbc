// Orders of shared tables: the index-file lock and its waits, changes seen
// across handles, and a file left marked by a writer that died.
#include <gtest/gtest.h>

#include "index_fixture.h"

namespace {

using namespace index_test;

// Adds nothing to the fixture; it only gives these tests their own suite name. Passing true to
// open() makes an order shared, so its operations take the index-file lock, while idx_begin and
// idx_end keep it over several steps.
class IndexSharedTest : public IndexTest {};

// Hooks that count the lock waits and give up after `limit` of them.
struct WaitCounter {
  int waits = 0;
  int limit = 1000;
};

// The limit is compared with `attempt`, not with `waits`: a limit of 5 gives five calls when
// attempts count from 1, the fifth raising 95 instead of sleeping.
void counting_wait(void* context, IndexOrder& order, int attempt) {
  auto* w = static_cast<WaitCounter*>(context);
  ++w->waits;
  if (attempt >= w->limit) idx_raise(order, 95);
  usleep(10000);
}

IndexHooks counting_hooks() {
  IndexHooks h = kIndexDefaultHooks;
  h.lock_wait = counting_wait;
  return h;
}

// Key S1000+i gets record i+1, so S1010 is record 11. Four-digit numbers keep the list in
// ascending byte order.
std::vector<Entry> some_keys(int n) {
  std::vector<Entry> out;
  for (int i = 0; i < n; ++i) out.emplace_back(padded("S" + std::to_string(1000 + i), 12), uint32_t(i + 1));
  return out;
}

TEST_F(IndexSharedTest, AnOperationWaitsForTheIndexFileLockWithinItsBound) {
  std::string path = dir_.file("locked.otx");
  write_index(path, "\"key_length\":12", some_keys(50));
  IndexOrder& order = open(path, true);
  static const IndexHooks hooks = counting_hooks();
  WaitCounter counter;
  counter.limit = 5;
  order.hooks = &hooks;
  order.context = &counter;
  {
    // The lock is held by another process until this block ends, so the seek after the block must
    // succeed without a wait.
    PythonLockHolder holder(path, "lockf 1000000000 1");
    ASSERT_TRUE(holder.ready());
    RaisedFault f = fault_of([&] { idx_seek(order, reinterpret_cast<const uint8_t*>("S1010"), 5); });
    EXPECT_EQ(f.code, 95);
    EXPECT_EQ(counter.waits, 5);
    // A failed wait must leave neither an open bracket nor a lock behind, or the later seek would
    // start from a wrong count.
    EXPECT_EQ(order.lockCount, 0);
    EXPECT_FALSE(order.lockHeld);
  }
  counter.waits = 0;
  EXPECT_EQ(idx_seek(order, reinterpret_cast<const uint8_t*>("S1010"), 5), 11u);
  EXPECT_EQ(counter.waits, 0);
  EXPECT_FALSE(order.lockHeld);
  // A second handle of this process is another holder: it must wait too.
  IndexOrder& other = open(path, true);
  other.hooks = &hooks;
  other.context = &counter;
  // The bracket keeps the lock between operations; without it `order` would hold nothing by the
  // time `other` asks.
  idx_begin(order, false);
  EXPECT_EQ(fault_code([&] { idx_top(other); }), 95);
  idx_end(order);
  EXPECT_EQ(idx_top(other), 1u);
}

TEST_F(IndexSharedTest, ChangesThroughOneHandleAreSeenThroughAnother) {
  std::string path = dir_.file("two.otx");
  write_index(path, "\"key_length\":12", some_keys(300));
  IndexOrder& a = open(path, true);
  IndexOrder& b = open(path, true);
  std::vector<Entry> keys = some_keys(300);
  for (int i = 0; i < 200; ++i) {
    IndexOrder& writer = i % 2 ? a : b;
    IndexOrder& reader = i % 2 ? b : a;
    // 31 and 200 share no factor, so the 200 steps give N5000 to N5199 once each, in scattered
    // order: i = 7 gives 217 % 200 = 17, key N5017, record 1007.
    Entry e(padded("N" + std::to_string(5000 + i * 31 % 200), 12), uint32_t(1000 + i));
    idx_insert(writer, text_key(e.first, 12), e.second);
    keys.push_back(e);
    EXPECT_EQ(idx_find_key(reader, text_key(e.first, 12)), e.second);
    // Nothing stays cached between operations.
    for (int k = 0; k < pc_state().count; ++k) EXPECT_EQ(pc_state().buffers[k].area, 255);
  }
  // Removes indexes 0, 3, ... 297, all among the 300 original keys; the 200 inserted ones stay,
  // which leaves 400.
  for (int i = 0; i < 100; ++i) {
    IndexOrder& writer = i % 2 ? a : b;
    ASSERT_TRUE(idx_remove_entry(writer, text_key(keys[size_t(i * 3)].first, 12), keys[size_t(i * 3)].second));
  }
  std::vector<Entry> left;
  for (size_t i = 0; i < keys.size(); ++i)
    if (!(i % 3 == 0 && i < 300)) left.push_back(keys[i]);
  // `keys` holds the S keys first and the N keys in insertion order, but a walk returns byte
  // order, with N before S.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(walk_forward(a), left);
  EXPECT_EQ(walk_backward(b), left);
  Verdict v = verify_index(path, left);
  EXPECT_TRUE(v.ok) << v.report;
}

TEST_F(IndexSharedTest, AFileMarkedByAWriterThatDiedAnswersOldFormatUnderTheLock) {
  std::string path = dir_.file("marked.otx");
  write_index(path, "\"key_length\":12", some_keys(10));
  IndexOrder& order = open(path, true);
  EXPECT_EQ(idx_top(order), 1u);
  std::string data = read_file(path);
  // Only the signature byte changes, and the order stays open, so the fault shows that the next
  // operation looks at the header again.
  data[0] = char(kOtxUpdatingText);
  write_file(path, data);
  EXPECT_EQ(fault_code([&] { idx_top(order); }), 84);
  EXPECT_FALSE(order.lockHeld);
  EXPECT_EQ(order.lockCount, 0);
}

TEST_F(IndexSharedTest, AnEndWithoutABeginIsAnInternalError) {
  std::string path = dir_.file("bracket.otx");
  write_index(path, "\"key_length\":12", some_keys(3));
  IndexOrder& order = open(path);
  // Brackets nest by count: two begins need two ends, and only the third end raises 2.
  idx_begin(order, false);
  idx_begin(order, false);
  idx_end(order);
  idx_end(order);
  EXPECT_EQ(fault_code([&] { idx_end(order); }), 2);
}

}  // namespace
