// The program locks: RLOCK, LOCK, FLOCK, KVN_LOCK and UNLOCK.
#include "data/commands/lock_commands.h"

#include <string>

#include "data/areas/area_locks.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/commands/command_items.h"
#include "data/commands/query_args.h"
#include "vm/argument_load.h"
#include "vm/operand_access.h"
#include "vm/set_settings.h"
#include "vm/stack_results.h"
#include "vm/value_register.h"

namespace {

// Only the low byte of a lock function's seconds counts.
constexpr int64_t kSecondsMask = 0xFF;

// Whether the area needs no program lock at all.
bool lock_free(const WorkArea* a) { return !area_shared(a) || a->lockKind == 'F'; }

// The current record read again, as another process may have changed it
// before the lock was had.
void reread(WorkArea* a) { a->methods->GotoRec(a->methods->RecNo(a), a->area); }

// The area of a lock function: the current one unless both arguments are
// given; a table must be open there.
WorkArea* lock_area(const VmWord* words) {
  areas_init();
  if (callflags_count(words[0]) < 2) return area_table(areas().currentArea);
  uint8_t room[kImmediateItemSize];
  return area_table(area_resolve(arg_item(words, 2, room)));
}

VmWord push_locked(bool locked) {
  set_settings().netError = locked ? 0 : 1;
  stk_pushlog(locked ? 1 : 0);
  return 0;
}

int file_lock_wait(WorkArea* a, int64_t seconds) {
  if (lock_free(a)) return 0;
  LockWait wait(seconds);
  for (;;) {
    int answer = a->methods->LockFile(a->area);
    if (answer == 0) {
      reread(a);
      return 0;
    }
    if (answer == kLockHeldHere || !wait.Next()) return 1;
  }
}

}  // namespace

int record_lock_wait(uint8_t area, int64_t seconds) {
  WorkArea* a = area_table(area);
  if (lock_free(a)) return 0;
  if (a->methods->RecCount(area) == 0 || a->methods->Eof(a) != 0) return 1;
  int64_t record = a->methods->RecNo(a);
  if (a->lockKind == 'R' && a->lockedRecord == record) return 0;
  LockWait wait(seconds);
  for (;;) {
    int answer = a->methods->LockRecord(area, record);
    if (answer == 0) {
      reread(a);
      return 0;
    }
    if (answer == kLockHeldHere || !wait.Next()) return 1;
  }
}

VmWord kvn_lock(const VmWord* words) {
  areas_init();
  uint8_t area = area_resolve(word_item(words[0]));
  double seconds = 0;
  const uint8_t* item = word_item(words[1]);
  if (item != nullptr) {
    prm_load(item);
    if (value_reg().type != kTagNil) seconds = value_reg().number;
  }
  return VmWord(record_lock_wait(area, int64_t(seconds) & kSecondsMask));
}

VmWord fn_rlock(const VmWord* words) {
  int64_t seconds = query_number(words, 1, 0) & kSecondsMask;
  WorkArea* a = lock_area(words);
  return push_locked(record_lock_wait(a->area, seconds) == 0);
}

VmWord fn_flock(const VmWord* words) {
  int64_t seconds = query_number(words, 1, 0) & kSecondsMask;
  WorkArea* a = lock_area(words);
  return push_locked(file_lock_wait(a, seconds) == 0);
}

VmWord cmd_unlock(const VmWord* words) {
  areas_init();
  auto release = [](WorkArea* a) {
    if (!area_shared(a) || a->lockKind == 'N') return;
    a->methods->Unlock(a->area);
    lock_reset(a);
  };
  std::string scope = item_string(word_item(words[0]));
  if (!scope.empty() && scope[0] == 'A') {
    for (int i = 0; i < kWorkAreas; ++i)
      if (WorkArea* a = area_at(uint8_t(i))) release(a);
  } else if (WorkArea* a = area_at(area_lookup(word_item(words[1])))) {
    release(a);
  }
  set_settings().netError = 0;
  return 0;
}
