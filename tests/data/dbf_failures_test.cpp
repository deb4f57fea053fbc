// Tables through failures: opens that fail leave nothing behind, a close that cannot write keeps the other areas closing, and a writer killed at any moment leaves whole records.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "data/areas/field_hooks.h"
#include "data_fixture.h"
#include "vm/run_error.h"

namespace {

using datatest::DataTest;
using datatest::FileSizeLimit;
using datatest::python;

TEST_F(DataTest, AnOpenThatFailsLeavesNoArea) {
  const AreaMethods& m = dbf_methods();
  Create(at("keep"), {{"NAME", "C", 5, 0}, {"NOTE", "M", 0, 0}});
  ASSERT_EQ(Open(0, at("keep")), 1);
  Append(0, {{"NAME", v_.text("a")}, {"NOTE", v_.text("memo")}});
  m.Close(0);
  const std::string table = read_file(at("KEEP.DBF"));
  std::string memo = read_file(at("KEEP.DBT"));
  memo.replace(0, 4, std::string(4, '\0'));
  write_file(at("KEEP.DBT"), memo);

  // A damaged memo file: error 78, no area, and the end of the run writes
  // nothing to either file.
  EXPECT_EQ(Fails([&] { Open(0, at("keep")); }).substr(0, 12), "ERROR R0078:");
  EXPECT_EQ(area_at(0), nullptr);
  ASSERT_TRUE(Completes([] { areas_close_all(); }));
  EXPECT_EQ(read_file(at("KEEP.DBF")), table);
  EXPECT_EQ(read_file(at("KEEP.DBT")), memo);

  // No file slot left for the memo file: error 80, and the table's own
  // handle is given back.
  memo.replace(0, 4, std::string("\x02\0\0\0", 4));
  write_file(at("KEEP.DBT"), memo);
  write_file(at("filler"), "");
  std::vector<int> held;
  while (fh_slot_free()) held.push_back(fh_open_plain(at("filler").c_str(), "rs"));
  fh_close(held.back());
  held.pop_back();
  EXPECT_EQ(Fails([&] { Open(0, at("keep")); }).substr(0, 12), "ERROR R0080:");
  EXPECT_EQ(area_at(0), nullptr);
  EXPECT_TRUE(fh_slot_free());
  for (int h : held) fh_close(h);
  ASSERT_TRUE(Completes([] { areas_close_all(); }));
  EXPECT_EQ(read_file(at("KEEP.DBF")), table);
  ASSERT_EQ(Open(0, at("keep")), 1);
  EXPECT_EQ(Raw(0, "NOTE"), "memo");
}

// One area whose records cannot all be written at the end of the run: the
// run ends on error 20, and the other area is still written whole.
TEST_F(DataTest, TheEndOfTheRunClosesPastAFailedArea) {
  Create(at("big"), {{"TEXT", "C", 100, 0}});
  Create(at("small"), {{"ID", "N", 3, 0}});
  ASSERT_EQ(Open(0, at("big"), "", false, 1), 1);
  ASSERT_EQ(Open(1, at("small"), "", false, 1), 1);
  {
    FileSizeLimit limit(4096);
    for (int i = 1; i <= 3; ++i) Append(1, {{"ID", v_.number(i)}});
    // The big table's records wait in its share of the read-ahead buffer.
    for (int i = 0; i < 50; ++i) Append(0, {{"TEXT", v_.text("row " + std::to_string(i))}});
    EXPECT_EQ(Ends([] { areas_close_all(); }), "ERROR R0020: write error");
    NextRun();
  }
  EXPECT_EQ(area_at(0), nullptr);
  EXPECT_EQ(area_at(1), nullptr);
  EXPECT_EQ(read_file(at("BIG.DBF")).substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(datatest::contents(at("SMALL.DBF")),
            "version|03\ncount|3\nend|mark\nlive|ID=1\nlive|ID=2\nlive|ID=3\n");
}

// A process appending and flushing, killed at moments drawn from a fixed
// seed: each time the table opens, its header counts only whole records,
// each the one written in its place with its whole memo, and
// dbfread reads them all. Records written but not yet counted may follow
// (dbfread reads on to the end of the file); they are whole too. The next
// writer appends memos past whatever the killed one left. The moments are
// counted from the writer's first flush, so a slow start (a loaded machine,
// a sanitizer build) leaves the test as it is.
TEST_F(DataTest, AWriterKilledAtAnyMomentLeavesWholeRecords) {
  Create(at("log"), {{"ID", "N", 7, 0}, {"NAME", "C", 20, 0}, {"NOTE", "M", 10, 0}});
  auto note = [](int64_t id) { return std::string(size_t(id % 1100), char('a' + id % 26)); };
  std::mt19937 draw(20240131);
  int64_t counted = 0;
  for (int round = 0; round < 8; ++round) {
    int flushed[2];
    ASSERT_EQ(pipe(flushed), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The writer: its own run in the copy of this process, until killed.
      close(flushed[0]);
      Open(0, at("log"), "", false, 1);
      for (int64_t id = dbf_methods().RecCount(0) + 1;; ++id) {
        Append(0, {{"ID", v_.number(double(id))},
                   {"NAME", v_.text("name " + std::to_string(id))},
                   {"NOTE", v_.text(note(id))}});
        if (id % 7 == 0) {
          dbf_methods().Flush(0);
          if (flushed[1] >= 0 && write(flushed[1], "f", 1) == 1) {
            close(flushed[1]);
            flushed[1] = -1;
          }
        }
      }
    }
    close(flushed[1]);
    char byte = 0;
    ASSERT_EQ(read(flushed[0], &byte, 1), 1);
    close(flushed[0]);
    usleep(useconds_t(2000 + draw() % 30000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    ASSERT_EQ(Open(0, at("log")), 1);
    const AreaMethods& m = dbf_methods();
    int64_t count = m.RecCount(0);
    EXPECT_GE(count, counted);
    counted = count;
    for (int64_t n = 1; n <= count; ++n) {
      m.GotoRec(n, 0);
      ASSERT_EQ(Field(0, "ID"), std::to_string(n)) << n;
      ASSERT_EQ(Raw(0, "NAME"), ("name " + std::to_string(n) + std::string(20, ' ')).substr(0, 20)) << n;
      ASSERT_EQ(Raw(0, "NOTE"), note(n)) << n;
    }
    m.Close(0);
    std::string read = python("dbf_count_report.py", "'" + at("LOG.DBF") + "'");
    ASSERT_EQ(read.find_first_not_of("0123456789"), read.size() - 1) << read;
    EXPECT_GE(std::stoll(read), count);
    // At most the records of one flush go uncounted.
    EXPECT_LE(std::stoll(read), count + 7);
  }
  EXPECT_GT(counted, 0);
}

}  // namespace
