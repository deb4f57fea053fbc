// Day numbers of dates and the calendar rules: every fourth year a leap year, no century exception.
#pragma once
#include <cstdint>

// A year divisible by 4 (1900 and 2100 included).
bool leap_year(int32_t year);
// The days of a month (1-12) in a year; 0 for a month outside 1-12.
int month_days(int32_t year, int32_t month);
// A "YYYYMMDD" date is valid when it is all zeros (the empty date) or has a
// year 1-9999, a month 1-12 and a day within the month; only digits count.
bool date_valid(const char* ymd);
// The day of the week, 1 Sunday to 7 Saturday; 0 for a date whose day is
// "00" or blank.
int date_dow(const char* ymd);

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
