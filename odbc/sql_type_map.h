// SqlTypeMap: how each ODBC SQL type of a result column is bound, fetched and
// delivered to the runtime as a field of a type letter.
#pragma once
#include <sql.h>
#include <sqlext.h>

#include <cstdint>

// How the bytes ODBC fills become the value the runtime reads.
enum class ValueForm : uint8_t {
  kText,       // characters and a NUL
  kBinary,     // bytes
  kDouble,     // an 8-byte double (letter B)
  kBit,        // one byte, 0 or 1 (letter L)
  kDate,       // SQL_DATE_STRUCT into "YYYYMMDD"
  kTime,       // SQL_TIME_STRUCT into a DateTimeValue of day 0
  kTimestamp,  // SQL_TIMESTAMP_STRUCT into a DateTimeValue
  kGuid,       // SQLGUID into its 38-character registry form
};

struct SqlTypeRow {
  SQLSMALLINT sqlType;
  SQLSMALLINT cType;       // bound with SQLBindCol
  bool variable;           // a value of its own length, cut at the variable-length limit
  ValueForm form;
  int boundSize;           // the bytes bound; 0: from the column size
  int deliveredLength;     // the delivered value's length; 0: as long as the value
  char letter;             // the field-type letter the runtime sees
};

// The row of an SQL type, or null for a type the driver does not read.
const SqlTypeRow* sql_type_row(SQLSMALLINT sqlType);
