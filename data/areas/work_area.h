// A table open in a work area: the WorkArea record and its field entries.
//
// The engine that opens a table builds its WorkArea in the memory arena, the
// field entries behind the record and, for the DBF engine, the blank record
// and the area's own record buffer behind them, in one block; its Close
// frees it and empties the area's slot.
#pragma once
#include <cstdint>

#include "base/os_file.h"
#include "base/string.h"
#include "data/dbf/dbf_format.h"

struct AreaMethods;
class WeldDriver;
struct IndexOrder;

inline constexpr int kWorkAreas = 250;
// Designator results beside the area indexes 0-249.
inline constexpr uint8_t kAreaMemvars = 253;
inline constexpr uint8_t kAreaInvalid = 254;
inline constexpr uint8_t kNoArea = 255;

inline constexpr int kAliasMax = 10;
inline constexpr int kFieldNameMax = 100;
inline constexpr int kOrdersPerArea = 15;
inline constexpr int kRelationsPerArea = 10;

enum AreaEngine : int32_t { kEngineDbf = 1, kEngineDriver = 2 };

// Header states: the table unchanged; changed, its header to be written with
// today's date at close; its record count changed and the header not yet
// written.
inline constexpr uint8_t kHeaderUnchanged = 0;
inline constexpr uint8_t kHeaderChanged = 1;
inline constexpr uint8_t kHeaderCountChanged = 2;

struct AreaField {
  char name[kFieldNameMax + 1];  // upper case, NUL-terminated
  char type;                     // C D L M N; drivers add their own letters
  char* data;                    // the field's bytes in the current record
  uint8_t length;
  uint8_t decimals;
  uint8_t reserved[kDbfReservedBytes];
};

struct WorkArea {
  uint8_t area;  // own index 0-249
  int32_t engine;
  const AreaMethods* methods;
  WeldDriver* driver;  // null for the built-in engine
  String fileName;     // the table's placed name, whole (no path is cut)
  char alias[kAliasMax + 1];
  int handle;       // the table file's language file handle
  char shareMode;   // 'E' exclusive, 'S' shared
  uint8_t readOnly;
  int32_t fieldCount;
  // The record window: the records held in memory, the current one among them.
  int32_t windowCapacity;  // 1: only the area's own record buffer
  char* windowStart;
  char* record;       // the current record, or the blank record at the phantom record
  char* blankRecord;  // a record of blanks
  char* ownRecord;
  // The current record as it was before a change of an area with orders,
  // while the change is under way: a change that ends in a run-time error
  // before its keys are updated is taken back from it, so no record is ever
  // written whose keys the orders do not hold.
  char* savedRecord;
  uint8_t changeUnderway;
  uint8_t savedChanged;  // the record-changed flag before the change
  int64_t recordNumber;  // from 1; the record count + 1 is the phantom record
  int64_t windowFirst;
  int64_t windowLast;
  int64_t windowOffset;
  int32_t windowBytes;
  uint8_t bof, eof, found;
  uint8_t headerState;
  uint8_t appended;       // an end-of-file mark is written at close
  uint8_t recordChanged;  // the window holds bytes not yet written
  char lockKind;          // 'N' none, 'R' a record, 'F' the file, 'O' another range
  int64_t lockedRecord;
  int64_t lockOffset;
  int64_t lockLength;
  uint8_t ordersOpen;
  uint8_t controllingOrder;  // 1-based; 0 natural order
  uint8_t uniqueViolation;
  int32_t filter;  // code-block slot, -1 none
  uint8_t relationCount;
  uint8_t relationChildren[kRelationsPerArea];  // 255 free
  int32_t relationKeys[kRelationsPerArea];      // code-block slots, -1 free
  uint8_t locateActive;
  int32_t locateFor;
  int32_t locateWhile;
  int32_t locateCount;
  int memoHandle;  // -1: no memo file
  uint8_t memoLoaded;
  IndexOrder* orders[kOrdersPerArea];
  DbfHeader header;  // the area's copy of the table file's header
  os::FileId fileId;  // the table file as it was opened, under whatever name
  AreaField* fields;
};
