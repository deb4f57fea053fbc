// Moving over a result set as over a table: top, bottom, skips with their
// BOF and EOF rules, row numbers, the record count, and SQLREFRESH; with
// the rows read when the area opens and with them read on demand.
#include "odbc/odbc_harness.h"

namespace {

// Walks over small results and checks the position after each move. Most tests run twice, once
// with all rows read at the open and once with them read on demand, and both must give the same
// answers. At() turns the row number and the two flags into one text, so a single comparison
// catches a wrong number as well as a flag left set. The error flag and the first column's value
// are checked beside it where they matter.
class Navigation : public OnEachSource {
 protected:
  void SetUp() override {
    OnEachSource::SetUp();
    Connect();
    CreateTable("t", "a integer");
    Exec("insert into t values (1)");
    Exec("insert into t values (2)");
    Exec("insert into t values (3)");
  }
  void TearDown() override {
    sql("SQLFETCHONDEMAND", {Logical(false)});
    OnEachSource::TearDown();
  }
  // The area's position: row number, BOF and EOF.
  std::string At() {
    return std::to_string(weld().RecNo(0)) + (weld().Bof(0) ? " bof" : "") + (weld().Eof(0) ? " eof" : "");
  }
  void OpenThree(bool onDemand) {
    // The setting comes before the open because it decides whether the open reads all the rows.
    sql("SQLFETCHONDEMAND", {Logical(onDemand)});
    ASSERT_TRUE(open_query(0, "select a from t order by a")) << sql_text("SQLERRORMESSAGE");
  }
};

TEST_P(Navigation, OverThreeRows) {
  for (bool onDemand : {false, true}) {
    SCOPED_TRACE(onDemand ? "on demand" : "all rows at open");
    OpenThree(onDemand);
    EXPECT_EQ(At(), "1");
    EXPECT_EQ(weld().IsEmpty(0), 0);
    EXPECT_EQ(first_number(0), 1);
    weld().Skip(0, 1);
    weld().Skip(0, 1);
    EXPECT_EQ(At(), "3");
    EXPECT_EQ(first_number(0), 3);
    weld().Skip(0, 1);
    // Past the end the row number stays that of the last row, and a further step changes nothing.
    EXPECT_EQ(At(), "3 eof");
    weld().Skip(0, 1);
    EXPECT_EQ(At(), "3 eof");
    // One step back from EOF lands on the last row, 3, and not on row 2.
    weld().Skip(0, -1);
    EXPECT_EQ(At(), "3");
    EXPECT_EQ(first_number(0), 3);
    weld().GoTop(0);
    weld().Skip(0, -1);
    // At BOF the area still stands on row 1 and can read it, so the next step forward goes to row
    // 2.
    EXPECT_EQ(At(), "1 bof");
    EXPECT_EQ(first_number(0), 1);
    weld().Skip(0, 1);
    EXPECT_EQ(At(), "2");
    weld().GoBottom(0);
    EXPECT_EQ(At(), "3");
    EXPECT_EQ(weld().RecCount(0), 3);
    weld().Close(0);
  }
}

TEST_P(Navigation, TheCountOnDemandReadsTheRestAndKeepsThePosition) {
  OpenThree(true);
  EXPECT_EQ(weld().IsEmpty(0), 0);
  // Only part of the rows may have been read by now. Counting has to fetch the rest and then
  // return to row 1.
  EXPECT_EQ(weld().RecCount(0), 3);
  EXPECT_EQ(At(), "1");
  EXPECT_EQ(first_number(0), 1);
  weld().Close(0);

  OpenThree(true);
  weld().Skip(0, 1);
  // Both flags are set by hand on row 2, a state that the moves tested here do not produce. The
  // count must put back the flags as well as the row.
  weld().SetEof(0, 1);
  weld().SetBof(0, 1);
  EXPECT_EQ(weld().RecCount(0), 3);
  EXPECT_EQ(At(), "2 bof eof");
}

TEST_P(Navigation, ARowNumberBelowOneChangesNothing) {
  for (bool onDemand : {false, true}) {
    SCOPED_TRACE(onDemand ? "on demand" : "all rows at open");
    OpenThree(onDemand);
    weld().Skip(0, 1);
    // Refused numbers set the error flag but leave both the position and the current row's value
    // alone.
    for (int32_t n : {0, -1}) {
      weld().GotoRec(0, n);
      EXPECT_EQ(weld().errorFlag, 1);
      EXPECT_EQ(At(), "2");
      EXPECT_EQ(first_number(0), 2);
    }
    // On demand the rows not read yet keep their numbers.
    weld().Skip(0, 1);
    EXPECT_EQ(At(), "3");
    EXPECT_EQ(first_number(0), 3);
    weld().GotoRec(0, 1);
    // A move that succeeds clears the flag left by the refused ones.
    EXPECT_EQ(weld().errorFlag, 0);
    EXPECT_EQ(first_number(0), 1);
    weld().Close(0);
  }
}

TEST_P(Navigation, ARowReachedByItsNumberLeavesBof) {
  for (bool onDemand : {false, true}) {
    SCOPED_TRACE(onDemand ? "on demand" : "all rows at open");
    OpenThree(onDemand);
    weld().Skip(0, -1);
    EXPECT_EQ(At(), "1 bof");
    // A refused number leaves BOF set too. Only the move to a real row, next, clears it.
    weld().GotoRec(0, 0);
    EXPECT_EQ(At(), "1 bof");
    weld().GotoRec(0, 2);
    EXPECT_EQ(At(), "2");
    weld().Close(0);
  }
}

TEST_P(Navigation, ARowPastTheEndGoesToTheBlankRow) {
  for (bool onDemand : {false, true}) {
    SCOPED_TRACE(onDemand ? "on demand" : "all rows at open");
    OpenThree(onDemand);
    // Row 4 of three is the blank row at EOF: the number shown is 3 but the value is 0. One step
    // back reaches row 3 again.
    weld().GotoRec(0, 4);
    EXPECT_EQ(At(), "3 eof");
    EXPECT_EQ(first_number(0), 0);
    weld().Skip(0, -1);
    EXPECT_EQ(At(), "3");
    EXPECT_EQ(first_number(0), 3);
    weld().GotoRec(0, 2);
    EXPECT_EQ(At(), "2");
    EXPECT_EQ(weld().RecCount(0), 3);
    weld().Close(0);
  }
}

TEST_P(Navigation, AnEmptyResultIsAtBofAndEof) {
  for (bool onDemand : {false, true}) {
    SCOPED_TRACE(onDemand ? "on demand" : "all rows at open");
    sql("SQLFETCHONDEMAND", {Logical(onDemand)});
    ASSERT_TRUE(open_query(0, "select a from t where a > 99"));
    // Without rows the number is 0 and both flags are set, and no move in either direction changes
    // that.
    EXPECT_EQ(At(), "0 bof eof");
    EXPECT_EQ(weld().IsEmpty(0), 1);
    EXPECT_EQ(weld().RecCount(0), 0);
    weld().Skip(0, 1);
    EXPECT_EQ(At(), "0 bof eof");
    weld().Skip(0, -1);
    EXPECT_EQ(At(), "0 bof eof");
    weld().GoBottom(0);
    weld().GoTop(0);
    EXPECT_EQ(At(), "0 bof eof");
    EXPECT_EQ(first_number(0), 0);
    weld().Close(0);
  }
}

TEST_P(Navigation, RefreshStartsAgainAtTheFirstRowWithTheRowsAsTheyAreNow) {
  for (bool onDemand : {false, true}) {
    SCOPED_TRACE(onDemand ? "on demand" : "all rows at open");
    OpenThree(onDemand);
    weld().GoBottom(0);
    // The row is added while the result is open and standing on its last row. The refresh has to
    // run the query again to count 4.
    Exec("insert into t values (4)");
    EXPECT_TRUE(sql_true("SQLREFRESH"));
    EXPECT_EQ(At(), "1");
    EXPECT_EQ(first_number(0), 1);
    EXPECT_EQ(weld().RecCount(0), 4);
    weld().Close(0);
    // Takes the added row away, so that the second pass starts with three rows again.
    Exec("delete from t where a = 4");
  }
}

TEST_P(Navigation, RefreshWithoutAResultGivesFalse) {
  // The fixture has connected the area, but this test opens no query in it.
  EXPECT_FALSE(sql_true("SQLREFRESH"));
}

TEST_P(Navigation, ASecondOpenOfTheAreaRunsOnTheSameConnection) {
  OpenThree(false);
  weld().Close(0);
  // No Connect() stands between the two opens, so closing the first result must have left the
  // connection usable.
  ASSERT_TRUE(open_query(0, "select a from t where a = 2"));
  EXPECT_EQ(weld().RecCount(0), 1);
  EXPECT_EQ(first_number(0), 2);
}

ON_EACH_SOURCE(Navigation);

}  // namespace
