// The session's time-out clock.
//
// The web host starts the clock before the page is prepared, so the time that
// compiling the page takes counts against the session's limit. Elapsed time
// is measured on the monotonic clock: changes of the time of day and local
// midnight do not move it.
//
// The line instructions check the clock on every 1001st line. So that a
// program stuck where no line instruction runs cannot escape the limit, a
// watchdog armed with the clock ends the process a grace period after the
// limit, writing the error-95 block when it can.
#pragma once
#include <cstdint>

inline constexpr int64_t kWatchdogGraceSeconds = 30;

// Starts the clock and arms the watchdog at the limit plus the grace period.
void tmo_start(int64_t limitSeconds);
// The limit given to tmo_start, in seconds.
int64_t tmo_limit();
// Whole seconds since tmo_start.
int64_t tmo_elapsed();
// Milliseconds left until the limit; 0 once it has passed.
int64_t tmo_remaining_ms();

// The line instructions left until the next check, counted down inline by
// every line instruction, and the flag that suspends the checks.
extern uint32_t tmoLinesLeft;
extern bool tmoBusy;
inline constexpr uint32_t kTmoCheckEvery = 1001;
// The count started again; then, unless the checks are suspended, reads the
// clock: run-time error 95 "Session Timed Out" once more than the limit has
// passed.
void tmo_check_clock();

// The check of a line instruction: on every 1001st call, run-time error 95
// "Session Timed Out" once more than the limit has passed. The check is
// suspended while the error it raised is being handled.
inline void tmo_check() {
  if (__builtin_expect(--tmoLinesLeft != 0, 1)) return;
  tmo_check_clock();
}
// Run-time error 95 "Session Timed Out", for a wait that the session's
// time ended; the line checks stay suspended while it is handled.
[[noreturn]] void tmo_expired();
// The line-check counter and busy flag back to their start.
void tmo_reset();

// Arms the watchdog to fire after `seconds` (0 disarms).
void tmo_watchdog(int64_t seconds);
