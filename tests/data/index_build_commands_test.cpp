// INDEX ON through the DBF engine as a page at the smallest memory runs it: a small table sorts in memory, a big one spills its runs into files, and both orders hold every record; REINDEX gives the same files.
#include <cstring>
#include <string>
#include <vector>

#include "data/commands/order_commands.h"
#include "data/index/index_build.h"
#include "data_fixture.h"
#include "index/index_fixture.h"

namespace {

using datatest::ExpressionDataTest;

// What a run at the configuration's smallest memory has left in its arena
// when the page starts, in kilobytes.
constexpr uint32_t kSmallestRunFreeKb = 1082;

// A table of an ID and a 20-character NAME written byte by byte.
void write_names(const std::string& path, const std::vector<std::string>& names) {
  const uint32_t recordLength = 1 + 6 + 20;
  std::string bytes(32, '\0');
  bytes[0] = 3;
  bytes[1] = 124;
  bytes[2] = 1;
  bytes[3] = 1;
  uint32_t count = uint32_t(names.size());
  std::memcpy(&bytes[4], &count, 4);
  uint16_t headerLength = 32 + 2 * 32 + 1, length = recordLength;
  std::memcpy(&bytes[8], &headerLength, 2);
  std::memcpy(&bytes[10], &length, 2);
  auto field = [&](const char* name, char type, uint8_t width) {
    std::string d(32, '\0');
    std::memcpy(&d[0], name, std::strlen(name));
    d[11] = type;
    d[16] = char(width);
    bytes += d;
  };
  field("ID", 'N', 6);
  field("NAME", 'C', 20);
  bytes += '\r';
  for (size_t i = 0; i < names.size(); ++i) {
    char record[64];
    std::snprintf(record, sizeof record, " %6zu%-20.20s", i + 1, names[i].c_str());
    bytes.append(record, recordLength);
  }
  bytes += '\x1a';
  write_file(path, bytes);
}

std::vector<std::string> random_names(size_t n, uint32_t seed) {
  std::vector<std::string> out;
  uint32_t x = seed;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    out.push_back("N" + std::to_string(100000000 + x % 900000000));
  }
  return out;
}

class IndexBuildCommands : public ExpressionDataTest {
 protected:
  void TearDown() override {
    if (filler_ != nullptr) arena_free(filler_);
    ExpressionDataTest::TearDown();
  }
  // Leaves the arena with as much as a run at the smallest memory has.
  void AsAtTheSmallestMemory() {
    uint32_t free = arena_bigpara(), keep = kSmallestRunFreeKb * 1024 / 16;
    ASSERT_GT(free, keep);
    filler_ = arena_getpara(free - keep);
  }
  void IndexOn(const std::string& to, const char* key) {
    VmWord words[5] = {item_word(v_.text(to)), item_word(v_.text("")), item_word(v_.logical(false)),
                       item_word(Clause(key)), kAbsent};
    cmd_indexon(words);
  }
  static std::vector<index_test::Entry> entries(const std::vector<std::string>& names) {
    std::vector<index_test::Entry> out;
    for (size_t i = 0; i < names.size(); ++i) out.emplace_back(index_test::padded(names[i], 20), uint32_t(i + 1));
    return out;
  }

  void* filler_ = nullptr;
};

TEST_F(IndexBuildCommands, ASmallTableSortsInMemoryAndABigOneSpillsItsRuns) {
  AsAtTheSmallestMemory();
  struct {
    size_t records;
    bool spills;
  } cases[] = {{500, false}, {60000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    std::vector<std::string> names = random_names(c.records, uint32_t(c.records));
    std::string table = at("names" + std::to_string(c.records) + ".dbf");
    write_names(table, names);
    ASSERT_EQ(Open(0, table, "", false, 1), 1);
    areas().currentArea = 0;
    ixb_stats() = IndexBuildStats();
    IndexOn(at("byname" + std::to_string(c.records)), "NAME");
    EXPECT_EQ(ixb_stats().spills > 0, c.spills);
    std::string file = at("BYNAME" + std::to_string(c.records) + ".OTX");
    dbf_close(0);
    index_test::Verdict v = index_test::verify_index(file, entries(names));
    EXPECT_TRUE(v.ok) << v.report;
    // REINDEX writes the same file again.
    std::string built = read_file(file);
    ASSERT_EQ(Open(0, table, "", false, 1), 1);
    VmWord open[5] = {item_word(v_.text(file)), item_word(v_.text("")), 0, kAbsent, kAbsent};
    cmd_stind(open);
    VmWord reindex[1] = {item_word(v_.text(""))};
    cmd_reindex(reindex);
    dbf_close(0);
    EXPECT_TRUE(read_file(file) == built);
  }
}

}  // namespace
