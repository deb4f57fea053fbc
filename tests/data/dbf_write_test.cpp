// Writing DBF tables: numbers, texts, logicals and dates into fields, records appended, deleted and recalled over several opens, read back by dbfread; the header's date and end mark; short writes; ZAP in place.
#include <string>
#include <vector>

#include "base/os_time.h"
#include "builtins/number_text_functions.h"
#include "data/dbf/number_field.h"
#include "data_fixture.h"

namespace {

using datatest::contents;
using datatest::DataTest;
using datatest::FileSizeLimit;

// The number text of a field of width w and d decimals, or "<30>" when it
// does not fit (the field then keeps its bytes).
std::string field_text(double value, int w, int d) {
  std::string field(size_t(w), '?');
  return num_to_field(uint8_t(w), uint8_t(d), field.data(), value) != 0 ? "<30>:" + field : field;
}
std::string integer_text(uint64_t value, int w, int d) {
  std::string field(size_t(w), '?');
  return num_to_field_integer(uint8_t(w), uint8_t(d), field.data(), value) != 0 ? "<30>:" + field : field;
}

TEST(NumberFields, NumbersAreRightAlignedWithTheirDecimals) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  };
  const Case cases[] = {
      {12.346, 6, 2, " 12.35"},  // one blank: the five characters of 12.35 fill the rest
      {-3.14159, 6, 2, " -3.14"},
      {0.5, 5, 2, " 0.50"},
      {12.346, 4, 2, "12.3"},  // too narrow for both decimals: the rounded text cut
      {12.346, 2, 2, "12"},
      {123, 3, 0, "123"},
      {-12, 3, 0, "-12"},
      {-123, 3, 0, "<30>:???"},
      {99999.5, 5, 0, "<30>:?????"},  // rounds to six digits
      {-0.001, 5, 2, " 0.00"},        // no minus before a zero
      {0.05, 4, 1, " 0.1"},
      {0, 1, 0, "0"},
      {1e300, 10, 0, "<30>:??????????"},
  };
  for (const Case& c : cases) EXPECT_EQ(field_text(c.value, c.width, c.decimals), c.text) << c.value;
  // A long field text, built apart from the table above.
  EXPECT_EQ(field_text(1.5, 60, 10), std::string(48, ' ') + "1.5000000000");

  // Halves as the 17-digit writing has them, the same as STR() shows.
  for (double half : {1.005, 1.115, 2.675, -1.115}) {
    NumberLayout l;
    l.length = 5;
    l.decimals = 2;
    l.lengthGiven = true;
    EXPECT_EQ(field_text(half, 5, 2), number_layout(half, l)) << half;
  }
  EXPECT_EQ(field_text(1.005, 5, 2), " 1.00");
  EXPECT_EQ(field_text(1.115, 5, 2), " 1.12");

  // Whole numbers of one or two bytes: their digits, then the point and
  // zeros in the room that is left.
  EXPECT_EQ(integer_text(5, 6, 2), "  5.00");
  EXPECT_EQ(integer_text(5, 3, 2), "5.0");
  EXPECT_EQ(integer_text(1234, 3, 0), "<30>:???");
  EXPECT_EQ(integer_text(65535, 5, 0), "65535");
  EXPECT_EQ(integer_text(7, 3, 0), "  7");
}

class TableWrites : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Create(at("t"), {{"NAME", "C", 5, 0}, {"AMOUNT", "N", 6, 2}, {"OK", "L", 0, 0}, {"BORN", "D", 0, 0}});
    ASSERT_EQ(Open(0, at("T.DBF")), 1);
  }
};

TEST_F(TableWrites, EachFieldTypeTakesItsValues) {
  const AreaMethods& m = dbf_methods();
  ASSERT_EQ(m.AppendBlank(0), 0);
  EXPECT_EQ(Record(0), std::string(21, ' '));
  Put(0, "NAME", v_.text("abc"));
  Put(0, "AMOUNT", v_.number(12.346));
  Put(0, "OK", v_.logical(true));
  Put(0, "BORN", v_.date("20240131"));
  EXPECT_EQ(Record(0), " abc   12.35T20240131");
  Put(0, "NAME", v_.text("abcdefg"));
  Put(0, "AMOUNT", v_.byte(5));
  Put(0, "OK", v_.logical(false));
  Put(0, "BORN", v_.date("00000000"));
  EXPECT_EQ(Record(0), " abcde  5.00F        ");
  EXPECT_EQ(Raw(0, "BORN"), "        ");
  Put(0, "NAME", v_.text(""));
  Put(0, "AMOUNT", v_.word(1234));
  Put(0, "BORN", v_.date("        "));
  EXPECT_EQ(Record(0), "      1234.0F        ");

  // Values of another type, names of no field, numbers that do not fit.
  EXPECT_EQ(Fails([&] { Put(0, "AMOUNT", v_.text("12")); }), "ERROR R0008: type conflict: 12");
  EXPECT_EQ(Fails([&] { Put(0, "NAME", v_.number(1)); }).substr(0, 25), "ERROR R0008: type conflic");
  EXPECT_EQ(Fails([&] { Put(0, "OK", v_.date("20240101")); }).substr(0, 25), "ERROR R0008: type conflic");
  EXPECT_EQ(Fails([&] { Put(0, "BORN", v_.logical(true)); }).substr(0, 25), "ERROR R0008: type conflic");
  EXPECT_EQ(Fails([&] { Put(0, "NOSUCH", v_.text("x")); }), "ERROR R0027: field not found: NOSUCH");
  EXPECT_EQ(Fails([&] { Put(0, "AMOUNT", v_.number(1234567)); }).substr(0, 40), "ERROR R0030: number truncated on REPLACE");
  EXPECT_EQ(Record(0), "      1234.0F        ");

  // At the phantom record there is no record to change.
  m.GotoRec(2, 0);
  EXPECT_EQ(Fails([&] { Put(0, "NAME", v_.text("x")); }), "ERROR R0018: database field not available: T");
  EXPECT_EQ(Record(0), std::string(21, ' '));
  m.Delete(0);
  EXPECT_EQ(m.Deleted(0), 0);
  EXPECT_EQ(Fails([&] { m.Replace(9, [](void*) {}, nullptr); }), "ERROR R0042: no database table in use");
}

TEST_F(DataTest, RecordsLongerThanTheChangeLimitAreNotChanged) {
  std::vector<FieldSpec> fields;
  for (int i = 0; i < 81; ++i) fields.push_back({"F" + std::to_string(i), "C", 255, 0});
  Create(at("wide"), fields);
  ASSERT_EQ(Open(0, at("wide")), 1);
  ASSERT_EQ(dbf_methods().AppendBlank(0), 0);
  EXPECT_EQ(Fails([&] { Put(0, "F0", v_.text("x")); }), "ERROR R0031: record too big: WIDE");
}

// Three rounds of changes, each closed and read back as dbfread sees the
// file; the header's date moves only with a change.
TEST_F(TableWrites, RoundsOfChangesAsDbfreadReadsThem) {
  const AreaMethods& m = dbf_methods();
  Append(0, {{"NAME", v_.text("Ana")}, {"AMOUNT", v_.number(12.5)}, {"OK", v_.logical(true)},
             {"BORN", v_.date("20240131")}});
  Append(0, {{"NAME", v_.text("Bento")}, {"AMOUNT", v_.number(-3.25)}});
  Append(0, {{"NAME", v_.text("\x80\x87o")}, {"BORN", v_.date("19010228")}});
  m.GotoRec(2, 0);
  m.Delete(0);
  m.Close(0);
  EXPECT_EQ(contents(at("T.DBF")),
            "version|03\ncount|3\nend|mark\n"
            "live|NAME=416e61|AMOUNT=12.5|OK=True|BORN=20240131\n"
            "live|NAME=80876f|AMOUNT=None|OK=None|BORN=19010228\n"
            "deleted|NAME=42656e746f|AMOUNT=-3.25|OK=None|BORN=None\n");

  // An old date in the header stays through an open that changes nothing.
  std::string bytes = read_file(at("T.DBF"));
  bytes.replace(1, 3, "\x63\x01\x02", 3);
  write_file(at("T.DBF"), bytes);
  ASSERT_EQ(Open(0, at("T.DBF")), 1);
  for (int64_t n = 1; n <= 4; ++n) m.GotoRec(n, 0);
  m.Flush(0);
  m.Close(0);
  EXPECT_EQ(read_file(at("T.DBF")), bytes);

  ASSERT_EQ(Open(0, at("T.DBF")), 1);
  m.GotoRec(2, 0);
  EXPECT_EQ(m.Deleted(0), 1);
  m.Recall(0);
  m.GotoRec(1, 0);
  m.Delete(0);
  Append(0, {{"NAME", v_.text("Dora")}, {"OK", v_.logical(false)}});
  m.GotoRec(3, 0);
  Put(0, "AMOUNT", v_.number(0.5));
  m.Close(0);
  os::LocalTime today = os::local_time();
  bytes = read_file(at("T.DBF"));
  EXPECT_EQ(bytes.substr(1, 3), std::string({char(today.year - 1900), char(today.month), char(today.day)}));
  EXPECT_EQ(contents(at("T.DBF")),
            "version|03\ncount|4\nend|mark\n"
            "live|NAME=42656e746f|AMOUNT=-3.25|OK=None|BORN=None\n"
            "live|NAME=80876f|AMOUNT=0.5|OK=None|BORN=19010228\n"
            "live|NAME=446f7261|AMOUNT=None|OK=False|BORN=None\n"
            "deleted|NAME=416e61|AMOUNT=12.5|OK=True|BORN=20240131\n");

  // A deletion mark other tools write reads as deleted, and hides under
  // SET DELETED; dbfread counts it neither live nor deleted.
  // Record 3 of a header of 161 bytes and records of 21.
  bytes[161 + 2 * 21] = '#';
  write_file(at("T.DBF"), bytes);
  ASSERT_EQ(Open(0, at("T.DBF")), 1);
  m.GotoRec(3, 0);
  EXPECT_EQ(m.Deleted(0), 1);
  set_settings().flags[kSetDeleted] = 1;
  m.GoTop(0);
  EXPECT_EQ(m.RecNo(area_at(0)), 2);
  EXPECT_EQ(m.SkipNext(0), 0);
  EXPECT_EQ(m.SkipFiltered(0, 1), 0);
  EXPECT_EQ(m.RecNo(area_at(0)), 4);
  // Recalled, it is written back with a blank.
  m.GotoRec(3, 0);
  m.Recall(0);
  m.Close(0);
  EXPECT_EQ(read_file(at("T.DBF"))[161 + 2 * 21], ' ');
}

// Two small tables, byte for byte as the format lays them out.
TEST_F(DataTest, TablesByteForByte) {
  const AreaMethods& m = dbf_methods();
  Create(at("pair"), {{"ID", "N", 3, 0}, {"NAME", "C", 4, 0}});
  ASSERT_EQ(Open(0, at("pair")), 1);
  Append(0, {{"ID", v_.byte(1)}, {"NAME", v_.text("ab")}});
  Append(0, {{"ID", v_.number(2)}, {"NAME", v_.text("cd")}});
  m.Delete(0);
  m.Close(0);
  Create(at("note"), {{"ID", "N", 2, 0}, {"NOTE", "M", 0, 0}});
  ASSERT_EQ(Open(0, at("note")), 1);
  Append(0, {{"ID", v_.byte(7)}, {"NOTE", v_.text("hi")}});
  m.Close(0);

  os::LocalTime today = os::local_time();
  std::string date = {char(today.year - 1900), char(today.month), char(today.day)};
  auto descriptor = [](const std::string& name, char type, char length) {
    return name + std::string(11 - name.size(), '\0') + type + std::string(4, '\0') + length + '\0' +
           std::string(14, '\0');
  };
  std::string pair = std::string("\x03", 1) + date + std::string("\x02\0\0\0\x61\0\x08\0", 8) +
                     std::string(20, '\0') + descriptor("ID", 'N', 3) + descriptor("NAME", 'C', 4) + "\x0d" +
                     "   1ab  " + "*  2cd  " + "\x1a";
  EXPECT_EQ(read_file(at("PAIR.DBF")), pair);
  std::string note = std::string("\x83", 1) + date + std::string("\x01\0\0\0\x61\0\x0d\0", 8) +
                     std::string(20, '\0') + descriptor("ID", 'N', 2) + descriptor("NOTE", 'M', 10) + "\x0d" +
                     "  7         1" + "\x1a";
  EXPECT_EQ(read_file(at("NOTE.DBF")), note);
  std::string memo = std::string("\x02\0\0\0", 4) + std::string(508, '\0') + "hi\x1a" + std::string(509, '\0') +
                     "\x1a";
  EXPECT_EQ(read_file(at("NOTE.DBT")), memo);
}

// Writes past the file-size limit fail as write errors, at the flush and
// at the close, whose area is gone afterwards all the same.
TEST_F(DataTest, ShortWritesOfRecordsAreWriteErrors) {
  Create(at("big"), {{"TEXT", "C", 100, 0}});
  // Exclusive: the appended records wait in the read-ahead share.
  ASSERT_EQ(Open(0, at("big"), "", false, 1), 1);
  FileSizeLimit limit(4096);
  for (int i = 0; i < 50; ++i) Append(0, {{"TEXT", v_.text("row " + std::to_string(i))}});
  EXPECT_EQ(Fails([] { dbf_methods().Flush(0); }), "ERROR R0020: write error");
  EXPECT_EQ(Fails([] { dbf_methods().Close(0); }), "ERROR R0020: write error");
  EXPECT_EQ(area_at(0), nullptr);
  // The header counts no record the file could not take whole.
  EXPECT_EQ(read_file(at("BIG.DBF")).substr(4, 4), std::string(4, '\0'));
}

TEST_F(DataTest, ZapEmptiesTheFilesThroughTheirOwnHandles) {
  const AreaMethods& m = dbf_methods();
  Create(at("z"), {{"NAME", "C", 5, 0}, {"NOTE", "M", 0, 0}});
  ASSERT_EQ(Open(0, at("z"), "", false, 1), 1);
  for (const char* name : {"a", "b", "c"}) Append(0, {{"NAME", v_.text(name)}, {"NOTE", v_.text(std::string(700, *name))}});
  m.Flush(0);
  int handle = area_at(0)->handle, memo = area_at(0)->memoHandle;
  m.Zap(0);
  WorkArea* a = area_at(0);
  EXPECT_EQ(a->handle, handle);
  EXPECT_EQ(a->memoHandle, memo);
  EXPECT_EQ(m.RecCount(0), 0);
  EXPECT_TRUE(a->eof && a->bof);
  std::string table = read_file(at("Z.DBF"));
  ASSERT_EQ(table.size(), size_t(a->header.headerLength) + 1);
  EXPECT_EQ(table.back(), '\x1a');
  EXPECT_EQ(table.substr(4, 4), std::string(4, '\0'));
  std::string empty = std::string("\x01\0\0\0", 4) + std::string(508, '\0') + "\x1a";
  EXPECT_EQ(read_file(at("Z.DBT")), empty);
  // The area still holds the table for itself.
  std::string probe = run_command("/usr/bin/python3 -c \"import fcntl,sys; f=open(sys.argv[1],'rb')\n"
                                  "try:\n  fcntl.flock(f, fcntl.LOCK_SH|fcntl.LOCK_NB); print('got')\n"
                                  "except OSError: print('refused')\" '" + at("Z.DBF") + "'");
  EXPECT_EQ(probe, "refused\n");
  // The emptied table takes new records and memos from block 1.
  Append(0, {{"NAME", v_.text("new")}, {"NOTE", v_.text("again")}});
  m.Close(0);
  EXPECT_EQ(contents(at("Z.DBF")), "version|83\ncount|1\nend|mark\nlive|NAME=6e6577|NOTE=616761696e\n");
  EXPECT_EQ(read_file(at("Z.DBT")).substr(0, 4), std::string("\x02\0\0\0", 4));
}

}  // namespace
