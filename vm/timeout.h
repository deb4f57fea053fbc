// The session's time-out clock.
//
// The web host starts the clock before the page is prepared, so the time that
// compiling the page takes counts against the session's limit. Elapsed time
// is measured on the monotonic clock: changes of the time of day and local
// midnight do not move it.
#pragma once
#include <cstdint>

void tmo_start(int64_t limitSeconds);
// The limit given to tmo_start, in seconds.
int64_t tmo_limit();
// Whole seconds since tmo_start.
int64_t tmo_elapsed();
// Milliseconds left until the limit; 0 once it has passed.
int64_t tmo_remaining_ms();
