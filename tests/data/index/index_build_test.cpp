// Building orders by external sort: the files match what the Python tool's
// own bulk loader writes byte for byte, in memory and with tapes spilling,
// over many runs and merge levels; UNIQUE, FOR, empty tables, failures.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

#include "data/index/index_build.h"
#include "index_fixture.h"

namespace {

using namespace index_test;

// A table of one key text per record, lent to the build through the hooks.
struct Table {
  std::vector<std::string> keys;  // record r's key is keys[r - 1]
  std::vector<bool> included;     // the FOR condition; empty: every record
  // go_record sets this, and eval_key and eval_for read it. It counts from 1 and is 0 until a
  // record has been chosen; eval_key must not run before that, as it reads keys[current - 1].
  uint32_t current = 0;
  uint32_t keyLength = 0;
};

void eval_key(void* context, IndexOrder&, IndexKey& key) {
  auto* t = static_cast<Table*>(context);
  const std::string& k = t->keys[t->current - 1];
  idx_key_text(key, reinterpret_cast<const uint8_t*>(k.data()), uint32_t(k.size()), t->keyLength);
}

bool eval_for(void* context, IndexOrder&) {
  auto* t = static_cast<Table*>(context);
  return t->included.empty() || t->included[t->current - 1];
}

// Gets the context of the source, while the eval hooks get that of the order. Both must point to
// the same Table, or keys would be read for a record that was not chosen.
void go_record(void* context, uint32_t record) { static_cast<Table*>(context)->current = record; }

const IndexHooks kTableHooks = [] {
  IndexHooks h = kIndexDefaultHooks;
  h.eval_key = eval_key;
  h.eval_for = eval_for;
  return h;
}();

class IndexBuildTest : public IndexTest {
 protected:
  void TearDown() override {
    ixb_abandon();
    IndexTest::TearDown();
  }

  // An order to build at `path`, not yet a file.
  IndexOrder& order_for(const std::string& path, Table& table) {
    auto order = std::make_unique<IndexOrder>();
    order->fileName = path;
    order->orderName = "BUILT";
    order->header.keyLength = uint8_t(table.keyLength);
    order->header.signature = kOtxSignatureText;
    order->keyText = "KEY";
    order->hooks = &kTableHooks;
    order->context = &table;
    // The fixture owns the order from here on. The reference returned stays good when orders_
    // grows, as the vector moves the pointers and not the orders.
    orders_.push_back(std::unique_ptr<IndexOrder, Closer>(order.release()));
    return *orders_.back();
  }

  static IndexBuildSource source_of(Table& table) {
    IndexBuildSource s;
    s.context = &table;
    // Counted at the time of the call, so a test that adds or removes keys has to take a new
    // source for its next build.
    s.recordCount = uint32_t(table.keys.size());
    s.go_record = go_record;
    return s;
  }

  // The entries the Python loader is given: every included record.
  static std::vector<Entry> entries_of(const Table& table) {
    // Record numbers come from the place in keys, so records left out leave gaps: with record 2
    // excluded the entries are 1, 3 and so on.
    std::vector<Entry> out;
    for (size_t i = 0; i < table.keys.size(); ++i)
      if (table.included.empty() || table.included[i]) out.emplace_back(padded(table.keys[i], table.keyLength), uint32_t(i + 1));
    return out;
  }

  // Builds the table's order and checks it against the Python loader's file.
  void build_and_compare(Table& table, bool unique = false) {
    std::string path = dir_.file("built.otx");
    std::string reference = dir_.file("reference.otx");
    IndexOrder& order = order_for(path, table);
    ixb_build(order, unique, source_of(table));
    std::vector<Entry> entries = entries_of(table);
    write_index(reference,
                "\"key_length\":" + std::to_string(table.keyLength) + (unique ? ",\"unique\":true" : ""), entries);
    std::string built = read_file(path), want = read_file(reference);
    ASSERT_EQ(built.size(), want.size());
    // Compared as a bool, so that a difference prints the one message and not two binary files.
    EXPECT_TRUE(built == want) << "the built file differs from the loader's";
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(walk_forward(order), entries);
    close(order);
  }
};

std::vector<std::string> random_keys(int n, int distinct, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> out;
  // mt19937 gives the same numbers for a seed everywhere, so a failure can be repeated. With 3
  // distinct values the keys are R100000 to R100002; with 1000000 they can go up to R1099999 and
  // so differ in length.
  for (int i = 0; i < n; ++i) out.push_back("R" + std::to_string(100000 + rng() % uint32_t(distinct)));
  return out;
}

TEST_F(IndexBuildTest, HundredFiftyKeysMakeTwoLeavesOfSeventyFiveAndSeventyFour) {
  Table t;
  t.keyLength = 2;
  for (int i = 0; i < 150; ++i) t.keys.push_back(std::string{char('A' + i / 26), char('a' + i % 26)});
  std::string path = dir_.file("split.otx");
  IndexOrder& order = order_for(path, t);
  ixb_build(order, false, source_of(t));
  std::string data = read_file(path);
  auto count = [&](int page) { return uint8_t(data[1024 + 1024 * page]) | uint8_t(data[1025 + 1024 * page]) << 8; };
  EXPECT_EQ(order.header.pageCount, 3u);
  EXPECT_EQ(order.header.root, 2u);
  // 75 + 74 leaves one of the 150 keys, which stands in the root between the two leaves. The root
  // is page 2 because it follows both leaves in the file.
  EXPECT_EQ(count(0), 75);
  EXPECT_EQ(count(1), 74);
  EXPECT_EQ(count(2), 1);
  build_and_compare(t);
}

TEST_F(IndexBuildTest, KeysInEveryOrderMatchTheLoader) {
  for (int n : {1, 3, 4, 7, 8, 32, 33, 100, 101, 200, 201, 1000, 5000}) {
    for (int kind = 0; kind < 4; ++kind) {
      SCOPED_TRACE("n=" + std::to_string(n) + " kind=" + std::to_string(kind));
      Table t;
      t.keyLength = n % 3 == 0 ? 200 : 20;
      // Kind 0 keeps the random order, 1 sorts up, 2 sorts down through reverse iterators, and 3
      // draws from three texts, so that equal keys have to come out by record.
      t.keys = random_keys(n, kind == 3 ? 3 : 1000000, uint32_t(n));
      if (kind == 1) std::sort(t.keys.begin(), t.keys.end());
      if (kind == 2) std::sort(t.keys.rbegin(), t.keys.rend());
      build_and_compare(t);
      EXPECT_EQ(ixb_stats().blockPages, kBuildBlockPages);
    }
  }
}

TEST_F(IndexBuildTest, AnEmptyTableKeepsOneEmptyRoot) {
  Table t;
  t.keyLength = 10;
  std::string path = dir_.file("empty.otx");
  IndexOrder& order = order_for(path, t);
  ixb_build(order, false, source_of(t));
  EXPECT_EQ(order.header.pageCount, 1u);
  EXPECT_EQ(idx_top(order), 0u);
  Verdict v = verify_index(path, {});
  EXPECT_TRUE(v.ok) << v.report;
  EXPECT_EQ(read_file(path).size(), 2048u);
  // Records none of which pass the FOR condition: the same.
  Table f;
  f.keyLength = 10;
  f.keys = {"A", "B"};
  f.included = {false, false};
  build_and_compare(f);
}

TEST_F(IndexBuildTest, OnlyRecordsPassingTheForConditionAreIndexed) {
  Table t;
  t.keyLength = 20;
  t.keys = random_keys(3000, 500, 9);
  // Leaves out records 2, 5, 8 and so on, 1000 of the 3000; the kept ones must retain their own
  // record numbers.
  for (size_t i = 0; i < t.keys.size(); ++i) t.included.push_back(i % 3 != 1);
  build_and_compare(t);
}

TEST_F(IndexBuildTest, TapesSpillAtTheSmallestMemory) {
  // 150,000 keys of 20 bytes at the run's smallest memory: runs of tens of
  // thousands of keys, which their 20 KB tape buffers cannot hold.
  Table t;
  t.keyLength = 20;
  t.keys = random_keys(150000, 1000000, 3);
  // Clears the counts of earlier builds, so that the spills and runs checked below come from this
  // one.
  ixb_stats() = IndexBuildStats();
  build_and_compare(t);
  EXPECT_GT(ixb_stats().spills, 0u);
  EXPECT_GT(ixb_stats().runs, 1u);
}

TEST_F(IndexBuildTest, ManyRunsMergeOverSeveralLevels) {
  // Tiny heaps: hundreds of runs, dummy runs on most levels.
  for (int n : {100, 777, 5000}) {
    SCOPED_TRACE(n);
    // Heaps of 100 paragraphs hold 7 keys of 200 bytes; freed, they make
    // room for a loader block of one page.
    uint32_t free = arena_bigpara();
    uint32_t want = kBuildMinParagraphs + 128 + 2 * 100;
    // Takes up the arena except for what the build is meant to get. The filler has to be freed
    // before the next count, which measures the free space anew.
    void* filler = arena_getpara(free - want - 1);
    Table t;
    t.keyLength = 200;
    t.keys = random_keys(n, n / 2 + 1, uint32_t(n));
    ixb_stats() = IndexBuildStats();
    std::string path = dir_.file("runs.otx");
    IndexOrder& order = order_for(path, t);
    ixb_build(order, false, source_of(t));
    EXPECT_EQ(ixb_stats().heapElements, 7u);
    EXPECT_EQ(ixb_stats().blockPages, 1u);
    // A heap of 7 keys gives short runs: the bound fails if they average much more than 20 keys,
    // so 5000 keys must make more than 250 runs.
    EXPECT_GT(ixb_stats().runs, uint64_t(n) / 20);
    EXPECT_GE(ixb_stats().levels, n > 1000 ? 3u : 2u);
    close(order);
    arena_free(filler);
    std::vector<Entry> entries = entries_of(t);
    Verdict v = verify_index(path, entries);
    EXPECT_TRUE(v.ok) << v.report;
    std::string reference = dir_.file("reference.otx");
    write_index(reference, "\"key_length\":200", entries);
    EXPECT_TRUE(read_file(path) == read_file(reference));
  }
}

TEST_F(IndexBuildTest, AUniqueBuildOverEqualKeysFailsAndLeavesNoFile) {
  Table t;
  t.keyLength = 20;
  // 7919 shares no factor with 2000, so the products taken modulo 2000 give each number once, in
  // mixed order. The one duplicate is the key of record 18, added next as record 2001.
  for (int i = 0; i < 2000; ++i) t.keys.push_back("U" + std::to_string(i * 7919 % 2000));
  t.keys.push_back(t.keys[17]);
  std::string path = dir_.file("unique.otx");
  IndexOrder& order = order_for(path, t);
  RaisedFault f = fault_of([&] { ixb_build(order, true, source_of(t)); });
  EXPECT_EQ(f.code, 69);
  EXPECT_EQ(f.operand, "BUILT");
  EXPECT_FALSE(file_exists(path));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) left.push_back(e.path().filename());
  EXPECT_TRUE(left.empty()) << left.size();
  // Without the duplicate it builds, with the unique flag.
  t.keys.pop_back();
  build_and_compare(t, true);
}

TEST_F(IndexBuildTest, AFailedRebuildLeavesTheOldFileAsItWasAndARebuildKeepsItsMode) {
  Table t;
  t.keyLength = 12;
  t.keys = random_keys(500, 1000000, 11);
  std::string path = dir_.file("rebuild.otx");
  IndexOrder& order = order_for(path, t);
  ixb_build(order, false, source_of(t));
  // A mode set by hand, so that the rebuilt file can be seen to take it over from the old one.
  chmod(path.c_str(), 0640);
  std::string before = read_file(path);
  // Repeats the key of record 4, so the unique rebuild has to fail while a good file is already in
  // place.
  t.keys.push_back(t.keys[3]);
  EXPECT_EQ(fault_code([&] { ixb_build(order, true, source_of(t)); }), 69);
  EXPECT_EQ(read_file(path), before);
  // The order still reads the old file.
  EXPECT_NE(idx_top(order), 0u);
  t.keys.pop_back();
  t.keys[0] = "CHANGED";
  ixb_build(order, false, source_of(t));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Record 1 had another key before: finding it under the new one shows that the order now reads
  // the new file.
  EXPECT_EQ(idx_find_key(order, text_key("CHANGED", 12)), 1u);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"rebuild.otx"});
}

TEST_F(IndexBuildTest, TooLittleMemoryIsRefusedBeforeAnyFile) {
  uint32_t free = arena_bigpara();
  void* filler = arena_getpara(free - 12000);
  Table t;
  t.keyLength = 20;
  t.keys = {"A", "B"};
  std::string path = dir_.file("short.otx");
  IndexOrder& order = order_for(path, t);
  EXPECT_EQ(fault_code([&] { ixb_build(order, false, source_of(t)); }), 97);
  EXPECT_FALSE(file_exists(path));
  arena_free(filler);
}

TEST_F(IndexBuildTest, ABuiltTreeTakesInsertsAndRemovals) {
  Table t;
  t.keyLength = 200;
  t.keys = random_keys(48, 1000000, 13);
  std::string path = dir_.file("then_changed.otx");
  IndexOrder& order = order_for(path, t);
  order.openMode = "rw";
  ixb_build(order, false, source_of(t));
  std::vector<Entry> model = entries_of(t);
  std::mt19937 rng(17);
  for (int op = 0; op < 300; ++op) {
    // An empty model takes the insertion branch, as a remainder by a size of 0 is undefined.
    if (rng() % 2 && !model.empty()) {
      size_t i = rng() % model.size();
      ASSERT_TRUE(idx_remove_entry(order, text_key(model[i].first, 200), model[i].second));
      model.erase(model.begin() + long(i));
    } else {
      // Having just 50 texts makes equal keys likely, while 1000 + op is new for each operation
      // and above the 48 built records, so a pair of key and record stays unique.
      Entry e(padded("N" + std::to_string(rng() % 50), 200), uint32_t(1000 + op));
      idx_insert(order, text_key(e.first, 200), e.second);
      model.push_back(e);
    }
  }
  std::sort(model.begin(), model.end());
  EXPECT_EQ(walk_forward(order), model);
  close(order);
  Verdict v = verify_index(path, model);
  EXPECT_TRUE(v.ok) << v.report;
}

// A child process builds an order over `table` at `path` with TMPDIR
// pointing at `tmp`; `prepare` runs in the child first.
template <typename Prepare>
pid_t build_in_child(const std::string& path, const std::string& tmp, Table& table, Prepare prepare) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("TMPDIR", tmp.c_str(), 1);
  prepare();
  // The child drops the arena copied from the parent and makes one of known size, whatever the
  // parent had taken from its own.
  arena_done();
  arena_init(1500 * 1024);
  IndexOrder order;
  order.fileName = path;
  order.orderName = "CHILD";
  order.header.keyLength = uint8_t(table.keyLength);
  order.keyText = "KEY";
  order.hooks = &kTableHooks;
  order.context = &table;
  IndexBuildSource source;
  source.context = &table;
  source.recordCount = uint32_t(table.keys.size());
  source.go_record = go_record;
  try {
    ixb_build(order, false, source);
  } catch (const RaisedFault& f) {
    // The fault code becomes the exit status, which the parent checks. _exit skips the exit
    // handlers and the destructors of static objects copied from the parent, so the child ends
    // here and does not go on with the tests.
    _exit(f.code);
  }
  _exit(0);
}

TEST_F(IndexBuildTest, ABuildKilledAnywhereLeavesNoIndexAndNoTapes) {
  Table t;
  t.keyLength = 20;
  t.keys = random_keys(300000, 1000000, 21);
  std::string tmp = dir_.file("tmp");
  std::filesystem::create_directory(tmp);
  std::string path = dir_.file("killed.otx");
  // A whole build first, to know how long one takes.
  auto began = std::chrono::steady_clock::now();
  pid_t whole = build_in_child(path, tmp, t, [] {});
  int wholeStatus = 0;
  waitpid(whole, &wholeStatus, 0);
  ASSERT_TRUE(WIFEXITED(wholeStatus) && WEXITSTATUS(wholeStatus) == 0);
  int64_t took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count();
  std::filesystem::remove(path);
  int killed = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    pid_t pid = build_in_child(path, tmp, t, [] {});
    // Kills at 1/12, 3/12 and so on to 11/12 of the measured time: a whole build of 1.2 s would be
    // killed after 0.1 s in round 0 and 1.1 s in round 5.
    usleep(useconds_t(took * (1 + 2 * round) / 12));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++killed;
    if (WIFEXITED(status)) {
      // The build finished first.
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_TRUE(file_exists(path));
    }
    if (file_exists(path)) {
      // The build put its file in place before it ended (or was killed at
      // the end of its run): the file is whole.
      EXPECT_EQ(scan_tree(path).entries.size(), t.keys.size());
      std::filesystem::remove(path);
    }
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    // The tmp directory is itself listed, so it must be the one name left: no unfinished index
    // remains under another name.
    EXPECT_EQ(names, std::vector<std::string>{"tmp"});
  }
  // At least 3 of the 6 builds must have been cut short, or the rounds would have shown little
  // about a kill.
  EXPECT_GT(killed, 2);
}

TEST_F(IndexBuildTest, AFullDiskIsAWriteErrorThatLeavesNoIndexAndNoTapes) {
  Table t;
  t.keyLength = 20;
  t.keys = random_keys(100000, 1000000, 23);
  std::string tmp = dir_.file("tmp");
  std::filesystem::create_directory(tmp);
  std::string path = dir_.file("full.otx");
  write_file(path, "the old index");
  pid_t pid = build_in_child(path, tmp, t, [] {
    // Ignoring the signal makes a write past the size limit fail with an error where it would
    // otherwise end the process. The limit of 512 KB is sure to be hit, as 100000 keys of 20 bytes
    // need 2000000 bytes. It is set in the child, so the parent's own writes are not bound by it.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {512 * 1024, 512 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 20);
  EXPECT_EQ(read_file(path), "the old index");
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

}  // namespace
