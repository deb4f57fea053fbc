// The session's time-out clock.
#include "vm/timeout.h"

#include "base/os_time.h"

namespace {

int64_t startMs = 0;
int64_t limitSeconds = 0;

}  // namespace

void tmo_start(int64_t limit) {
  startMs = os::monotonic_ms();
  limitSeconds = limit;
}

int64_t tmo_limit() { return limitSeconds; }

int64_t tmo_elapsed() { return (os::monotonic_ms() - startMs) / 1000; }

int64_t tmo_remaining_ms() {
  int64_t left = limitSeconds * 1000 - (os::monotonic_ms() - startMs);
  return left > 0 ? left : 0;
}
