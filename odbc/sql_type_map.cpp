// The one table of SQL types the driver reads, searched from the top.
#include "odbc/sql_type_map.h"

namespace {

// Wide character types are read as character columns through the ANSI calls;
// the ODBC 2 codes 9 and 11 of dates and timestamps are read as timestamps.
constexpr SqlTypeRow kSqlTypeMap[] = {
    {SQL_CHAR, SQL_C_CHAR, false, ValueForm::kText, 0, 0, 'C'},
    {SQL_WCHAR, SQL_C_CHAR, false, ValueForm::kText, 0, 0, 'C'},
    {SQL_NUMERIC, SQL_C_DOUBLE, false, ValueForm::kDouble, 8, 8, 'B'},
    {SQL_DECIMAL, SQL_C_DOUBLE, false, ValueForm::kDouble, 8, 8, 'B'},
    {SQL_INTEGER, SQL_C_DOUBLE, false, ValueForm::kDouble, 8, 8, 'B'},
    {SQL_SMALLINT, SQL_C_DOUBLE, false, ValueForm::kDouble, 8, 8, 'B'},
    {SQL_FLOAT, SQL_C_DOUBLE, false, ValueForm::kDouble, 8, 8, 'B'},
    {SQL_REAL, SQL_C_DOUBLE, false, ValueForm::kDouble, 8, 8, 'B'},
    {SQL_DOUBLE, SQL_C_DOUBLE, false, ValueForm::kDouble, 8, 8, 'B'},
    {SQL_DATETIME, SQL_C_TYPE_TIMESTAMP, false, ValueForm::kTimestamp, 16, 8, 't'},
    {SQL_LONGVARCHAR, SQL_C_CHAR, true, ValueForm::kText, 0, 0, 'C'},
    {SQL_VARCHAR, SQL_C_CHAR, true, ValueForm::kText, 0, 0, 'C'},
    {SQL_WVARCHAR, SQL_C_CHAR, true, ValueForm::kText, 0, 0, 'C'},
    {SQL_WLONGVARCHAR, SQL_C_CHAR, true, ValueForm::kText, 0, 0, 'C'},
    {SQL_TYPE_DATE, SQL_C_TYPE_DATE, false, ValueForm::kDate, 6, 8, 'D'},
    {SQL_TYPE_TIME, SQL_C_TYPE_TIME, false, ValueForm::kTime, 6, 8, 't'},
    {SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, false, ValueForm::kTimestamp, 16, 8, 't'},
    {SQL_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, false, ValueForm::kTimestamp, 16, 8, 't'},
    {SQL_BINARY, SQL_C_BINARY, false, ValueForm::kBinary, 0, 0, 'b'},
    {SQL_VARBINARY, SQL_C_BINARY, true, ValueForm::kBinary, 0, 0, 'b'},
    {SQL_LONGVARBINARY, SQL_C_BINARY, true, ValueForm::kBinary, 0, 0, 'b'},
    {SQL_BIGINT, SQL_C_DOUBLE, false, ValueForm::kDouble, 8, 8, 'B'},
    {SQL_TINYINT, SQL_C_DOUBLE, false, ValueForm::kDouble, 8, 8, 'B'},
    {SQL_BIT, SQL_C_BIT, false, ValueForm::kBit, 1, 1, 'L'},
    {SQL_GUID, SQL_C_GUID, false, ValueForm::kGuid, 16, 38, 'C'},
};

}  // namespace

// Finds how a result column is bound and delivered from the SQL type its driver reports. SQL_GUID,
// for example, gives a row that binds 16 bytes and delivers 38 characters: 32 hex digits, four
// hyphens and two braces. The row belongs to the constant table, so the caller may keep the
// pointer and must not free it.
const SqlTypeRow* sql_type_row(SQLSMALLINT sqlType) {
  // A plain walk is enough for a table this short, and the rows need no order. If a type stood in
  // two rows, the upper one would win.
  for (const SqlTypeRow& row : kSqlTypeMap) {
    if (row.sqlType == sqlType) return &row;
  }
  // A type without a row, such as SQL_INTERVAL_YEAR, ends here. Callers must test for null before
  // they read the row.
  return nullptr;
}
