// VDBF: the virtual table of one work area: an ODBC connection, the
// statement of SQLEXEC and at most one open result set, kept row by row so
// that the runtime moves back and forth over it like over a table.
#pragma once
#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <vector>

#include "odbc/odbc_messages.h"
#include "odbc/vrecord.h"

class OdbcConnector;

class VDBF {
 public:
  explicit VDBF(OdbcConnector& owner);
  // Rolls back an open transaction of manual-commit mode, frees the
  // statements, disconnects and frees the connection.
  ~VDBF();
  VDBF(const VDBF&) = delete;
  VDBF& operator=(const VDBF&) = delete;

  // Connecting: the SQLRETURN of the connect.
  SQLRETURN Connect(SQLHENV env, const char* dataSource, const char* user, const char* password);
  SQLRETURN DriverConnect(SQLHENV env, const char* text, int length);
  // The statements and the connection go; the rows of an open result stay
  // readable until the result is closed.
  void Detach();

  // The result set. Select: the SQLRETURN, -1 when a result is open already.
  SQLRETURN Select(const char* sql, int length);
  // Describes the result's columns and binds them: 1, or 0 with an error text.
  int CreateBlankRecord();
  // Moves to row n (reading on as far as needed): 1 positioned, 0 not, with
  // `invalid` set for a row number outside the known rows.
  int Goto(int32_t n, bool* invalid);
  int GoTop();
  int GoBottom();
  int Skip(int step);
  // The value of column `column` of the current row (the blank row at EOF).
  const char* GetField(int column, char* letter, int* length, const void** number) const;
  // The column of a field name, compared without regard to case; -1 for none.
  int FindColumn(const char* fieldName) const;
  // Frees the result's statement, rows and columns; the connection and its
  // commit mode stay.
  void CloseResult();
  // Runs the SELECT again from its first row: 1 when it ran and the rows
  // could be read, else 0 (the result is then empty).
  int Refresh();

  // Statements apart from the result set, on the area's own statement.
  SQLRETURN Exec(const char* sql, int length);
  // Rows the last Exec affected; 0 when none or unknown.
  int RowCount();
  int SetAutoCommit(bool on);
  int Commit();
  int Rollback();

  bool Connected() const { return connected_; }
  bool ResultOpen() const { return resultOpen_; }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const VColumn& Column(int i) const { return columns_[static_cast<size_t>(i)]; }
  // A read of the rows failed during the current operation (not their end).
  bool ReadFailed() const { return readFailed_; }
  void BeginMove() { readFailed_ = false; }

  bool autoCommit = true;
  bool bof = false;
  bool eof = false;
  int32_t recCount = -1;    // -1 while unknown
  int32_t recNo = 0;        // 1-based, 0 before the first move
  int32_t rowsFetched = 0;

 private:
  // Records one ODBC call's outcome with the owner; true for success.
  bool Check(SQLRETURN code, SQLSMALLINT handleType, SQLHANDLE handle, DriverText failure);
  bool PrepareConnection(SQLHENV env, DriverText allocFailure);
  void FreeStatements();
  void Disconnect();
  // Reads the next row into the cache: false at the end or on failure.
  bool FetchNext();
  void ResetRows();

  OdbcConnector& owner_;
  SQLHDBC hdbc_ = nullptr;
  SQLHSTMT hstmt_ = nullptr;
  SQLHSTMT hstmtExec_ = nullptr;
  bool connected_ = false;
  bool resultOpen_ = false;
  // A read failed: the rows after the ones read cannot be had.
  bool broken_ = false;
  bool readFailed_ = false;
  std::string lastSelect_;
  std::vector<VColumn> columns_;
  BoundRow bound_;
  VRecord blankRecord_;
  std::vector<VRecord> rows_;
};
