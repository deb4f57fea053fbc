// Every SQL type the sources have, as the runtime receives it: its letter
// and value, equal to what pyodbc reads from the same row (numbers as
// doubles); NULLs reported and not; the blank row at EOF; values cut at
// their buffer.
#include <gmock/gmock.h>

#include <cctype>

#include "odbc/odbc_harness.h"

namespace {

// Puts one value of each SQL type into a table and checks what the driver delivers for it. The
// list from cases() drives everything: SetUp builds the columns, a row of values and a row of
// NULLs from it, and the tests walk it again to know each column's letter and expected form.
// Values are compared as short texts, a letter, a colon and the content. The first test also
// compares them with pyodbc's reading of the same row.
struct TypeCase {
  const char* name;     // the column
  const char* type;     // its SQL type
  std::string literal;  // the value inserted
  char letter;
  std::string expected;  // the value's form where stated, else pyodbc's alone
  // Python's dates run from year 1 to year 9999, so the cases with the year 10000 or 1 BC set this
  // to false and rest on `expected` alone.
  bool reference = true;  // pyodbc can read it
  // -1 means that pyodbc's value is compared whole.
  int cut = -1;           // pyodbc's value cut to this many bytes
};

// Text is compared as hex digits, so "ab" becomes C:6162 and padding or a stray byte shows.
std::string text_form(const std::string& bytes) { return "C:" + hex_of(bytes); }

// A binary value of `n` bytes 0, 1, 2 ... as an SQL literal and as bytes.
std::string bytes_of(int n) {
  std::string b;
  // The pattern repeats after 251 bytes, not 256: byte 256 is 5 and not 0, so a block of 256 bytes
  // lost or moved changes the value.
  for (int i = 0; i < n; ++i) b += static_cast<char>(i % 251);
  return b;
}

// Five characters but ten bytes in UTF-8. They fill a varchar(5), so a buffer sized by characters
// alone would cut them.
const std::string kFiveE = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";
// The uuid is inserted without braces and comes back with them.
const std::string kGuid = "{6f9619ff-8b86-d011-b42d-00c04fc964ff}";

// The types both sources have, then each one's own.
std::vector<TypeCase> cases(Source source) {
  // 13:05:07 is 46800 + 300 + 7 = 47107 seconds after midnight. The bigint is 2^53 + 1, which a
  // double cannot hold, so it arrives as 2^53. v128 and v300 must arrive whole, although a field's
  // stated length stops at 255.
  std::vector<TypeCase> all = {
      {"d", "date", "'2024-02-29'", 'D', "D:20240229"},
      {"tm", "time", "'13:05:07'", 't', "t:0:47107"},
      {"ts", "timestamp", "'2001-01-01 00:00:00'", 't', "t:744000:0"},
      {"bi", "bigint", "9007199254740993", 'B', "B:9007199254740992"},
      {"r", "real", "1.5", 'B', "B:1.5"},
      {"nm", "numeric(10,2)", "2.25", 'B', "B:2.25"},
      {"vc", "varchar(20)", "'varying'", 'C', text_form("varying")},
      {"tx", "text", "'some text'", 'C', text_form("some text")},
      {"e5", "varchar(5)", "'" + kFiveE + "'", 'C', text_form(kFiveE)},
      {"v128", "varchar(300)", "'" + std::string(128, 'x') + "'", 'C', text_form(std::string(128, 'x'))},
      {"v300", "varchar(300)", "'" + std::string(300, 'y') + "'", 'C', text_form(std::string(300, 'y'))},
  };
  std::vector<TypeCase> own;
  if (source == Source::kSqlite) {
    // SQLite does not pad char(5), so 'ab' stays two bytes, and the blob of 1000 bytes is
    // delivered as its first 255. A date in the year 10000 reads as the empty value of its type.
    own = {
        {"bt", "bit", "1", 'L', "L:1"},
        {"ch", "char(5)", "'ab'", 'C', text_form("ab")},
        {"bl", "blob", "x'" + hex_of(bytes_of(1000)) + "'", 'b', "b:" + hex_of(bytes_of(255)), true, 255},
        {"dbig", "date", "'10000-01-01'", 'D', "D:00000000", false},
        {"tsbig", "timestamp", "'10000-01-01 00:00:00'", 't', "t:0:0", false},
    };
  } else {
    // PostgreSQL pads char(5) to five bytes and delivers all 1000 bytes of the bytea. The
    // timestamp before year 1 reads as the empty value.
    own = {
        {"bt", "boolean", "true", 'L', "L:1"},
        {"ch", "char(5)", "'ab'", 'C', text_form("ab   ")},
        {"ba", "bytea", "'\\x" + hex_of(bytes_of(1000)) + "'", 'b', "b:" + hex_of(bytes_of(1000))},
        {"u", "uuid", "'6f9619ff-8b86-d011-b42d-00c04fc964ff'", 'C', text_form(kGuid)},
        {"tsbc", "timestamp", "'0001-01-01 00:00:00 BC'", 't', "t:0:0", false},
    };
  }
  all.insert(all.end(), own.begin(), own.end());
  return all;
}

// pyodbc's form of a value cut to `n` bytes.
std::string cut_form(const std::string& form, int n) {
  // Each byte is two hex digits after the colon: cut to 255 bytes, "b:" is followed by 510 digits.
  // A shorter form is returned whole.
  size_t colon = form.find(':');
  return form.substr(0, colon + 1 + 2 * static_cast<size_t>(n));
}

std::vector<std::string> split(const std::string& line, char by) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Empty parts are kept, so "a", two tabs and "b" give three parts. Dropping one would shift
  // every later column against its case.
  for (size_t at; (at = line.find(by, start)) != std::string::npos; start = at + 1) {
    parts.push_back(line.substr(start, at - start));
  }
  parts.push_back(line.substr(start));
  return parts;
}

class FieldTypes : public OnEachSource {
 protected:
  void SetUp() override {
    OnEachSource::SetUp();
    Connect();
    // Row 1 holds the values and row 2 a NULL in every column but id. The columns follow the order
    // of cases().
    std::string columns = "id integer", values = "1", nulls = "2";
    for (const TypeCase& c : cases(GetParam())) {
      columns += std::string(", ") + c.name + " " + c.type;
      values += ", " + c.literal;
      nulls += ", NULL";
    }
    CreateTable("types", columns);
    Exec("insert into types values (" + values + ")");
    Exec("insert into types values (" + nulls + ")");
  }
  void TearDown() override {
    // These settings outlast a test, so they are put back for the next one. 512000 is the limit
    // that the test of SQLMAXVARLEN expects to find.
    sql("SQLNULL", {Logical(true)});
    sql("SQLMAXVARLEN", {Number(512000)});
    OnEachSource::TearDown();
  }
};

TEST_P(FieldTypes, AreDeliveredAsPyodbcReadsThem) {
  std::vector<TypeCase> all = cases(GetParam());
  std::string referenced;
  for (const TypeCase& c : all) {
    // Columns that pyodbc cannot read stay out of its query, so its values are fewer than the
    // cases.
    if (c.reference) referenced += std::string(referenced.empty() ? "" : ", ") + c.name;
  }
  std::string dsn = postgres() ? "zep_pg_unicode" : Sources::get().Dsn(Source::kSqlite);
  std::string reference = Sources::get().Reference(dsn, "select " + referenced + " from types where id = 1");
  ASSERT_FALSE(reference.empty()) << "pyodbc read nothing";
  // Only the first line of the answer is used, with one value between each pair of tabs.
  std::vector<std::string> theirs = split(reference.substr(0, reference.find('\n')), '\t');

  // Reading all rows at the open and reading them on demand must deliver the same values.
  for (bool onDemand : {false, true}) {
    sql("SQLFETCHONDEMAND", {Logical(onDemand)});
    ASSERT_TRUE(open_query(0, "select * from types order by id")) << sql_text("SQLERRORMESSAGE");
    // Index into pyodbc's values. It moves on only for cases with `reference`, which keeps the two
    // lists in step.
    size_t next = 0;
    for (const TypeCase& c : all) {
      SCOPED_TRACE(std::string(c.name) + " " + c.type + (onDemand ? " on demand" : ""));
      Field f = field(0, c.name);
      EXPECT_EQ(f.letter, c.letter);
      EXPECT_EQ(form_of(f), c.expected);
      if (c.letter == 'C' || c.letter == 'b') {
        EXPECT_TRUE(f.terminated);
      }
      if (c.reference) {
        // If pyodbc returned too few values the test stops here and does not read past the end.
        ASSERT_LT(next, theirs.size());
        EXPECT_EQ(form_of(f), c.cut >= 0 ? cut_form(theirs[next], c.cut) : theirs[next]);
        ++next;
      }
    }
    weld().Close(0);
  }
  sql("SQLFETCHONDEMAND", {Logical(false)});
}

TEST_P(FieldTypes, NullsAreReportedOrReadAsTheEmptyValueOfTheirType) {
  ASSERT_TRUE(open_query(0, "select * from types where id = 2"));
  for (const TypeCase& c : cases(GetParam())) {
    SCOPED_TRACE(c.name);
    Field f = field(0, c.name);
    EXPECT_EQ(f.letter, c.letter);
    // A reported NULL has the length -1, and the letter is still that of the column's type.
    EXPECT_EQ(f.length, -1);
  }
  weld().Close(0);
  // From here NULLs are no longer reported, and the same row is opened again to be read under the
  // new setting.
  EXPECT_TRUE(sql_true("SQLNULL", {Logical(false)}));
  ASSERT_TRUE(open_query(0, "select * from types where id = 2"));
  for (const TypeCase& c : cases(GetParam())) {
    SCOPED_TRACE(c.name);
    Field f = field(0, c.name);
    switch (c.letter) {
      case 'C':
      case 'b':
        // Text and binary become empty but keep their terminator. The types of fixed size below
        // keep their full length, 1 or 8, and hold a zero or blank value.
        EXPECT_EQ(f.length, 0);
        EXPECT_TRUE(f.terminated);
        break;
      case 'B':
        EXPECT_EQ(form_of(f), "B:0");
        break;
      case 'L':
        EXPECT_EQ(f.length, 1);
        EXPECT_EQ(form_of(f), "L:0");
        break;
      case 'D':
        EXPECT_EQ(f.length, 8);
        EXPECT_EQ(form_of(f), "D:00000000");
        break;
      case 't':
        EXPECT_EQ(f.length, 8);
        EXPECT_EQ(form_of(f), "t:0:0");
        break;
    }
  }
}

TEST_P(FieldTypes, AtEofEveryFieldIsBlank) {
  ASSERT_TRUE(open_query(0, "select * from types order by id"));
  // The last row is the one of NULLs, and one step past it is EOF. The blank row is told from a
  // NULL by its content: a text field is full of spaces.
  weld().GoBottom(0);
  weld().Skip(0, 1);
  ASSERT_EQ(weld().Eof(0), 1);
  for (const TypeCase& c : cases(GetParam())) {
    SCOPED_TRACE(c.name);
    std::string fieldName = c.name;
    // Field names are upper case. The cast is needed because toupper is undefined for negative
    // values of char.
    for (char& ch : fieldName) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const char* name = "";
    int type = 0, length = 0, decimals = 0;
    // The loop stops at the matching field and so leaves its length behind for the checks below.
    // It also stops when the fields run out, which the next assertion catches.
    for (int i = 0; weld().FieldInfo(0, i, &name, &type, &length, &decimals) && fieldName != name; ++i) {
    }
    ASSERT_EQ(std::string(name), fieldName);
    Field f = field(0, c.name);
    EXPECT_EQ(f.letter, c.letter);
    EXPECT_LE(length, 255);
    switch (c.letter) {
      case 'C':
        // Blank text fills the field's stated length with spaces, and blank binary fills it with
        // zero bytes.
        EXPECT_EQ(f.bytes, std::string(static_cast<size_t>(length), ' '));
        break;
      case 'b':
        EXPECT_EQ(f.bytes, std::string(static_cast<size_t>(length), '\0'));
        break;
      case 'B':
        EXPECT_EQ(form_of(f), "B:0");
        break;
      case 'L':
        EXPECT_EQ(form_of(f), "L:0");
        break;
      case 'D':
        EXPECT_EQ(form_of(f), "D:00000000");
        break;
      case 't':
        EXPECT_EQ(form_of(f), "t:0:0");
        break;
    }
  }
}

TEST_P(FieldTypes, FieldLengthsAreTheColumnSizesUpTo255) {
  ASSERT_TRUE(open_query(0, "select ch, vc, tx, nm, e5 from types"));
  std::vector<std::pair<int, int>> sizes;
  for (int i = 0; i < weld().FieldCount(0); ++i) {
    const char* name = nullptr;
    int type = 0, length = 0, decimals = 0;
    ASSERT_EQ(weld().FieldInfo(0, i, &name, &type, &length, &decimals), 1);
    sizes.emplace_back(length, decimals);
  }
  // An unlimited text is stated as 255. The numeric(10,2) shows its two decimals only with
  // PostgreSQL, and e5 is stated as 5 characters although its value takes ten bytes.
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{5, 0}, {20, 0}, {255, 0}, {10, postgres() ? 2 : 0}, {5, 0}}));
}

TEST_P(FieldTypes, AVaryingValueLongerThanTheLimitIsCutToItsBuffer) {
  Exec("insert into types (id, vc, tx) values (3, 'abcdefghijklmnop', 'abcdefghijklmnop')");
  // Setting the limit returns the one before it. The limit of 10 includes the terminator, which
  // leaves nine bytes, "abcdefghi", of the sixteen.
  EXPECT_EQ(sql_number("SQLMAXVARLEN", {Number(10)}), 512000);
  ASSERT_TRUE(open_query(0, "select vc, tx, ch from types where id = 3"));
  EXPECT_EQ(field(0, "vc").bytes, "abcdefghi");
  EXPECT_EQ(field(0, "tx").bytes, "abcdefghi");
  EXPECT_TRUE(field(0, "vc").terminated);
  // A fixed-size column has its own buffer.
  EXPECT_EQ(field(0, "ch").length, -1);
}

ON_EACH_SOURCE(FieldTypes);

}  // namespace
