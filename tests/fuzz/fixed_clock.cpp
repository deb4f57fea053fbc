// The clocks of the fuzz targets, in place of base's: the wall clock stands
// at one moment and the elapsed clock moves only as the target reads it and
// sleeps, so what a target does with the time (the stamp of an error block,
// the date a table is written on, a time-out) is the same in every run and
// one seed gives one run. The fuzzer takes compared values into the inputs
// it makes, the time of day among them.
#include <time.h>

#include "base/os_time.h"

namespace os {
namespace {

// 2024-02-29 12:34:56 UTC, a Thursday.
constexpr int64_t kFixedSeconds = 1709210096;

int64_t elapsedMs = 0;

}  // namespace

LocalTime local_time_of(int64_t seconds) {
  time_t at = time_t(seconds);
  struct tm t = {};
  gmtime_r(&at, &t);
  return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 0, t.tm_wday};
}

LocalTime local_time() { return local_time_of(kFixedSeconds); }

int64_t seconds_since_1970() { return kFixedSeconds; }

int64_t wall_clock_ms() { return kFixedSeconds * 1000; }

// A loop that waits for a moment without sleeping still reaches it.
int64_t monotonic_ms() { return ++elapsedMs; }

void sleep_ms(int64_t ms) {
  if (ms > 0) elapsedMs += ms;
}

}  // namespace os
