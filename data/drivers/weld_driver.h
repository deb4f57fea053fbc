// WeldDriver: the object a driver library exports under the name "Weld", one object serving all 250 work areas.
//
// The driver library constructs the object; the runtime never constructs,
// copies or destroys it. Right after loading the library the runtime writes
// `host`, calls Notify(100) and CheckHost("ZEP"), and accepts the driver only
// when `version` is kWeldVersion; a driver with a `funcLibrary` adds that
// library's functions to the language. Most operations take the work-area
// index (0-249) first. Texts are NUL-terminated; every pointer a driver
// returns points into storage the driver owns and keeps until its next call
// for that area. An operation that fails sets `errorFlag` to nonzero, one
// that succeeds sets it to 0.
//
// This header is shared by the runtime and the drivers and holds nothing of
// the runtime: the operations are virtual, in slot order, and neither side
// lets an exception cross them.
#pragma once
#include <cstddef>
#include <cstdint>

class WeldHost;
class XlibObject;

// The only interface version the runtime accepts.
inline constexpr uint16_t kWeldVersion = 259;
// The name a driver library exports its object under.
inline constexpr const char* kWeldEntry = "Weld";

// The description of one field handed to Create: 113 bytes, no padding.
struct __attribute__((packed)) WeldCreateRecord {
  char name[100];    // NUL-terminated, at most 99 characters
  int32_t type;      // the type letter's code
  int32_t length;
  int32_t decimals;
  uint8_t zero;      // always 0
};

static_assert(sizeof(WeldCreateRecord) == 113, "a field description is 113 bytes");
static_assert(offsetof(WeldCreateRecord, type) == 100 && offsetof(WeldCreateRecord, length) == 104 &&
                  offsetof(WeldCreateRecord, decimals) == 108 && offsetof(WeldCreateRecord, zero) == 112,
              "the fields of a field description lie at their offsets");

class WeldDriver {
 public:
  virtual void Notify(int event) noexcept = 0;                                                     // 0
  // A driver that does not accept the host word raises WeldHost::Error.
  virtual void CheckHost(const char* hostWord) noexcept = 0;                                       // 1
  // flags: 8 when shared, plus 1 read-only or 3 read-write. Failure: errorFlag.
  virtual void Open(int area, const char* fileName, const char* sql, int sqlLength, int flags) noexcept = 0;  // 2
  virtual void Create(const char* fileName, const WeldCreateRecord* fields, int count) noexcept = 0;        // 3
  virtual int LockRecord(int area, int32_t record) noexcept = 0;                                   // 4
  virtual int LockFile(int area) noexcept = 0;                                                     // 5
  virtual int Unlock(int area) noexcept = 0;                                                       // 6
  virtual int FieldCount(int area) noexcept = 0;                                                   // 7
  // Field `field` (0-based): nonzero when described.
  virtual int FieldInfo(int area, int field, const char** name, int* type, int* length,
                        int* decimals) noexcept = 0;                                               // 8
  // The value's bytes, null for none; for the letters B and N the number is
  // the 8-byte double, for F the 4-byte float, for I the 32-bit integer that
  // `number` points at.
  virtual const char* FieldGet(int area, const char* fieldName, int* type, int* length,
                               const void** number) noexcept = 0;                                  // 9
  virtual int Replace(int area, const void* first, const void* second) noexcept = 0;               // 10
  virtual int PutText(int area, const char* fieldName, const char* bytes, int length) noexcept = 0; // 11
  virtual int PutNumber(int area, const char* fieldName, double value) noexcept = 0;               // 12
  virtual void Flush(int area) noexcept = 0;                                                       // 13
  virtual void Close(int area) noexcept = 0;                                                       // 14
  virtual void Zap(int area) noexcept = 0;                                                         // 15
  virtual void Pack(int area) noexcept = 0;                                                        // 16
  virtual void GotoRec(int area, int32_t record) noexcept = 0;                                     // 17
  virtual void GoTop(int area) noexcept = 0;                                                       // 18
  virtual void GoBottom(int area) noexcept = 0;                                                    // 19
  virtual void Skip(int area, int step) noexcept = 0;                                              // 20
  // Nonzero when a record was appended.
  virtual int AppendBlank(int area) noexcept = 0;                                                  // 21
  virtual void SetEof(int area, int flag) noexcept = 0;                                            // 22
  virtual void SetBof(int area, int flag) noexcept = 0;                                            // 23
  virtual int Eof(int area) noexcept = 0;                                                          // 24
  virtual int Bof(int area) noexcept = 0;                                                          // 25
  virtual void Delete(int area) noexcept = 0;                                                      // 26
  virtual void Recall(int area) noexcept = 0;                                                      // 27
  virtual int Deleted(int area) noexcept = 0;                                                      // 28
  virtual int IsEmpty(int area) noexcept = 0;                                                      // 29
  virtual int OpenOrderCount(int area) noexcept = 0;                                               // 30
  virtual int CurrentOrder(int area) noexcept = 0;                                                 // 31
  // A 1-based order number, 0 the natural order.
  virtual int SetOrder(int area, int order) noexcept = 0;                                          // 32
  virtual int SetOrderByName(int area, const char* orderName) noexcept = 0;                        // 33
  virtual void OpenIndex(int area, const char* indexFile) noexcept = 0;                            // 34
  virtual int CreateIndex(int area, const char* indexFile, const char* orderName, const char* key,
                          const char* forExpression, uint8_t unique) noexcept = 0;                 // 35
  virtual int SeekText(int area, const char* key) noexcept = 0;                                    // 36
  // 1 no key equal or greater, 2 found, 3 positioned on the next greater key.
  virtual int Seek(int area, const char* key, int keyLength) noexcept = 0;                         // 37
  virtual int SeekNext(int area, const char* key, int keyLength) noexcept = 0;                     // 38
  // From here on an order is the 0-based index.
  virtual void SyncOrder(int area, int order) noexcept = 0;                                        // 39
  virtual void CloseOrders(int area) noexcept = 0;                                                 // 40
  virtual void ZapOrders(int area) noexcept = 0;                                                   // 41
  virtual void Reindex(int area) noexcept = 0;                                                     // 42
  virtual int OrderCount(int area) noexcept = 0;                                                   // 43
  virtual int UniqueViolation(int area) noexcept = 0;                                              // 44
  virtual const char* OrderKey(int area, int order) noexcept = 0;                                  // 45
  virtual const char* OrderFor(int area, int order) noexcept = 0;                                  // 46
  virtual const char* OrderName(int area, int order) noexcept = 0;                                 // 47
  virtual const char* OrderFile(int area, int order) noexcept = 0;                                 // 48
  virtual int32_t RecCount(int area) noexcept = 0;                                                 // 49
  virtual int32_t RecNo(int area) noexcept = 0;                                                    // 50
  virtual int RecSize(int area) noexcept = 0;                                                      // 51

  // Nonzero when the operation just called failed.
  int errorFlag = 0;
  uint16_t version = kWeldVersion;
  // The driver's function library, or null when it adds no functions.
  XlibObject* funcLibrary = nullptr;
  // Written by the runtime right after loading.
  WeldHost* host = nullptr;
  // The driver's own data follows in its derived class.

 protected:
  ~WeldDriver() = default;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(WeldDriver, errorFlag) == sizeof(void*), "errorFlag follows the operations table");
static_assert(offsetof(WeldDriver, version) == sizeof(void*) + 4, "version follows errorFlag");
static_assert(offsetof(WeldDriver, funcLibrary) == 2 * sizeof(void*), "funcLibrary follows version");
static_assert(offsetof(WeldDriver, host) == 3 * sizeof(void*), "host follows funcLibrary");
static_assert(sizeof(WeldDriver) == 4 * sizeof(void*), "a WeldDriver's own data follows host");
#pragma GCC diagnostic pop
