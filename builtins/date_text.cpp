// Dates and datetimes as text under the SET DATE, CENTURY, MARK and HOURS settings.
#include "builtins/date_text.h"

#include <cstring>

#include "vm/set_settings.h"

namespace {

constexpr int32_t kSecondsPerDay = 86400;

// Writes the last two decimal digits of n and no NUL: 7 gives "07", 123 gives "23". n must not be
// negative, since its remainders would then fall below '0'.
void put2(char* out, int n) {
  out[0] = static_cast<char>('0' + n / 10 % 10);
  out[1] = static_cast<char>('0' + n % 10);
}

// Returns -1 unless both characters are digits. The caller must make sure that two characters are
// there.
int two_digits(const char* text) {
  if (text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return -1;
  return (text[0] - '0') * 10 + (text[1] - '0');
}

}  // namespace

int date_text(const char* date, int format, bool century, char mark, char* out) {
  const DateFormatRow& row = date_format_row(format);
  if (mark == 0) mark = row.mark;
  // The two-digit year skips the century, so "2024" is read from its third character as "24".
  const char* year = century ? date : date + 2;
  int yearLength = century ? 4 : 2;
  const char* month = date + 4;
  const char* day = date + 6;
  const char* fields[3];
  int lengths[3] = {2, 2, 2};
  switch (row.order) {
    case DateOrder::kYearMonthDay:
      fields[0] = year, fields[1] = month, fields[2] = day;
      lengths[0] = yearLength;
      break;
    case DateOrder::kMonthDayYear:
      fields[0] = month, fields[1] = day, fields[2] = year;
      lengths[2] = yearLength;
      break;
    case DateOrder::kDayMonthYear:
      fields[0] = day, fields[1] = month, fields[2] = year;
      lengths[2] = yearLength;
      break;
  }
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) out[n++] = mark;
    std::memcpy(out + n, fields[i], lengths[i]);
    n += lengths[i];
  }
  out[n] = 0;
  // The day alone decides whether the date is empty, but the zeros of all three fields are then
  // blanked. "00000000" leaves only the separators between blanks.
  bool empty = day[0] == ' ' || (day[0] == '0' && day[1] == '0');
  if (empty)
    for (int i = 0; i < n; ++i)
      if (out[i] == '0') out[i] = ' ';
  return n;
}

int date_text(const char* date, const SetSettings& s, char* out) {
  return date_text(date, s.Format(), s.Century(), s.mark, out);
}

int time_text(int hour, int minute, int second, bool twelveHour, char* out) {
  char plain[9];
  // Negative parts are shown as 00, which also keeps put2 within its range.
  put2(plain, hour < 0 ? 0 : hour);
  plain[2] = ':';
  put2(plain + 3, minute < 0 ? 0 : minute);
  plain[5] = ':';
  put2(plain + 6, second < 0 ? 0 : second);
  plain[8] = 0;
  if (!twelveHour) {
    std::memcpy(out, plain, sizeof plain);
    return 8;
  }
  String twelve;
  time_to12(plain, 8, twelve);
  // The extra byte carries the terminating NUL. The longest result, "hh:mm:ss am", fills the
  // twelve bytes of kTimeTextSize exactly.
  std::memcpy(out, twelve.Text(), twelve.Length() + 1);
  return twelve.Length();
}

void time_to12(const char* text, int length, String& out) {
  out.Clear();
  if (length <= 0 || text[0] > '2') return;
  // Hours 25 to 29 are refused here, before the test for a final 'm', so such a text is emptied
  // even when it already carries a suffix.
  if (text[0] == '2' && length >= 2 && text[1] >= '5' && text[1] <= '9') return;
  // Keeping a text that ends in 'm' means that converting twice does not add a second suffix.
  if (text[length - 1] == 'm') {
    out = String(text, length);
    return;
  }
  int hour = length >= 2 ? two_digits(text) : -1;
  if (hour < 0 || hour > 24) return;
  // Hour 24 is midnight, so it takes " am" and is shown as 00; 12 stays 12 with " pm", and 13
  // becomes 01.
  const char* half = hour >= 12 && hour < 24 ? " pm" : " am";
  int shown = hour == 24 ? 0 : hour > 12 ? hour - 12 : hour;
  char digits[2];
  put2(digits, shown);
  out.Append(digits, 2);
  // Everything after the hour is copied unchecked, so "14:30" becomes "02:30 pm" without needing
  // seconds.
  out.Append(text + 2, length - 2);
  out.Append(half);
}

void datetime_text(int32_t dayCode, int32_t seconds, const SetSettings& s, bool british, String& out) {
  out.Clear();
  if (dayCode != 0) {
    char date[9] = "        ";
    // Codes outside years 1-9999 have no eight-digit writing: shown empty.
    if (dayCode > 0 && dayCode / 372 < 9999) {
      // Undoes the day code, with every month counted as 31 days: 752632 / 372 = 2023 gives year
      // 2024, the remainder 76 gives month 76 / 31 + 1 = 3 and day 76 % 31 + 1 = 15. The day needs
      // no % 372 first because 372 is a multiple of 31.
      int year = dayCode / 372 + 1;
      put2(date, year / 100);
      put2(date + 2, year % 100);
      put2(date + 4, dayCode % 372 / 31 + 1);
      put2(date + 6, dayCode % 31 + 1);
    }
    char text[kDateTextSize];
    // A code outside the range arrives here as eight blanks, so only the separators show.
    int n = british ? date_text(date, kDateBritish, s.Century(), '/', text) : date_text(date, s, text);
    out.Append(text, n);
  }
  // Seconds outside one day have no clock writing; they show no time part.
  if (seconds > 0 && seconds < kSecondsPerDay) {
    char text[kTimeTextSize];
    int n = time_text(seconds / 3600, seconds % 3600 / 60, seconds % 60, s.Flag(kSetHours) == 12, text);
    // The blank is written even when there is no date part, so a time alone starts with one.
    out.Append(' ');
    out.Append(text, n);
  }
}
