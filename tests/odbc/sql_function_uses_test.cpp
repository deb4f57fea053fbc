// Wrong uses of the SQL functions end the statement with run-time error 221
// and their text; the switches give back their previous setting.
#include <gmock/gmock.h>

#include "odbc/odbc_harness.h"

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// One row of the table: sql(function, args) must end the process with a message that contains
// text. The label becomes the last part of the gtest name, so it must be unique and hold only
// letters, digits and underscores.
struct WrongUse {
  const char* label;
  const char* function;
  std::vector<Arg> args;
  const char* text;
};

// gtest finds this by argument-dependent lookup and shows the label when it prints a parameter;
// without it the struct would be dumped as raw bytes.
void PrintTo(const WrongUse& w, std::ostream* os) { *os << w.label; }

std::string chars(size_t n) { return std::string(n, 'x'); }

// Every case runs with no connection on the current area.
std::vector<WrongUse> wrong_uses() {
  // The length rows sit one past the longest accepted value: 249 for names and users, 99 for
  // passwords, 2047 for connection strings. Texts holding a NUL pass their length explicitly,
  // since a plain literal would stop at the NUL. Day codes count 372 days to a year and 31 to a
  // month: 2024 * 372 - 372 + 31 + 30 is 2023 whole years, one month and 30 days from zero, hence
  // February 31 of 2024. In the last row 86400 is one more than the final second of a day, 86399.
  return {
      {"ConnectWithoutArguments", "SQLCONNECT", {}, "Invalid Number of Parameters"},
      {"ConnectWithFourArguments", "SQLCONNECT", {Text("a"), Text("b"), Text("c"), Text("d")},
       "Invalid Number of Parameters"},
      {"ConnectToANumber", "SQLCONNECT", {Number(1)}, "invalid Data Source Name"},
      {"ConnectToANullName", "SQLCONNECT", {Null()}, "invalid Data Source Name"},
      {"ConnectToA249CharacterName", "SQLCONNECT", {Text(chars(249))}, "invalid Data Source Name"},
      {"ConnectToANameHoldingANul", "SQLCONNECT", {Text(std::string("zep\0x", 5))}, "invalid Data Source Name"},
      {"ConnectAsANumber", "SQLCONNECT", {Text("zep_sqlite"), Number(5)}, "invalid User ID"},
      {"ConnectAsA249CharacterUser", "SQLCONNECT", {Text("zep_sqlite"), Text(chars(249))}, "invalid User ID"},
      {"ConnectWithANumberPassword", "SQLCONNECT", {Text("zep_sqlite"), Text("u"), Number(5)}, "invalid Password"},
      {"ConnectWithA99CharacterPassword", "SQLCONNECT", {Text("zep_sqlite"), Text("u"), Text(chars(99))},
       "invalid Password"},
      {"StringConnectWithoutArguments", "SQLSTRINGCONNECT", {}, "Invalid Number of Parameters"},
      {"StringConnectTo2047Characters", "SQLSTRINGCONNECT", {Text(chars(2047))}, "connection string too long"},
      {"StringConnectToANumber", "SQLSTRINGCONNECT", {Number(5)}, "connection string too long"},
      {"DisconnectWithAnArgument", "SQLDISCONNECT", {Number(1)}, "Invalid Number of Parameters"},
      {"ExecWithoutArguments", "SQLEXEC", {}, "Invalid Number of Parameters"},
      {"ExecWithThreeArguments", "SQLEXEC", {Text("a"), Text("b"), Text("c")}, "Invalid Number of Parameters"},
      {"ExecOfANumber", "SQLEXEC", {Number(1)}, "invalid SQL statement"},
      {"ExecUnconnected", "SQLEXEC", {Text("select 1")}, "no ODBC connection established on the current area"},
      {"ExecUnconnectedWithASecondArgument", "SQLEXEC", {Text("select 1"), Number(1)},
       "no ODBC connection established on the current area"},
      {"RowCountUnconnected", "SQLROWCOUNT", {}, "no ODBC connection established on the current area"},
      {"StateWithAnArgument", "SQLSTATE", {Number(1)}, "Invalid Number of Parameters"},
      {"StateUnconnected", "SQLSTATE", {}, "no ODBC connection established on the current area"},
      {"ErrorWithTwoArguments", "SQLERROR", {Number(1), Number(2)}, "Invalid Number of Parameters"},
      {"ErrorUnconnected", "SQLERROR", {}, "no ODBC connection established on the current area"},
      {"ErrorMessageWithTwoArguments", "SQLERRORMESSAGE", {Number(1), Number(2)}, "Invalid Number of Parameters"},
      {"ErrorMessageUnconnected", "SQLERRORMESSAGE", {}, "no ODBC connection established on the current area"},
      {"FieldNameWithoutArguments", "SQLFIELDNAME", {}, "Invalid Number of Parameters"},
      {"FieldNameOfAText", "SQLFIELDNAME", {Text("1")}, "invalid SQL field number"},
      {"FieldNameOfZero", "SQLFIELDNAME", {Number(0)}, "Invalid Field Number"},
      {"FieldNameOfMinusOne", "SQLFIELDNAME", {Number(-1)}, "Invalid Field Number"},
      {"FetchOnDemandOfANumber", "SQLFETCHONDEMAND", {Number(1)}, "Invalid Parameter Type"},
      {"FetchOnDemandWithTwoArguments", "SQLFETCHONDEMAND", {Logical(true), Logical(true)},
       "Invalid Number of Parameters"},
      {"MaxVarLenOfAText", "SQLMAXVARLEN", {Text("10")}, "Invalid Parameter Type"},
      {"MaxVarLenOfZero", "SQLMAXVARLEN", {Number(0)}, "Invalid Value"},
      {"MaxVarLenBelowOne", "SQLMAXVARLEN", {Number(0.5)}, "Invalid Value"},
      {"MaxVarLenOfMinusOne", "SQLMAXVARLEN", {Number(-1)}, "Invalid Value"},
      {"MaxVarLenWithTwoArguments", "SQLMAXVARLEN", {Number(1), Number(2)}, "Invalid Number of Parameters"},
      {"RefreshWithTwoArguments", "SQLREFRESH", {Number(1), Number(2)}, "Invalid Number of Parameters"},
      {"RefreshUnconnected", "SQLREFRESH", {}, "no ODBC connection established on the current area"},
      {"NullOfANumber", "SQLNULL", {Number(1)}, "Invalid Parameter Type"},
      {"AutoCommitOfANumber", "SQLAUTOCOMMIT", {Number(1)}, "Invalid Parameter Type"},
      {"AutoCommitSetUnconnected", "SQLAUTOCOMMIT", {Logical(true)}, "SQLAutoCommit() failed"},
      {"CommitWithAnArgument", "SQLCOMMIT", {Number(1)}, "Invalid Number of Parameters"},
      {"RollbackWithAnArgument", "SQLROLLBACK", {Number(1)}, "Invalid Number of Parameters"},
      {"FormatWithoutArguments", "SQLFORMAT", {}, "Invalid Number of Parameters"},
      {"FormatWithTwoArguments", "SQLFORMAT", {Number(1), Number(2)}, "Invalid Number of Parameters"},
      {"FormatOfAnArray", "SQLFORMAT", {Array()}, "Unsupported data type"},
      {"FormatOfNil", "SQLFORMAT", {Nil()}, "Unsupported data type"},
      {"FormatOfATextHoldingChr0", "SQLFORMAT", {Text(std::string("a\0b", 3))}, "Invalid Text: CHR(0) cannot be sent"},
      {"FormatOfInfinity", "SQLFORMAT", {Number(HUGE_VAL)}, "Invalid Number: not finite"},
      {"FormatOfNotANumber", "SQLFORMAT", {Number(std::nan(""))}, "Invalid Number: not finite"},
      {"FormatOfFebruary30", "SQLFORMAT", {Date("20240230")}, "Invalid Date"},
      {"FormatOfMonth13", "SQLFORMAT", {Date("20241301")}, "Invalid Date"},
      {"FormatOfADayCodeOfFebruary31", "SQLFORMAT", {DateTime(2024 * 372 - 372 + 31 + 30, 0)}, "Invalid Date"},
      {"FormatOfADayOf86400Seconds", "SQLFORMAT", {DateTime(0, 86400)}, "Invalid Date"},
  };
}

class WrongUses : public ::testing::TestWithParam<WrongUse> {};

// The instantiated suite is named Table/WrongUses, which keeps it apart from the plain WrongUses
// suite further down.
TEST_P(WrongUses, EndWithTheirText) {
  driver();
  const WrongUse& use = GetParam();
  // EXPECT_EXIT runs the call in a child process, checks its exit status with usage_error() and
  // matches its standard error. Whatever the call changes dies with the child, so no row can
  // influence the next. The match is on a substring: for a bad password it looks for "R0221 OEDLL:
  // invalid Password" and accepts more text around it.
  EXPECT_EXIT(sql(use.function, use.args), usage_error(), HasSubstr(std::string("R0221 OEDLL: ") + use.text));
}

// wrong_uses() is evaluated while gtest registers its tests, before a test body has run, so
// building the rows must not rely on anything a test sets up.
INSTANTIATE_TEST_SUITE_P(Table, WrongUses, ::testing::ValuesIn(wrong_uses()),
                         [](const ::testing::TestParamInfo<WrongUse>& info) { return info.param.label; });

// Names of 248 characters and a password of 98 pass the checks and reach
// the driver manager, which refuses them.
TEST(LongestTexts, PassTheChecks) {
  driver();
  std::string name = chars(248);
  // A tripped check would end the whole test process here, so getting false back shows that the
  // failure came later than the checks. The lengths are one below those refused in the table.
  EXPECT_FALSE(sql_true("SQLCONNECT", {Text(name), Text(chars(248)), Text(chars(98))}));
  // With no connection SQLSTATE ends with an error, as the table has it; that it answers here
  // means the refused connect leaves its diagnostics on the area.
  EXPECT_NE(sql_text("SQLSTATE"), "00000");
  // "DSN=" and 2042 characters make 2046, one below the refused 2047.
  EXPECT_FALSE(sql_true("SQLSTRINGCONNECT", {Text("DSN=" + chars(2042))}));
  // Clears what the refused connects left on the area, as later tests in this process expect it
  // unconnected.
  sql("SQLDISCONNECT");
}

TEST(WrongUses, AnArgumentOfAnotherTypeNeverShowsItsValue) {
  driver();
  // The password is given as a number so that the type check fails on it. The message may name the
  // argument, but its digits must not appear anywhere in the child's standard error.
  EXPECT_EXIT(sql("SQLCONNECT", {Text("zep_sqlite"), Text("zep"), Number(12345)}), usage_error(),
              AllOf(HasSubstr("invalid Password"), Not(HasSubstr("12345"))));
}

TEST(Switches, GiveThePreviousSetting) {
  driver();
  // A call with an argument returns the setting it replaces, and a call without one only reads.
  // This switch starts off: setting true gives false, reading gives true, setting false gives
  // true. Each group ends on its starting value, because the setting outlives the call and would
  // reach later tests in the same process.
  EXPECT_FALSE(sql_true("SQLFETCHONDEMAND", {Logical(true)}));
  EXPECT_TRUE(sql_true("SQLFETCHONDEMAND"));
  EXPECT_TRUE(sql_true("SQLFETCHONDEMAND", {Logical(false)}));
  EXPECT_FALSE(sql_true("SQLFETCHONDEMAND"));

  // SQLNULL starts on, so the expected answers are the reverse of those above.
  EXPECT_TRUE(sql_true("SQLNULL", {Logical(false)}));
  EXPECT_FALSE(sql_true("SQLNULL"));
  EXPECT_FALSE(sql_true("SQLNULL", {Logical(true)}));
  EXPECT_TRUE(sql_true("SQLNULL"));

  EXPECT_EQ(sql_number("SQLMAXVARLEN"), 512000);
  EXPECT_EQ(sql_number("SQLMAXVARLEN", {Number(100)}), 512000);
  // The 100 returned here proves that the call before took effect; this call also puts the initial
  // 512000 back.
  EXPECT_EQ(sql_number("SQLMAXVARLEN", {Number(512000)}), 100);
  EXPECT_EQ(sql_number("SQLMAXVARLEN"), 512000);
}

TEST(TransactionsWithoutAConnection, CommitAndRollbackGiveFalse) {
  driver();
  // Only reading the mode is harmless without a connection; setting it ends with an error, as the
  // table's AutoCommitSetUnconnected row shows.
  EXPECT_FALSE(sql_true("SQLAUTOCOMMIT"));
  EXPECT_FALSE(sql_true("SQLCOMMIT"));
  EXPECT_FALSE(sql_true("SQLROLLBACK"));
}

TEST(FunctionNames, AreFoundWithoutRegardToCase) {
  driver();
  EXPECT_EQ(driver().library->lookup("SQLFORMAT"), driver().library->lookup("sqlformat"));
  // lookup gives a 0-based index, so 0 is a valid find and only -1 stands for an unknown name.
  EXPECT_EQ(driver().library->lookup("SqlConnect"), 0);
  EXPECT_EQ(driver().library->lookup("SQLNOSUCH"), -1);
  // One letter more than a known name must miss: the whole name has to match, not just its
  // beginning.
  EXPECT_EQ(driver().library->lookup("SQLFORMATX"), -1);
}

}  // namespace
