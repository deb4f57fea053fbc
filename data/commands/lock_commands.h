// RLOCK (LOCK), FLOCK, KVN_LOCK and UNLOCK: the program locks of shared tables.
//
// Each reaches the locks only through the area's LockFile, LockRecord and
// Unlock operations, so an area of any engine locks the same way. A lock
// refused by another process is tried again until the function's seconds
// (the low byte of the number: RLOCK(300) waits 44 s) have passed, and the
// session's time-out ends any wait with error 95; one that this process
// holds through another area is refused at once. A refused program lock is
// no error: the function answers .F. and NETERR() becomes .T..
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

// KVN_LOCK (area, seconds) as the functions run it: 0 when the current
// record is locked (or needs no lock: exclusive use, the network off, the
// file lock held), 1 when it is not (an empty table, EOF, a refusal).
int record_lock_wait(uint8_t area, int64_t seconds);

// KVN_LOCK (area item, seconds item): record_lock_wait as the result word.
VmWord kvn_lock(const VmWord* words);
// RLOCK([seconds] [, area]) and LOCK -> L; FLOCK([seconds] [, area]) -> L.
// The area is the current one unless both arguments are given; no table
// there: error 42; seconds that are no number: error 4.
VmWord fn_rlock(const VmWord* words);
VmWord fn_flock(const VmWord* words);
// CMD_UNLOCK (scope, designator): the designated area's lock, or every
// area's for the scope "A" (UNLOCK ALL); NETERR() becomes .F. in any case.
VmWord cmd_unlock(const VmWord* words);
