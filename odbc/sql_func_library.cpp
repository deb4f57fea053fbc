// The SQL functions: their argument checks, their work on the current area's
// VDBF through the driver object, and their results.
#include "odbc/sql_func_library.h"

#include <cstdlib>
#include <cstring>

#include "data/drivers/weld_host.h"
#include "odbc/odbc_connector.h"
#include "odbc/odbc_messages.h"
#include "odbc/sql_format.h"
#include "odbc/vdbf.h"
#include "vm/param_api.h"

namespace {

// The limits of SQLCONNECT's and SQLSTRINGCONNECT's texts.
constexpr int kMaxDataSourceName = 248;
constexpr int kMaxUserId = 248;
constexpr int kMaxPassword = 98;
// Buffers for these texts are one byte larger, for the NUL. This limit also keeps the length
// within the SQLSMALLINT that VDBF::DriverConnect casts it to.
constexpr int kMaxConnectionString = 2046;

// One call of an SQL function.
struct Call {
  OdbcConnector& driver;
  ParamApi& api;
  // The library's own string, not a local one, so a text returned from it is still there when the
  // handler has ended.
  std::string& message;
  int area;
  // The number of arguments passed; the arguments themselves are numbered from 1.
  int count;
};

// The ParamApi's error does not return: the run goes on, if at all, in the
// program's error routine.
[[noreturn]] void refuse(Call& call, UsageError error) {
  call.api.error(usage_error_text(error));
  // Keeps the [[noreturn]] promise should error() come back. Callers rely on it: after a refusal
  // they use the value just tested without a second look.
  std::abort();
}

// Both bounds are included. The handlers that use it call it before they read an argument.
void count_between(Call& call, int least, int most) {
  if (call.count < least || call.count > most) refuse(call, UsageError::kParameterCount);
}

// The argument's type bits when it holds a usable value of one of `kinds`
// (not NULL, not an array), else 0. Types are looked at before any getter
// reads the argument, whose type error would show its value (a password).
int usable(Call& call, int i, int kinds) {
  int bits = call.api.typeBits(i);
  if (bits & (kParamNull | kParamArray)) return 0;
  return bits & kinds;
}

// A memo counts as text here and in all checks built on this one.
bool is_text(Call& call, int i) { return usable(call, i, kParamText | kParamMemo) != 0; }
bool is_number(Call& call, int i) { return usable(call, i, kParamNumber) != 0; }
bool is_logical(Call& call, int i) { return usable(call, i, kParamLogical) != 0; }

// Argument i, a text of at most `most` characters without a NUL, copied
// into `out` (room for most + 1); else the refusal.
void take_text(Call& call, int i, int most, char* out, UsageError error) {
  if (!is_text(call, i)) refuse(call, error);
  int length = call.api.textLength(i, 0);
  if (length < 0 || length > most) refuse(call, error);
  const char* text = call.api.text(i, 0);
  // The copy is later read up to its first NUL, by SQL_NTS or strlen. A NUL inside would silently
  // shorten the name, password or connection string.
  if (std::memchr(text, '\0', static_cast<size_t>(length))) refuse(call, error);
  std::memcpy(out, text, static_cast<size_t>(length));
  out[length] = '\0';
}

// Gives the current area's connection or raises the refusal, so the reference can be used at once.
// Some handlers call it only for the refusal and drop the result.
VDBF& connection_required(Call& call) {
  VDBF* table = call.driver.Connection(call.area);
  if (!table) refuse(call, UsageError::kNoConnection);
  return *table;
}

// SQL_SUCCESS_WITH_INFO is a success with a diagnostic attached, so it must not be reported as a
// failed call.
bool succeeded(SQLRETURN code) { return code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO; }

void sql_connect(Call& call) {
  count_between(call, 1, 3);
  char dataSource[kMaxDataSourceName + 1];
  // User and password stay empty strings when the program leaves them out.
  char user[kMaxUserId + 1] = "";
  char password[kMaxPassword + 1] = "";
  take_text(call, 1, kMaxDataSourceName, dataSource, UsageError::kDataSourceName);
  if (call.count >= 2) take_text(call, 2, kMaxUserId, user, UsageError::kUserId);
  if (call.count >= 3) take_text(call, 3, kMaxPassword, password, UsageError::kPassword);
  // Every argument has been checked by now, so a refused call does not touch the area's
  // connection.
  call.driver.Clear();
  SQLRETURN code = call.driver.Reconnect(call.area).Connect(call.driver.env, dataSource, user, password);
  // A plain memset of a buffer that is not read again may be dropped by the compiler;
  // explicit_bzero is not.
  explicit_bzero(password, sizeof password);
  call.api.returnLogical(succeeded(code));
}

void sql_string_connect(Call& call) {
  // One argument is required; those after the first are not read.
  if (call.count < 1) refuse(call, UsageError::kParameterCount);
  char text[kMaxConnectionString + 1];
  take_text(call, 1, kMaxConnectionString, text, UsageError::kConnectionString);
  call.driver.Clear();
  // strlen gives the full length because take_text has refused any text with a NUL inside.
  SQLRETURN code = call.driver.Reconnect(call.area).DriverConnect(call.driver.env, text,
                                                                  static_cast<int>(std::strlen(text)));
  // The connection string may carry a password, so it is wiped like the one in sql_connect.
  explicit_bzero(text, sizeof text);
  call.api.returnLogical(succeeded(code));
}

// Answers true whether or not the area had a connection to end.
void sql_disconnect(Call& call) {
  count_between(call, 0, 0);
  call.driver.Clear();
  call.driver.Disconnect(call.area);
  call.api.returnLogical(1);
}

void sql_exec(Call& call) {
  count_between(call, 1, 2);
  if (!is_text(call, 1)) refuse(call, UsageError::kSqlStatement);
  VDBF& table = connection_required(call);
  call.driver.Clear();
  int length = call.api.textLength(1, 0);
  // The statement goes to Exec from the argument itself, with its length, so no fixed buffer
  // limits its size.
  SQLRETURN code = table.Exec(call.api.text(1, 0), length);
  // An UPDATE that matches no row answers SQL_NO_DATA. It ran, so the program gets true and can
  // ask SQLROWCOUNT for the number.
  call.api.returnLogical(succeeded(code) || code == SQL_NO_DATA);
}

void sql_row_count(Call& call) {
  VDBF& table = connection_required(call);
  call.driver.Clear();
  // RowCount looks at the statement handle of SQLEXEC. It answers 0 when there is none, when the
  // count fails and when the driver reports a negative count, so 0 alone does not tell these cases
  // apart.
  call.api.returnInt(table.RowCount());
}

// Clear is not called here, nor in sql_error and sql_error_message: they report what an earlier
// operation left behind.
void sql_state(Call& call) {
  count_between(call, 0, 0);
  connection_required(call);
  call.api.returnText(call.driver.SqlState(call.area));
}

// SQLERROR's numbers for the ODBC return codes.
int error_number(int16_t code) {
  // The result is not always ODBC's own number: SQL_NO_DATA is 100 there and -3 here, while
  // SQL_ERROR is -1 in both.
  switch (code) {
    case SQL_SUCCESS:
      return 0;
    case SQL_SUCCESS_WITH_INFO:
      return 1;
    case SQL_STILL_EXECUTING:
      return -5;
    case SQL_NEED_DATA:
      return -4;
    case SQL_NO_DATA:
      return -3;
    case SQL_INVALID_HANDLE:
      return -2;
    case SQL_ERROR:
      return -1;
    default:
      return -99;
  }
}

void sql_error(Call& call) {
  count_between(call, 0, 1);
  connection_required(call);
  // lastResult belongs to the driver object and is not kept per area: it is the code recorded
  // last, even if another area's call recorded it.
  call.api.returnInt(error_number(call.driver.lastResult));
}

void sql_error_message(Call& call) {
  count_between(call, 0, 1);
  connection_required(call);
  // The string still holds the text of an earlier SQLERRORMESSAGE or SQLFORMAT call, so it is
  // emptied before the diagnostics are collected.
  call.message.clear();
  call.driver.CollectDiagnostics(call.area, call.message);
  call.api.returnTextN(call.message.data(), static_cast<int>(call.message.size()));
}

void sql_field_name(Call& call) {
  count_between(call, 1, 1);
  if (!is_number(call, 1)) refuse(call, UsageError::kFieldNumberType);
  double number = call.api.number(1, 0);
  // Written as a negation so that a NaN, for which every comparison is false, is refused too.
  if (!(number >= 1)) refuse(call, UsageError::kFieldNumber);
  // Programs count fields from 1, the driver from 0, and a fraction is dropped: 1 gives 0 and 2.9
  // gives 1. Very large numbers become -1 before the cast, since converting a double that does not
  // fit an int is undefined.
  int column = number > kAreaCount * 1000.0 ? -1 : static_cast<int>(number) - 1;
  call.api.returnText(call.driver.FieldOriginalName(call.area, column));
}

// A driver-wide switch: the setting before the call, changed when given.
void switch_setting(Call& call, bool& setting) {
  count_between(call, 0, 1);
  if (call.count == 1 && !is_logical(call, 1)) refuse(call, UsageError::kParameterType);
  // Saved before the change, because the old setting is what the call returns. A program can so
  // switch, work and switch back.
  bool previous = setting;
  if (call.count == 1) setting = call.api.logical(1, 0) != 0;
  call.api.returnLogical(previous);
}

void sql_fetch_on_demand(Call& call) { switch_setting(call, call.driver.fetchOnDemand); }

void sql_null(Call& call) { switch_setting(call, call.driver.nullsReported); }

void sql_max_var_len(Call& call) {
  count_between(call, 0, 1);
  int previous = call.driver.varLenLimit;
  if (call.count == 1) {
    if (!is_number(call, 1)) refuse(call, UsageError::kParameterType);
    double bytes = call.api.number(1, 0);
    // The upper bound is the largest int, which keeps the cast below defined; the negation refuses
    // a NaN as well. A value of 1.9 passes and is stored as 1.
    if (!(bytes >= 1 && bytes <= 2147483647.0)) refuse(call, UsageError::kValue);
    call.driver.varLenLimit = static_cast<int>(bytes);
  }
  call.api.returnInt(previous);
}

void sql_refresh(Call& call) {
  count_between(call, 0, 1);
  VDBF& table = connection_required(call);
  call.driver.Clear();
  // The outcome of Refresh is returned as a logical; a failure raises no error here.
  call.api.returnLogical(table.Refresh() ? 1 : 0);
}

void sql_auto_commit(Call& call) {
  count_between(call, 0, 1);
  if (call.count == 1 && !is_logical(call, 1)) refuse(call, UsageError::kParameterType);
  VDBF* table = call.driver.Connection(call.area);
  // Without a connection, asking for the mode answers false, but trying to set it is refused.
  if (!table) {
    if (call.count == 1) refuse(call, UsageError::kAutoCommit);
    call.api.returnLogical(0);
    return;
  }
  // Read before SetAutoCommit runs, so the program gets the mode it had before. If the change
  // fails, the refusal takes the place of a result.
  int previous = call.driver.GetAutoCommit(call.area);
  if (call.count == 1) {
    bool on = call.api.logical(1, 0) != 0;
    call.driver.Clear();
    if (!call.driver.SetAutoCommit(call.area, on)) refuse(call, UsageError::kAutoCommit);
  }
  call.api.returnLogical(static_cast<uint8_t>(previous));
}

// SQLCOMMIT and SQLROLLBACK: only in manual-commit mode.
void end_transaction(Call& call, bool commit) {
  count_between(call, 0, 0);
  VDBF* table = call.driver.Connection(call.area);
  // No connection means a plain false here, not the refusal that connection_required would raise.
  if (!table) {
    call.api.returnLogical(0);
    return;
  }
  // In autocommit mode there is no open transaction for the program to end, so the call is refused
  // before the driver is asked.
  if (table->autoCommit) refuse(call, commit ? UsageError::kCommitInAutoCommit : UsageError::kRollbackInAutoCommit);
  call.driver.Clear();
  int ended = commit ? call.driver.Commit(call.area) : call.driver.Rollback(call.area);
  call.api.returnLogical(static_cast<uint8_t>(ended));
}

void sql_commit(Call& call) { end_transaction(call, true); }

void sql_rollback(Call& call) { end_transaction(call, false); }

// Writes one value as an SQL literal into the shared message string and returns it. It needs no
// connection, as it never looks at the area.
void sql_format(Call& call) {
  count_between(call, 1, 1);
  ParamApi& api = call.api;
  std::string& out = call.message;
  out.clear();
  int bits = api.typeBits(1);
  // Tested first, so a null argument gives NULL whatever type bits come with it.
  if (bits & kParamNull) {
    out = "NULL";
  } else if (bits & kParamArray) {
    refuse(call, UsageError::kUnsupportedType);
  } else if (bits & (kParamText | kParamMemo)) {
    int length = api.textLength(1, 0);
    if (!format_sql_text(std::string_view(api.text(1, 0), static_cast<size_t>(length)), out)) {
      refuse(call, UsageError::kTextHoldsNul);
    }
  } else if (bits & kParamNumber) {
    if (!format_sql_number(api.number(1, 0), out)) refuse(call, UsageError::kNumber);
  } else if (bits & kParamDate) {
    if (!format_sql_date(std::string_view(api.date(1, 0), 8), out)) refuse(call, UsageError::kDate);
  } else if (bits & kParamDateTime) {
    // The value is eight bytes, the day number and then the seconds. They are copied out because a
    // byte pointer need not be aligned for an int32_t.
    const uint8_t* value = api.datetime(1, 0);
    int32_t day = 0, seconds = 0;
    std::memcpy(&day, value, 4);
    std::memcpy(&seconds, value + 4, 4);
    if (!format_sql_datetime(day, seconds, out)) refuse(call, UsageError::kDate);
  } else if (bits & kParamLogical) {
    format_sql_logical(api.logical(1, 0) != 0, out);
  } else {
    refuse(call, UsageError::kUnsupportedType);
  }
  api.returnTextN(out.data(), static_cast<int>(out.size()));
}

// A name as programs write it and the function that serves it. Every handler takes just the Call,
// so one table can hold them all.
struct FunctionRow {
  const char* name;
  void (*handler)(Call&);
};

// The function id is the row's index.
constexpr FunctionRow kFunctions[] = {
    {"SQLCONNECT", sql_connect},
    {"SQLSTRINGCONNECT", sql_string_connect},
    {"SQLDISCONNECT", sql_disconnect},
    {"SQLEXEC", sql_exec},
    {"SQLROWCOUNT", sql_row_count},
    {"SQLSTATE", sql_state},
    {"SQLERROR", sql_error},
    {"SQLERRORMESSAGE", sql_error_message},
    {"SQLFIELDNAME", sql_field_name},
    {"SQLFETCHONDEMAND", sql_fetch_on_demand},
    {"SQLMAXVARLEN", sql_max_var_len},
    {"SQLREFRESH", sql_refresh},
    {"SQLNULL", sql_null},
    {"SQLAUTOCOMMIT", sql_auto_commit},
    {"SQLCOMMIT", sql_commit},
    {"SQLROLLBACK", sql_rollback},
    {"SQLFORMAT", sql_format},
};

// Follows the table, so a new row is found by lookup and accepted by call without further change.
constexpr int kFunctionCount = static_cast<int>(sizeof kFunctions / sizeof kFunctions[0]);

// Compares without regard to case, for the letters a to z only and independent of the locale.
bool same_name(const char* a, const char* b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (; *a && *b; ++a, ++b) {
    if (upper(*a) != upper(*b)) return false;
  }
  // True only if both names end together: SQLERROR against SQLERRORMESSAGE stops at a NUL and an
  // M, so the shorter name does not match.
  return *a == *b;
}

}  // namespace

void SqlFuncLibrary::term() noexcept { driver_.CleanUp(); }

// Returns the row index that call expects back as its id, or -1 for a null or unknown name. Moving
// rows changes the ids.
int SqlFuncLibrary::lookup(const char* name) noexcept {
  if (!name) return -1;
  for (int id = 0; id < kFunctionCount; ++id) {
    if (same_name(kFunctions[id].name, name)) return id;
  }
  return -1;
}

void SqlFuncLibrary::call(int id) noexcept {
  // An id outside the table, such as the -1 of a failed lookup, does nothing and sets no result;
  // the same holds while no ParamApi is set.
  if (id < 0 || id >= kFunctionCount || !paramApi) return;
  int area = driver_.host ? driver_.host->CurrentArea() : 0;
  // The area and the argument count are read once here, so the handler works on the same area from
  // start to end.
  Call call{driver_, *paramApi, message_, area, paramApi->count()};
  kFunctions[id].handler(call);
}
