// The field names a result's columns get, per driver, and SQLFIELDNAME's
// original names.
#include "odbc/odbc_harness.h"

namespace {

// Opens queries with awkward column names and compares two lists: the field names the driver
// makes, and the original names SQLFIELDNAME returns. A field name is upper case with an
// underscore for each character that does not fit, and an empty or repeated name becomes FIELD
// with the column's position in three digits. FieldInfo counts columns from 0 and SQLFIELDNAME
// from 1.
class FieldNames : public OnEachSource {
 protected:
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < weld().FieldCount(0); ++i) {
      const char* name = nullptr;
      int type = 0, length = 0, decimals = 0;
      EXPECT_EQ(weld().FieldInfo(0, i, &name, &type, &length, &decimals), 1);
      names.push_back(name);
    }
    return names;
  }
  std::vector<std::string> OriginalNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= weld().FieldCount(0); ++i) names.push_back(sql_text("SQLFIELDNAME", {Number(i)}));
    return names;
  }
};

using NameList = std::vector<std::string>;

TEST_P(FieldNames, FollowTheColumnNames) {
  Connect();
  CreateTable("t", "a integer");
  Exec("insert into t values (1)");
  if (postgres()) {
    // PostgreSQL calls an unnamed column ?column?, which becomes _COLUMN_. The second one, in
    // position 4, would repeat that name and so becomes FIELD004.
    ASSERT_TRUE(open_query(0, "select 1 as \"order id\", 2, count(*), 3, 4 as \"Mixed_Case9\" from t"));
    EXPECT_EQ(Names(), (NameList{"ORDER_ID", "_COLUMN_", "COUNT", "FIELD004", "MIXED_CASE9"}));
    EXPECT_EQ(OriginalNames(), (NameList{"order id", "?column?", "count", "?column?", "Mixed_Case9"}));
  } else {
    // SQLite names an unnamed column after its expression, so count(*) becomes COUNT and three
    // underscores. The empty alias in position 2 becomes FIELD002.
    ASSERT_TRUE(open_query(0, "select 1 as \"order id\", 3 as \"\", 2, count(*), 4 as \"Mixed_Case9\" from t"));
    EXPECT_EQ(Names(), (NameList{"ORDER_ID", "FIELD002", "2", "COUNT___", "MIXED_CASE9"}));
    EXPECT_EQ(OriginalNames(), (NameList{"order id", "", "2", "count(*)", "Mixed_Case9"}));
  }
  // The result has five columns, so 6 is just past the end, and 1e12 does not fit a 32-bit
  // integer.
  EXPECT_EQ(sql_text("SQLFIELDNAME", {Number(6)}), "");
  EXPECT_EQ(sql_text("SQLFIELDNAME", {Number(1e12)}), "");
}

TEST_P(FieldNames, AreFoundWithoutRegardToCaseTheFirstOfARepeat) {
  Connect();
  // PostgreSQL folds unquoted names to lower case, so the second X needs quotes to differ from x.
  // Both turn into X, and the later one gets FIELD002.
  const char* query = postgres() ? "select 1 as x, 2 as \"X\", 3 as \"order id\"" : "select 1 as x, 2 as X, 3 as \"order id\"";
  ASSERT_TRUE(open_query(0, query));
  EXPECT_EQ(Names(), (NameList{"X", "FIELD002", "ORDER_ID"}));
  EXPECT_EQ(field(0, "x").number, 1);
  EXPECT_EQ(field(0, "FIELD002").number, 2);
  EXPECT_EQ(field(0, "Order_Id").number, 3);
  Field missing = field(0, "nosuch");
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(weld().errorFlag, 1);
  EXPECT_EQ(sql_text("SQLERRORMESSAGE"), "Field nosuch not found\n");
}

TEST_P(FieldNames, WithoutAResultSqlFieldNameIsEmpty) {
  // First there is no connection, then a connection without a result.
  EXPECT_EQ(sql_text("SQLFIELDNAME", {Number(1)}), "");
  Connect();
  EXPECT_EQ(sql_text("SQLFIELDNAME", {Number(1)}), "");
}

ON_EACH_SOURCE(FieldNames);

// A class of its own, because it is registered for PostgreSQL alone, where all three columns are
// called ?column?.
class UnnamedColumns : public FieldNames {};

TEST_P(UnnamedColumns, AllBecomeFields) {
  Connect();
  ASSERT_TRUE(open_query(0, "select 1, 2, 3"));
  EXPECT_EQ(Names(), (NameList{"_COLUMN_", "FIELD002", "FIELD003"}));
  EXPECT_EQ(field(0, "_COLUMN_").number, 1);
  EXPECT_EQ(field(0, "FIELD003").number, 3);
}

ON_SOURCE(UnnamedColumns, Source::kPostgres);

}  // namespace
