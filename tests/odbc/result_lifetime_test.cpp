// A result's rows live until its area closes: also after SQLDISCONNECT or a
// new SQLCONNECT on the area, whose statements and connection go. Closing
// keeps the connection's commit mode; the session's clean-up and the driver
// object's destructor each free everything once.
#include <gmock/gmock.h>

#include "odbc/odbc_harness.h"

using ::testing::HasSubstr;

namespace {

class ResultLifetime : public OnEachSource {
 protected:
  void SetUp() override {
    OnEachSource::SetUp();
    Connect();
    CreateTable("t", "a integer, b varchar(20)");
    Exec("insert into t values (1, 'one')");
    Exec("insert into t values (2, 'two')");
    Exec("insert into t values (3, 'three')");
  }
  void TearDown() override {
    sql("SQLFETCHONDEMAND", {Logical(false)});
    OnEachSource::TearDown();
  }
  // Every row's fields, read from the top.
  std::string Rows(uint8_t area) {
    std::string rows;
    weld().GoTop(area);
    while (!weld().Eof(area)) {
      rows += std::to_string(static_cast<int>(field(area, "a").number)) + "=" + field(area, "b").bytes + " ";
      weld().Skip(area, 1);
    }
    return rows;
  }
};

TEST_P(ResultLifetime, RowsReadBeforeADisconnectReadTheSameAfterIt) {
  ASSERT_TRUE(open_query(0, "select a, b from t order by a"));
  std::string before = Rows(0);
  EXPECT_EQ(before, "1=one 2=two 3=three ");
  EXPECT_TRUE(sql_true("SQLDISCONNECT"));
  EXPECT_EQ(Rows(0), before);
  EXPECT_EQ(weld().RecCount(0), 3);
  weld().GotoRec(0, 2);
  EXPECT_EQ(field(0, "b").bytes, "two");
  EXPECT_EQ(sql_text("SQLFIELDNAME", {Number(2)}), "b");
  weld().Close(0);
  EXPECT_EQ(weld().RecNo(0), 0);
  EXPECT_EQ(weld().errorFlag, 1);
}

TEST_P(ResultLifetime, RowsReadBeforeANewConnectReadTheSameAfterIt) {
  ASSERT_TRUE(open_query(0, "select a, b from t order by a"));
  std::string before = Rows(0);
  Connect();
  EXPECT_EQ(Rows(0), before);
  // The new connection works beside the old rows, and takes the area's next open.
  Exec("insert into t values (4, 'four')");
  EXPECT_EQ(Rows(0), before);
  weld().Close(0);
  ASSERT_TRUE(open_query(0, "select a, b from t order by a"));
  EXPECT_EQ(Rows(0), "1=one 2=two 3=three 4=four ");
}

TEST_P(ResultLifetime, OnDemandTheRowsNotReadYetCannotBeHadWithoutTheConnection) {
  sql("SQLFETCHONDEMAND", {Logical(true)});
  ASSERT_TRUE(open_query(0, "select a, b from t order by a"));
  weld().Skip(0, 1);
  EXPECT_TRUE(sql_true("SQLDISCONNECT"));
  weld().GoTop(0);
  EXPECT_EQ(field(0, "b").bytes, "one");
  weld().Skip(0, 1);
  EXPECT_EQ(field(0, "b").bytes, "two");
  EXPECT_EXIT(weld().Skip(0, 1), driver_error(), HasSubstr("the connection of this result set is closed"));
  EXPECT_EXIT(weld().RecCount(0), driver_error(), HasSubstr("the connection of this result set is closed"));
}

TEST_P(ResultLifetime, ClosingKeepsTheCommitMode) {
  EXPECT_TRUE(sql_true("SQLAUTOCOMMIT", {Logical(false)}));
  Exec("insert into t values (4, 'four')");
  ASSERT_TRUE(open_query(0, "select a from t"));
  weld().Close(0);
  EXPECT_FALSE(sql_true("SQLAUTOCOMMIT"));
  EXPECT_TRUE(sql_true("SQLCOMMIT")) << sql_text("SQLERRORMESSAGE");
  EXPECT_EQ(Sources::get().Rows(rows_source(), "select count(*) from t"), "4\n");
}

TEST_P(ResultLifetime, TheSessionsCleanUpAndTheDestructorFreeEverythingOnce) {
  sql("SQLDISCONNECT");
  EXPECT_EXIT(
      {
        connect_in_child(1, Sources::get().Dsn(GetParam()));
        open_query(1, "select a, b from t order by a");
        connect_in_child(2, Sources::get().Dsn(GetParam()));
        sql("SQLFETCHONDEMAND", {Logical(true)});
        open_query(2, "select a, b from t order by a");
        driver().host.area = 1;
        sql("SQLDISCONNECT");
        driver().library->term();
        // The runtime's end of the run: the object is destroyed at the exit.
        std::exit(weld().RecCount(1) == 0 && weld().errorFlag == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        connect_in_child(1, Sources::get().Dsn(GetParam()));
        open_query(1, "select a, b from t order by a");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

ON_EACH_SOURCE(ResultLifetime);

}  // namespace
