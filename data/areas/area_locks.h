// The program locks of a work area as every engine keeps them: the lock
// state, the rule that a change in shared use needs a lock, and the wait
// for a lock that another process holds.
//
// A shared area holds at most one program lock: a record ('R'), the whole
// file ('F') or another range ('O'); a new lock releases the old one. The
// lock slots answer 0 when the lock is held, kLockRefused when another
// process holds it, and kLockHeldHere when this process holds it through
// another area, which no wait can end.
#pragma once
#include <cstdint>

#include "data/areas/work_area.h"
#include "vm/set_settings.h"

inline constexpr int kLockRefused = 1;
inline constexpr int kLockHeldHere = 2;

// "record locking required"
inline constexpr int kErrLockRequired = 82;

// Locks matter only in shared use: the network flag on and the area opened
// shared. Reads in shared use go to the file every time, as other processes
// write.
inline bool area_shared(const WorkArea* a) { return a->shareMode == 'S' && set_settings().network != 0; }
// No program lock: kind 'N', record, offset and length 0.
void lock_reset(WorkArea* area);
// Whether changing the current record needs a lock the area does not hold:
// false in exclusive use, under the file lock and with the current record
// locked; true otherwise.
bool lock_needed(WorkArea* area);

// A wait for a lock, tried again and again: the pauses between tries grow
// from 1 ms to 20 ms on the monotonic clock, and whatever the wait's own
// limit, the session's time-out ends it with error 95 "Session Timed Out"
// (so no wait outlasts the session and the watchdog never has to end one).
// The pause after refused try `attempt` (from 1) of a wait without a limit
// of its own; at the session's end: error 95.
void lock_pause(int attempt);

class LockWait {
 public:
  // A wait of at most `seconds`; -1 waits until the session ends.
  explicit LockWait(int64_t seconds);
  // After a refused try: pauses and answers true, so the lock is tried
  // again; false once the wait's own time is up. At the session's end:
  // error 95.
  bool Next();
  // The same, but the session's end answers false instead of raising, for
  // work that must finish without raising (the close at the end of a run).
  bool NextQuiet();
  // Whether the last Next or NextQuiet found the session over.
  bool SessionOver() const { return sessionOver_; }

 private:
  int64_t deadline_;  // monotonic milliseconds; -1 none
  int attempt_ = 0;
  bool sessionOver_ = false;
};
