// Day numbers of dates, for date arithmetic: every fourth year a leap year, no century exception.
#pragma once
#include <cstdint>

// The day number of a "YYYYMMDD" date (day 1 is the first of January of
// year 1), 0 for year 0, the empty date; the year less one, the month and the
// day are written to the outputs that are not null.
int32_t date_days(const char* ymd, int32_t* yearLess1 = nullptr, int32_t* month = nullptr,
                  int32_t* day = nullptr);
// Writes the date n days after `ymd` (n may be negative); a result before
// day 1 or after 31 December 9999 is the empty date "00000000".
void date_adddays(char* out, const char* ymd, int32_t n);
// The sum ('+') or the difference (any other operator) of two day numbers.
double date_combine(const char* a, const char* b, char op);
