// Dates and datetimes as text and back, under the SET record, and the local clock.
#include "vm/date_time_text.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/os_time.h"
#include "compiler/core/le_bytes.h"
#include "vm/day_numbers.h"
#include "vm/set_settings.h"

namespace {

// Moves dates and times between three forms: eight-digit text, the day code with seconds, and the
// text a user sees. Reading goes from user text through date_parse to digits and on to a code;
// writing runs the other way through daycode_date and date_dtoc. The shortest overloads fetch the
// current record with set_settings and pass on to the fuller ones. Functions that give today or
// the time of day share local_clock and fall back to an empty value when it fails.
void put2(char* out, int n) {
  out[0] = static_cast<char>('0' + n / 10 % 10);
  out[1] = static_cast<char>('0' + n % 10);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly two characters, so the caller must have checked the length; -1 marks a non-digit.
int two_digits(const char* text) {
  if (!is_digit(text[0]) || !is_digit(text[1])) return -1;
  return (text[0] - '0') * 10 + (text[1] - '0');
}

// A blank counts as a zero digit, as in the empty date of eight blanks.
int digits_value(const char* text, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) v = v * 10 + (text[i] == ' ' ? 0 : text[i] - '0');
  return v;
}

// The next run of digits from `at`, after any other characters: its first
// `most` digits as a number; the count of digits used in *used.
int next_field(const char* text, uint32_t length, uint32_t& at, int most, int* used) {
  while (at < length && !is_digit(text[at])) ++at;
  // Digits past `most` still advance `at`, so an overlong run cannot spill into the next field.
  int value = 0, n = 0;
  for (; at < length && is_digit(text[at]); ++at)
    if (n < most) value = value * 10 + (text[at] - '0'), ++n;
  *used = n;
  return value;
}

// The time of CTOT: hour, minute and second, ":" between them, blanks
// ignored, "am" or "pm" after the second ":". -1 when it does not read.
int32_t clock_time(const char* text, uint32_t length) {
  int fields[3] = {0, 0, 0};
  int field = 0, digits = 0;
  char half = 0;      // 'a' or 'p' once read
  bool mark = false;  // the 'm' after it
  for (uint32_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c == ' ') continue;
    if (is_digit(c)) {
      // The digit count restarts at each ":", so a third digit in a field fails, as does a digit
      // after "am" or "pm". Blanks were skipped before this test, so "1 2" reads as 12.
      if (half != 0 || mark || ++digits > 2) return -1;
      fields[field] = fields[field] * 10 + (c - '0');
    } else if (c == ':') {
      if (half != 0 || mark || field == 2) return -1;
      ++field;
      digits = 0;
    } else if (c == 'a' || c == 'A' || c == 'p' || c == 'P') {
      if (field != 2 || half != 0 || mark) return -1;
      // Setting bit 0x20 turns an ASCII capital into its small letter, so the tests below need
      // only 'a' and 'p'.
      half = char(c | 0x20);
    } else if (c == 'm' || c == 'M') {
      if (field != 2 || mark) return -1;
      mark = true;
    } else {
      return -1;
    }
  }
  int hour = fields[0];
  // Noon stays 12 and 12 am becomes 0. "1:05:09 pm" gives hour 13, so 46800 + 300 + 9 = 47109.
  if (half == 'p' && hour < 12) hour += 12;
  if (half == 'a' && hour == 12) hour = 0;
  if (hour > 23 || fields[1] >= 60 || fields[2] >= 60) return -1;
  return hour * 3600 + fields[1] * 60 + fields[2];
}

bool twelve_hour(const SetSettings& s) { return s.Flag(kSetHours) == 12; }

}  // namespace

// Only the two day characters are looked at; year and month may hold anything.
bool date_is_empty(const char* ymd) { return ymd[6] == ' ' || (ymd[6] == '0' && ymd[7] == '0'); }

// The result points either to a constant or into the caller's own text, so it lives no longer than
// `ymd` does.
const char* date_key_form(const char* ymd) { return date_is_empty(ymd) ? "        " : ymd; }

DateText date_ymd2str(int year, int month, int day) {
  // The eight characters carry no NUL, so `ymd` must not be passed to functions that expect a
  // terminated string.
  DateText d;
  put2(d.ymd, year / 100);
  put2(d.ymd + 2, year % 100);
  put2(d.ymd + 4, month);
  put2(d.ymd + 6, day);
  return d;
}

DateTimeValue datetime_read(const uint8_t* bytes) {
  return {int32_t(le_get32(bytes)), int32_t(le_get32(bytes + 4))};
}

void datetime_write(DateTimeValue value, uint8_t* bytes) {
  le_put32(bytes, uint32_t(value.day));
  le_put32(bytes + 4, uint32_t(value.seconds));
}

int32_t date_daycode(const char* ymd) {
  if (date_is_empty(ymd)) return 0;
  // The 404 is 372 + 31 + 1, which takes one off the year, month and day in a single step. 15
  // March 2024 gives 752928 + 93 + 15 - 404 = 752632.
  return digits_value(ymd, 4) * 372 + digits_value(ymd + 4, 2) * 31 + digits_value(ymd + 6, 2) - 404;
}

DateText daycode_date(int32_t day) {
  DateText d;
  // The blanks stay as the result when the code is not positive or lies past year 9999.
  std::memset(d.ymd, ' ', sizeof d.ymd);
  // Codes outside years 1-9999 have no eight-digit writing.
  if (day > 0 && day / 372 < 9999) d = date_ymd2str(day / 372 + 1, day % 372 / 31 + 1, day % 31 + 1);
  return d;
}

DateText date_parse(const char* text, uint32_t length, const SetSettings& s) {
  int day = 0, month = 0, year = 0, yearDigits = 0, used = 0;
  uint32_t at = 0;
  // Fields are read strictly in the order of SET DATE, because `at` moves on with each call.
  switch (date_format_row(s.Format()).order) {
    case DateOrder::kYearMonthDay:
      year = next_field(text, length, at, 4, &yearDigits);
      month = next_field(text, length, at, 2, &used);
      day = next_field(text, length, at, 2, &used);
      break;
    case DateOrder::kMonthDayYear:
      month = next_field(text, length, at, 2, &used);
      day = next_field(text, length, at, 2, &used);
      year = next_field(text, length, at, 4, &yearDigits);
      break;
    case DateOrder::kDayMonthYear:
      day = next_field(text, length, at, 2, &used);
      month = next_field(text, length, at, 2, &used);
      year = next_field(text, length, at, 4, &yearDigits);
      break;
  }
  // A short year is placed in the hundred years that start at the epoch: with epoch 1950, 49
  // becomes 2049 and 50 becomes 1950. Without a day or month the year stays as read, so an empty
  // text remains the empty date.
  if ((day != 0 || month != 0) && yearDigits < 3) {
    int century = s.epoch / 100 * 100;
    year += year < s.epoch % 100 ? century + 100 : century;
  }
  DateText d = date_ymd2str(year, month, day);
  // The year is tested as a number as well, because date_ymd2str keeps only its last four digits
  // and 10049 would pass as year 0049.
  if (year > 9999 || !date_valid(d.ymd)) std::memset(d.ymd, '0', sizeof d.ymd);
  return d;
}

DateText date_parse(const char* text, uint32_t length) { return date_parse(text, length, set_settings()); }

DateTimeValue datetime_parse(const char* text, uint32_t length, const SetSettings& s) {
  DateTimeValue v = {0, 0};
  std::string_view t(text, length);
  // Without one of these separators the digits are not taken as a date, so "10:30" is read as a
  // time alone.
  bool dated = t.find_first_of("-/.") != std::string_view::npos ||
               (s.mark != 0 && t.find(s.mark) != std::string_view::npos);
  if (dated) v.day = date_daycode(date_parse(text, length, s).ymd);
  if (t.find(':') == std::string_view::npos) return v;
  size_t from = 0;
  if (dated) {
    // The time follows the blanks after the date.
    from = t.find_first_not_of(' ');
    // Leading blanks are passed first, then the date ends at the next blank. In "15/03/2024 10:30"
    // that is index 10; with no blank the time part is empty and reads as 0.
    from = from == std::string_view::npos ? t.size() : t.find(' ', from);
    from = from == std::string_view::npos ? t.size() : from;
  }
  int32_t seconds = clock_time(text + from, uint32_t(t.size() - from));
  // A time that fails to read becomes 0 and leaves the date part standing.
  v.seconds = seconds < 0 ? 0 : seconds;
  return v;
}

int date_dtoc(const char* date, int format, bool century, char mark, char* out) {
  const DateFormatRow& row = date_format_row(format);
  if (mark == 0) mark = row.mark;
  // Without the century the pointer skips two characters, so "20240315" supplies "24".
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
  // The blanking runs on the finished text, so the separators stay: "00000000" without century and
  // with "/" becomes "  /  /  ".
  if (date_is_empty(date))
    for (int i = 0; i < n; ++i)
      if (out[i] == '0') out[i] = ' ';
  return n;
}

int date_dtoc(const char* date, const SetSettings& s, char* out) {
  return date_dtoc(date, s.Format(), s.Century(), s.mark, out);
}

int date_dtoc(const char* date, char* out) { return date_dtoc(date, set_settings(), out); }

void datetime_ttoc(int32_t day, int32_t seconds, const SetSettings& s, bool british, String& out) {
  out.Clear();
  if (day != 0) {
    DateText d = daycode_date(day);
    char text[kDateTextSize];
    int n = british ? date_dtoc(d.ymd, kDateBritish, s.Century(), '/', text) : date_dtoc(d.ymd, s, text);
    out.Append(text, n);
  }
  // Seconds outside one day have no clock writing; they show no time part.
  if (seconds > 0 && seconds < kSecondsPerDay) {
    char text[kTimeTextSize];
    int n = time_hms2str(seconds / 3600, seconds % 3600 / 60, seconds % 60, twelve_hour(s), text);
    out.Append(' ');
    out.Append(text, n);
  }
}

void datetime_ttoc(int32_t day, int32_t seconds, String& out) {
  datetime_ttoc(day, seconds, set_settings(), false, out);
}

int time_hms2str(int hour, int minute, int second, bool twelveHour, char* out) {
  char plain[9];
  // Negative fields are written as 00, since put2 forms proper digits only from numbers of zero or
  // more.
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
  // The extra byte copies the NUL; eight characters, " am" or " pm" and the NUL fill kTimeTextSize
  // exactly.
  std::memcpy(out, twelve.Text(), size_t(twelve.Length()) + 1);
  return twelve.Length();
}

int time_hms2str(int hour, int minute, int second, char* out) {
  return time_hms2str(hour, minute, second, twelve_hour(set_settings()), out);
}

void time_to12(const char* text, int length, String& out) {
  // `out` is emptied before `text` is read, so `text` must not lie in the buffer of `out`.
  out.Clear();
  if (length <= 0 || text[0] > '2') return;
  if (text[0] == '2' && length >= 2 && text[1] >= '5' && text[1] <= '9') return;
  if (text[length - 1] == 'm') {
    out = String(text, length);
    return;
  }
  // The hour is two digits, then the end or a separator.
  int hour = length >= 2 ? two_digits(text) : -1;
  if (hour < 0 || hour > 24 || (length > 2 && is_digit(text[2]))) return;
  const char* half = hour >= 12 && hour < 24 ? " pm" : " am";
  // Midnight is shown as 00, not 12: "00:10:00" becomes "00:10:00 am", and "13:10:00" becomes
  // "01:10:00 pm".
  int shown = hour == 24 ? 0 : hour > 12 ? hour - 12 : hour;
  char digits[2];
  put2(digits, shown);
  out.Append(digits, 2);
  out.Append(text + 2, length - 2);
  out.Append(half);
}

void time_to24(const char* text, int length, String& out) {
  out.Clear();
  if (length < 2) return;
  // Works on a copy, because the hour is overwritten in place and the caller's text is const.
  std::string lower(text, size_t(length));
  char* t = lower.data();
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  if ((t[0] != '0' && t[0] != '1') || (t[0] == '1' && t[1] >= '3' && t[1] <= '9') || t[length - 1] != 'm')
    return;
  // This one text becomes hour 24, which time_secs accepts and counts as 86400.
  if (length >= 11 && std::memcmp(t, "00:00:00 am", 11) == 0) {
    out.Append("24:00:00");
    return;
  }
  int hour = two_digits(t);
  // 12 pm is left alone, being 12 in both forms; "01:15:00 pm" becomes "13:15:00" once the last
  // three characters are dropped.
  if (hour >= 1 && hour <= 11 && length >= 3 && t[length - 2] == 'p') put2(t, hour + 12);
  out.Append(t, length >= 3 ? length - 3 : 0);
}

int32_t time_secs(const char* text, int length) {
  // The hour limit of 25 lets 24 through, unlike clock_time, which stops at 23.
  const int limits[3] = {25, 60, 60};
  const int32_t weights[3] = {3600, 60, 1};
  int32_t total = 0;
  int at = 0;
  for (int field = 0; field < 3; ++field) {
    int value = 0, digits = 0;
    for (; at < length && is_digit(text[at]); ++at, ++digits) value = value * 10 + (text[at] - '0');
    if (digits == 0 || digits > 2 || value >= limits[field]) return -1;
    total += value * weights[field];
    // The text may end after any field, so "10:30" gives 37800; a trailing separator leads to a
    // field without digits and -1.
    if (at >= length) return total;
    ++at;  // the one character between two fields
  }
  return -1;
}

int32_t time_secs_shown(const char* text, int length) {
  if (!twelve_hour(set_settings())) return time_secs(text, length);
  String plain;
  time_to24(text, length, plain);
  // A text that time_to24 rejects arrives here empty and so gives -1.
  return time_secs(plain.Text(), plain.Length());
}

int time_span_text(int64_t seconds, char* out) {
  if (seconds < 0) seconds = 0;
  int64_t hours = seconds / 3600;
  char digits[24];
  int n = 0;
  // Digits come out lowest first and are reversed below. The loop runs at least once, so 0 hours
  // yields one digit, padded to two; 360005 seconds gives "100:00:05".
  do digits[n++] = char('0' + hours % 10);
  while ((hours /= 10) > 0);
  if (n < 2) digits[n++] = '0';
  int length = 0;
  while (n > 0) out[length++] = digits[--n];
  out[length++] = ':';
  put2(out + length, int(seconds % 3600 / 60));
  out[length + 2] = ':';
  put2(out + length + 3, int(seconds % 60));
  length += 5;
  out[length] = 0;
  return length;
}

namespace {

// The local clock, or false when it cannot be read.
bool local_clock(os::LocalTime& t) {
  t = os::local_time();
  // A year, month or day of 0 counts as a clock that could not be read.
  return t.year > 0 && t.month >= 1 && t.day >= 1;
}

}  // namespace

ClockReading clock_now() {
  os::LocalTime t;
  if (!local_clock(t)) {
    ClockReading none = {};
    std::memset(none.today.ymd, '0', sizeof none.today.ymd);
    return none;
  }
  // Date and time come from the same reading, so they cannot fall on different sides of midnight.
  return {date_ymd2str(t.year, t.month, t.day), t.hour, t.minute, t.second};
}

DateText date_today() { return clock_now().today; }

void date_today_ymd(uint8_t out[3]) {
  os::LocalTime t;
  if (!local_clock(t)) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  // One byte holds years up to 2155; 2024 is stored as 124.
  out[0] = uint8_t(t.year - 1900);
  out[1] = uint8_t(t.month);
  out[2] = uint8_t(t.day);
}

DateTimeValue datetime_now() {
  os::LocalTime t;
  if (!local_clock(t)) return {0, 0};
  // The same code as date_daycode, computed from the numbers without going through text.
  return {(t.year - 1) * 372 + (t.month - 1) * 31 + (t.day - 1), t.hour * 3600 + t.minute * 60 + t.second};
}

int time_now_text(char* out) {
  os::LocalTime t;
  if (!local_clock(t)) {
    out[0] = 0;
    return 0;
  }
  return time_hms2str(t.hour, t.minute, t.second, out);
}

double clock_seconds() { return double(os::wall_clock_ms()) / 1000.0; }
