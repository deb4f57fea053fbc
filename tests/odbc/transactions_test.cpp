// Transactions: manual-commit mode, commit and rollback, and what becomes
// of a transaction left open by a disconnect or the end of the session.
#include <gmock/gmock.h>

#include "odbc/odbc_harness.h"

using ::testing::HasSubstr;

namespace {

class Transactions : public OnEachSource {
 protected:
  std::string Count() { return Sources::get().Rows(rows_source(), "select count(*) from t"); }
};

TEST_P(Transactions, RollbackLeavesNoRowAndCommitOne) {
  Connect();
  CreateTable("t", "a integer");
  EXPECT_TRUE(sql_true("SQLAUTOCOMMIT"));
  EXPECT_TRUE(sql_true("SQLAUTOCOMMIT", {Logical(false)}));
  EXPECT_FALSE(sql_true("SQLAUTOCOMMIT"));
  Exec("insert into t values (1)");
  EXPECT_TRUE(sql_true("SQLROLLBACK"));
  EXPECT_EQ(Count(), "0\n");
  Exec("insert into t values (2)");
  EXPECT_TRUE(sql_true("SQLCOMMIT"));
  EXPECT_EQ(Count(), "1\n");
  EXPECT_FALSE(sql_true("SQLAUTOCOMMIT", {Logical(true)}));
  EXPECT_TRUE(sql_true("SQLAUTOCOMMIT"));
}

TEST_P(Transactions, InAutoCommitModeCommitAndRollbackAreRefused) {
  Connect();
  EXPECT_EXIT(sql("SQLCOMMIT"), usage_error(), HasSubstr("Invalid Commit: running in AutoCommit mode"));
  EXPECT_EXIT(sql("SQLROLLBACK"), usage_error(), HasSubstr("Invalid RollBack: running in AutoCommit mode"));
}

TEST_P(Transactions, ADisconnectInTheMiddleRollsBack) {
  Connect();
  CreateTable("t", "a integer");
  EXPECT_TRUE(sql_true("SQLAUTOCOMMIT", {Logical(false)}));
  Exec("insert into t values (1)");
  EXPECT_TRUE(sql_true("SQLDISCONNECT"));
  EXPECT_EQ(Count(), "0\n");
  // A new connection is in auto-commit mode again and writes at once.
  Connect();
  Exec("insert into t values (2)");
  EXPECT_EQ(Count(), "1\n");
}

TEST_P(Transactions, ANewConnectionOnTheAreaRollsBackTheOld) {
  Connect();
  CreateTable("t", "a integer");
  EXPECT_TRUE(sql_true("SQLAUTOCOMMIT", {Logical(false)}));
  Exec("insert into t values (1)");
  Connect();
  EXPECT_EQ(Count(), "0\n");
}

// The session's end runs the library's term, then the process's exit the
// driver object's destructor; QUIT ends the run without releasing the
// extension libraries, so only the destructor runs. Each rolls back what is
// open.
TEST_P(Transactions, AnUncommittedInsertAtTheEndOfTheSessionOrAQuitLeavesNoRow) {
  Connect();
  CreateTable("t", "a integer");
  sql("SQLDISCONNECT");
  for (bool term : {true, false}) {
    SCOPED_TRACE(term ? "end of the session" : "QUIT");
    EXPECT_EXIT(
        {
          connect_in_child(1, Sources::get().Dsn(GetParam()));
          sql("SQLAUTOCOMMIT", {Logical(false)});
          sql("SQLEXEC", {Text("insert into t values (1)")});
          if (term) driver().library->term();
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Count(), "0\n");
  }
}

ON_EACH_SOURCE(Transactions);

}  // namespace
