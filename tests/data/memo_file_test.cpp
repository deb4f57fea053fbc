// Memo files: blocks taken by texts of each length, rewrites in place and appends, the next-free number and the end mark, one read per loaded memo, memos of other tools, and damaged files.
#include <string>

#include "compiler/core/le_bytes.h"
#include "data/dbf/memo_file.h"
#include "data_fixture.h"

namespace {

using datatest::contents;
using datatest::DataTest;
using datatest::hex;
using datatest::python;

class MemoFiles : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Create(at("m"), {{"NAME", "C", 5, 0}, {"NOTE", "M", 0, 0}});
    ASSERT_EQ(Open(0, at("M.DBF")), 1);
  }
  // The memo file's next-free number.
  uint32_t NextFree() {
    std::string memo = read_file(at("M.DBT"));
    return le_get32(reinterpret_cast<const uint8_t*>(memo.data()));
  }
  // The block number in the record's bytes, even while the memo is loaded.
  std::string BlockField() { return std::string(area_at(0)->record + 1 + 5, 10); }
  // Whether the memo file ends in its one 0x1A right behind block `end`.
  bool EndsAtBlock(uint32_t end) {
    std::string memo = read_file(at("M.DBT"));
    return memo.size() == size_t(end) * 512 + 1 && memo.back() == '\x1a';
  }
};

TEST_F(MemoFiles, BlocksInPlaceAndAppended) {
  const AreaMethods& m = dbf_methods();
  const std::string a511(511, 'a'), b512(512, 'b'), c600(600, 'c'), d1000(1000, 'd'), e1024(1024, 'e');
  // 511 bytes and their 0x1A fill one block; 512 need two.
  Append(0, {{"NAME", v_.text("one")}, {"NOTE", v_.text(a511)}});
  EXPECT_EQ(BlockField(), "         1");
  EXPECT_EQ(NextFree(), 2u);
  EXPECT_TRUE(EndsAtBlock(2));
  Append(0, {{"NAME", v_.text("two")}, {"NOTE", v_.text(b512)}});
  EXPECT_EQ(BlockField(), "         2");
  EXPECT_EQ(NextFree(), 4u);
  EXPECT_TRUE(EndsAtBlock(4));

  // 1000 bytes over 600 fit its two blocks; 1024 do not and go to the end.
  Append(0, {{"NAME", v_.text("three")}, {"NOTE", v_.text(c600)}});
  EXPECT_EQ(BlockField(), "         4");
  Put(0, "NOTE", v_.text(d1000));
  EXPECT_EQ(BlockField(), "         4");
  EXPECT_EQ(NextFree(), 6u);
  std::string memo = read_file(at("M.DBT"));
  EXPECT_EQ(memo.substr(4 * 512, 1001), d1000 + "\x1a");
  EXPECT_EQ(memo.substr(4 * 512 + 1001, 23), std::string(23, '\0'));
  Put(0, "NOTE", v_.text(e1024));
  EXPECT_EQ(BlockField(), "         6");
  EXPECT_EQ(NextFree(), 9u);
  EXPECT_TRUE(EndsAtBlock(9));
  EXPECT_EQ(Raw(0, "NOTE"), e1024);

  // An empty text over a memo: its first byte becomes 0x1A, its number stays.
  Put(0, "NOTE", v_.text(""));
  EXPECT_EQ(BlockField(), "         6");
  EXPECT_EQ(read_file(at("M.DBT"))[6 * 512], '\x1a');
  EXPECT_EQ(Raw(0, "NOTE"), "");
  EXPECT_EQ(NextFree(), 9u);
  // An empty text for an empty memo writes nothing.
  Append(0, {{"NAME", v_.text("four")}, {"NOTE", v_.text("")}});
  EXPECT_EQ(BlockField(), "          ");
  EXPECT_EQ(NextFree(), 9u);

  // A second read of the field on the same record reads nothing.
  m.GotoRec(2, 0);
  uint64_t before = fh_read_count();
  EXPECT_EQ(Raw(0, "NOTE"), b512);
  uint64_t first = fh_read_count() - before;
  EXPECT_GT(first, 0u);
  EXPECT_EQ(Raw(0, "NOTE"), b512);
  EXPECT_EQ(fh_read_count() - before, first);
  // A move gives the memo back: the field is read from the file again.
  m.GotoRec(1, 0);
  m.GotoRec(2, 0);
  before = fh_read_count();
  EXPECT_EQ(Raw(0, "NOTE"), b512);
  EXPECT_GT(fh_read_count(), before);
  m.Close(0);

  EXPECT_EQ(contents(at("M.DBF")), "version|83\ncount|4\nend|mark\n"
                                   "live|NAME=6f6e65|NOTE=" + hex(a511.data(), 511) + "\n"
                                   "live|NAME=74776f|NOTE=" + hex(b512.data(), 512) + "\n"
                                   "live|NAME=7468726565|NOTE=\n"
                                   "live|NAME=666f7572|NOTE=\n");
}

// The library's memos end in two 0x1A, its empty memo is a block holding
// only those, and its file stops short of a whole block.
// An append that stops midway (the disk full, the writer killed) has
// taken its blocks first: it leaves blocks that no record points at, and
// the next append goes on past them instead of finding text where the next
// free block should be.
TEST_F(MemoFiles, AnAppendCutShortLeavesOnlyDeadBlocks) {
  Append(0, {{"NAME", v_.text("a")}, {"NOTE", v_.text("first")}});
  dbf_methods().Flush(0);
  size_t before = read_file(at("M.DBT")).size();
  {
    datatest::FileSizeLimit limit(before + 100);
    EXPECT_EQ(Fails([&] { Append(0, {{"NAME", v_.text("b")}, {"NOTE", v_.text(std::string(1500, 'b'))}}); }),
              "ERROR R0020: write error");
  }
  dbf_methods().Close(0);
  ASSERT_EQ(Open(0, at("M.DBF")), 1);
  Append(0, {{"NAME", v_.text("c")}, {"NOTE", v_.text("third")}});
  EXPECT_EQ(Raw(0, "NOTE"), "third");
  dbf_methods().GotoRec(1, 0);
  EXPECT_EQ(Raw(0, "NOTE"), "first");
  dbf_methods().Close(0);
  EXPECT_EQ(NextFree(), 6u);  // block 1 the first, 2-4 dead, 5 the third
}

TEST_F(DataTest, MemosOfThePythonDbfLibrary) {
  python("dbt_library_fixture.py", "'" + dir_.path() + "'");
  std::string memo = read_file(at("memo.dbt"));
  ASSERT_EQ(memo.size(), 1026u);
  ASSERT_EQ(le_get32(reinterpret_cast<const uint8_t*>(memo.data())), 3u);
  ASSERT_EQ(Open(0, at("memo.dbf")), 1);
  const AreaMethods& m = dbf_methods();
  EXPECT_EQ(Raw(0, "NOTE"), "first memo");
  m.GotoRec(2, 0);
  EXPECT_EQ(Raw(0, "NOTE"), "");
  // A text over the library's empty memo goes to the next free block.
  Put(0, "NOTE", v_.text("second"));
  Append(0, {{"NAME", v_.text("three")}, {"NOTE", v_.text("third")}});
  m.Close(0);
  memo = read_file(at("memo.dbt"));
  EXPECT_EQ(le_get32(reinterpret_cast<const uint8_t*>(memo.data())), 5u);
  EXPECT_EQ(memo.substr(3 * 512, 7), "second\x1a");
  EXPECT_EQ(memo.size(), 5u * 512 + 1);
  EXPECT_EQ(contents(at("memo.dbf")), "version|83\ncount|3\nend|mark\n"
                                      "live|NAME=6f6e65|NOTE=" + hex("first memo", 10) + "\n"
                                      "live|NAME=74776f|NOTE=" + hex("second", 6) + "\n"
                                      "live|NAME=7468726565|NOTE=" + hex("third", 5) + "\n");
}

TEST_F(DataTest, DamagedMemoFilesAreErrors) {
  const AreaMethods& m = dbf_methods();
  Create(at("d"), {{"NAME", "C", 5, 0}, {"NOTE", "M", 0, 0}});
  ASSERT_EQ(Open(0, at("d")), 1);
  Append(0, {{"NAME", v_.text("a")}, {"NOTE", v_.text(std::string(700, 'a'))}});
  Append(0, {{"NAME", v_.text("b")}, {"NOTE", v_.text("b")}});
  m.Close(0);
  const std::string table = read_file(at("D.DBF")), memo = read_file(at("D.DBT"));
  const std::string error = "ERROR R0078: Memo (DBT) file structure corrupted: D";
  auto with_memo = [&](std::string bytes) {
    write_file(at("D.DBF"), table);
    write_file(at("D.DBT"), bytes);
  };

  // A next-free number of 0 names no free block: refused at the open.
  std::string damaged = memo;
  damaged.replace(0, 4, std::string(4, '\0'));
  with_memo(damaged);
  EXPECT_EQ(Fails([&] { Open(0, at("d")); }).substr(0, 12), "ERROR R0078:");
  EXPECT_EQ(area_at(0), nullptr);

  // One inside the memos already written: refused when an append begins,
  // and nothing is overwritten.
  damaged = memo;
  damaged[0] = 2;
  with_memo(damaged);
  ASSERT_EQ(Open(0, at("d")), 1);
  EXPECT_EQ(Raw(0, "NOTE"), std::string(700, 'a'));
  ASSERT_EQ(m.AppendBlank(0), 0);
  EXPECT_EQ(Fails([&] { Put(0, "NOTE", v_.text("new")); }), error);
  EXPECT_EQ(read_file(at("D.DBT")), damaged);
  m.Close(0);

  // A block number past the end of the file, and a memo without its 0x1A.
  std::string past = table;
  size_t second = past.size() - 1 - 10;  // the NOTE bytes of record 2
  past.replace(second, 10, "        99");
  write_file(at("D.DBF"), past);
  write_file(at("D.DBT"), memo);
  ASSERT_EQ(Open(0, at("d")), 1);
  m.GotoRec(2, 0);
  EXPECT_EQ(Fails([&] { Raw(0, "NOTE"); }), error);
  m.Close(0);
  damaged = memo;
  damaged.resize(3 * 512 + 1);
  damaged.replace(512, 700, std::string(700, 'a'));
  damaged.replace(1212, 3 * 512 + 1 - 1212, std::string(3 * 512 + 1 - 1212, 'z'));
  with_memo(damaged);
  ASSERT_EQ(Open(0, at("d")), 1);
  EXPECT_EQ(Fails([&] { Raw(0, "NOTE"); }), error);
}

}  // namespace
