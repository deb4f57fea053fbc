// The calendar of the runtime's dates: a year 1-9999, a month 1-12, a day
// within the month, February having 29 days in every year divisible by 4.
#pragma once

inline bool valid_calendar_date(int year, int month, int day) {
  constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  if (month == 2 && day == 29) return year % 4 == 0;
  return day <= kDays[month - 1];
}

// A DateTimeValue's day code: (year-1)*372 + (month-1)*31 + (day-1), 0 no date.
inline int day_code(int year, int month, int day) { return (year - 1) * 372 + (month - 1) * 31 + (day - 1); }
