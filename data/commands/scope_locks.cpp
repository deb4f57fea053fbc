// The record locks a command over a scope takes in a shared area, and their release when it ends.
#include "data/commands/scope_locks.h"

#include "data/areas/area_locks.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"

void ScopeLocks::Hold(uint8_t area) {
  WorkArea* a = area_table(area);
  if (!lock_needed(a) || a->methods->Eof(a) != 0) return;
  bool known = false;
  for (const Taken& t : taken_) known = known || t.area == area;
  // The area holds one program lock: the first record locked here lets
  // the program's own go, so it is noted to be taken again at the end.
  if (!known) taken_.push_back({area, a->lockKind == 'R' ? a->lockedRecord : 0});
  int64_t record = a->methods->RecNo(a);
  if (a->methods->LockRecord(area, record) != 0) area_error(kErrLockRequired, area);
  // Another process may have changed the record before the lock was had.
  a->methods->GotoRec(record, area);
}

void ScopeLocks::Finish() {
  for (const Taken& t : taken_) {
    WorkArea* a = area_at(t.area);
    if (a == nullptr) continue;
    if (a->lockKind == 'R' && a->lockedRecord != t.programRecord) {
      a->methods->Unlock(t.area);
      lock_reset(a);
    }
    // Refused now, the program's lock stays lost: its next change then
    // needs the lock again.
    if (t.programRecord != 0 && a->lockKind == 'N') a->methods->LockRecord(t.area, t.programRecord);
  }
  taken_.clear();
}
