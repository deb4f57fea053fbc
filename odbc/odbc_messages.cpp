// The texts of the ODBC driver, looked up by their code.
#include "odbc/odbc_messages.h"

#include <cstddef>
#include <cstdio>

namespace {

// Pairs a code with its text. The lookup goes by position and never reads `code`; the field is
// there for the compile-time order check below.
struct DriverTextRow {
  DriverText code;
  const char* text;
};

// Row n must hold the text of the code with value n, so a code put in the middle of the enum needs
// its row at the same place here, and one added at the end needs a row added at the end, since the
// order check looks only at rows that exist. Texts with %s or %d are formats and go through
// driver_text_with with an argument of the matching kind.
constexpr DriverTextRow kDriverTexts[] = {
    {DriverText::kAllocEnvironment, "Allocating ODBC Environment Handle"},
    {DriverText::kSetVersion, "Setting ODBC Version"},
    {DriverText::kAllocConnection, "Could not Allocate ODBC_DBC Handle"},
    {DriverText::kAllocConnectionDriver, "Could not allocate ODBC_DBC Handle"},
    {DriverText::kConnect, "Could not Connect to Data Source"},
    {DriverText::kDriverConnect, "Could not connect to Data Source: SQLDriverConnect() failed"},
    {DriverText::kAllocStatement, "Could not allocate ODBC Statement Handle"},
    {DriverText::kExecDirect, "Error executing SQL statement: SQLExecDirect() failed"},
    {DriverText::kSelectAlreadyExecuted, "[internal] VDBF::Select already executed"},
    {DriverText::kNumResultCols, "::SQLNumResultCols() failed"},
    {DriverText::kDescribeCol, "::SQLDescribeCol() failed"},
    {DriverText::kTypeNotSupported, "Field type not supported: %s"},
    {DriverText::kBlankRecord, "Error Creating Blank Record"},
    {DriverText::kBindCol, "::SQLBindCol() failed"},
    {DriverText::kFetch, "::SQLFetch() failed"},
    {DriverText::kResultDetached, "::SQLFetch() failed: the connection of this result set is closed"},
    {DriverText::kGotoFailedRow, "[internal] GotoRec() failed: rec# %d"},
    {DriverText::kRowCount, "::SQLRowCount() failed"},
    {DriverText::kSetAutoCommit, "::SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT) failed"},
    {DriverText::kEndTran, "::SQLEndTran() failed"},
    {DriverText::kMapColumn, "[internal] VRecord::MapColumn() invalid call"},
    {DriverText::kFieldNotFound, "Field %s not found"},
    {DriverText::kFieldNotMapped, "Failed to map field %s"},
    {DriverText::kNoColumns, "ODBC Connector: the statement returns no columns (run it with SQLEXEC)"},
    {DriverText::kNoConnection, "no ODBC connection established"},
    {DriverText::kNotSupported, "ODBC Connector: operation not supported: %s"},
    {DriverText::kGoTopFailed, "ODBC Connector: GoTop failed"},
    {DriverText::kGoBottomFailed, "ODBC Connector: GoBottom failed"},
    {DriverText::kGotoRecFailed, "ODBC Connector: GotoRec failed"},
    {DriverText::kIncompatibleHost, "Incompatible driver: this driver works only with ORB."},
};

// Same pairing as DriverTextRow, for the refusals. Here too only the order check reads `code`.
struct UsageErrorRow {
  UsageError code;
  const char* text;
};

// These texts are handed to the runtime's error call as they stand, so none of them is a format.
constexpr UsageErrorRow kUsageErrors[] = {
    {UsageError::kParameterCount, "Invalid Number of Parameters"},
    {UsageError::kDataSourceName, "invalid Data Source Name"},
    {UsageError::kUserId, "invalid User ID"},
    {UsageError::kPassword, "invalid Password"},
    {UsageError::kConnectionString, "connection string too long"},
    {UsageError::kSqlStatement, "invalid SQL statement"},
    {UsageError::kNoConnection, "no ODBC connection established on the current area"},
    {UsageError::kFieldNumberType, "invalid SQL field number"},
    {UsageError::kFieldNumber, "Invalid Field Number"},
    {UsageError::kParameterType, "Invalid Parameter Type"},
    {UsageError::kValue, "Invalid Value"},
    {UsageError::kAutoCommit, "SQLAutoCommit() failed"},
    {UsageError::kCommitInAutoCommit, "Invalid Commit: running in AutoCommit mode"},
    {UsageError::kRollbackInAutoCommit, "Invalid RollBack: running in AutoCommit mode"},
    {UsageError::kUnsupportedType, "Unsupported data type"},
    {UsageError::kTextHoldsNul, "Invalid Text: CHR(0) cannot be sent"},
    {UsageError::kDate, "Invalid Date"},
    {UsageError::kNumber, "Invalid Number: not finite"},
};

// Compares each row's code with its index during compilation. If rows 3 and 4 changed places,
// rows[3].code would be 4 and the answer false. The second parameter is not used in the body.
template <typename Row, size_t N, typename Code>
constexpr bool in_code_order(const Row (&rows)[N], Code) {
  for (size_t i = 0; i < N; ++i) {
    if (static_cast<size_t>(rows[i].code) != i) return false;
  }
  return true;
}

// A row out of place stops the build here; without the check the lookup would quietly return
// another failure's text.
static_assert(in_code_order(kDriverTexts, DriverText{}), "the driver's texts stand in code order");
static_assert(in_code_order(kUsageErrors, UsageError{}), "the refusals stand in code order");

}  // namespace

// Indexes the table directly: kFetch has the value 14 and reads row 14. The result points to a
// string literal, so the caller keeps it as long as it likes and never frees it. A format comes
// back with its %s or %d still in it.
const char* driver_text(DriverText text) { return kDriverTexts[static_cast<size_t>(text)].text; }

const char* usage_error_text(UsageError error) { return kUsageErrors[static_cast<size_t>(error)].text; }

// The text chosen must hold exactly one %s, because `name` is the only argument passed. A name may
// have any length, so the size is measured first and the string made to fit.
std::string driver_text_with(DriverText text, const char* name) {
  const char* format = driver_text(text);
  // With no buffer and size 0, snprintf writes nothing and returns the length without the NUL:
  // "Field %s not found" with "AGE" gives 19.
  int length = std::snprintf(nullptr, 0, format, name);
  std::string filled(static_cast<size_t>(length), '\0');
  // The size passed is one more than the string's own, for the NUL that snprintf writes over the
  // string's terminator. Without the extra one the last character would be cut.
  std::snprintf(filled.data(), filled.size() + 1, format, name);
  return filled;
}

// For the texts with one %d. The fixed buffer is enough for kGotoFailedRow: 34 characters plus at
// most 11 for an int. A longer text would be cut at 159 characters, not written past the end.
std::string driver_text_with(DriverText text, int number) {
  char filled[160];
  std::snprintf(filled, sizeof filled, driver_text(text), number);
  return filled;
}
