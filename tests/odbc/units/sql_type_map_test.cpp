// The table of SQL types: every type the driver reads has its row; wide
// character types read as character columns through the ANSI calls.
#include <gtest/gtest.h>

#include "odbc/sql_type_map.h"

namespace {

// What sql_type_row must give for one SQL type; the last three fields are compared with the fields
// of the same name in the row found.
struct Expected {
  SQLSMALLINT sqlType;
  SQLSMALLINT cType;
  char letter;
  bool variable;
};

TEST(SqlTypeMap, HasARowForEveryTypeItReads) {
  // Types of one family differ in variable: SQL_CHAR and SQL_BINARY have it false, their VAR and
  // LONGVAR forms true. SQL_GUID shares the letter 'C' with the character types but keeps its own
  // C type.
  const Expected rows[] = {
      {SQL_CHAR, SQL_C_CHAR, 'C', false},
      {SQL_WCHAR, SQL_C_CHAR, 'C', false},
      {SQL_VARCHAR, SQL_C_CHAR, 'C', true},
      {SQL_WVARCHAR, SQL_C_CHAR, 'C', true},
      {SQL_LONGVARCHAR, SQL_C_CHAR, 'C', true},
      {SQL_WLONGVARCHAR, SQL_C_CHAR, 'C', true},
      {SQL_NUMERIC, SQL_C_DOUBLE, 'B', false},
      {SQL_DECIMAL, SQL_C_DOUBLE, 'B', false},
      {SQL_INTEGER, SQL_C_DOUBLE, 'B', false},
      {SQL_SMALLINT, SQL_C_DOUBLE, 'B', false},
      {SQL_FLOAT, SQL_C_DOUBLE, 'B', false},
      {SQL_REAL, SQL_C_DOUBLE, 'B', false},
      {SQL_DOUBLE, SQL_C_DOUBLE, 'B', false},
      {SQL_BIGINT, SQL_C_DOUBLE, 'B', false},
      {SQL_TINYINT, SQL_C_DOUBLE, 'B', false},
      {SQL_DATETIME, SQL_C_TYPE_TIMESTAMP, 't', false},
      {SQL_TYPE_DATE, SQL_C_TYPE_DATE, 'D', false},
      {SQL_TYPE_TIME, SQL_C_TYPE_TIME, 't', false},
      {SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, 't', false},
      {SQL_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, 't', false},
      {SQL_BINARY, SQL_C_BINARY, 'b', false},
      {SQL_VARBINARY, SQL_C_BINARY, 'b', true},
      {SQL_LONGVARBINARY, SQL_C_BINARY, 'b', true},
      {SQL_BIT, SQL_C_BIT, 'L', false},
      {SQL_GUID, SQL_C_GUID, 'C', false},
  };
  for (const Expected& e : rows) {
    const SqlTypeRow* row = sql_type_row(e.sqlType);
    // ASSERT leaves the test before a null row is dereferenced; the streamed number tells which
    // type was missing.
    ASSERT_NE(row, nullptr) << e.sqlType;
    EXPECT_EQ(row->cType, e.cType) << e.sqlType;
    EXPECT_EQ(row->letter, e.letter) << e.sqlType;
    EXPECT_EQ(row->variable, e.variable) << e.sqlType;
  }
}

TEST(SqlTypeMap, OtherTypesHaveNoRow) {
  // SQL_TIME is a different code from SQL_TYPE_TIME, which has a row, so a near relative of a
  // known type must still give null.
  const SQLSMALLINT others[] = {SQL_UNKNOWN_TYPE, SQL_TIME, SQL_INTERVAL_YEAR, SQL_INTERVAL_DAY_TO_SECOND, -155, 9999};
  for (SQLSMALLINT type : others) {
    EXPECT_EQ(sql_type_row(type), nullptr) << type;
  }
}

}  // namespace
