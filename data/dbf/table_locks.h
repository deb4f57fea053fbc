// The byte locks of shared DBF tables: where each lies, the program locks of
// RLOCK and FLOCK, and the engine's own short locks around a change.
//
// Processes that share a table coordinate through advisory byte locks far
// beyond the end of its data, at fixed offsets of the table and memo files
// (the index files have their own, data/index/index_order.h). Locks matter
// only in shared use (area_shared); exclusive areas never lock.
//
// The engine's locks are held for one operation and nest through per-area
// counters: the update lock around the header, the record count and
// appends; the index-consistency lock around a change of records and
// orders; the memo lock around a memo append. Each waits, with short
// pauses, until it is granted or the session's time runs out (error 95).
// A lock that this process holds through another area would never be let
// go by waiting: the program locks refuse at once, the engine's raise.
//
// Locks of one descriptor merge: locking a byte inside a range the area
// holds and unlocking it again would punch a hole into the held range that
// another process could then take. So an area never locks or unlocks inside
// its own locks: a new program lock releases the old one first, and under
// the file lock, which covers the index-consistency byte, the area takes no
// index-consistency lock at all.
#pragma once
#include <cstdint>

#include "data/areas/work_area.h"

// The places of the locks, in the table below.
enum class LockSite : uint8_t { kRecord, kFile, kUpdate, kIndexConsistency, kMemoAppend, kIndexFile };

struct LockPlace {
  int64_t offset;
  uint32_t length;
};

inline constexpr int64_t kLockBase = 1000000000;

// Where each lock lies in its file, by LockSite. The lock of record n lies
// at the record row's offset + n.
extern const LockPlace kLockPlaces[];
inline const LockPlace& lock_place(LockSite site) { return kLockPlaces[int(site)]; }

// The program lock of bytes [base + k, base + k + n) of the table: the
// area's old lock is released first. 0 when locked (the area then holds
// kind 'R' with record k for one byte, 'F' for the file's range, 'O' for
// any other), kLockRefused when another process holds them, kLockHeldHere
// when another area of this process does. A lock the system cannot take
// at all is run-time error 2 "Lock_File"; an offset the file cannot reach,
// 82 with the alias.
int dbf_lock_range(WorkArea* area, int64_t k, uint32_t n);
// Flushes the area, then lets its program lock go; the caller resets the
// lock state (lock_reset).
void dbf_unlock_range(WorkArea* area);

// The table's file lock that a build holds while it reads a shared table,
// one try: false when another holder has any of its records or the file.
// The area's own program lock is kept through begin and end: under FLOCK
// both do nothing, and the end lets go only the bytes around a record lock.
bool build_lock_begin(WorkArea* area);
void build_lock_end(WorkArea* area);

// Slots 23 LockFile, 24 LockRecord and 25 Unlock.
int dbf_lock_file(uint8_t area);
int dbf_lock_record(uint8_t area, int64_t record);
void dbf_unlock(uint8_t area);

// The engine's locks. Each begin answers whether it counted a level (the
// locks do nothing outside shared use, and the index-consistency lock
// nothing without open orders or under the file lock); only a counted
// level is ended. An end without a begin is run-time error 2.
bool update_lock_begin(WorkArea* area);
void update_lock_end(WorkArea* area);
// The same for work that must not raise (the close): a wait the session's
// end cuts short, or a lock the system refuses, answers false with its
// error deferred (deferred_error.h), and no level is counted.
bool update_lock_begin_quiet(WorkArea* area);
bool index_lock_begin(WorkArea* area);
void index_lock_end(WorkArea* area);
bool memo_lock_begin(WorkArea* area);
void memo_lock_end(WorkArea* area);

// The three locks as scope guards: held from the guard's making to its end.
template <bool (*Begin)(WorkArea*), void (*End)(WorkArea*)>
class EngineLock {
 public:
  explicit EngineLock(WorkArea* area) : area_(Begin(area) ? area : nullptr) {}
  ~EngineLock() {
    if (area_ != nullptr) End(area_);
  }
  EngineLock(const EngineLock&) = delete;
  EngineLock& operator=(const EngineLock&) = delete;

 private:
  WorkArea* area_;
};
using UpdateLock = EngineLock<update_lock_begin, update_lock_end>;
using IndexLock = EngineLock<index_lock_begin, index_lock_end>;
using MemoLock = EngineLock<memo_lock_begin, memo_lock_end>;

// The counters of a new run: no engine lock counted.
void table_locks_reset();
