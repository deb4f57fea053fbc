// The texts of the ODBC driver: the failures it records in its error text and
// the refusals of the SQL functions (run-time error 221), one table each.
#pragma once
#include <cstdint>
#include <string>

// Failures recorded in the driver's error text (read with SQLERRORMESSAGE)
// or raised through WeldHost::Error (run-time error 201). Some are formats.
enum class DriverText : uint8_t {
  kAllocEnvironment,
  kSetVersion,
  kAllocConnection,
  kAllocConnectionDriver,
  kConnect,
  kDriverConnect,
  kAllocStatement,
  kExecDirect,
  kSelectAlreadyExecuted,
  kNumResultCols,
  kDescribeCol,
  kTypeNotSupported,       // %s: the field name
  kBlankRecord,
  kBindCol,
  kFetch,
  kResultDetached,
  kGotoFailedRow,          // %d: the row number
  kRowCount,
  kSetAutoCommit,
  kEndTran,
  kMapColumn,
  kFieldNotFound,          // %s
  kFieldNotMapped,         // %s
  kNoColumns,
  kNoConnection,
  kNotSupported,           // %s: the command
  kGoTopFailed,
  kGoBottomFailed,
  kGotoRecFailed,
  kIncompatibleHost,
};

// The refusals of the SQL functions: wrong arguments and wrong use.
enum class UsageError : uint8_t {
  kParameterCount,
  kDataSourceName,
  kUserId,
  kPassword,
  kConnectionString,
  kSqlStatement,
  kNoConnection,
  kFieldNumberType,
  kFieldNumber,
  kParameterType,
  kValue,
  kAutoCommit,
  kCommitInAutoCommit,
  kRollbackInAutoCommit,
  kUnsupportedType,
  kTextHoldsNul,
  kDate,
  kNumber,
};

const char* driver_text(DriverText text);
const char* usage_error_text(UsageError error);

// A driver text that is a format, filled with a name or a number.
std::string driver_text_with(DriverText text, const char* name);
std::string driver_text_with(DriverText text, int number);
