// The byte locks of shared DBF tables: the program locks and the engine's nested locks.
#include "data/dbf/table_locks.h"

#include <algorithm>

#include "base/file_table.h"
#include "base/os_error.h"
#include "data/areas/area_locks.h"
#include "data/areas/area_table.h"
#include "data/areas/deferred_error.h"
#include "data/dbf/dbf_table.h"
#include "data/index/index_order.h"
#include "vm/run_error.h"

constexpr LockPlace kLockPlaces[] = {
    {kLockBase, 1},                        // record n, at + n: RLOCK, the new record of APPEND BLANK
    {kLockBase + 1, uint32_t(kLockBase)},  // the file (FLOCK): covers every record lock
    {kLockBase, 1},                        // the update lock: header, record count, appends
    {2 * kLockBase, 1},                    // the index-consistency lock: records and orders
    {kLockBase, 1},                        // the memo file's: appends and its next free block
    {kIndexLockOffset, 1},                 // an index file's (data/index)
};

namespace {

constexpr const char* kLockFile = "Lock_File";

// What one try of a lock at the file's position met.
enum class Try { kLocked, kBusy, kHeldHere, kBroken };

Try try_here(int handle, uint32_t length) {
  if (fh_lock(handle, 0, length) == 0) return Try::kLocked;
  if (fh_error() != os::kLockViolation) return Try::kBroken;
  return fh_lock_held_here(handle, length) ? Try::kHeldHere : Try::kBusy;
}

void unlock(int handle, int64_t offset, uint32_t length) {
  if (fh_seek(handle, 0, offset) != offset || fh_lock(handle, 1, length) != 0) rt_error_text(kErrInternal, kLockFile);
}

// An engine lock of the area's table or memo file, tried until it is
// granted (Try::kLocked) or found held by another area of this process
// (Try::kHeldHere, when `held_here_ok`). A wait that the session's end
// cuts short raises 95; a lock the system refuses, or one held here
// otherwise, raises "Lock_File"; an offset the file cannot reach, 82 with
// the alias. With `quiet` each of these is deferred instead and the answer
// is Try::kBroken.
Try take(WorkArea* a, int handle, LockSite site, bool quiet, bool held_here_ok = false) {
  const LockPlace& place = lock_place(site);
  if (fh_seek(handle, 0, place.offset) != place.offset) {
    if (!quiet) area_error(kErrLockRequired, a->area);
    error_defer(kErrLockRequired, a->alias);
    return Try::kBroken;
  }
  LockWait wait(-1);
  for (;;) {
    Try t = try_here(handle, place.length);
    if (t == Try::kLocked || (t == Try::kHeldHere && held_here_ok)) return t;
    if (t != Try::kBusy) {
      if (!quiet) rt_error_text(kErrInternal, kLockFile);
      error_defer(kErrInternal, kLockFile);
      return Try::kBroken;
    }
    if (!quiet) {
      wait.Next();
    } else if (!wait.NextQuiet()) {
      error_defer(kErrInterrupted, "Session Timed Out");
      return Try::kBroken;
    }
  }
}

struct Levels {
  int update[kWorkAreas];
  int index[kWorkAreas];
  int memo[kWorkAreas];
  // Whether the index-consistency byte was locked by the area, or was held
  // already by another area of this process under its file lock.
  bool indexTaken[kWorkAreas];
};

Levels levels = {};

// One more level of an engine lock of a shared area: the first takes its
// byte. False when the area is not shared, or (quiet) the lock could not
// be had, and no level is counted then.
bool begin_level(WorkArea* a, int& level, int handle, LockSite site, bool quiet) {
  if (!area_shared(a)) return false;
  if (level == 0 && take(a, handle, site, quiet) != Try::kLocked) return false;
  ++level;
  return true;
}

// One level of an engine lock ended; the last lets its byte go.
void end_level(int& level, int handle, LockSite site) {
  if (level <= 0) rt_error(kErrInternal);
  if (--level == 0) unlock(handle, lock_place(site).offset, lock_place(site).length);
}

}  // namespace

void table_locks_reset() { levels = {}; }

int dbf_lock_range(WorkArea* a, int64_t k, uint32_t n) {
  if (a->lockKind != 'N') {
    dbf_unlock_range(a);
    lock_reset(a);
  }
  int64_t at = lock_place(LockSite::kRecord).offset + k;
  if (fh_seek(a->handle, 0, at) != at) area_error(kErrLockRequired, a->area);
  switch (try_here(a->handle, n)) {
    case Try::kLocked: break;
    case Try::kBusy: return kLockRefused;
    case Try::kHeldHere: return kLockHeldHere;
    case Try::kBroken: rt_error_text(kErrInternal, kLockFile);
  }
  a->lockKind = n == 1 ? 'R' : n == lock_place(LockSite::kFile).length ? 'F' : 'O';
  a->lockedRecord = n == 1 ? k : 0;
  a->lockOffset = at;
  a->lockLength = n;
  return 0;
}

void dbf_unlock_range(WorkArea* a) {
  dbf_flush(a->area);
  unlock(a->handle, a->lockOffset, uint32_t(a->lockLength));
}

int dbf_lock_file(uint8_t index) {
  const LockPlace& file = lock_place(LockSite::kFile);
  return dbf_lock_range(area_table(index), file.offset - lock_place(LockSite::kRecord).offset, file.length);
}

int dbf_lock_record(uint8_t index, int64_t record) { return dbf_lock_range(area_table(index), record, 1); }

void dbf_unlock(uint8_t index) { dbf_unlock_range(area_table(index)); }

bool build_lock_begin(WorkArea* a) {
  if (a->lockKind == 'F') return true;
  const LockPlace& file = lock_place(LockSite::kFile);
  if (fh_seek(a->handle, 0, file.offset) != file.offset) area_error(kErrLockRequired, a->area);
  Try t = try_here(a->handle, file.length);
  if (t == Try::kBroken) rt_error_text(kErrInternal, kLockFile);
  return t == Try::kLocked;
}

void build_lock_end(WorkArea* a) {
  if (a->lockKind == 'F') return;
  const LockPlace& file = lock_place(LockSite::kFile);
  int64_t end = file.offset + file.length;
  if (a->lockKind == 'N') {
    unlock(a->handle, file.offset, file.length);
    return;
  }
  // The program's lock merged with the file's range: letting go only what
  // lies around it keeps it held all along.
  int64_t from = std::max(file.offset, a->lockOffset);
  int64_t to = std::min(end, a->lockOffset + a->lockLength);
  if (from >= to) {
    unlock(a->handle, file.offset, file.length);
    return;
  }
  if (from > file.offset) unlock(a->handle, file.offset, uint32_t(from - file.offset));
  if (to < end) unlock(a->handle, to, uint32_t(end - to));
}

bool update_lock_begin(WorkArea* a) {
  return begin_level(a, levels.update[a->area], a->handle, LockSite::kUpdate, false);
}

bool update_lock_begin_quiet(WorkArea* a) {
  return begin_level(a, levels.update[a->area], a->handle, LockSite::kUpdate, true);
}

void update_lock_end(WorkArea* a) { end_level(levels.update[a->area], a->handle, LockSite::kUpdate); }

bool index_lock_begin(WorkArea* a) {
  // The file lock covers the byte: taking it inside would split the file
  // lock when it is let go again.
  if (!area_shared(a) || a->ordersOpen == 0 || a->lockKind == 'F') return false;
  int& level = levels.index[a->area];
  // Held here, the byte is another area's file lock: no other process
  // changes the table while this one holds it.
  if (level == 0) {
    Try t = take(a, a->handle, LockSite::kIndexConsistency, false, true);
    levels.indexTaken[a->area] = t == Try::kLocked;
  }
  ++level;
  return true;
}

void index_lock_end(WorkArea* a) {
  int& level = levels.index[a->area];
  if (level == 1 && !levels.indexTaken[a->area]) {
    // The byte was another area's: nothing of it to let go.
    level = 0;
    return;
  }
  end_level(level, a->handle, LockSite::kIndexConsistency);
}

bool memo_lock_begin(WorkArea* a) {
  return begin_level(a, levels.memo[a->area], a->memoHandle, LockSite::kMemoAppend, false);
}

void memo_lock_end(WorkArea* a) { end_level(levels.memo[a->area], a->memoHandle, LockSite::kMemoAppend); }
