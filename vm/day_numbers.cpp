// Day numbers and the dates they stand for.
#include "vm/day_numbers.h"

namespace {

// An empty date may be written in blanks; a blank counts as a zero digit.
int digit(char c) { return c == ' ' ? 0 : c - '0'; }

// Unlike digit, this refuses blanks, so date_valid turns down a date of eight blanks.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The average year of 365.25 days used in date_days and date_adddays relies on this rule; changing
// one breaks the others.
bool leap_year(int32_t year) { return year % 4 == 0; }

int month_days(int32_t year, int32_t month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

bool date_valid(const char* d) {
  for (int i = 0; i < 8; ++i)
    if (!is_digit(d[i])) return false;
  int32_t y, m, dd;
  date_days(d, &y, &m, &dd);
  ++y;
  if (y == 0 && m == 0 && dd == 0) return true;
  // A month outside 1-12 has 0 days, so the day test rejects it too.
  return y >= 1 && dd >= 1 && dd <= month_days(y, m);
}

int date_dow(const char* d) {
  if (d[6] == ' ' || (d[6] == '0' && d[7] == '0')) return 0;
  // Day 1 counts as a Sunday, and remainder 0 is Saturday. 15 March 2024 is day 738975, remainder
  // 6, a Friday.
  int32_t n = date_days(d) % 7;
  return n == 0 ? 7 : int(n);
}

int32_t date_days(const char* d, int32_t* yearLess1, int32_t* month, int32_t* day) {
  int32_t y = digit(d[0]) * 1000 + digit(d[1]) * 100 + digit(d[2]) * 10 + digit(d[3]);
  int32_t m = digit(d[4]) * 10 + digit(d[5]);
  int32_t dd = digit(d[6]) * 10 + digit(d[7]);
  if (yearLess1) *yearLess1 = y - 1;
  if (month) *month = m;
  if (day) *day = dd;
  // The outputs are already filled at this point, so date_valid can still inspect a date of year
  // 0.
  if (y == 0) return 0;
  int32_t n = dd + (leap_year(y) && m > 2 ? 1 : 0);
  // Adds the days before the month in a common year. From April to July the truncated product is
  // one too high: April gives 91 and needs 90.
  if (m == 2)
    n += 31;
  else if (m == 3)
    n += 59;
  else
    n += int32_t((m - 1) * 30.4167) - (m >= 4 && m <= 7 ? 1 : 0);
  return n + int32_t((y - 1) * 365.25);
}

// `ymd` is read in full before `out` is written, so both may be the same buffer; eight characters
// are written, without a NUL.
void date_adddays(char* out, const char* ymd, int32_t n) {
  int64_t s = int64_t(date_days(ymd)) + n;
  // Four digits hold no year past 9999: such a result is empty, as one
  // before day 1 is.
  if (s <= 0 || s > date_days("99991231")) {
    for (int i = 0; i < 8; ++i) out[i] = '0';
    return;
  }
  int32_t y = int32_t(double(s) / 365.25);
  int64_t r = s - int64_t(y * 365.25);
  // A remainder of 0 is the last day of a leap year: day 1461 gives y = 4 and r = 0, so day 366 of
  // year 4.
  int32_t year = r > 0 ? y + 1 : y;
  int64_t dayOfYear = r > 0 ? r : 366;
  int month = 1;
  while (month <= 11 && dayOfYear > month_days(year, month)) {
    dayOfYear -= month_days(year, month);
    ++month;
  }
  int32_t v[3] = {year % 10000, month, int32_t(dayOfYear)};
  out[0] = char('0' + v[0] / 1000);
  out[1] = char('0' + v[0] / 100 % 10);
  out[2] = char('0' + v[0] / 10 % 10);
  out[3] = char('0' + v[0] % 10);
  out[4] = char('0' + v[1] / 10);
  out[5] = char('0' + v[1] % 10);
  out[6] = char('0' + v[2] / 10 % 10);
  out[7] = char('0' + v[2] % 10);
}

double date_combine(const char* a, const char* b, char op) {
  double x = date_days(a), y = date_days(b);
  return op == '+' ? x + y : x - y;
}
