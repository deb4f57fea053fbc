// OdbcConnector: the driver object "Weld" of zepodbcweld.so. Every work area
// can hold one VDBF, a connection to an ODBC data source with the result set
// of one SELECT, which the runtime reads as a read-only table without indexes.
#pragma once
#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <memory>
#include <string>

#include "data/drivers/weld_driver.h"
#include "odbc/odbc_messages.h"
#include "odbc/sql_func_library.h"

class VDBF;

inline constexpr int kAreaCount = 250;

class OdbcConnector final : public WeldDriver {
 public:
  OdbcConnector();
  // Runs the clean-up, which does nothing when `term` ran it already.
  ~OdbcConnector();
  OdbcConnector(const OdbcConnector&) = delete;
  OdbcConnector& operator=(const OdbcConnector&) = delete;

  void Notify(int event) noexcept override;
  void CheckHost(const char* hostWord) noexcept override;
  void Open(int area, const char* fileName, const char* sql, int sqlLength, int flags) noexcept override;
  void Create(const char* fileName, const WeldCreateRecord* fields, int count) noexcept override;
  int LockRecord(int area, int32_t record) noexcept override;
  int LockFile(int area) noexcept override;
  int Unlock(int area) noexcept override;
  int FieldCount(int area) noexcept override;
  int FieldInfo(int area, int field, const char** name, int* type, int* length, int* decimals) noexcept override;
  const char* FieldGet(int area, const char* fieldName, int* type, int* length, const void** number) noexcept override;
  int Replace(int area, const void* first, const void* second) noexcept override;
  int PutText(int area, const char* fieldName, const char* bytes, int length) noexcept override;
  int PutNumber(int area, const char* fieldName, double value) noexcept override;
  void Flush(int area) noexcept override;
  void Close(int area) noexcept override;
  void Zap(int area) noexcept override;
  void Pack(int area) noexcept override;
  void GotoRec(int area, int32_t record) noexcept override;
  void GoTop(int area) noexcept override;
  void GoBottom(int area) noexcept override;
  void Skip(int area, int step) noexcept override;
  int AppendBlank(int area) noexcept override;
  void SetEof(int area, int flag) noexcept override;
  void SetBof(int area, int flag) noexcept override;
  int Eof(int area) noexcept override;
  int Bof(int area) noexcept override;
  void Delete(int area) noexcept override;
  void Recall(int area) noexcept override;
  int Deleted(int area) noexcept override;
  int IsEmpty(int area) noexcept override;
  int OpenOrderCount(int area) noexcept override;
  int CurrentOrder(int area) noexcept override;
  int SetOrder(int area, int order) noexcept override;
  int SetOrderByName(int area, const char* orderName) noexcept override;
  void OpenIndex(int area, const char* indexFile) noexcept override;
  int CreateIndex(int area, const char* indexFile, const char* orderName, const char* key,
                  const char* forExpression, uint8_t unique) noexcept override;
  int SeekText(int area, const char* key) noexcept override;
  int Seek(int area, const char* key, int keyLength) noexcept override;
  int SeekNext(int area, const char* key, int keyLength) noexcept override;
  void SyncOrder(int area, int order) noexcept override;
  void CloseOrders(int area) noexcept override;
  void ZapOrders(int area) noexcept override;
  void Reindex(int area) noexcept override;
  int OrderCount(int area) noexcept override;
  int UniqueViolation(int area) noexcept override;
  const char* OrderKey(int area, int order) noexcept override;
  const char* OrderFor(int area, int order) noexcept override;
  const char* OrderName(int area, int order) noexcept override;
  const char* OrderFile(int area, int order) noexcept override;
  int32_t RecCount(int area) noexcept override;
  int32_t RecNo(int area) noexcept override;
  int RecSize(int area) noexcept override;

  // The clean-up of the end of a session: every area's VDBF destroyed, the
  // ODBC environment freed. Every handle is nulled once freed, so running it
  // again does nothing.
  void CleanUp();

  // Errors. The error text collects the failures of the current operation,
  // joined by ";"; the diagnostics collect the messages of the ODBC
  // diagnostic records read meanwhile, each after CR LF, and the SQLSTATE
  // of the last one. All of it describes only the last operation: every
  // operation and every SQL function that reaches ODBC clears it first.
  void Clear();
  void SetError(const char* text, SQLRETURN code);
  void AddError(const char* text);
  // Takes `code` as the last result and reads the diagnostic records of `handle`.
  void Record(SQLRETURN code, SQLSMALLINT handleType, SQLHANDLE handle);

  // The areas, for the SQL functions. Connection: the area's VDBF, null for
  // none. Reconnect and Disconnect destroy it; an open result's rows stay
  // readable until the area closes.
  VDBF* Connection(int area);
  VDBF& Reconnect(int area);
  void Disconnect(int area);
  const char* FieldOriginalName(int area, int i);
  int GetAutoCommit(int area);
  int SetAutoCommit(int area, bool on);
  int Commit(int area);
  int Rollback(int area);
  // The error text, a line feed and the diagnostics' messages, into `text`.
  void CollectDiagnostics(int area, std::string& text);
  const char* SqlState(int area);

  int lastEvent = 100;
  SQLHENV env = nullptr;
  std::string errorText;
  std::string diagnostics;
  char sqlState[6] = "00000";
  int16_t lastResult = 0;
  int varLenLimit = 512000;
  bool fetchOnDemand = false;
  bool nullsReported = true;

 private:
  // The VDBF whose result set the area reads (a detached one first), null
  // with the error flag set when the area has none.
  VDBF* ResultOf(int area);
  // Raises run-time error 201 with a failed read's texts when the move just
  // made met one.
  void RaiseOnReadFailure(const VDBF& table);
  [[noreturn]] void Refuse(const char* command);
  [[noreturn]] void Raise(const char* text);

  std::unique_ptr<VDBF> areas_[kAreaCount];
  // Result sets whose connection went (SQLDISCONNECT, a new SQLCONNECT)
  // while their area was open.
  std::unique_ptr<VDBF> detached_[kAreaCount];
  SqlFuncLibrary library_;
  // What WeldHost::Error is handed: nothing the run might not unwind.
  char hostText_[600] = {};
};
