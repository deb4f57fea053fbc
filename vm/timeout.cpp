// The session's time-out clock, the line check and the watchdog.
#include "vm/timeout.h"

#include "base/os_env.h"
#include "base/os_time.h"
#include "vm/run_error.h"

namespace {

constexpr const char* kTimedOut = "Session Timed Out";
// Once the watchdog has fired, the block and the end of the session get
// this long before the process is ended without them.
constexpr int64_t kLastGraceSeconds = 5;

int64_t startMs = 0;
int64_t limitSeconds = 0;

[[noreturn]] void hard_stop(int) { os::exit_now(0); }

[[noreturn]] void watchdog_fired(int) {
  os::set_alarm(kLastGraceSeconds, hard_stop);
  rt_interrupted_now(kTimedOut);
}

}  // namespace

uint32_t tmoLinesLeft = kTmoCheckEvery;
bool tmoBusy = false;

void tmo_start(int64_t limit) {
  startMs = os::monotonic_ms();
  limitSeconds = limit;
  tmo_watchdog(limit + kWatchdogGraceSeconds);
}

int64_t tmo_limit() { return limitSeconds; }

int64_t tmo_elapsed() { return (os::monotonic_ms() - startMs) / 1000; }

int64_t tmo_remaining_ms() {
  int64_t left = limitSeconds * 1000 - (os::monotonic_ms() - startMs);
  return left > 0 ? left : 0;
}

void tmo_check_clock() {
  tmoLinesLeft = kTmoCheckEvery;
  // While the checks are suspended the clock stays unread: the end of the
  // suspension starts the count again.
  if (tmoBusy) return;
  if (tmo_elapsed() > limitSeconds) tmo_expired();
}

void tmo_expired() {
  tmoBusy = true;
  rt_error_text(kErrInterrupted, kTimedOut);
}

void tmo_reset() {
  tmoLinesLeft = kTmoCheckEvery;
  tmoBusy = false;
}

void tmo_watchdog(int64_t seconds) {
  os::set_alarm(seconds > 0 ? seconds : 0, seconds > 0 ? watchdog_fired : nullptr);
}
