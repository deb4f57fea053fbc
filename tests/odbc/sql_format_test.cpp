// SQLFORMAT: the SQL literal of a value, and hostile texts that come back
// byte for byte through it.
#include <gmock/gmock.h>

#include <clocale>
#include <functional>

#include "odbc/odbc_harness.h"

namespace {

// One row of the table: the value handed to SQLFORMAT and the exact text it must give. The label
// becomes part of the test's name, so labels must differ from each other and hold no blanks or
// punctuation.
struct Literal {
  const char* label;
  Arg value;
  const char* literal;
};

void PrintTo(const Literal& l, std::ostream* os) { *os << l.label; }

// Counts 31 days in each month and 372 in a year, so codes have gaps but keep calendar order.
// 2024-03-05 gives 2023 * 372 + 2 * 31 + 4 = 752622, and 0001-01-01 gives 0, the day code that the
// rows below also use for a time without a day.
int32_t day_code(int year, int month, int day) { return (year - 1) * 372 + (month - 1) * 31 + (day - 1); }

std::vector<Literal> literals() {
  return {
      {"QuoteDoubled", Text("O'Hara"), "'O''Hara'"},
      {"EmptyText", Text(""), "''"},
      {"NullText", Null(kParamText), "NULL"},
      {"NullNumber", Null(kParamNumber), "NULL"},
      {"True", Logical(true), "1"},
      {"False", Logical(false), "0"},
      {"TwoAndAHalf", Number(2.5), "2.500000"},
      {"Zero", Number(0), "0.000000"},
      {"MinusFiveStartsWithABlank", Number(-5), " -5.000000"},
      {"ATenth", Number(0.1), "0.100000"},
      {"AThirdKeepsItsDigits", Number(1.0 / 3), "0.3333333333333333"},
      {"TinyNeverZero", Number(1e-7), "1e-07"},
      {"TinyNegative", Number(-2.5e-9), " -2.5e-09"},
      {"Large", Number(123456789012.0), "123456789012.000000"},
      {"Date", Date("20240305"), "{d '2024-03-05'}"},
      {"LeapDay", Date("20240229"), "{d '2024-02-29'}"},
      {"EmptyDate", Date("00000000"), "NULL"},
      {"BlankDate", Date("        "), "NULL"},
      {"DayWithoutSeconds", DateTime(day_code(2024, 3, 5), 0), "{d '2024-03-05'}"},
      {"SecondsWithoutDay", DateTime(0, 3661), "{t '01:01:01'}"},
      {"DayAndSeconds", DateTime(day_code(2001, 12, 31), 86399), "{ts '2001-12-31 23:59:59'}"},
      {"EmptyDatetime", DateTime(0, 0), "{ts '0001-01-01 00:00:00'}"},
  };
}

class Literals : public ::testing::TestWithParam<Literal> {};

TEST_P(Literals, AreWritten) {
  driver();
  EXPECT_EQ(sql_text("SQLFORMAT", {GetParam().value}), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(Table, Literals, ::testing::ValuesIn(literals()),
                         [](const ::testing::TestParamInfo<Literal>& info) { return info.param.label; });

// The literal's digits read back as the same double.
TEST(NumberLiterals, ReadBackAsTheSameDouble) {
  driver();
  // Values that six decimals cannot carry, or that sit at a limit: 0.1 + 0.2 needs seventeen
  // digits, 9007199254740993 is 2^53 + 1 and already rounds to 2^53 in the source, and the last is
  // the smallest normal double. strtod skips the blank before a negative literal.
  for (double value : {0.1 + 0.2, 1e-300, 5e-7, 4.9e-7, -1.0 / 7, 1e22, 9007199254740993.0, 2.2250738585072014e-308}) {
    std::string literal = sql_text("SQLFORMAT", {Number(value)});
    EXPECT_EQ(std::strtod(literal.c_str(), nullptr), value) << literal;
  }
}

// The bytes 128 to 255 in a row are not valid UTF-8, so the target database must accept any byte.
std::vector<std::string> hostile_texts() {
  std::string high;
  for (int c = 128; c <= 255; ++c) high += static_cast<char>(c);
  return {"'", "''", "'); DROP TABLE t; --", "a\\", "\\", "\\'; x", "--", "/* c */", high, "\x01\x1f\x7f", ""};
}

// Every text is inserted through SQLFORMAT and read back with the database's
// own client, byte for byte; the table stays.
void round_trip(const char* source, const std::function<void(const std::string&)>& exec, const std::string& readHex) {
  std::string expected;
  int id = 0;
  for (const std::string& text : hostile_texts()) {
    ++id;
    exec("insert into t values (" + std::to_string(id) + ", " + sql_text("SQLFORMAT", {Text(text)}) + ")");
    // The first text, a single quote, gives "1|27". Lines are added in id order with lowercase
    // hex, so readHex must sort by id and print the same form.
    expected += std::to_string(id) + "|" + hex_of(text) + "\n";
  }
  EXPECT_EQ(Sources::get().Rows(source, readHex), expected);
}

class HostileTexts : public OnEachSource {};

TEST_P(HostileTexts, ComeBackByteForByte) {
  driver().host.area = 0;
  // Registered before the connect, so TearDown disconnects the area even when the assertion below
  // ends the test.
  used_.push_back(0);
  std::string dsn = postgres() ? Sources::get().BytesDsn() : Sources::get().Dsn(Source::kSqlite);
  ASSERT_TRUE(sql_true("SQLCONNECT", {Text(dsn)})) << sql_text("SQLERRORMESSAGE");
  // The result is ignored, because the drop fails when no table is there. CreateTable is not used:
  // its clean-up reconnects to the source's usual database, which for PostgreSQL is not this one.
  sql("SQLEXEC", {Text("drop table t")});
  Exec("create table t (id integer, v varchar(300))");
  auto exec = [this](const std::string& statement) { Exec(statement); };
  if (postgres()) {
    round_trip("pg_bytes", exec,
               "select id, encode(convert_to(v, 'SQL_ASCII'), 'hex') from t order by id");
  } else {
    // SQLite's hex() writes capitals, while hex_of writes small letters.
    round_trip("sqlite", exec, "select id, lower(hex(v)) from t order by id");
  }
  Exec("drop table t");
}

TEST_P(HostileTexts, NumbersComeBackAsTheSameDouble) {
  Connect();
  CreateTable("n", "id integer, v double precision");
  Exec("insert into n values (1, " + sql_text("SQLFORMAT", {Number(0.1 + 0.2)}) + ")");
  // The literal's leading blank matters here: "1- -1e-07" is 1.0000001, while "1--1e-07" would
  // start a comment after the 1.
  Exec("insert into n values (2, 1-" + sql_text("SQLFORMAT", {Number(-1e-7)}) + ")");
  // The shortest digits that read back as the double, and seventeen digits.
  std::string shown = postgres() ? "select id, v::text from n order by id"
                                 : "select id, printf('%!.17g', v) from n order by id";
  EXPECT_EQ(Sources::get().Rows(rows_source(), shown),
            postgres() ? "1|0.30000000000000004\n2|1.0000001\n" : "1|0.30000000000000004\n2|1.0000001000000001\n");
}

ON_EACH_SOURCE(HostileTexts);

}  // namespace

namespace {

// The C library's locale may write numbers with a decimal comma (psqlodbc
// sets the locale from the environment when it connects); SQL never does.
TEST(NumberLiteralsUnderALocale, KeepTheirDecimalPoint) {
  driver();
  std::string dir = Sources::get().Dir() + "/locale";
  run_command("mkdir -p " + dir + " && localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1");
  // Must be set before setlocale, which then finds the locale just built, whether or not the
  // system has one installed.
  setenv("LOCPATH", dir.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "no de_DE.UTF-8 locale could be made";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 2.5);
  // Proves the comma is in force; without it the checks below would pass under any locale.
  EXPECT_STREQ(probe, "2,5");
  EXPECT_EQ(sql_text("SQLFORMAT", {Number(2.5)}), "2.500000");
  EXPECT_EQ(sql_text("SQLFORMAT", {Number(-1.0 / 3)}), " -0.3333333333333333");
  EXPECT_EQ(sql_text("SQLFORMAT", {Number(1e-7)}), "1e-07");
  // The locale belongs to the whole process, so later tests would inherit the comma.
  std::setlocale(LC_ALL, "C");
}

}  // namespace
