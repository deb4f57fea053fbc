// VDBF: the result set: running the SELECT, describing its columns, the row
// cache, moving over the rows, and the field values.
#include <cstdio>
#include <cstring>

#include "odbc/odbc_connector.h"
#include "odbc/vdbf.h"

namespace {

// SQL_NO_DATA is not counted as success here, so Select and Refresh test for it on their own.
bool succeeded(SQLRETURN code) { return code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO; }

// ODBC declares its input texts as non-const SQLCHAR*, hence the const_cast.
SQLCHAR* sql_text(const char* text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)); }

// Includes the terminator, so a column name is taken up to 249 characters; SQLDescribeCol cuts a
// longer one.
constexpr SQLSMALLINT kNameBuffer = 250;

// Independent of the locale: a byte outside a-z comes back unchanged, and field_name_of then turns
// an accented letter into "_".
char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The field name of a column name: upper case, every character but a digit
// or a letter A-Z as "_"; an empty name, or one an earlier field has, is
// FIELDnnn by the column's 1-based position.
std::string field_name_of(const char* name, int position, const std::vector<VColumn>& earlier) {
  std::string field;
  for (const char* p = name; *p; ++p) {
    char c = upper_ascii(*p);
    field += (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ? c : '_';
  }
  bool repeated = false;
  // The finished names are compared, not the originals: columns "a b" and "a-b" both become A_B,
  // so the second, at position 2, is named FIELD002.
  for (const VColumn& column : earlier) repeated = repeated || column.fieldName == field;
  if (field.empty() || repeated) {
    char numbered[16];
    // Three digits are the minimum width: position 7 gives FIELD007 and position 1000 gives
    // FIELD1000.
    std::snprintf(numbered, sizeof numbered, "FIELD%03d", position);
    field = numbered;
  }
  return field;
}

bool same_name(const std::string& field, const char* name) {
  size_t i = 0;
  for (; name[i]; ++i) {
    if (i >= field.size() || upper_ascii(field[i]) != upper_ascii(name[i])) return false;
  }
  // The whole field name must be used up, or a prefix would match: "NAM" against NAME stops with i
  // at 3 of 4.
  return i == field.size();
}

}  // namespace

// Pointers handed out by GetField point into these rows and end here. The columns, the blank row,
// the statement and readFailed_ are left alone, which lets Refresh keep the same fields.
void VDBF::ResetRows() {
  for (VRecord& row : rows_) row.Free();
  rows_.clear();
  bof = false;
  eof = false;
  recCount = -1;
  recNo = 0;
  rowsFetched = 0;
  broken_ = false;
}

SQLRETURN VDBF::Select(const char* sql, int length) {
  if (!sql) sql = "";
  // A negative length means the text is zero-terminated. Refresh runs this stored copy again.
  lastSelect_.assign(sql, length >= 0 ? static_cast<size_t>(length) : std::strlen(sql));
  if (resultOpen_) {
    owner_.AddError(driver_text(DriverText::kSelectAlreadyExecuted));
    return -1;
  }
  SQLRETURN code = SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &hstmt_);
  // The connection's handle is passed for the diagnostics, as there is no statement handle yet.
  if (!Check(code, SQL_HANDLE_DBC, hdbc_, DriverText::kAllocStatement)) {
    hstmt_ = nullptr;
    return code;
  }
  code = SQLExecDirect(hstmt_, sql_text(lastSelect_.c_str()), static_cast<SQLINTEGER>(lastSelect_.size()));
  // The statement ran but touched no rows. This counts as an open result, so the handle is kept.
  if (code == SQL_NO_DATA) {
    owner_.Record(code, SQL_HANDLE_STMT, hstmt_);
  } else if (!Check(code, SQL_HANDLE_STMT, hstmt_, DriverText::kExecDirect)) {
    // Freed only after Check has had the handle, since a freed statement has no diagnostics to
    // read. resultOpen_ is still false, so another Select may follow.
    SQLFreeHandle(SQL_HANDLE_STMT, hstmt_);
    hstmt_ = nullptr;
    return code;
  }
  resultOpen_ = true;
  return code;
}

// Needs the statement of a successful Select and must run before the first move, because fetching
// binds by the columns described here.
int VDBF::CreateBlankRecord() {
  columns_.clear();
  SQLSMALLINT count = 0;
  if (!Check(SQLNumResultCols(hstmt_, &count), SQL_HANDLE_STMT, hstmt_, DriverText::kNumResultCols)) return 0;
  for (SQLSMALLINT i = 1; i <= count; ++i) {
    SQLCHAR name[kNameBuffer] = {};
    SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
    SQLULEN size = 0;
    SQLRETURN code = SQLDescribeCol(hstmt_, static_cast<SQLUSMALLINT>(i), name, kNameBuffer, &nameLength, &type,
                                    &size, &decimals, &nullable);
    if (!Check(code, SQL_HANDLE_STMT, hstmt_, DriverText::kDescribeCol)) return 0;
    VColumn column;
    column.originalName = reinterpret_cast<const char*>(name);
    // columns_ holds only the columns before this one, so of two equal names the first keeps its
    // name.
    column.fieldName = field_name_of(column.originalName.c_str(), i, columns_);
    column.typeRow = sql_type_row(type);
    // Binding, converting and the blank row all dereference typeRow, so one unsupported column
    // refuses the whole result.
    if (!column.typeRow) {
      owner_.AddError(driver_text_with(DriverText::kTypeNotSupported, column.fieldName.c_str()).c_str());
      columns_.clear();
      return 0;
    }
    // Compared before the narrowing to int, which a very large size would not survive; such a size
    // becomes 1048576.
    column.size = size > static_cast<SQLULEN>(kMaxColumnSize) ? kMaxColumnSize : static_cast<int>(size);
    if (column.typeRow->form == ValueForm::kGuid) column.size = kGuidTextLength;
    column.decimals = decimals;
    column.nullable = nullable;
    columns_.push_back(std::move(column));
  }
  // The blank row is laid out from the complete column list, so it comes last.
  ResetRows();
  blankRecord_.InitBlank(columns_);
  return 1;
}

// End of data and failure both return false; callers tell them apart by readFailed_.
bool VDBF::FetchNext() {
  // broken_ lasts until ResetRows, while readFailed_ covers one operation and is cleared by
  // BeginMove. After a failure each further read fails here without touching the statement.
  if (broken_ || !hstmt_) {
    owner_.AddError(driver_text(broken_ ? DriverText::kFetch : DriverText::kResultDetached));
    broken_ = true;
    readFailed_ = true;
    return false;
  }
  // Binding waits for the first fetch and is repeated when the statement or the limit has changed.
  // Rows already cached have their own blocks and are not affected.
  if (!bound_.BoundFor(hstmt_, owner_.varLenLimit)) {
    SQLRETURN code = bound_.Bind(hstmt_, columns_, owner_.varLenLimit);
    if (!Check(code, SQL_HANDLE_STMT, hstmt_, DriverText::kBindCol)) {
      broken_ = true;
      readFailed_ = true;
      return false;
    }
  }
  VRecord row;
  SQLRETURN code = row.Fetch(hstmt_, columns_, bound_);
  if (code == SQL_NO_DATA) return false;
  if (!Check(code, SQL_HANDLE_STMT, hstmt_, DriverText::kFetch)) {
    broken_ = true;
    readFailed_ = true;
    return false;
  }
  // The move hands over the row's block without copying it, so value pointers stay good when rows_
  // grows.
  rows_.push_back(std::move(row));
  ++rowsFetched;
  return true;
}

int VDBF::Goto(int32_t n, bool* invalid) {
  *invalid = false;
  // A row number below 1 changes nothing: the cache only grows.
  if (n < 1 || (recCount >= 0 && n > recCount)) {
    owner_.AddError(driver_text_with(DriverText::kGotoFailedRow, n).c_str());
    *invalid = true;
    return 0;
  }
  // A row already cached needs no read: with 3 rows fetched, Goto(2) only sets recNo, while
  // Goto(5) reads two more.
  while (rowsFetched < n) {
    if (!FetchNext()) {
      // After a failed read the position and the row count stay as they were.
      if (readFailed_) return 0;
      // The end makes the count known. With 3 rows in all, Goto(5) leaves recCount and recNo at 3
      // and returns 0 with `invalid` false; setting eof is left to the caller.
      recCount = rowsFetched;
      recNo = rowsFetched;
      eof = false;
      return 0;
    }
  }
  eof = false;
  recNo = n;
  return 1;
}

int VDBF::GoTop() {
  if (recCount == 0) {
    bof = eof = true;
    return 1;
  }
  bool invalid = false;
  if (Goto(1, &invalid)) {
    bof = eof = false;
  } else {
    if (invalid || readFailed_) return 0;
    // Neither invalid nor failed means that the very first read met the end: the result is empty.
    bof = eof = true;
  }
  return 1;
}

int VDBF::GoBottom() {
  bool invalid = false;
  if (recCount < 0) {
    // Starts from the last cached row, not the current one, to avoid walking the cache again. With
    // 2 of 3 rows read it goes to 2, then 3, and the try for 4 finds the end.
    if (Goto(rowsFetched > 0 ? rowsFetched : 1, &invalid)) {
      while (Goto(recNo + 1, &invalid)) {
      }
    }
    if (invalid || readFailed_) return 0;
  } else if (recCount > 0 && !Goto(recCount, &invalid)) {
    return 0;
  }
  if (recCount == 0) {
    bof = eof = true;
    return 1;
  }
  eof = false;
  return 1;
}

// Moves by one row; only the sign of `step` is used.
int VDBF::Skip(int step) {
  if (recCount == 0) {
    bof = eof = true;
    return 1;
  }
  bool invalid = false;
  if (step > 0) {
    bof = false;
    if (recCount < 0 || recNo != recCount) {
      // With the count unknown, a plain 0 means the end was just found: recNo stays on the last
      // row and eof marks the place after it.
      if (!Goto(recNo + 1, &invalid)) {
        if (invalid || readFailed_) return 0;
        eof = true;
      }
    } else {
      // The last row is known, so Goto is not called; it would report an invalid row number.
      eof = true;
    }
    return 1;
  }
  // recNo already names the last row at EOF, so stepping back lands on that row and not on the one
  // before it.
  if (eof) return GoBottom();
  if (recNo <= 1) {
    // recNo does not change, so the first row's values stay readable at BOF.
    bof = true;
    return 1;
  }
  return Goto(recNo - 1, &invalid);
}

const char* VDBF::GetField(int column, char* letter, int* length, const void** number) const {
  if (column < 0 || column >= ColumnCount()) return nullptr;
  // At EOF recNo still names the last row, so eof has to be tested first to choose the blank row.
  const VRecord& row = eof || recNo < 1 || recNo > static_cast<int32_t>(rows_.size())
                           ? blankRecord_
                           : rows_[static_cast<size_t>(recNo - 1)];
  const char* value = nullptr;
  const VColumn& info = columns_[static_cast<size_t>(column)];
  if (!row.MapColumn(static_cast<size_t>(column), info, owner_.nullsReported, letter, length, &value)) {
    owner_.AddError(driver_text(DriverText::kMapColumn));
    return nullptr;
  }
  *number = value;
  return value;
}

int VDBF::FindColumn(const char* fieldName) const {
  // The stored names are the converted ones: a column "a b" is found as "a_b" but not as "a b".
  // The index is 0-based, as GetField takes it.
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (same_name(columns_[i].fieldName, fieldName)) return static_cast<int>(i);
  }
  return -1;
}

void VDBF::CloseResult() {
  FreeStatements();
  ResetRows();
  columns_.clear();
  blankRecord_.Free();
  // lastSelect_ is kept, but Refresh returns 0 until another Select opens a result.
  resultOpen_ = false;
}

int VDBF::Refresh() {
  if (!resultOpen_ || !connected_) return 0;
  ResetRows();
  if (hstmt_) {
    SQLFreeHandle(SQL_HANDLE_STMT, hstmt_);
    hstmt_ = nullptr;
  }
  // The new statement may get the same handle value as the freed one; BoundFor would then report a
  // binding the new statement does not have.
  bound_.Clear();
  // Select refuses to run while a result is open.
  resultOpen_ = false;
  // Select assigns lastSelect_ from its argument, so it is given a copy.
  std::string sql = lastSelect_;
  SQLRETURN code = Select(sql.c_str(), static_cast<int>(sql.size()));
  // Whatever fails from here on leaves an empty result of the same fields.
  resultOpen_ = true;
  // A failure left over from before would make GoTop or the last test below fail.
  readFailed_ = false;
  int ok = succeeded(code) || code == SQL_NO_DATA;
  if (ok && !GoTop()) ok = 0;
  // Without fetching on demand, going to the bottom reads all rows into the cache, and going back
  // to the top restores the starting position.
  if (ok && !owner_.fetchOnDemand && !(GoBottom() && GoTop())) ok = 0;
  if (ok && readFailed_) ok = 0;
  if (!ok) {
    ResetRows();
    // A count of 0 is a known count, so GoTop, GoBottom and Skip return at once without trying to
    // read.
    recCount = 0;
    bof = eof = true;
  }
  return ok;
}
