// The driver operations that a result set cannot serve, the locks it never
// grants, and the checks of the host and the area.
#include <gmock/gmock.h>

#include "odbc/odbc_harness.h"

using ::testing::HasSubstr;

namespace {

// Checks how the driver answers calls that make no sense for a query's result. Changing, ordering
// and seeking operations stand in a table, and each must end the process with a message naming its
// command. Locks and questions about orders are answered with 0 or an empty text and no error.
// Moves in an area without a result set errorFlag and return, whereas opening a query there ends
// the process.
struct Refusal {
  const char* label;
  void (*operation)(WeldDriver&);
  const char* word;
};

// GoogleTest finds this by the argument's type and prints the label in place of the struct's raw
// bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.label; }

// The Create case passes its address. At namespace scope a lambda can use it without a capture,
// and only a lambda without captures converts to the plain function pointer in Refusal.
WeldCreateRecord kField = {"A", 'C', 10, 0, 0};

// Several operations share a word because the message names the command and not the driver's
// function: PutText and PutNumber both report REPLACE, ZapOrders reports REINDEX.
std::vector<Refusal> refusals() {
  return {
      {"Create", [](WeldDriver& w) { w.Create("t", &kField, 1); }, "CREATE DBF"},
      {"Replace", [](WeldDriver& w) { w.Replace(0, nullptr, nullptr); }, "REPLACE"},
      {"PutText", [](WeldDriver& w) { w.PutText(0, "A", "x", 1); }, "REPLACE"},
      {"PutNumber", [](WeldDriver& w) { w.PutNumber(0, "A", 1); }, "REPLACE"},
      {"Zap", [](WeldDriver& w) { w.Zap(0); }, "ZAP"},
      {"Pack", [](WeldDriver& w) { w.Pack(0); }, "PACK"},
      {"AppendBlank", [](WeldDriver& w) { w.AppendBlank(0); }, "APPEND"},
      {"Delete", [](WeldDriver& w) { w.Delete(0); }, "DELETE"},
      {"Recall", [](WeldDriver& w) { w.Recall(0); }, "RECALL"},
      {"SetOrder", [](WeldDriver& w) { w.SetOrder(0, 1); }, "SET ORDER"},
      {"SetOrderByName", [](WeldDriver& w) { w.SetOrderByName(0, "A"); }, "SET ORDER"},
      {"OpenIndex", [](WeldDriver& w) { w.OpenIndex(0, "a.otx"); }, "SET INDEX"},
      {"CreateIndex", [](WeldDriver& w) { w.CreateIndex(0, "a.otx", "A", "A", "", 0); }, "CREATE INDEX"},
      {"SeekText", [](WeldDriver& w) { w.SeekText(0, "k"); }, "SEEK"},
      {"Seek", [](WeldDriver& w) { w.Seek(0, "k", 1); }, "SEEK"},
      {"SeekNext", [](WeldDriver& w) { w.SeekNext(0, "k", 1); }, "SEEK"},
      {"ZapOrders", [](WeldDriver& w) { w.ZapOrders(0); }, "REINDEX"},
      {"Reindex", [](WeldDriver& w) { w.Reindex(0); }, "REINDEX"},
  };
}

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, EndTheStatementNamingTheCommand) {
  WeldDriver& w = weld();
  // Nothing is connected or opened here, so the refusal must not depend on area 0 having a result.
  EXPECT_EXIT(GetParam().operation(w), driver_error(),
              HasSubstr(std::string("ODBC Connector: operation not supported: ") + GetParam().word));
}

// The label becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, Refusals, ::testing::ValuesIn(refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.label; });

class DriverOperations : public OnEachSource {};

TEST_P(DriverOperations, OnAResultLocksAreNeverGrantedAndThereIsNoOrder) {
  Connect();
  ASSERT_TRUE(open_query(0, "select 1 as a"));
  // 0 means that the lock was not granted.
  EXPECT_EQ(weld().LockRecord(0, 1), 0);
  EXPECT_EQ(weld().LockFile(0), 0);
  EXPECT_EQ(weld().Unlock(0), 0);
  EXPECT_EQ(weld().Deleted(0), 0);
  EXPECT_EQ(weld().OpenOrderCount(0), 0);
  EXPECT_EQ(weld().CurrentOrder(0), 0);
  EXPECT_EQ(weld().OrderCount(0), 0);
  EXPECT_EQ(weld().UniqueViolation(0), 0);
  EXPECT_STREQ(weld().OrderKey(0, 0), "");
  EXPECT_STREQ(weld().OrderName(0, 0), "");
  EXPECT_EQ(weld().RecSize(0), 0);
  // Flush gives no value to compare, so the flag has to show that it did not fail.
  weld().Flush(0);
  EXPECT_EQ(weld().errorFlag, 0);
}

TEST_P(DriverOperations, AnAreaWithoutAConnectionIsRefused) {
  EXPECT_EXIT(open_query(5, "select 1"), driver_error(), HasSubstr("no ODBC connection established"));
  // Unlike the open above, the moves run in the test's own process: they must return and report
  // through errorFlag.
  weld().Skip(5, 1);
  EXPECT_EQ(weld().errorFlag, 1);
  weld().GoTop(5);
  EXPECT_EQ(weld().errorFlag, 1);
  EXPECT_EQ(weld().FieldCount(5), 0);
  // Area numbers far from the one in use, 250 and then -1, must be answered with 0 as well.
  EXPECT_EQ(weld().RecCount(250), 0);
  EXPECT_EQ(weld().errorFlag, 1);
  EXPECT_EQ(weld().Eof(-1), 0);
  // A connection without a result is no table either.
  Connect(5);
  weld().Skip(5, 1);
  EXPECT_EQ(weld().errorFlag, 1);
}

ON_EACH_SOURCE(DriverOperations);

TEST(Host, OnlyZepIsAccepted) {
  WeldDriver& w = weld();
  EXPECT_EXIT(w.CheckHost("ORB"), driver_error(), HasSubstr("Incompatible driver: this driver works only with ORB."));
  // This runs in the test's own process, so a refusal would end the test program.
  w.CheckHost("ZEP");
  EXPECT_EQ(w.version, kWeldVersion);
}

}  // namespace
