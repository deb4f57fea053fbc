// Random inserts and removals checked against a multiset of (key, record):
// small, middling and large pages, from an empty order, from the bulk
// loader's trees with inner pages of no entries and from trees the engine's
// own build made. The file is read straight from its bytes every 1000
// operations and by the Python verifier at the end.
//
// ZEP_INDEX_DIFF_OPS sets the operations per run (the suite's default is
// bounded; 200000 for a long run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>

#include "data/index/index_build.h"
#include "index_fixture.h"

namespace {

using namespace index_test;

struct DiffCase {
  const char* name;
  uint32_t keyLength;    // keys per page: 200 gives 3, 20 gives 35, 2 gives 100
  int loadedKeys;        // 0: start empty; else a loader-shaped tree of this many keys
  int chainLevels;       // inner pages of 0 entries stacked over the loaded tree
  uint32_t arenaKb;      // 20: two page buffers, so pages are written midway through changes
  int distinctKeys;      // the key space, small enough for many equal keys
  bool built = false;    // the loaded tree made by the engine's own build instead
};

const DiffCase kCases[] = {
    {"k3_empty", 200, 0, 0, 1500, 400},
    {"k3_loaded", 200, 32, 2, 20, 400},
    {"k35_empty", 20, 0, 0, 20, 3000},
    {"k35_loaded", 20, 2592, 1, 1500, 3000},
    {"k100_empty", 2, 0, 0, 1500, 60000},
    {"k100_loaded", 2, 20406, 0, 1500, 60000},
    {"k3_built", 200, 32, 0, 1500, 400, true},
    {"k35_built", 20, 2592, 0, 1500, 3000, true},
    {"k100_built", 2, 20406, 0, 1500, 60000, true},
};

// The initial keys as the records of a table the build reads, one a record.
struct BuildKeys {
  const std::vector<Entry>* entries = nullptr;
  uint32_t current = 0;
};

void build_key(void* context, IndexOrder& order, IndexKey& key) {
  auto* b = static_cast<BuildKeys*>(context);
  const std::string& k = (*b->entries)[b->current - 1].first;
  idx_key_text(key, reinterpret_cast<const uint8_t*>(k.data()), uint32_t(k.size()), order.header.keyLength);
}

void build_go(void* context, uint32_t record) { static_cast<BuildKeys*>(context)->current = record; }

// Builds the file at `path` from the entries (their records 1, 2, ...).
void build_initial(const std::string& path, uint32_t keyLength, const std::vector<Entry>& entries) {
  static IndexHooks hooks = kIndexDefaultHooks;
  hooks.eval_key = build_key;
  BuildKeys keys{&entries, 0};
  IndexOrder order;
  order.fileName = path;
  order.orderName = "BUILT";
  order.header.keyLength = uint8_t(keyLength);
  order.keyText = "KEY";
  order.hooks = &hooks;
  order.context = &keys;
  IndexBuildSource source;
  source.context = &keys;
  source.recordCount = uint32_t(entries.size());
  source.go_record = build_go;
  ixb_build(order, false, source);
  idx_close(order);
}

void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }

int operations() {
  const char* env = std::getenv("ZEP_INDEX_DIFF_OPS");
  return env && *env ? std::atoi(env) : 6000;
}

std::string random_key(std::mt19937& rng, const DiffCase& c) {
  uint32_t v = uint32_t(rng() % uint32_t(c.distinctKeys));
  std::string k;
  if (c.keyLength == 2) {
    k = {char(v >> 8), char(v & 0xFF)};
  } else {
    k = "D" + std::to_string(100000 + v);
    // A few keys of bytes above 127 and below the blank.
    if (v % 17 == 0) k += "\xE9\x01";
  }
  return padded(k, c.keyLength);
}

class BtreeDifferentialTest : public IndexTest, public ::testing::WithParamInterface<DiffCase> {
 protected:
  void SetUp() override {
    arenaBytes_ = GetParam().arenaKb * 1024;
    IndexTest::SetUp();
  }
};

TEST_P(BtreeDifferentialTest, MatchesAMultiset) {
  const DiffCase& c = GetParam();
  std::mt19937 rng(20240601u + c.keyLength);
  std::set<Entry> model;
  uint32_t nextRecord = 1;
  std::vector<Entry> initial;
  for (int i = 0; i < c.loadedKeys; ++i) {
    std::string k = c.keyLength == 2 ? padded(std::string{char(i >> 8), char(i & 0xFF)}, 2)
                                     : padded("D" + std::to_string(100000 + i * 7 % c.distinctKeys), c.keyLength);
    initial.emplace_back(k, nextRecord++);
  }
  model.insert(initial.begin(), initial.end());
  std::string path = dir_.file("diff.otx");
  if (c.built)
    build_initial(path, c.keyLength, initial);
  else
    write_index(path,
                "\"key_length\":" + std::to_string(c.keyLength) + ",\"chain_levels\":" + std::to_string(c.chainLevels),
                initial);
  if (c.loadedKeys && !c.built) {
    // The loaded tree holds inner pages of no entries.
    std::string data = read_file(path);
    uint32_t pages = scan_tree(path).pageCount;
    int empties = 0;
    for (uint32_t p = 0; p < pages; ++p) {
      OtxPage page(reinterpret_cast<uint8_t*>(data.data()) + 1024 + 1024 * p, c.keyLength);
      if (!page.IsLeaf() && page.Count() == 0) ++empties;
    }
    ASSERT_GT(empties, 0);
  }
  IndexOrder& order = open(path);
  const int total = operations();
  for (int op = 1; op <= total; ++op) {
    // Growing first, then mixed, then shrinking.
    int insertPercent = op < total / 3 ? 70 : op < 2 * total / 3 ? 50 : 30;
    bool insert = model.empty() || int(rng() % 100) < insertPercent;
    if (insert) {
      Entry e(random_key(rng, c), nextRecord++);
      idx_insert(order, text_key(e.first, c.keyLength), e.second);
      model.insert(e);
    } else {
      // An entry near a random key.
      auto it = model.lower_bound(Entry(random_key(rng, c), 0));
      if (it == model.end()) it = model.begin();
      ASSERT_TRUE(idx_remove_entry(order, text_key(it->first, c.keyLength), it->second))
          << "op " << op << " " << hex(it->first) << " " << it->second;
      model.erase(it);
    }
    if (op % 1000 == 0 || op == total) {
      SCOPED_TRACE("after op " + std::to_string(op));
      TreeScan scan = scan_tree(path);
      ASSERT_EQ(scan.fault, "");
      ASSERT_EQ(scan.entries.size(), model.size());
      ASSERT_TRUE(std::equal(scan.entries.begin(), scan.entries.end(), model.begin()));
      // SEEK of random keys lands where the multiset's lower bound is.
      for (int s = 0; s < 50; ++s) {
        std::string k = random_key(rng, c);
        int result = -1;
        uint32_t r = idx_seek(order, reinterpret_cast<const uint8_t*>(k.data()), c.keyLength, &result);
        auto it = model.lower_bound(Entry(k, 0));
        if (it == model.end()) {
          EXPECT_EQ(result, kIndexEnd);
          EXPECT_EQ(r, 0u);
        } else {
          EXPECT_EQ(r, it->second);
          EXPECT_EQ(result, it->first == k ? kIndexFound : kIndexGreater);
        }
      }
      if (op % 3000 == 0 || op == total) {
        std::vector<Entry> all(model.begin(), model.end());
        ASSERT_EQ(walk_forward(order), all);
        ASSERT_EQ(walk_backward(order), all);
      }
    }
  }
  close(order);
  Verdict v = verify_index(path, std::vector<Entry>(model.begin(), model.end()));
  EXPECT_TRUE(v.ok) << v.report;
}

INSTANTIATE_TEST_SUITE_P(Shapes, BtreeDifferentialTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DiffCase>& info) { return info.param.name; });

}  // namespace
