// Dates and times in the start-up form of SET DATE, SET CENTURY, SET MARK and SET HOURS.
#include "vm/clock_text.h"

#include "base/os_time.h"

namespace {

constexpr char kMark = '-';

void two_digits(int v, char* out) {
  // Higher digits are dropped, so 123 gives "23"; no NUL is written.
  out[0] = char('0' + (v / 10) % 10);
  out[1] = char('0' + v % 10);
}

void ymd_text(int year, int month, int day, char* out) {
  two_digits(year / 100, out);
  two_digits(year % 100, out + 2);
  two_digits(month, out + 4);
  two_digits(day, out + 6);
}

}  // namespace

size_t date_text(const char* ymd, char* out) {
  // Day, month, year of two digits.
  out[0] = ymd[6];
  // The century in ymd[0] and ymd[1] is left out: "19991231" becomes "31-12-99".
  out[1] = ymd[7];
  out[2] = kMark;
  out[3] = ymd[4];
  out[4] = ymd[5];
  out[5] = kMark;
  out[6] = ymd[2];
  out[7] = ymd[3];
  out[8] = 0;
  // The test reads the input day, and only zeros are blanked, so "00000000" keeps its two marks
  // between blanks.
  bool emptyDay = (ymd[6] == '0' && ymd[7] == '0') || (ymd[6] == ' ' && ymd[7] == ' ');
  if (emptyDay)
    for (int i = 0; i < 8; ++i)
      if (out[i] == '0') out[i] = ' ';
  return 8;
}

size_t time_text(int hour, int minute, int second, char* out) {
  bool pm = hour >= 12;
  // Hour 13 shows as 01 pm and 12 stays 12 pm, while hour 0 shows as 00 am.
  int shown = hour > 12 ? hour - 12 : hour;
  two_digits(shown, out);
  out[2] = ':';
  two_digits(minute, out + 3);
  out[5] = ':';
  two_digits(second, out + 6);
  out[8] = ' ';
  out[9] = pm ? 'p' : 'a';
  out[10] = 'm';
  out[11] = 0;
  return 11;
}

size_t datetime_text(int32_t dayCode, int32_t seconds, char* out) {
  size_t n = 0;
  if (dayCode != 0) {
    char ymd[8];
    // A day code counts 12 months of 31 days, 372 a year, from year 1. Code 743704 is 1999 * 372 +
    // 76, and 76 is 2 * 31 + 14, giving 15 March 2000.
    ymd_text(dayCode / 372 + 1, (dayCode % 372) / 31 + 1, dayCode % 31 + 1, ymd);
    n = date_text(ymd, out);
  }
  if (seconds != 0) {
    // The blank is written even without a date, so a time alone starts with one.
    out[n++] = ' ';
    n += time_text(seconds / 3600, (seconds % 3600) / 60, seconds % 60, out + n);
  }
  out[n] = 0;
  return n;
}

void clock_now(char* ymd, int* hour, int* minute, int* second) {
  os::LocalTime t = os::local_time();
  if (t.year <= 0 || t.month < 1 || t.day < 1) {
    for (int i = 0; i < 8; ++i) ymd[i] = '0';
    *hour = *minute = *second = 0;
    return;
  }
  ymd_text(t.year, t.month, t.day, ymd);
  *hour = t.hour;
  *minute = t.minute;
  *second = t.second;
}
