// Opening DBF tables and reading their records: files other tools wrote, tables past 4 GiB, every way an open fails, damaged files.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "data_fixture.h"

namespace {

using datatest::DataTest;
using datatest::lines;
using datatest::python;
using datatest::split;

// Compares every record of a table with what a fixture script printed for
// it: "table|record|FIELD|value" lines.
class OtherTools : public DataTest {
 protected:
  void ExpectRecords(uint8_t area, const std::string& table, const std::string& listing) {
    int checked = 0;
    for (const std::string& line : lines(listing)) {
      std::vector<std::string> part = split(line, '|');
      if (part.size() != 4 || part[0] != table) continue;
      SCOPED_TRACE(line);
      dbf_methods().GotoRec(std::stoll(part[1]), area);
      std::string got = Field(area, part[2].c_str());
      if (dbf_methods().FieldGet(area, part[2].c_str()) && value_reg().type == kTagDouble) {
        EXPECT_EQ(value_reg().number, std::strtod(part[3].c_str(), nullptr));
      } else if (table == "library" && value_reg().type == kTagText) {
        // The library reads texts without their trailing blanks.
        std::string bytes(value_reg().data, size_t(value_reg().length));
        bytes.erase(bytes.find_last_not_of(' ') + 1);
        EXPECT_EQ(datatest::hex(bytes.data(), bytes.size()), part[3]);
      } else {
        EXPECT_EQ(got, part[3]);
      }
      ++checked;
    }
    EXPECT_GT(checked, 0) << "no lines for " << table;
  }
};

TEST_F(OtherTools, TablesWrittenLikeOtherToolsReadRight) {
  std::string listing = python("dbf_fixture_writer.py", "'" + dir_.path() + "'");
  ASSERT_EQ(Open(0, at("others.dbf")), 1);
  WorkArea* a = area_at(0);
  EXPECT_EQ(a->fieldCount, 6);
  EXPECT_STREQ(a->alias, "OTHERS");
  // Lower-case names are the language's upper-case names.
  EXPECT_STREQ(a->fields[0].name, "NAME");
  EXPECT_STREQ(a->fields[4].name, "NOTHING");
  EXPECT_EQ(a->fields[1].length, 60);
  EXPECT_EQ(a->header.recordCount, 6u);
  EXPECT_EQ(a->recordNumber, 1);
  EXPECT_FALSE(a->bof || a->eof);
  ExpectRecords(0, "others", listing);
  EXPECT_EQ(Field(0, "MISSING"), "<none>");

  // No fields: the records are their deletion bytes.
  ASSERT_EQ(Open(1, at("nofields.dbf"), "empty"), 1);
  EXPECT_EQ(area_at(1)->fieldCount, 0);
  EXPECT_EQ(area_at(1)->header.recordCount, 3u);
  dbf_methods().GotoRec(3, 1);
  EXPECT_EQ(dbf_methods().RecNo(area_at(1)), 3);

  // x.db finds its memo file X.DBT.
  ASSERT_EQ(Open(2, at("x.db")), 1);
  EXPECT_GE(area_at(2)->memoHandle, kFirstFileHandle);
  EXPECT_STREQ(area_at(2)->alias, "X");
  ExpectRecords(2, "x", listing);
  // A blank block number is the empty memo.
  ASSERT_EQ(dbf_methods().FieldGet(2, "NOTE"), 1);
  EXPECT_EQ(value_reg().type, kTagText);
  EXPECT_EQ(value_reg().length, 0);
}

TEST_F(OtherTools, TablesOfThePythonDbfLibraryReadRight) {
  std::string listing = python("dbf_library_fixture.py", "'" + dir_.path() + "'");
  ASSERT_EQ(Open(0, at("library")), 1);
  EXPECT_EQ(area_at(0)->header.recordCount, 4u);
  ExpectRecords(0, "library", listing);
}

// Tables the engine creates have upper-case names (the default extension
// rule upper-cases them), so the tests name those files so too.

// Record n of a table lies at header length + (n - 1) x record length,
// also past 4 GiB.
TEST_F(DataTest, SparseTableReadsItsLastRecordBeyondFourGigabytes) {
  const uint32_t count = 500000000;  // records of 11 bytes: the last one ends near 5.5 GB
  Create(at("BIG.DBF"), {{"CODE", "C", 10, 0}});
  std::fstream f(at("BIG.DBF"), std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(4);
  const char countBytes[4] = {char(count & 0xFF), char((count >> 8) & 0xFF), char((count >> 16) & 0xFF),
                              char(count >> 24)};
  f.write(countBytes, 4);
  f.close();
  int64_t last = 65 + int64_t(count - 1) * 11;
  ASSERT_GT(last, int64_t(1) << 32);
  run_command("truncate -s " + std::to_string(last + 12) + " '" + at("BIG.DBF") + "'");
  f.open(at("BIG.DBF"), std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(last);
  f.write(" LAST-ONE! \x1a", 12);
  f.close();
  ASSERT_EQ(Open(0, at("BIG.DBF")), 1);
  EXPECT_EQ(dbf_methods().RecCount(0), count);
  dbf_methods().GotoRec(count, 0);
  EXPECT_EQ(Field(0, "CODE"), datatest::hex("LAST-ONE! ", 10));
  dbf_methods().GotoRec(count - 1, 0);
  EXPECT_EQ(Field(0, "CODE"), datatest::hex("\0\0\0\0\0\0\0\0\0\0", 10));
}

TEST_F(DataTest, ThePhantomRecordAndMovesByNumber) {
  Create(at("TWO.DBF"), {{"NAME", "C", 3, 0}, {"OK", "L", 1, 0}, {"WHEN", "D", 8, 0}, {"N", "N", 4, 1}});
  write_file(at("TWO.DBF"), read_file(at("TWO.DBF")).substr(0, 161) + " abcT20240229 1.5*xyzF        -9.9\x1a");
  std::string bytes = read_file(at("TWO.DBF"));
  bytes[4] = 2;
  write_file(at("TWO.DBF"), bytes);
  ASSERT_EQ(Open(0, at("TWO.DBF")), 1);
  const AreaMethods& m = dbf_methods();
  WorkArea* a = area_at(0);
  EXPECT_EQ(Field(0, "N"), "1.5");
  m.GotoRec(2, 0);
  EXPECT_EQ(Field(0, "NAME"), datatest::hex("xyz", 3));
  EXPECT_EQ(Field(0, "N"), "-9.9000000000000004");
  EXPECT_EQ(Field(0, "WHEN"), datatest::hex("        ", 8));
  for (int64_t n : {3, 0, -1}) {
    m.GotoRec(2, 0);
    m.GotoRec(n, 0);
    SCOPED_TRACE(n);
    // Past the last record and below the first lies the phantom record:
    // blank fields, EOF, the record count + 1.
    EXPECT_TRUE(m.Eof(a));
    EXPECT_EQ(m.RecNo(a), 3);
    EXPECT_EQ(Field(0, "NAME"), datatest::hex("   ", 3));
    EXPECT_EQ(Field(0, "OK"), "F");
    EXPECT_EQ(Field(0, "N"), "0");
    EXPECT_EQ(Field(0, "WHEN"), datatest::hex("        ", 8));
  }
  m.GotoRec(1, 0);
  EXPECT_FALSE(m.Eof(a));
  EXPECT_FALSE(m.Bof(a));
  EXPECT_EQ(Field(0, "OK"), "T");
  m.GoPhantom(0);
  EXPECT_TRUE(m.Eof(a));
  m.SetBof(0, 1);
  m.SetFound(0, 1);
  EXPECT_TRUE(m.Bof(a) && m.Found(a));
  m.SetEof(0, 0);
  EXPECT_FALSE(m.Eof(a));
  EXPECT_EQ(m.RecSize(a), 17u);
  EXPECT_EQ(m.CurrentOrder(a), 0);
  m.SetOrderNumber(0, 3);
  EXPECT_EQ(m.CurrentOrder(a), 3);
  EXPECT_EQ(m.UniqueViolation(0), 0);
  // An empty table stands at the phantom record with BOF and EOF set.
  Create(at("NONE.DBF"), {{"NAME", "C", 3, 0}});
  ASSERT_EQ(Open(1, at("NONE.DBF")), 1);
  EXPECT_TRUE(m.Eof(area_at(1)) && m.Bof(area_at(1)));
  EXPECT_EQ(m.RecNo(area_at(1)), 1);
}

TEST_F(DataTest, OpensThatFail) {
  // A missing table, and a directory of its name: error 11, NETERR .F.
  EXPECT_EQ(Fails([&] { Open(0, at("missing"), "m"); }), "ERROR R0011: unable to open database table: m");
  mkdir(at("adir.dbf").c_str(), 0777);
  EXPECT_EQ(Fails([&] { Open(0, at("adir")); }), "ERROR R0011: unable to open database table");
  EXPECT_EQ(set_settings().netError, 0);
  EXPECT_EQ(area_at(0), nullptr);
  // A name longer than the default extension rule takes is refused.
  EXPECT_EQ(Fails([&] { Open(0, at(std::string(60, 'n'))); }), "ERROR R0011: unable to open database table");
  // A memo table without its memo file: error 74, and the area stays empty.
  python("dbf_fixture_writer.py", "'" + dir_.path() + "'");
  // The default extension rule upper-cases the whole name; the lookup finds
  // the directories in any case.
  std::string memo = at("nomemo.");
  for (char& c : memo) c = char(std::toupper(uint8_t(c)));
  EXPECT_EQ(Fails([&] { Open(0, at("nomemo")); }), "ERROR R0074: error on open of Memo (DBT) file: " + memo + "DBT");
  EXPECT_EQ(area_at(0), nullptr);
  int probe = fh_open_plain(at("nomemo.dbf").c_str(), "rw");
  EXPECT_GE(probe, kFirstFileHandle) << "the table is still held";
  fh_close(probe);
}

// Another holder's lock on the table is a sharing refusal: NETERR and no
// area while the network is on, error 11 while it is off.
TEST_F(DataTest, TableHeldByAnotherProcess) {
  Create(at("HELD.DBF"), {{"NAME", "C", 3, 0}});
  PythonLockHolder holder(at("HELD.DBF"), "flock");
  ASSERT_TRUE(holder.ready());
  set_settings().network = 1;
  EXPECT_EQ(Open(0, at("HELD.DBF"), "", false, 2), 0);
  EXPECT_EQ(set_settings().netError, 1);
  EXPECT_EQ(area_at(0), nullptr);
  EXPECT_EQ(Open(0, at("HELD.DBF"), "", false, 1), 0);
  EXPECT_EQ(area_at(0), nullptr);
  set_settings().network = 0;
  EXPECT_EQ(Fails([&] { Open(0, at("HELD.DBF"), "held"); }), "ERROR R0011: unable to open database table: held");
  // A later open that succeeds clears NETERR.
  Create(at("FREE.DBF"), {{"NAME", "C", 3, 0}});
  set_settings().netError = 1;
  EXPECT_EQ(Open(0, at("FREE.DBF")), 1);
  EXPECT_EQ(set_settings().netError, 0);
}

TEST_F(DataTest, ShareModesOfTheOpen) {
  Create(at("S.DBF"), {{"NAME", "C", 3, 0}});
  struct Case {
    uint8_t network, exclusive, mode;
    char share;
  } const cases[] = {
      {1, 0, 0, 'S'}, {1, 1, 0, 'E'}, {1, 0, 1, 'E'}, {1, 1, 2, 'S'}, {0, 0, 2, 'E'}, {0, 0, 0, 'E'},
  };
  for (const Case& c : cases) {
    set_settings().network = c.network;
    set_settings().flags[kSetExclusive] = c.exclusive;
    ASSERT_EQ(Open(0, at("S.DBF"), "", false, c.mode), 1);
    EXPECT_EQ(area_at(0)->shareMode, c.share) << int(c.network) << int(c.exclusive) << int(c.mode);
    // A shared area lets another process hold the file shared; an exclusive one does not.
    std::string probe = run_command("/usr/bin/python3 -c \"import fcntl,sys; f=open(sys.argv[1],'rb')\n"
                                    "try:\n  fcntl.flock(f, fcntl.LOCK_SH|fcntl.LOCK_NB); print('S')\n"
                                    "except OSError: print('E')\" '" + at("S.DBF") + "'");
    EXPECT_EQ(probe, std::string(1, c.share) + "\n");
    dbf_close(0);
  }
}

TEST_F(DataTest, DamagedFilesAreErrorsNeverCrashes) {
  python("dbf_fixture_writer.py", "'" + dir_.path() + "'");
  struct Case {
    const char* file;
    const char* error;
  } const cases[] = {
      {"short", "ERROR R0012: invalid DBF file: SHORT"},
      {"version30", "ERROR R0075: DBF has invalid header: VERSION30"},
      {"lengths", "ERROR R0075: DBF has invalid header: LENGTHS"},
      {"pastend", "ERROR R0012: invalid DBF file: PASTEND"},
      {"early", "ERROR R0075: DBF has invalid header: EARLY"},
      {"cut", "ERROR R0075: DBF has invalid header: CUT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fails([&] { Open(0, at(c.file)); }), c.error);
    EXPECT_EQ(area_at(0), nullptr) << c.file;
  }
  // A count larger than the file holds: the records that are there read,
  // the first one past them is error 12.
  ASSERT_EQ(Open(0, at("count")), 1);
  dbf_methods().GotoRec(2, 0);
  EXPECT_EQ(Field(0, "A"), datatest::hex("xyz", 3));
  EXPECT_EQ(Fails([] { dbf_methods().GotoRec(3, 0); }), "ERROR R0012: invalid DBF file: COUNT");
}

}  // namespace
