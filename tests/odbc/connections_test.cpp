// Connecting a work area: by data source name with the credentials of
// odbc.ini, by a connection string naming the driver file, refused
// passwords, disconnecting, and no trace of secrets or connection logs.
#include <dirent.h>
#include <gmock/gmock.h>

#include "odbc/odbc_harness.h"

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Opens connections through SQLCONNECT and SQLSTRINGCONNECT, writes a row over them and compares
// the table, as Sources reads it, with what was written. The parameterised tests run once for each
// source, while the password and log tests name PostgreSQL themselves. A connection belongs to the
// area current in driver().host.area, so the order of switching areas and sending statements
// decides what a test proves. Statements that must end the process run inside EXPECT_EXIT, in a
// child, and leave the parent's connection as it was.
class Connections : public OnEachSource {};

TEST_P(Connections, ByDataSourceNameWithTheCredentialsOfTheIniFile) {
  Connect();
  EXPECT_EQ(sql_number("SQLERROR"), 0);
  CreateTable("t", "a integer");
  Exec("insert into t values (7)");
  EXPECT_EQ(Sources::get().Rows(rows_source(), "select a from t"), "7\n");
}

TEST_P(Connections, ByAConnectionStringNamingTheDriverFile) {
  // This test does not go through Connect(), so it enters area 0 in used_ itself.
  used_.push_back(0);
  ASSERT_TRUE(sql_true("SQLSTRINGCONNECT", {Text(Sources::get().ConnectionString(GetParam()))}))
      << sql_text("SQLERRORMESSAGE");
  CreateTable("t", "a integer");
  Exec("insert into t values (8)");
  EXPECT_EQ(Sources::get().Rows(rows_source(), "select a from t"), "8\n");
}

TEST_P(Connections, AreasHaveConnectionsOfTheirOwn) {
  Connect(3);
  CreateTable("t", "a integer");
  // Area 3 stays connected while area 4 is current, so the refusal shows that the connection is
  // looked up by area.
  driver().host.area = 4;
  EXPECT_EXIT(sql("SQLEXEC", {Text("insert into t values (1)")}), usage_error(),
              "no ODBC connection established on the current area");
  // Still on area 4, which has no connection: this must not touch area 3, as the insert of 2 then
  // shows.
  sql("SQLDISCONNECT");
  driver().host.area = 3;
  Exec("insert into t values (2)");
  EXPECT_TRUE(sql_true("SQLDISCONNECT"));
  EXPECT_EXIT(sql("SQLEXEC", {Text("insert into t values (3)")}), usage_error(),
              "no ODBC connection established on the current area");
  // Only 2 arrives: 1 was refused on area 4, and 3 came after area 3 was disconnected.
  EXPECT_EQ(Sources::get().Rows(rows_source(), "select a from t"), "2\n");
}

TEST_P(Connections, ANewConnectionReplacesTheAreasOld) {
  Connect();
  CreateTable("t", "a integer");
  // There is no SQLDISCONNECT in between. The table made over the first connection must be
  // reachable over the second.
  Connect();
  Exec("insert into t values (5)");
  EXPECT_EQ(Sources::get().Rows(rows_source(), "select a from t"), "5\n");
}

TEST_P(Connections, AnUnknownDataSourceFailsWithTheManagersText) {
  used_.push_back(0);
  EXPECT_FALSE(sql_true("SQLCONNECT", {Text("zep_no_such_source")}));
  EXPECT_EQ(sql_number("SQLERROR"), -1);
  EXPECT_THAT(sql_text("SQLERRORMESSAGE"), AllOf(HasSubstr("Could not Connect to Data Source\n\r\n"),
                                                 HasSubstr("Data source name not found")));
  EXPECT_EQ(sql_text("SQLSTATE"), "IM002");
}

ON_EACH_SOURCE(Connections);

// A text unlikely to occur in a message by chance, so finding it there means the password was
// shown.
constexpr char kSentinel[] = "Sentinel-Pw-4711";

TEST(WrongPassword, IsRefusedWithoutShowingThePassword) {
  driver();
  // The password is part of the connection string, so a message that quoted the string would show
  // it too.
  std::string text = Sources::get().ConnectionString(Source::kPostgres, kSentinel);
  EXPECT_FALSE(sql_true("SQLSTRINGCONNECT", {Text(text)}));
  std::string message = sql_text("SQLERRORMESSAGE");
  EXPECT_THAT(message, AllOf(HasSubstr("Could not connect to Data Source: SQLDriverConnect() failed"),
                             HasSubstr("password authentication failed"), Not(HasSubstr(kSentinel))));
  EXPECT_EQ(sql_text("SQLSTATE"), "08001");
  sql("SQLDISCONNECT");
}

TEST(WrongPassword, OfAnotherTypeIsRefusedBeforeItIsRead) {
  driver();
  EXPECT_EXIT(sql("SQLCONNECT", {Text("zep_pg"), Text("zep"), Number(12345)}), usage_error(),
              AllOf(HasSubstr("invalid Password"), Not(HasSubstr("12345"))));
}

// psqlodbc's connection log (CommLog) would write psqlodbc_* files into the
// temporary directory; the private odbcinst.ini turns it off.
int connection_logs() {
  int count = 0;
  std::string pid = std::to_string(getpid());
  const char* dirs[] = {"/tmp", std::getenv("TMPDIR")};
  for (const char* dir : dirs) {
    // getenv gives null when TMPDIR is not set. When it is set to /tmp a file counts twice, which
    // does not matter to a check for 0.
    if (!dir) continue;
    if (DIR* d = opendir(dir)) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        // rfind from position 0 tests only the start of the name. The process id keeps out the
        // logs of other programs running at the same time.
        if ((name.rfind("psqlodbc_", 0) == 0 || name.rfind("mylog_", 0) == 0) &&
            name.find(pid) != std::string::npos) {
          ++count;
        }
      }
      closedir(d);
    }
  }
  return count;
}

TEST(ConnectionLog, NoneIsWritten) {
  driver();
  // Both ways of connecting are tried and each runs a statement, so that either would have had
  // reason to log before the files are counted.
  ASSERT_TRUE(sql_true("SQLCONNECT", {Text(Sources::get().Dsn(Source::kPostgres))}));
  ASSERT_TRUE(sql_true("SQLEXEC", {Text("select 1")}));
  ASSERT_TRUE(sql_true("SQLSTRINGCONNECT", {Text(Sources::get().ConnectionString(Source::kPostgres))}));
  ASSERT_TRUE(sql_true("SQLEXEC", {Text("select 1")}));
  sql("SQLDISCONNECT");
  EXPECT_EQ(connection_logs(), 0);
}

}  // namespace
