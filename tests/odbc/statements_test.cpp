// SQLEXEC: statements apart from the result set, the rows they affect, and
// what SQLERROR, SQLERRORMESSAGE and SQLSTATE tell of the last call.
#include <gmock/gmock.h>

#include "odbc/odbc_harness.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// ON_EACH_SOURCE below runs each TEST_P of this fixture once per data source.
class Statements : public OnEachSource {};

TEST_P(Statements, DefinitionsAndWritesReachTheDatabase) {
  Connect();
  CreateTable("t", "a integer, b varchar(10)");
  Exec("insert into t values (1, 'one')");
  Exec("insert into t values (2, 'two')");
  Exec("insert into t values (3, 'three')");
  Exec("update t set b = 'big' where a >= 2");
  // SQLERROR is read before SQLROWCOUNT, because SQLROWCOUNT reaches ODBC itself and would replace
  // the result of the update.
  EXPECT_EQ(sql_number("SQLERROR"), 0);
  EXPECT_EQ(sql_number("SQLROWCOUNT"), 2);
  Exec("delete from t where a = 1");
  EXPECT_EQ(sql_number("SQLROWCOUNT"), 1);
  // Reads the table through the harness instead of SQLEXEC; columns are joined by "|" and each row
  // ends in a line feed.
  EXPECT_EQ(Sources::get().Rows(rows_source(), "select a, b from t order by a"), "2|big\n3|big\n");
}

TEST_P(Statements, AWriteThatMatchesNothingSucceedsOnNoRows) {
  Connect();
  CreateTable("t", "a integer");
  Exec("insert into t values (1)");
  // Matching no row still counts as success: SQLEXEC gives true, while SQLERROR tells the case
  // apart with -3, where a failure gives -1.
  EXPECT_TRUE(sql_true("SQLEXEC", {Text("update t set a = 5 where a = 99")}));
  EXPECT_EQ(sql_number("SQLERROR"), -3);
  EXPECT_EQ(sql_number("SQLROWCOUNT"), 0);
  EXPECT_TRUE(sql_true("SQLEXEC", {Text("delete from t where a = 99")}));
  EXPECT_EQ(sql_number("SQLERROR"), -3);
  EXPECT_EQ(sql_text("SQLERRORMESSAGE"), "\n");
  EXPECT_EQ(Sources::get().Rows(rows_source(), "select a from t"), "1\n");
}

TEST_P(Statements, AStatementOnAMissingTableFailsWithTheServersText) {
  Connect();
  EXPECT_FALSE(sql_true("SQLEXEC", {Text("select * from nosuch")}));
  // Reading SQLERROR, SQLERRORMESSAGE and SQLSTATE leaves the stored result alone, so all three
  // can be asked about the same failed call.
  EXPECT_EQ(sql_number("SQLERROR"), -1);
  std::string message = sql_text("SQLERRORMESSAGE");
  EXPECT_THAT(message, StartsWith("Error executing SQL statement: SQLExecDirect() failed\n\r\n"));
  EXPECT_THAT(message, HasSubstr(postgres() ? "relation \"nosuch\" does not exist" : "no such table: nosuch"));
  // PostgreSQL has its own state for an undefined table; the other source reports only the general
  // error HY000.
  EXPECT_EQ(sql_text("SQLSTATE"), postgres() ? "42P01" : "HY000");
  // The next call that reaches ODBC clears it all.
  Exec("select 1");
  EXPECT_EQ(sql_number("SQLERROR"), 0);
  EXPECT_EQ(sql_text("SQLERRORMESSAGE"), "\n");
  EXPECT_EQ(sql_text("SQLSTATE"), "00000");
}

TEST_P(Statements, ASelectRunsTooAndTheNextStatementFindsNoCursorInTheWay) {
  Connect();
  CreateTable("t", "a integer");
  Exec("insert into t values (1)");
  // The row is left unread, so the cursor is still open when the next insert comes. It has to be
  // closed first, or ODBC may refuse the insert for an invalid cursor state.
  Exec("select a from t");
  Exec("insert into t values (2)");
  EXPECT_EQ(Sources::get().Rows(rows_source(), "select count(*) from t"), "2\n");
}

TEST_P(Statements, RowCountIsZeroBeforeAnyStatement) {
  Connect();
  EXPECT_EQ(sql_number("SQLROWCOUNT"), 0);
  EXPECT_EQ(sql_text("SQLSTATE"), "00000");
}

ON_EACH_SOURCE(Statements);

// A notice of the server is success with information: SQLERROR keeps its 1.
TEST(ServerNotice, IsSuccessWithInformation) {
  driver();
  // Only PostgreSQL sends this notice, so the test connects by itself instead of using the
  // fixture, and must disconnect at its end. ASSERT stops it early, since SQLERROR without a
  // connection would end the process.
  ASSERT_TRUE(sql_true("SQLCONNECT", {Text(Sources::get().Dsn(Source::kPostgres))}));
  EXPECT_TRUE(sql_true("SQLEXEC", {Text("drop table if exists nosuch")}));
  EXPECT_EQ(sql_number("SQLERROR"), 1);
  EXPECT_THAT(sql_text("SQLERRORMESSAGE"), HasSubstr("\n\r\nNOTICE: table \"nosuch\" does not exist, skipping"));
  // SQLROWCOUNT reaches ODBC: it answers for itself from then on.
  EXPECT_EQ(sql_number("SQLROWCOUNT"), 0);
  EXPECT_EQ(sql_number("SQLERROR"), 0);
  sql("SQLDISCONNECT");
}

}  // namespace
