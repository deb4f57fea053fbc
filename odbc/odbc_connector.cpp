// OdbcConnector: the driver's operations over the areas' VDBFs, its error
// texts, its clean-up, and the exported object "Weld".
#include "odbc/odbc_connector.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/drivers/weld_host.h"
#include "odbc/vdbf.h"

namespace {

// SQL_NO_DATA is not a success here, so Open, which also accepts a SELECT without rows, tests for
// it separately.
bool succeeded(SQLRETURN code) { return code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO; }

// Areas run from 0 to 249; a method that takes an area from the host checks this before it indexes
// areas_ or detached_.
bool in_range(int area) { return area >= 0 && area < kAreaCount; }

constexpr char kNoState[] = "00000";
// The diagnostics of one operation are kept up to this many bytes.
constexpr size_t kDiagnosticsCap = 16384;
// SQLGetDiagRec cuts a longer message and answers SQL_SUCCESS_WITH_INFO, which succeeded()
// accepts, so the shortened text is kept.
constexpr SQLSMALLINT kMessageBuffer = 1024;

}  // namespace

extern "C" {
// The one instance is a global: its constructor allocates the ODBC environment while the library
// loads, and a failure there can only be left in errorText.
ZEP_LIBRARY_ENTRY OdbcConnector Weld;
}

OdbcConnector::OdbcConnector() : library_(*this) {
  funcLibrary = &library_;
  SQLRETURN code = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  if (!succeeded(code)) {
    env = nullptr;
    SetError(driver_text(DriverText::kAllocEnvironment), code);
    return;
  }
  // The version must be set before a connection handle is allocated from env, or ODBC refuses it
  // as a sequence error. The number travels in the pointer argument itself.
  code = SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(uintptr_t{SQL_OV_ODBC3}), 0);
  SetError(driver_text(DriverText::kSetVersion), code);
}

OdbcConnector::~OdbcConnector() { CleanUp(); }

// The areas go before the environment, because ODBC does not free an environment that still has
// connections.
void OdbcConnector::CleanUp() {
  Clear();
  for (int area = 0; area < kAreaCount; ++area) {
    areas_[area].reset();
    detached_[area].reset();
  }
  if (env) {
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    env = nullptr;
  }
}

// Resets only the outcome of the last operation. The settings varLenLimit, fetchOnDemand and
// nullsReported, and lastEvent, keep their values.
void OdbcConnector::Clear() {
  errorText.clear();
  diagnostics.clear();
  std::memcpy(sqlState, kNoState, sizeof kNoState);
  lastResult = 0;
  errorFlag = 0;
}

// The code is stored either way, the text added only on failure; SQL_NO_DATA counts as a failure
// here.
void OdbcConnector::SetError(const char* text, SQLRETURN code) {
  if (!succeeded(code)) AddError(text);
  lastResult = code;
}

void OdbcConnector::AddError(const char* text) {
  if (!errorText.empty()) errorText += ';';
  errorText += text;
}

// Diagnostic records are numbered from 1 and read until SQLGetDiagRec stops succeeding, normally
// with SQL_NO_DATA after the last one. sqlState is overwritten by each record, also once the
// message cap is reached.
void OdbcConnector::Record(SQLRETURN code, SQLSMALLINT handleType, SQLHANDLE handle) {
  lastResult = code;
  if (code == SQL_SUCCESS || !handle) return;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {};
    SQLCHAR message[kMessageBuffer] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN read = SQLGetDiagRec(handleType, handle, i, state, &native, message, kMessageBuffer, &length);
    if (!succeeded(read)) break;
    std::memcpy(sqlState, state, sizeof sqlState);
    sqlState[5] = '\0';
    // The cap is tested before appending, so the last message may pass it: at 16383 bytes another
    // CR LF and up to 1023 characters still go in, giving 17408.
    if (diagnostics.size() < kDiagnosticsCap) {
      diagnostics += "\r\n";
      diagnostics += reinterpret_cast<const char*>(message);
    }
  }
}

// The detached result comes first because Reconnect may already have put a new VDBF without a
// result in areas_, while the runtime still reads the old rows. The connector keeps ownership of
// what it returns.
VDBF* OdbcConnector::ResultOf(int area) {
  if (in_range(area)) {
    if (detached_[area]) return detached_[area].get();
    VDBF* table = areas_[area].get();
    if (table && table->Connected() && table->ResultOpen()) return table;
  }
  errorFlag = 1;
  return nullptr;
}

// Error is expected not to come back. When it does, or when there is no host, abort keeps the
// promise of noreturn on which the callers rely.
void OdbcConnector::Raise(const char* text) {
  if (host) host->Error(text);
  std::abort();
}

// The driver text serves as the format, so it must hold one %s for the command and no other
// conversion.
void OdbcConnector::Refuse(const char* command) {
  Clear();
  std::snprintf(hostText_, sizeof hostText_, driver_text(DriverText::kNotSupported), command);
  Raise(hostText_);
}

// Called straight after a move and before its result is looked at, so that a failed read is raised
// with its messages and not taken for a missing row.
void OdbcConnector::RaiseOnReadFailure(const VDBF& table) {
  if (!table.ReadFailed()) return;
  // The failure and the server's messages, on one line.
  size_t n = 0;
  // One byte is held back for the terminator: n stops at 599 in the 600 bytes, and further
  // characters are dropped.
  auto put = [&](char c) {
    if (n + 1 < sizeof hostText_) hostText_[n++] = c;
  };
  for (char c : errorText) put(c);
  // Each message starts with CR LF, which becomes one blank: "Fetch failed" and "\r\nTimeout" give
  // "Fetch failed Timeout".
  for (char c : diagnostics) {
    if (c == '\n') {
      put(' ');
    } else if (c != '\r') {
      put(c);
    }
  }
  hostText_[n] = '\0';
  Raise(hostText_);
}

void OdbcConnector::Notify(int event) noexcept {
  Clear();
  lastEvent = event;
}

void OdbcConnector::CheckHost(const char* hostWord) noexcept {
  if (!hostWord || std::strcmp(hostWord, "ZEP") != 0) Raise(driver_text(DriverText::kIncompatibleHost));
}

// Runs the SELECT on a connection that must exist already; the file name and the flags are not
// used. A missing connection or a result without columns is raised, while other failures close the
// result and only set errorFlag.
void OdbcConnector::Open(int area, const char*, const char* sql, int sqlLength, int) noexcept {
  Clear();
  if (!in_range(area) || !areas_[area] || !areas_[area]->Connected()) Raise(driver_text(DriverText::kNoConnection));
  // A result whose connection went belongs to an area the runtime has closed.
  detached_[area].reset();
  VDBF& table = *areas_[area];
  table.BeginMove();
  SQLRETURN code = table.Select(sql, sqlLength);
  // Any failure after the SELECT ran closes its result, so the next USE works.
  if ((succeeded(code) || code == SQL_NO_DATA) && table.CreateBlankRecord()) {
    // The result is closed before Raise, which does not return and so never reaches the clean-up
    // at the end.
    if (table.ColumnCount() == 0) {
      table.CloseResult();
      Raise(driver_text(DriverText::kNoColumns));
    }
    // Unless fetchOnDemand is set, going to the bottom and back reads all the rows now; with it,
    // only the move to the first row is made.
    bool read = table.GoTop() && (fetchOnDemand || (table.GoBottom() && table.GoTop()));
    if (read && !table.ReadFailed()) return;
  }
  table.CloseResult();
  errorFlag = 1;
}

void OdbcConnector::Create(const char*, const WeldCreateRecord*, int) noexcept { Refuse("CREATE DBF"); }

int OdbcConnector::LockRecord(int, int32_t) noexcept {
  Clear();
  return 0;
}

int OdbcConnector::LockFile(int) noexcept {
  Clear();
  return 0;
}

int OdbcConnector::Unlock(int) noexcept {
  Clear();
  return 0;
}

// A 0 can also mean that the area has no result; errorFlag tells the two apart.
int OdbcConnector::FieldCount(int area) noexcept {
  Clear();
  VDBF* table = ResultOf(area);
  return table ? table->ColumnCount() : 0;
}

// Fields count from 0. On a 0 answer the outputs are untouched; on 1, the name points into the
// column's own string, so it must not outlive the result.
int OdbcConnector::FieldInfo(int area, int field, const char** name, int* type, int* length,
                             int* decimals) noexcept {
  Clear();
  VDBF* table = ResultOf(area);
  if (!table) return 0;
  if (field < 0 || field >= table->ColumnCount()) {
    errorFlag = 1;
    return 0;
  }
  const VColumn& column = table->Column(field);
  *name = column.fieldName.c_str();
  *type = column.typeRow->letter;
  *length = column.FieldLength();
  *decimals = column.decimals;
  return 1;
}

const char* OdbcConnector::FieldGet(int area, const char* fieldName, int* type, int* length,
                                    const void** number) noexcept {
  Clear();
  VDBF* table = ResultOf(area);
  if (!table) return nullptr;
  *number = nullptr;
  int column = table->FindColumn(fieldName ? fieldName : "");
  if (column < 0) {
    // AddError copies the text, so the temporary string may end with this statement.
    AddError(driver_text_with(DriverText::kFieldNotFound, fieldName ? fieldName : "").c_str());
    errorFlag = 1;
    return nullptr;
  }
  char letter = 0;
  const char* value = table->GetField(column, &letter, length, number);
  *type = letter;
  if (!value) {
    AddError(driver_text_with(DriverText::kFieldNotMapped, fieldName).c_str());
    errorFlag = 1;
  }
  return value;
}

// The int operations that refuse need no return statement, since Refuse does not come back.
int OdbcConnector::Replace(int, const void*, const void*) noexcept { Refuse("REPLACE"); }

int OdbcConnector::PutText(int, const char*, const char*, int) noexcept { Refuse("REPLACE"); }

int OdbcConnector::PutNumber(int, const char*, double) noexcept { Refuse("REPLACE"); }

void OdbcConnector::Flush(int) noexcept { Clear(); }

// Dropping a detached result leaves alone any connection made since. Otherwise only the result is
// closed, and the VDBF stays for the next Open.
void OdbcConnector::Close(int area) noexcept {
  Clear();
  if (in_range(area) && detached_[area]) {
    detached_[area].reset();
    return;
  }
  VDBF* table = ResultOf(area);
  if (table) table->CloseResult();
}

void OdbcConnector::Zap(int) noexcept { Refuse("ZAP"); }

void OdbcConnector::Pack(int) noexcept { Refuse("PACK"); }

// With 10 rows, record 0 sets errorFlag and leaves eof as it was; record 25 also sets eof, and
// recNo becomes 10 if Goto reports it as invalid.
void OdbcConnector::GotoRec(int area, int32_t record) noexcept {
  Clear();
  VDBF* table = ResultOf(area);
  if (!table) return;
  table->BeginMove();
  bool invalid = false;
  int moved = table->Goto(record, &invalid);
  RaiseOnReadFailure(*table);
  // A row reached by its number is no longer before the first.
  if (moved) {
    table->bof = false;
    return;
  }
  errorFlag = 1;
  // A row number below 1 changes nothing; one past the end goes to the blank row.
  if (record < 1) return;
  table->eof = true;
  if (invalid) table->recNo = table->recCount;
}

// A move that fails is raised as an error here and in GoBottom, whereas Skip only sets errorFlag.
void OdbcConnector::GoTop(int area) noexcept {
  Clear();
  VDBF* table = ResultOf(area);
  if (!table) return;
  table->BeginMove();
  int moved = table->GoTop();
  RaiseOnReadFailure(*table);
  if (!moved) Raise(driver_text(DriverText::kGoTopFailed));
}

void OdbcConnector::GoBottom(int area) noexcept {
  Clear();
  VDBF* table = ResultOf(area);
  if (!table) return;
  table->BeginMove();
  int moved = table->GoBottom();
  RaiseOnReadFailure(*table);
  if (!moved) Raise(driver_text(DriverText::kGoBottomFailed));
}

void OdbcConnector::Skip(int area, int step) noexcept {
  Clear();
  VDBF* table = ResultOf(area);
  if (!table) return;
  table->BeginMove();
  int moved = table->Skip(step);
  RaiseOnReadFailure(*table);
  if (!moved) errorFlag = 1;
}

int OdbcConnector::AppendBlank(int) noexcept { Refuse("APPEND"); }

// Only the low byte of the flag counts: 1 sets eof, 0x100 clears it.
void OdbcConnector::SetEof(int area, int flag) noexcept {
  Clear();
  if (VDBF* table = ResultOf(area)) table->eof = (flag & 0xFF) != 0;
}

void OdbcConnector::SetBof(int area, int flag) noexcept {
  Clear();
  if (VDBF* table = ResultOf(area)) table->bof = (flag & 0xFF) != 0;
}

int OdbcConnector::Eof(int area) noexcept {
  Clear();
  VDBF* table = ResultOf(area);
  return table && table->eof ? 1 : 0;
}

int OdbcConnector::Bof(int area) noexcept {
  Clear();
  VDBF* table = ResultOf(area);
  return table && table->bof ? 1 : 0;
}

void OdbcConnector::Delete(int) noexcept { Refuse("DELETE"); }

void OdbcConnector::Recall(int) noexcept { Refuse("RECALL"); }

int OdbcConnector::Deleted(int) noexcept {
  Clear();
  return 0;
}

// A negative recCount means the rows are not counted yet, and answers 0 like a table with rows.
int OdbcConnector::IsEmpty(int area) noexcept {
  Clear();
  VDBF* table = ResultOf(area);
  return table && table->recCount == 0 ? 1 : 0;
}

int OdbcConnector::OpenOrderCount(int) noexcept {
  Clear();
  return 0;
}

int OdbcConnector::CurrentOrder(int area) noexcept {
  Clear();
  // Called only for its side effect, errorFlag when the area has no result.
  ResultOf(area);
  return 0;
}

int OdbcConnector::SetOrder(int, int) noexcept { Refuse("SET ORDER"); }

int OdbcConnector::SetOrderByName(int, const char*) noexcept { Refuse("SET ORDER"); }

void OdbcConnector::OpenIndex(int, const char*) noexcept { Refuse("SET INDEX"); }

int OdbcConnector::CreateIndex(int, const char*, const char*, const char*, const char*, uint8_t) noexcept {
  Refuse("CREATE INDEX");
}

int OdbcConnector::SeekText(int area, const char* key) noexcept {
  return Seek(area, key, key ? static_cast<int>(std::strlen(key)) : 0);
}

int OdbcConnector::Seek(int, const char*, int) noexcept { Refuse("SEEK"); }

int OdbcConnector::SeekNext(int, const char*, int) noexcept { Refuse("SEEK"); }

void OdbcConnector::SyncOrder(int, int) noexcept { Clear(); }

void OdbcConnector::CloseOrders(int) noexcept { Clear(); }

void OdbcConnector::ZapOrders(int) noexcept { Refuse("REINDEX"); }

void OdbcConnector::Reindex(int) noexcept { Refuse("REINDEX"); }

int OdbcConnector::OrderCount(int) noexcept {
  Clear();
  return 0;
}

// This and the four order texts below do not call Clear, so the error state of the operation
// before them stays.
int OdbcConnector::UniqueViolation(int) noexcept { return 0; }

const char* OdbcConnector::OrderKey(int, int) noexcept { return ""; }

const char* OdbcConnector::OrderFor(int, int) noexcept { return ""; }

const char* OdbcConnector::OrderName(int, int) noexcept { return ""; }

const char* OdbcConnector::OrderFile(int, int) noexcept { return ""; }

int32_t OdbcConnector::RecCount(int area) noexcept {
  Clear();
  VDBF* table = ResultOf(area);
  if (!table) return 0;
  // Counting reads the rows not read yet and keeps the position, BOF and EOF.
  if (table->recCount < 0) {
    // Saved first, because GoBottom and Goto move the position and may change both flags. From row
    // 3 of 10, the count goes to row 10, back to 3, then restores bof and eof.
    int32_t record = table->recNo;
    bool bof = table->bof, eof = table->eof;
    table->BeginMove();
    table->GoBottom();
    RaiseOnReadFailure(*table);
    bool invalid = false;
    if (record >= 1 && !table->Goto(record, &invalid)) Raise(driver_text(DriverText::kGotoRecFailed));
    table->bof = bof;
    table->eof = eof;
  }
  return table->recCount;
}

int32_t OdbcConnector::RecNo(int area) noexcept {
  Clear();
  VDBF* table = ResultOf(area);
  return table ? table->recNo : 0;
}

int OdbcConnector::RecSize(int) noexcept {
  Clear();
  return 0;
}

// Unlike ResultOf, this sets no errorFlag and ignores detached results. The VDBF it gives need not
// be connected.
VDBF* OdbcConnector::Connection(int area) { return in_range(area) ? areas_[area].get() : nullptr; }

// The area must be 0 to 249: Disconnect ignores others, but the assignment indexes the array
// directly.
VDBF& OdbcConnector::Reconnect(int area) {
  Disconnect(area);
  areas_[area] = std::make_unique<VDBF>(*this);
  return *areas_[area];
}

// Moving the VDBF out leaves the area without a connection at once. Without an open result, it is
// destroyed on return.
void OdbcConnector::Disconnect(int area) {
  if (!in_range(area) || !areas_[area]) return;
  std::unique_ptr<VDBF> old = std::move(areas_[area]);
  if (old->ResultOpen()) {
    old->Detach();
    detached_[area] = std::move(old);
  }
}

const char* OdbcConnector::FieldOriginalName(int area, int i) {
  Clear();
  VDBF* table = ResultOf(area);
  // Undoes the flag ResultOf may have set: a missing result or column is answered with an empty
  // text, not an error.
  errorFlag = 0;
  if (!table || i < 0 || i >= table->ColumnCount()) return "";
  return table->Column(i).originalName.c_str();
}

int OdbcConnector::GetAutoCommit(int area) {
  VDBF* table = Connection(area);
  return table && table->autoCommit ? 1 : 0;
}

int OdbcConnector::SetAutoCommit(int area, bool on) {
  VDBF* table = Connection(area);
  return table ? table->SetAutoCommit(on) : 0;
}

// Transactions belong to the connection, so no open result is needed; without a VDBF the answer is
// 0.
int OdbcConnector::Commit(int area) {
  VDBF* table = Connection(area);
  return table ? table->Commit() : 0;
}

int OdbcConnector::Rollback(int area) {
  VDBF* table = Connection(area);
  return table ? table->Rollback() : 0;
}

// Appends to the text and must not call Clear, which would wipe what it reports. The area is
// ignored, as one error state serves them all.
void OdbcConnector::CollectDiagnostics(int, std::string& text) {
  text += errorText;
  text += '\n';
  text += diagnostics;
}

// Points at the connector's own buffer, which the next Clear or Record overwrites.
const char* OdbcConnector::SqlState(int) { return sqlState; }
