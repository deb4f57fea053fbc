// VDBF: connecting, statements apart from the result set, transactions.
#include "odbc/vdbf.h"

#include <climits>
#include <cstring>

#include "odbc/odbc_connector.h"

namespace {

bool succeeded(SQLRETURN code) { return code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO; }

// ODBC's ANSI calls take texts they do not change through non-const pointers.
SQLCHAR* sql_text(const char* text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)); }

constexpr SQLUINTEGER kLoginTimeoutSeconds = 7;
// The completed connection string SQLDriverConnect writes (and we wipe).
constexpr SQLSMALLINT kCompletedLength = 2047;

}  // namespace

VDBF::VDBF(OdbcConnector& owner) : owner_(owner) {}

VDBF::~VDBF() {
  CloseResult();
  Disconnect();
  if (hdbc_) {
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc_);
    hdbc_ = nullptr;
  }
}

bool VDBF::Check(SQLRETURN code, SQLSMALLINT handleType, SQLHANDLE handle, DriverText failure) {
  owner_.Record(code, handleType, handle);
  if (succeeded(code)) return true;
  owner_.AddError(driver_text(failure));
  return false;
}

bool VDBF::PrepareConnection(SQLHENV env, DriverText allocFailure) {
  if (hdbc_) {
    FreeStatements();
    Disconnect();
    return true;
  }
  SQLRETURN code = SQLAllocHandle(SQL_HANDLE_DBC, env, &hdbc_);
  if (!Check(code, SQL_HANDLE_ENV, env, allocFailure)) {
    hdbc_ = nullptr;
    return false;
  }
  SQLSetConnectAttr(hdbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(uintptr_t{kLoginTimeoutSeconds}), 0);
  SQLSetConnectAttr(hdbc_, SQL_ATTR_AUTOCOMMIT,
                    reinterpret_cast<SQLPOINTER>(uintptr_t{autoCommit ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF}), 0);
  return true;
}

SQLRETURN VDBF::Connect(SQLHENV env, const char* dataSource, const char* user, const char* password) {
  if (!PrepareConnection(env, DriverText::kAllocConnection)) return owner_.lastResult;
  SQLRETURN code = SQLConnect(hdbc_, sql_text(dataSource), SQL_NTS, sql_text(user), SQL_NTS, sql_text(password),
                              SQL_NTS);
  connected_ = Check(code, SQL_HANDLE_DBC, hdbc_, DriverText::kConnect);
  rowsFetched = 0;
  return code;
}

SQLRETURN VDBF::DriverConnect(SQLHENV env, const char* text, int length) {
  if (!PrepareConnection(env, DriverText::kAllocConnectionDriver)) return owner_.lastResult;
  SQLCHAR completed[kCompletedLength + 1];
  SQLSMALLINT completedLength = 0;
  SQLRETURN code = SQLDriverConnect(hdbc_, nullptr, sql_text(text), static_cast<SQLSMALLINT>(length), completed,
                                    kCompletedLength, &completedLength, SQL_DRIVER_NOPROMPT);
  // It holds the password: nothing of it stays behind.
  explicit_bzero(completed, sizeof completed);
  connected_ = Check(code, SQL_HANDLE_DBC, hdbc_, DriverText::kDriverConnect);
  rowsFetched = 0;
  return code;
}

void VDBF::FreeStatements() {
  if (hstmt_) {
    SQLFreeHandle(SQL_HANDLE_STMT, hstmt_);
    hstmt_ = nullptr;
  }
  if (hstmtExec_) {
    SQLFreeHandle(SQL_HANDLE_STMT, hstmtExec_);
    hstmtExec_ = nullptr;
  }
  bound_.Clear();
}

void VDBF::Disconnect() {
  if (!connected_) return;
  FreeStatements();
  // A transaction of manual-commit mode never ends by a commit of the
  // driver's choosing (some refuse to disconnect in the middle of one).
  if (!autoCommit) SQLEndTran(SQL_HANDLE_DBC, hdbc_, SQL_ROLLBACK);
  SQLDisconnect(hdbc_);
  connected_ = false;
}

void VDBF::Detach() {
  FreeStatements();
  Disconnect();
  if (hdbc_) {
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc_);
    hdbc_ = nullptr;
  }
}

SQLRETURN VDBF::Exec(const char* sql, int length) {
  if (!hstmtExec_) {
    SQLRETURN code = SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &hstmtExec_);
    if (!Check(code, SQL_HANDLE_DBC, hdbc_, DriverText::kAllocStatement)) {
      hstmtExec_ = nullptr;
      return code;
    }
  }
  // The cursor a previous statement left open would refuse the next one.
  SQLFreeStmt(hstmtExec_, SQL_CLOSE);
  SQLRETURN code = SQLExecDirect(hstmtExec_, sql_text(sql), length);
  // A write that matches no row answers SQL_NO_DATA: it worked, on no rows.
  if (code == SQL_NO_DATA) {
    owner_.Record(code, SQL_HANDLE_STMT, hstmtExec_);
  } else {
    Check(code, SQL_HANDLE_STMT, hstmtExec_, DriverText::kExecDirect);
  }
  return code;
}

int VDBF::RowCount() {
  if (!hstmtExec_) return 0;
  // Some drivers succeed without writing the count.
  SQLLEN rows = 0;
  SQLRETURN code = SQLRowCount(hstmtExec_, &rows);
  if (!Check(code, SQL_HANDLE_STMT, hstmtExec_, DriverText::kRowCount)) return 0;
  if (rows < 0) return 0;
  return rows > INT_MAX ? INT_MAX : static_cast<int>(rows);
}

int VDBF::SetAutoCommit(bool on) {
  if (hdbc_) {
    SQLRETURN code = SQLSetConnectAttr(
        hdbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(uintptr_t{on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF}),
        0);
    if (!Check(code, SQL_HANDLE_DBC, hdbc_, DriverText::kSetAutoCommit)) return 0;
  }
  autoCommit = on;
  return 1;
}

int VDBF::Commit() {
  if (!hdbc_) return 0;
  return Check(SQLEndTran(SQL_HANDLE_DBC, hdbc_, SQL_COMMIT), SQL_HANDLE_DBC, hdbc_, DriverText::kEndTran) ? 1 : 0;
}

int VDBF::Rollback() {
  if (!hdbc_) return 0;
  return Check(SQLEndTran(SQL_HANDLE_DBC, hdbc_, SQL_ROLLBACK), SQL_HANDLE_DBC, hdbc_, DriverText::kEndTran) ? 1 : 0;
}
