// A read of the rows that fails halfway is an error, never a shorter table:
// while the area opens the open fails (and the next open works); on demand
// the move that meets it ends the statement with the fetch's text.
#include <gmock/gmock.h>

#include "odbc/odbc_harness.h"

using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

// Rows 1 and 2 are read, row 3 fails as it is fetched: SQLite stepping row
// by row, PostgreSQL through a cursor of one row at a time.
class FetchFailures : public OnEachSource {
 protected:
  void SetUp() override {
    OnEachSource::SetUp();
    Connect(0, postgres() ? "_declare" : "_step");
    if (!postgres()) {
      CreateTable("t", "x integer");
      for (int x = 1; x <= 5; ++x) Exec("insert into t values (" + std::to_string(x) + ")");
    }
  }
  void TearDown() override {
    sql("SQLFETCHONDEMAND", {Logical(false)});
    OnEachSource::TearDown();
  }
  std::string Failing() const {
    return postgres() ? "select 10/(3-x) as v from generate_series(1,5) x"
                      : "select case when x = 3 then abs(-9223372036854775808) else x end as v from t";
  }
  const char* ServerText() const { return postgres() ? "division by zero" : "integer overflow"; }
};

// A number as its digits: stepping row by row, SQLite does not know a
// column's type before the first row and reports it as text.
std::string digits(const Field& f) {
  if (f.letter != 'B') return f.bytes;
  char text[32];
  std::snprintf(text, sizeof text, "%g", f.number);
  return text;
}

TEST_P(FetchFailures, FailTheOpenWhileItReadsTheRows) {
  EXPECT_FALSE(open_query(0, Failing()));
  EXPECT_THAT(sql_text("SQLERRORMESSAGE"), AllOf(HasSubstr("::SQLFetch() failed"), HasSubstr(ServerText())));
  EXPECT_EQ(sql_number("SQLERROR"), -1);
  // No result is open, not even a shorter one.
  EXPECT_EQ(weld().RecCount(0), 0);
  EXPECT_EQ(weld().errorFlag, 1);
  // The failed result is closed: the next open of the area works.
  ASSERT_TRUE(open_query(0, "select 7 as v")) << sql_text("SQLERRORMESSAGE");
  EXPECT_EQ(weld().RecCount(0), 1);
  EXPECT_EQ(digits(field(0, "v")), "7");
}

// Each case runs in a child of its own, on a connection of its own in
// area 1: the moves read from the server, which the parent's connection
// must not see.
TEST_P(FetchFailures, OnDemandEndTheMoveThatMeetsThem) {
  auto opened = [this] {
    connect_in_child(1, Sources::get().Dsn(GetParam(), postgres() ? "_declare" : "_step"));
    sql("SQLFETCHONDEMAND", {Logical(true)});
    if (!open_query(1, Failing())) end_with(1, "open failed", sql_text("SQLERRORMESSAGE").c_str());
    weld().Skip(1, 1);
    if (weld().RecNo(1) != 2) end_with(1, "not on row 2", "");
  };
  auto failure = AllOf(HasSubstr("::SQLFetch() failed"), HasSubstr(ServerText()));
  EXPECT_EXIT({ opened(); weld().Skip(1, 1); }, driver_error(), failure);
  EXPECT_EXIT({ opened(); weld().GoBottom(1); }, driver_error(), failure);
  EXPECT_EXIT({ opened(); weld().RecCount(1); }, driver_error(), failure);
  EXPECT_EXIT({ opened(); weld().GotoRec(1, 4); }, driver_error(), failure);
  // The rows read before it stay.
  EXPECT_EXIT(
      {
        opened();
        weld().GoTop(1);
        std::_Exit(weld().RecNo(1) == 1 && digits(field(1, "v")) == (postgres() ? "5" : "1") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

ON_EACH_SOURCE(FetchFailures);

// A statement that returns no columns is no table.
class NoColumns : public OnEachSource {};

TEST_P(NoColumns, OpeningOneIsAnError) {
  Connect();
  CreateTable("t", "x integer");
  EXPECT_EXIT(
      {
        connect_in_child(1, Sources::get().Dsn(GetParam()));
        open_query(1, "insert into t values (1)");
      },
      driver_error(),
              HasSubstr("ODBC Connector: the statement returns no columns"));
}

TEST_P(NoColumns, AFailingSelectKeepsTheServersMessage) {
  Connect();
  EXPECT_FALSE(open_query(0, "select * from nosuch"));
  std::string message = sql_text("SQLERRORMESSAGE");
  EXPECT_THAT(message, HasSubstr("Error executing SQL statement: SQLExecDirect() failed\n\r\n"));
  EXPECT_THAT(message, HasSubstr(postgres() ? "relation \"nosuch\" does not exist" : "no such table: nosuch"));
  EXPECT_EQ(sql_text("SQLSTATE"), postgres() ? "42P01" : "HY000");
  ASSERT_TRUE(open_query(0, "select 1 as one"));
  EXPECT_EQ(field(0, "one").number, 1);
}

ON_EACH_SOURCE(NoColumns);

}  // namespace
