// Clocks: CLOCK_MONOTONIC for elapsed time, local time for dates and log lines.
#include "base/os_time.h"

#include <ctime>

namespace os {

namespace {

// The C library counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 becomes year
// 2024, month 1. The weekday needs no shift, as both sides start at Sunday 0.
LocalTime from_tm(const struct tm& t, int ms) {
  return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, ms, t.tm_wday};
}

}  // namespace

LocalTime local_time() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm t;
  localtime_r(&ts.tv_sec, &t);
  return from_tm(t, int(ts.tv_nsec / 1000000));
}

LocalTime local_time_of(int64_t seconds) {
  time_t s = time_t(seconds);
  struct tm t;
  localtime_r(&s, &t);
  return from_tm(t, 0);
}

int64_t seconds_since_1970() { return int64_t(time(nullptr)); }

int64_t wall_clock_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t monotonic_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void sleep_ms(int64_t ms) {
  if (ms <= 0) return;
  struct timespec ts = {time_t(ms / 1000), long(ms % 1000) * 1000000L};
  // An interrupted nanosleep writes the time still left back into ts, so each further round sleeps
  // only the rest; 1500 ms starts as 1 s and 500000000 ns.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace os
