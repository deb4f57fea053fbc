// The lock state of a work area, the rule that a change needs a lock, and the wait for a lock.
#include "data/areas/area_locks.h"

#include "base/os_time.h"
#include "data/areas/area_methods.h"
#include "vm/timeout.h"

namespace {

constexpr int64_t kLongestPauseMs = 20;

}  // namespace

void lock_reset(WorkArea* a) {
  a->lockKind = 'N';
  a->lockedRecord = 0;
  a->lockOffset = 0;
  a->lockLength = 0;
}

bool lock_needed(WorkArea* a) {
  if (!area_shared(a) || a->lockKind == 'F') return false;
  return !(a->lockKind == 'R' && a->lockedRecord == a->methods->RecNo(a));
}

namespace {

enum class Paused { kYes, kOwnTimeUp, kSessionOver };

// Sleeps the pause after refused try `attempt` (from 1), never past
// `untilMs` (monotonic; -1 none) nor the session's end; when either has
// come, no pause and the answer says which.
Paused pause(int attempt, int64_t untilMs) {
  int64_t now = os::monotonic_ms();
  if (untilMs >= 0 && now >= untilMs) return Paused::kOwnTimeUp;
  int64_t left = tmo_remaining_ms();
  if (left <= 0) return Paused::kSessionOver;
  int64_t ms = attempt < kLongestPauseMs ? attempt : kLongestPauseMs;
  if (ms > left) ms = left;
  if (untilMs >= 0 && ms > untilMs - now) ms = untilMs - now;
  os::sleep_ms(ms);
  return Paused::kYes;
}

}  // namespace

void lock_pause(int attempt) {
  if (pause(attempt, -1) == Paused::kSessionOver) tmo_expired();
}

LockWait::LockWait(int64_t seconds) : deadline_(seconds < 0 ? -1 : os::monotonic_ms() + seconds * 1000) {}

bool LockWait::Next() {
  if (NextQuiet()) return true;
  if (sessionOver_) tmo_expired();
  return false;
}

bool LockWait::NextQuiet() {
  Paused p = pause(++attempt_, deadline_);
  sessionOver_ = p == Paused::kSessionOver;
  return p == Paused::kYes;
}
