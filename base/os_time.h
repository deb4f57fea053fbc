// Clocks: elapsed time for time-outs, local time of day for dates and logs.
#pragma once
#include <cstdint>

namespace os {

struct LocalTime {
  int year, month, day;           // month 1-12, day 1-31
  int hour, minute, second, millisecond;
  int weekday;                    // 0 Sunday - 6 Saturday
};

LocalTime local_time();
LocalTime local_time_of(int64_t seconds_since_1970);
int64_t seconds_since_1970();
// The wall clock: milliseconds since 1970-01-01 00:00 UTC.
int64_t wall_clock_ms();
int64_t monotonic_ms();
void sleep_ms(int64_t ms);

}  // namespace os
