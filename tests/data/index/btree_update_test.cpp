// Changing orders: the split, the rotations, removal down to an empty root,
// equal and unique keys, and what a change leaves in the file when it fails.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "index_fixture.h"

namespace {

using namespace index_test;

class BtreeUpdateTest : public IndexTest {};

// Two-byte keys: 100 per page.
std::string key2(int i) { return std::string{char('A' + i / 26 % 26), char('a' + i % 26)}; }

std::vector<Entry> keys2(int first, int n) {
  std::vector<Entry> out;
  for (int i = first; i < first + n; ++i) out.emplace_back(key2(i), uint32_t(i + 1));
  return out;
}

// The entry counts of the pages reached from the root, root first, level by level.
std::vector<std::vector<uint32_t>> level_counts(const std::string& path) {
  std::string data = read_file(path);
  auto u16 = [&](size_t at) { return uint32_t(uint8_t(data[at])) | uint32_t(uint8_t(data[at + 1])) << 8; };
  auto i32 = [&](size_t at) { return int32_t(u16(at) | u16(at + 2) << 16); };
  uint32_t kl = uint8_t(data[8]), e = kl + 8;
  std::vector<std::vector<uint32_t>> levels;
  std::vector<int32_t> pages{i32(9)};
  while (!pages.empty()) {
    std::vector<uint32_t> counts;
    std::vector<int32_t> next;
    for (int32_t p : pages) {
      size_t at = 1024 + 1024 * size_t(p);
      uint32_t n = u16(at);
      counts.push_back(n);
      if (i32(at + 3) != -1)
        for (uint32_t i = 0; i <= n; ++i) next.push_back(i32(at + 3 + i * e));
    }
    levels.push_back(counts);
    pages = next;
  }
  return levels;
}

std::vector<Entry> keys_of_text(const std::vector<std::string>& texts) {
  std::vector<Entry> out;
  for (size_t i = 0; i < texts.size(); ++i) out.emplace_back(padded(texts[i], 6), uint32_t(i + 1));
  return out;
}

void expect_sound(const std::string& path, const std::vector<Entry>& expected) {
  TreeScan scan = scan_tree(path);
  EXPECT_EQ(scan.fault, "");
  std::vector<Entry> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(scan.entries, sorted);
  Verdict v = verify_index(path, expected);
  EXPECT_TRUE(v.ok) << v.report;
}

TEST_F(BtreeUpdateTest, TheHundredAndFirstKeySplitsTheRootLeaf) {
  std::string path = dir_.file("split.otx");
  write_index(path, "\"key_length\":2", {});
  IndexOrder& order = open(path);
  std::vector<Entry> keys = keys2(0, 101);
  for (int i = 0; i < 100; ++i) idx_insert(order, text_key(keys[size_t(i)].first, 2), keys[size_t(i)].second);
  EXPECT_EQ(level_counts(path), (std::vector<std::vector<uint32_t>>{{100}}));
  idx_insert(order, text_key(keys[100].first, 2), keys[100].second);
  EXPECT_EQ(order.header.pageCount, 3u);
  EXPECT_EQ(level_counts(path), (std::vector<std::vector<uint32_t>>{{1}, {50, 50}}));
  expect_sound(path, keys);
}

TEST_F(BtreeUpdateTest, AFullLeafBesideASparseLeftNeighbourRotatesIntoIt) {
  // Leaves of 10 and 100 keys under a root of one: a key into the full one.
  std::vector<Entry> keys = keys2(0, 111);
  std::string path = dir_.file("rotate_left.otx");
  write_index(path, "\"key_length\":2,\"shape\":\"sizes\",\"leaf_sizes\":[10,100]", keys);
  IndexOrder& order = open(path);
  Entry extra{key2(300), 999};
  idx_insert(order, text_key(extra.first, 2), extra.second);
  keys.push_back(extra);
  // n = 101, m = 10, c = 55: the left page ends with 55, the full one keeps 56.
  EXPECT_EQ(order.header.pageCount, 3u);
  EXPECT_EQ(level_counts(path), (std::vector<std::vector<uint32_t>>{{1}, {55, 56}}));
  expect_sound(path, keys);
}

TEST_F(BtreeUpdateTest, AFullLeafBesideASparseRightNeighbourRotatesIntoIt) {
  std::vector<Entry> keys = keys2(100, 111);
  std::string path = dir_.file("rotate_right.otx");
  write_index(path, "\"key_length\":2,\"shape\":\"sizes\",\"leaf_sizes\":[100,10]", keys);
  IndexOrder& order = open(path);
  Entry extra{key2(0), 999};  // before every key: into the full left leaf
  idx_insert(order, text_key(extra.first, 2), extra.second);
  keys.push_back(extra);
  // n = 101, m = 10, c = 55: the full page keeps 55, the right one ends with 56.
  EXPECT_EQ(order.header.pageCount, 3u);
  EXPECT_EQ(level_counts(path), (std::vector<std::vector<uint32_t>>{{1}, {55, 56}}));
  expect_sound(path, keys);
}

TEST_F(BtreeUpdateTest, NeighboursTooFullToTakeEntriesMakeASplit) {
  std::vector<Entry> keys = keys2(0, 100 + 99 + 99 + 2);
  std::string path = dir_.file("no_rotation.otx");
  write_index(path, "\"key_length\":2,\"shape\":\"sizes\",\"leaf_sizes\":[99,100,99]", keys);
  IndexOrder& order = open(path);
  Entry extra{key2(150) + "", 999};
  idx_insert(order, text_key(extra.first, 2), extra.second);
  keys.push_back(extra);
  EXPECT_EQ(order.header.pageCount, 5u);
  EXPECT_EQ(level_counts(path), (std::vector<std::vector<uint32_t>>{{3}, {99, 50, 50, 99}}));
  expect_sound(path, keys);
}

// Removes every key in a shuffled order, checking the file as it goes.
void remove_all(IndexOrder& order, const std::string& path, std::vector<Entry> left, uint32_t length) {
  std::mt19937 rng(7);
  std::shuffle(left.begin(), left.end(), rng);
  while (!left.empty()) {
    ASSERT_TRUE(idx_remove_entry(order, text_key(left.back().first, length), left.back().second));
    left.pop_back();
    if (left.size() % 50 == 0) expect_sound(path, left);
  }
}

TEST_F(BtreeUpdateTest, RemovingEveryKeyLeavesAnEmptyRootLeafAndThePageCount) {
  std::vector<Entry> keys;
  for (int i = 0; i < 400; ++i) keys.emplace_back(padded("R" + std::to_string(i * 37 % 400), 20), i + 1);
  std::sort(keys.begin(), keys.end());
  for (bool built : {true, false}) {
    SCOPED_TRACE(built ? "loaded" : "inserted");
    std::string path = dir_.file("remove_all.otx");
    write_index(path, "\"key_length\":20", built ? keys : std::vector<Entry>{});
    IndexOrder& order = open(path);
    if (!built)
      for (size_t i = 0; i < keys.size(); ++i) {
        const Entry& e = keys[(i * 151) % keys.size()];
        idx_insert(order, text_key(e.first, 20), e.second);
      }
    expect_sound(path, keys);
    uint32_t pages = order.header.pageCount;
    ASSERT_GT(pages, 10u);
    remove_all(order, path, keys, 20);
    EXPECT_EQ(order.header.pageCount, pages);
    EXPECT_EQ(level_counts(path), (std::vector<std::vector<uint32_t>>{{0}}));
    EXPECT_EQ(idx_top(order), 0u);
    close(order);
  }
}

TEST_F(BtreeUpdateTest, RemovingEveryKeyUnderInnerPagesOfNoEntriesLeavesAnEmptyOrder) {
  std::vector<Entry> keys;
  for (int i = 0; i < 400; ++i) keys.emplace_back(padded("R" + std::to_string(i * 37 % 400), 20), i + 1);
  std::string path = dir_.file("remove_all_sparse.otx");
  write_index(path, "\"key_length\":20,\"shape\":\"sparse\",\"fill\":12,\"inner_fill\":2,\"chain_levels\":2", keys);
  IndexOrder& order = open(path);
  remove_all(order, path, keys, 20);
  EXPECT_EQ(idx_top(order), 0u);
  EXPECT_EQ(idx_bottom(order), 0u);
  EXPECT_EQ(scan_tree(path).fault, "");
}

TEST_F(BtreeUpdateTest, RemovingKeysThatStandInInnerPagesKeepsTheOthersInOrder) {
  std::vector<Entry> keys;
  for (int i = 0; i < 120; ++i) keys.emplace_back(padded("I" + std::to_string(1000 + i), 200), i + 1);
  std::string path = dir_.file("inner.otx");
  write_index(path, "\"key_length\":200,\"shape\":\"full\"", keys);
  IndexOrder& order = open(path);
  // The keys of inner pages: those whose entry has a child.
  std::string data = read_file(path);
  std::vector<Entry> inner;
  for (uint32_t p = 0; p < order.header.pageCount; ++p) {
    OtxPage page(reinterpret_cast<uint8_t*>(data.data()) + 1024 + 1024 * p, 200);
    if (page.IsLeaf()) continue;
    for (uint32_t i = 0; i < page.Count(); ++i)
      inner.emplace_back(std::string(reinterpret_cast<const char*>(page.Key(i)), 200), uint32_t(page.Record(i)));
  }
  ASSERT_GT(inner.size(), 20u);
  std::vector<Entry> left = keys;
  for (const Entry& e : inner) {
    ASSERT_TRUE(idx_remove_entry(order, text_key(e.first, 200), e.second));
    left.erase(std::find(left.begin(), left.end(), e));
    EXPECT_EQ(walk_forward(order), left);
  }
  expect_sound(path, left);
  EXPECT_EQ(walk_backward(order), left);
}

TEST_F(BtreeUpdateTest, EqualKeysStayInRecordOrderAndAUniqueOrderRefusesTheSecond) {
  std::string path = dir_.file("equal.otx");
  write_index(path, "\"key_length\":6", {});
  IndexOrder& order = open(path);
  for (uint32_t r : {5u, 2u, 9u, 1u}) idx_insert(order, text_key("SAME", 6), r);
  std::vector<Entry> want = {{"SAME  ", 1}, {"SAME  ", 2}, {"SAME  ", 5}, {"SAME  ", 9}};
  EXPECT_EQ(walk_forward(order), want);
  close(order);

  std::string upath = dir_.file("unique.otx");
  write_index(upath, "\"key_length\":6,\"unique\":true", keys_of_text({"ALPHA", "BETA", "GAMMA"}));
  IndexOrder& unique = open(upath);
  idx_insert(unique, text_key("DELTA", 6), 4);
  std::string before = read_file(upath);
  RaisedFault f = fault_of([&] { idx_insert(unique, text_key("BETA", 6), 7); });
  EXPECT_EQ(f.code, 69);
  EXPECT_EQ(f.operand, "ORDER");
  EXPECT_EQ(read_file(upath), before);
  EXPECT_EQ(unique.lockCount, 0);
  idx_insert(unique, text_key("EPSILON", 6), 8);
  expect_sound(upath, {{"ALPHA ", 1}, {"BETA  ", 2}, {"GAMMA ", 3}, {"DELTA ", 4}, {"EPSILO", 8}});
}

TEST_F(BtreeUpdateTest, AFinishedChangeLeavesTheHeaderUnmarkedWithItsNewPages) {
  std::string path = dir_.file("header.otx");
  write_index(path, "\"key_length\":2", keys2(0, 100));
  IndexOrder& order = open(path);
  idx_insert(order, text_key(key2(200), 2), 201);
  std::string data = read_file(path);
  OtxHeader h;
  otx_header_get(reinterpret_cast<const uint8_t*>(data.data()), h);
  EXPECT_EQ(h.signature, kOtxSignatureText);
  EXPECT_EQ(h.pageCount, 3u);
  EXPECT_EQ(h.root, 1u);  // the new root is appended before the new leaf
  EXPECT_EQ(data.size(), 1024u * 4);
}

TEST_F(BtreeUpdateTest, AChangeThatFailsMidwayLeavesTheFileAsItWas) {
  // Removing from the second leaf makes it borrow from the first, which is
  // damaged: the change stops with 59 after the leaf was changed in memory.
  std::vector<Entry> keys = keys2(0, 100 + 33 + 1);
  std::string path = dir_.file("fails.otx");
  write_index(path, "\"key_length\":2,\"shape\":\"sizes\",\"leaf_sizes\":[100,33]", keys);
  damage_index(path, "count-above-k@0");
  std::string before = read_file(path);
  IndexOrder& order = open(path);
  EXPECT_EQ(fault_code([&] { idx_remove_entry(order, text_key(keys.back().first, 2), keys.back().second); }), 59);
  close(order);
  EXPECT_EQ(read_file(path), before);
}

// Pages that a damaged file links from two places: a change that would take
// one page for two stops with 59 before it changes a page, and closing the
// order leaves the file as it was.
TEST_F(BtreeUpdateTest, AChangeAlongAPageLinkedTwiceStopsBeforeItChangesAPage) {
  struct Case {
    const char* what;
    const char* spec;
    std::vector<Entry> keys;
    const char* damage;
    bool removeRootEntry;  // else the first key
  };
  std::vector<Entry> long_keys;
  for (int i = 0; i < 40; ++i) long_keys.emplace_back(padded("K" + std::to_string(1000 + i), 200), uint32_t(i + 1));
  const Case cases[] = {
      // The first leaf falls below a third full and looks to its right
      // neighbour, which is the root itself.
      {"a neighbour that is the parent", "\"key_length\":2,\"shape\":\"sizes\",\"leaf_sizes\":[33,100]",
       keys2(0, 134), "relink@root:1=root", false},
      // Removing the root's first entry looks for the last key before it
      // down the right-most children, which lead back to the root.
      {"a right-most child that is the root", "\"key_length\":200,\"shape\":\"full\"", long_keys,
       "relink@root/0:last=root", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir_.file("linked_twice.otx");
    write_index(path, c.spec, c.keys);
    damage_index(path, c.damage);
    std::string before = read_file(path);
    IndexOrder& order = open(path);
    uint32_t kl = order.header.keyLength;
    IndexKey key = text_key(c.keys.front().first, kl);
    uint32_t record = c.keys.front().second;
    if (c.removeRootEntry) {
      OtxPage root(idx_page(order, int32_t(order.header.root)), kl);
      ASSERT_FALSE(root.IsLeaf());
      idx_key_text(key, root.Key(0), kl, kl);
      record = uint32_t(root.Record(0));
    }
    EXPECT_EQ(fault_code([&] { idx_remove_entry(order, key, record); }), 59);
    close(order);
    EXPECT_TRUE(read_file(path) == before) << "the file changed";
  }
}

// A child that inserts keys in order until it is killed; each insertion
// writes "ok N" to the pipe after it finished.
TEST_F(BtreeUpdateTest, AWriterKilledMidwayLeavesAWholeTreeOrAMarkedOne) {
  std::string path = dir_.file("killed.otx");
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    write_index(path, "\"key_length\":200", {});
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t pid = fork();
    if (pid == 0) {
      ::close(pipefd[0]);
      arena_done();
      // Two buffers: pages are written midway through changes too.
      arena_init(round % 2 ? 20 * 1024 : 1500 * 1024);
      IndexOrder o;
      o.orderName = "KILLED";
      o.handle = fh_open_plain(path.c_str(), "rw");
      idx_read_header(o);
      for (uint32_t i = 1;; ++i) {
        idx_insert(o, text_key("W" + std::to_string(100000 + i * 7919 % 100000), 200), i);
        if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(1);
      }
    }
    ::close(pipefd[1]);
    uint32_t done = 0, n;
    // Let it run past a few levels of splits, then kill it.
    while (done < uint32_t(20 + round * 15) && read(pipefd[0], &n, sizeof n) == sizeof n) done = n;
    usleep(useconds_t(1000 * (round % 3)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    while (read(pipefd[0], &n, sizeof n) == sizeof n) done = n;
    ::close(pipefd[0]);
    IndexOrder probe;
    probe.orderName = "KILLED";
    probe.handle = fh_open_plain(path.c_str(), "rw");
    int code = fault_code([&] { idx_read_header(probe); });
    fh_close(probe.handle);
    if (code == 84) continue;  // marked: it answers 84 until rebuilt
    ASSERT_EQ(code, 0);
    TreeScan scan = scan_tree(path);
    ASSERT_EQ(scan.fault, "");
    // Every finished insertion is there, and at most the one under way more.
    EXPECT_GE(scan.entries.size(), done);
    EXPECT_LE(scan.entries.size(), done + 1);
    std::vector<Entry> want;
    for (uint32_t i = 1; i <= scan.entries.size(); ++i)
      want.emplace_back(padded("W" + std::to_string(100000 + i * 7919 % 100000), 200), i);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(scan.entries, want);
  }
}

}  // namespace
