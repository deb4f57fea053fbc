// Creating tables from arrays and from an open area's structure: what other tools read in them, and every refusal.
#include <unistd.h>

#include <string>
#include <vector>

#include "base/arena.h"
#include "data_fixture.h"

namespace {

using datatest::DataTest;
using datatest::FileSizeLimit;
using datatest::python;

// What dbf_structure_report.py says of a table.
std::string report(const std::string& table) { return python("dbf_structure_report.py", "'" + table + "'"); }

TEST_F(DataTest, TablesFromArraysAsOtherToolsReadThem) {
  // Each definition is normalised on its way into the header: names go to upper case and are cut
  // to ten characters, "Date" counts by its first letter, and L and D get widths 1 and 8 whatever
  // was asked. A text length of 300 leaves only its low byte, 300 - 256 = 44.
  Create(at("plain"), {{"name", "C", 20, 0},
                       {"AMOUNT", "N", 12, 2},
                       {"ok", "l", 0, 0},
                       {"BORN", "Date", 0, 0},
                       {"A_VERY_LONG_NAME", "C", 300, 0}});
  EXPECT_EQ(report(at("PLAIN.DBF")),
            "version|03\n"
            "field|NAME|C|20|0\n"
            "field|AMOUNT|N|12|2\n"
            "field|OK|L|1|0\n"
            "field|BORN|D|8|0\n"
            "field|A_VERY_LON|C|44|0\n"
            "records|0\n"
            "python3-dbf|5|0\n");
  std::string bytes = read_file(at("PLAIN.DBF"));
  // A table without records is its 32-byte header, one 32-byte descriptor per field, and two
  // closing bytes: the header terminator and the end-of-file mark.
  ASSERT_EQ(bytes.size(), 32u + 5 * 32 + 2);
  EXPECT_EQ(bytes[32 + 5 * 32], '\x0d');
  EXPECT_EQ(bytes.back(), '\x1a');
  // Both sizes are stored low byte first. The header is 32 + 5 * 32 + 1 = 193 bytes, and the
  // record is one deletion flag plus 20 + 12 + 1 + 8 + 44 = 86.
  EXPECT_EQ(bytes.substr(8, 4), std::string("\xc1\x00\x56\x00", 4));  // header 193, record 86
  EXPECT_FALSE(file_exists(at("PLAIN.DBT")));

  // A memo field is enough to turn the version byte from 03 to 83 and to create the second file;
  // its width becomes 10 although 0 was given.
  Create(at("memo"), {{"ID", "N", 5, 0}, {"NOTE", "M", 0, 0}});
  EXPECT_EQ(report(at("MEMO.DBF")),
            "version|83\n"
            "field|ID|N|5|0\n"
            "field|NOTE|M|10|0\n"
            "records|0\n"
            "memo|513\n"
            "python3-dbf|2|0\n");
  std::string memo = read_file(at("MEMO.DBT"));
  // The new memo file is one 512-byte header block whose first four bytes hold the next free
  // block, 1, followed by a single end mark: 513 bytes.
  EXPECT_EQ(memo, std::string("\x01\0\0\0", 4) + std::string(508, '\0') + "\x1a");
  // The new tables open, the memo table with its memo file.
  ASSERT_EQ(Open(0, at("memo")), 1);
  EXPECT_GE(area_at(0)->memoHandle, kFirstFileHandle);
  EXPECT_TRUE(area_at(0)->eof && area_at(0)->bof);
}

TEST_F(DataTest, CopyStructureWithAndWithoutMemo) {
  Create(at("src"), {{"NAME", "C", 10, 0}, {"PRICE", "N", 8, 3}, {"NOTE", "M", 0, 0}, {"PAID", "L", 0, 0}});
  Create(at("other"), {{"CODE", "C", 4, 0}});
  ASSERT_EQ(Open(0, at("src")), 1);
  ASSERT_EQ(Open(1, at("other")), 1);
  const AreaMethods& m = dbf_methods();
  // All fields.
  m.CopyStructure(0, v_.text("a"), v_.text(at("all")), nullptr);
  EXPECT_EQ(report(at("ALL.DBF")),
            "version|83\nfield|NAME|C|10|0\nfield|PRICE|N|8|3\nfield|NOTE|M|10|0\nfield|PAID|L|1|0\n"
            "records|0\nmemo|513\npython3-dbf|4|0\n");
  // A list: names by their beginning, a field of another area, a name no
  // field has (skipped); without the memo field no memo file.
  std::vector<std::vector<uint8_t>> refs;
  // Builds a reference by hand: a tag byte, the symbol number in four bytes, and for a field the
  // area byte. The word is taken from the copy kept in refs, since r is gone on return; when refs
  // grows, its inner vectors are moved and their bytes stay in place.
  auto ref = [&](uint8_t tag, const char* name, uint8_t area = kNoArea) {
    std::vector<uint8_t> r = {tag, 0, 0, 0, 0};
    le_put32(r.data() + 1, var_lookup(name));
    if (tag == kTagField) r.push_back(area);
    refs.push_back(r);
    return item_word(refs.back().data());
  };
  // The new table takes its fields in the order of this list, not in the order of the source, so
  // PRICE comes before NAME.
  VmWord some[] = {ref(kTagVariable, "PR"), ref(kTagField, "CODE", 1), ref(kTagVariable, "NOSUCH"),
                   ref(kTagField, "NAME", kNoArea)};
  m.CopyStructure(4, v_.text("src"), v_.text(at("some")), some);
  EXPECT_EQ(report(at("SOME.DBF")),
            "version|03\nfield|PRICE|N|8|3\nfield|CODE|C|4|0\nfield|NAME|C|10|0\nrecords|0\npython3-dbf|3|0\n");
  EXPECT_FALSE(file_exists(at("SOME.DBT")));
  VmWord withMemo[] = {ref(kTagVariable, "NOTE")};
  m.CopyStructure(1, v_.text("src"), v_.text(at("memoonly")), withMemo);
  EXPECT_EQ(report(at("MEMOONLY.DBF")), "version|83\nfield|NOTE|M|10|0\nrecords|0\nmemo|513\npython3-dbf|1|0\n");
  ASSERT_EQ(Open(2, at("memoonly")), 1);
  // The same field twice is refused.
  VmWord twice[] = {ref(kTagVariable, "NAME"), ref(kTagVariable, "NA")};
  // Duplicates are judged by the field found, not by the text given: "NA" also leads to NAME, and
  // the message shows the full field name.
  EXPECT_EQ(Fails([&] { m.CopyStructure(2, v_.text("src"), v_.text(at("twice")), twice); }),
            "ERROR R0077: FIELD already exists in record: NAME");
  EXPECT_EQ(Fails([&] { m.CopyStructure(0, v_.text("d"), v_.text(at("none")), nullptr); }),
            "ERROR R0010: invalid ALIAS: d");
  // Only areas 0 to 2 hold tables here, so the current area is an empty one and the refusal is
  // error 42, not the alias error above.
  areas().currentArea = 3;
  EXPECT_EQ(Fails([&] { m.CopyStructure(0, v_.text(""), v_.text(at("none")), nullptr); }),
            "ERROR R0042: no database table in use");
}

TEST_F(DataTest, DefinitionsThatAreRefused) {
  const AreaMethods& m = dbf_methods();
  // Names and decimals stay fixed at two elements, so each case below fails only through its types
  // or lengths array, whose name the message then carries.
  auto create = [&](const uint8_t* types, const uint8_t* lengths) {
    m.CreateFromArrays("", &m, v_.text(at("bad")), TextArray("N1", {"A", "B"}), types, lengths,
                       NumberArray("D1", {0, 0}));
  };
  EXPECT_EQ(Fails([&] { create(TextArray("T1", {"C", "X"}), NumberArray("L1", {3, 3})); }),
            "ERROR R0028: invalid parameter type: T1");
  // One type for two names: the missing second element is refused, not given a default.
  EXPECT_EQ(Fails([&] { create(TextArray("T2", {"C"}), NumberArray("L2", {3, 3})); }),
            "ERROR R0017: invalid ARRAY element: T2");
  EXPECT_EQ(Fails([&] { create(TextArray("T3", {"C", "N"}), TextArray("L3", {"3", "3"})); }),
            "ERROR R0017: invalid ARRAY element: L3");
  // The D field could do without a length, but the C field before it cannot.
  EXPECT_EQ(Fails([&] { create(TextArray("T4", {"C", "D"}), v_.nil()); }),
            "ERROR R0017: invalid ARRAY element: &lt;NIL&gt;");
  // The two names differ until they are put in upper case, so the comparison must come after that
  // step.
  EXPECT_EQ(Fails([&] { Create(at("dup"), {{"SAME", "C", 1, 0}, {"same", "N", 2, 0}}); }),
            "ERROR R0077: FIELD already exists in record: SAME");
  EXPECT_EQ(Fails([&] { m.CreateFromArrays("", &m, v_.text(at("x")), v_.text("NOARRAY"), v_.nil(), v_.nil(), v_.nil()); }),
            "ERROR R0015: variable is not ARRAY: NOARRAY");
  // A refused definition must leave no table behind.
  EXPECT_FALSE(file_exists(at("BAD.DBF")) || file_exists(at("DUP.DBF")));
  // A names array ends at its first element that is not a text.
  m.CreateFromArrays("", &m, v_.text(at("nofields")), NumberArray("N2", {1}), v_.nil(), v_.nil(), v_.nil());
  // With no field at all the create still succeeds and writes a valid, empty table.
  EXPECT_EQ(report(at("NOFIELDS.DBF")), "version|03\nrecords|0\npython3-dbf|0|0\n");
}

// A table open in an area is never created over, under whatever name it
// is reached: another case, a "./" in the path, a symbolic link.
TEST_F(DataTest, CreatingOverAnOpenTableIsRefused) {
  // Create makes file names in upper case, so a table with a lower-case name has to be copied from
  // a model. The lambda creates the model before its bytes are read.
  write_file(at("open.dbf"), read_file([&] {
               Create(at("model"), {{"NAME", "C", 5, 0}});
               return at("MODEL.DBF");
             }()));
  ASSERT_EQ(Open(0, at("open.dbf")), 1);
  symlink(at("open.dbf").c_str(), at("LINK.DBF").c_str());
  for (std::string name : {at("OPEN"), dir_.path() + "/./open", at("link")}) {
    EXPECT_EQ(Fails([&] { Create(name, {{"X", "C", 1, 0}}); }), "ERROR R0072: error on creation of database table: " + name);
  }
  // The refusal has to come before the file is truncated: the open table still equals its model
  // byte for byte.
  EXPECT_EQ(read_file(at("open.dbf")), read_file(at("MODEL.DBF")));
  // Another process's hold on the file refuses the create, and truncates nothing.
  PythonLockHolder holder(at("MODEL.DBF"), "flock");
  // Without the lock in place the create below would simply succeed, as this process does not have
  // the model open.
  ASSERT_TRUE(holder.ready());
  std::string before = read_file(at("MODEL.DBF"));
  EXPECT_EQ(Fails([&] { Create(at("model"), {{"X", "C", 1, 0}}); }),
            "ERROR R0072: error on creation of database table: " + at("model"));
  EXPECT_EQ(read_file(at("MODEL.DBF")), before);
}

// The limit counts the name without its extension: 64 characters pass, 65 do not.
TEST_F(DataTest, CreateNamesOverSixtyFourCharactersAreRefused) {
  set_settings().defaultDir = dir_.path().c_str();
  std::string longest(64, 'n');
  Create(longest, {{"X", "C", 1, 0}});
  std::string upper(64, 'N');
  EXPECT_TRUE(file_exists(at(upper + ".DBF")));
  EXPECT_EQ(Fails([&] { Create(longest + "x", {{"X", "C", 1, 0}}); }),
            "ERROR R0072: error on creation of database table: " + longest + "x");
  // The name goes under SET DEFAULT, never along SET PATH.
  mkdir(at("p").c_str(), 0777);
  write_file(at("p/INPATH.DBF"), "keep");
  set_settings().path = at("p").c_str();
  Create("inpath", {{"X", "C", 1, 0}});
  EXPECT_EQ(read_file(at("p/INPATH.DBF")), "keep");
  EXPECT_TRUE(file_exists(at("INPATH.DBF")));
}

TEST_F(DataTest, ShortWritesOfACreateAreWriteErrors) {
  {
    // Three fields need 32 + 3 * 32 + 2 = 130 bytes, so the table file itself is cut short at 100.
    FileSizeLimit limit(100);
    EXPECT_EQ(Fails([&] { Create(at("big"), {{"A", "C", 1, 0}, {"B", "C", 1, 0}, {"C", "C", 1, 0}}); }),
              "ERROR R0020: write error");
  }
  {
    // Here the table fits, with 32 + 2 * 32 + 2 = 98 bytes, and it is the 513-byte memo file that
    // fails.
    FileSizeLimit limit(300);
    EXPECT_EQ(Fails([&] { Create(at("memo"), {{"A", "C", 1, 0}, {"M", "M", 0, 0}}); }), "ERROR R0020: write error");
  }
  // The limit ended with its block, and a create after two failed ones works as usual.
  Create(at("fits"), {{"A", "C", 1, 0}});
  EXPECT_TRUE(file_exists(at("FITS.DBF")));
}

}  // namespace

namespace {

TEST(MemoFileNames, TheExtensionTakesTheCaseOfTheTables) {
  EXPECT_EQ(memo_file_name("CUST.DBF"), "CUST.DBT");
  EXPECT_EQ(memo_file_name("data/cust.dbf"), "data/cust.dbt");
  // The case comes from the extension, not from the base name: an upper-case X still gets a
  // lower-case dbt.
  EXPECT_EQ(memo_file_name("X.db"), "X.dbt");
  // A dot in a directory name starts no extension; a name without one gets DBT in upper case.
  EXPECT_EQ(memo_file_name("A.B/C"), "A.B/C.DBT");
  EXPECT_EQ(memo_file_name("a.b.c"), "a.b.dbt");
}

TEST_F(DataTest, CloseGivesBackTheFilesAndTheArea) {
  Create(at("memo"), {{"ID", "N", 5, 0}, {"NOTE", "M", 0, 0}});
  // Measured after the create and before the open, so the later comparison shows exactly what the
  // open took and the close returned.
  uint32_t free = arena_bigfree();
  ASSERT_EQ(Open(4, at("memo")), 1);
  // The handles must be saved now, because the area is gone after Close.
  int table = area_at(4)->handle, memo = area_at(4)->memoHandle;
  EXPECT_LT(arena_bigfree(), free);
  dbf_methods().Close(4);
  EXPECT_EQ(area_at(4), nullptr);
  EXPECT_EQ(arena_bigfree(), free);
  char byte;
  // A read through a closed handle yields zero bytes, which shows that both files were closed and
  // not just forgotten with the area.
  EXPECT_EQ(fh_read(table, 1, &byte), 0u);
  EXPECT_EQ(fh_read(memo, 1, &byte), 0u);
  // Closing an empty area does nothing.
  dbf_methods().Close(4);
  // The files are free for any holder.
  PythonLockHolder holder(at("MEMO.DBT"), "flock");
  EXPECT_TRUE(holder.ready());
}

}  // namespace
