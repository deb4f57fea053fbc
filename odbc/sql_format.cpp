// SQLFORMAT's literals: texts, numbers, dates, datetimes and logicals.
#include "odbc/sql_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "odbc/calendar.h"

namespace {

// Seconds of a day run from 0 to 86399; this value itself is refused.
constexpr int32_t kSecondsPerDay = 86400;

}  // namespace

// Appends to `out`, as all the formatters here do. O'Brien becomes 'O''Brien'. The NUL test comes
// first, so a refused text adds nothing.
bool format_sql_text(std::string_view text, std::string& out) {
  if (text.find('\0') != std::string_view::npos) return false;
  out.reserve(out.size() + text.size() + 2);
  out += '\'';
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return true;
}

bool format_sql_number(double value, std::string& out) {
  if (!std::isfinite(value)) return false;
  // The largest double has 309 digits before the point; with sign, point and six decimals that is
  // 317 characters.
  char digits[400];
  char* end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6).ptr;
  double back = 0;
  std::from_chars(digits, end, back);
  // 2.5 stays 2.500000, but 0.0000001 was written as 0.000000, reads back as 0 and is written
  // again in its shortest form, 1e-07.
  if (back != value) end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  if (digits[0] == '-') out += ' ';
  out.append(digits, end);
  return true;
}

bool format_sql_date(std::string_view yyyymmdd, std::string& out) {
  // The empty date must be caught before the checks below: its blanks would fail the digit test.
  if (yyyymmdd == "00000000" || yyyymmdd == "        ") {
    out += "NULL";
    return true;
  }
  if (yyyymmdd.size() != 8) return false;
  for (char c : yyyymmdd) {
    if (c < '0' || c > '9') return false;
  }
  // Reads n digits from position `at`: of "20240315", number(4, 2) is 3. The size and digit checks
  // above make this valid.
  auto number = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (yyyymmdd[i] - '0');
    return v;
  };
  if (!valid_calendar_date(number(0, 4), number(4, 2), number(6, 2))) return false;
  out += "{d '";
  out.append(yyyymmdd.substr(0, 4));
  out += '-';
  out.append(yyyymmdd.substr(4, 2));
  out += '-';
  out.append(yyyymmdd.substr(6, 2));
  out += "'}";
  return true;
}

bool format_sql_datetime(int32_t day, int32_t seconds, std::string& out) {
  if (day < 0 || seconds < 0 || seconds >= kSecondsPerDay) return false;
  // A day number counts 12 months of 31 days, 372 a year, from 0 for 1 January of year 1. 752632
  // is 2023 * 372 + 76, and 76 is 2 * 31 + 14: 15 March 2024. Numbers also exist for days such as
  // 31 February, hence the calendar check that follows.
  int year = day / 372 + 1, month = day % 372 / 31 + 1, dayOfMonth = day % 372 % 31 + 1;
  if (!valid_calendar_date(year, month, dayOfMonth)) return false;
  int hours = seconds / 3600, minutes = seconds % 3600 / 60, secs = seconds % 60;
  char literal[40];
  if (day != 0 && seconds == 0) {
    std::snprintf(literal, sizeof literal, "{d '%04d-%02d-%02d'}", year, month, dayOfMonth);
  } else if (day == 0 && seconds != 0) {
    std::snprintf(literal, sizeof literal, "{t '%02d:%02d:%02d'}", hours, minutes, secs);
  } else {
    // Also reached when both parts are zero, which gives {ts '0001-01-01 00:00:00'}.
    std::snprintf(literal, sizeof literal, "{ts '%04d-%02d-%02d %02d:%02d:%02d'}", year, month, dayOfMonth, hours,
                  minutes, secs);
  }
  out += literal;
  return true;
}

void format_sql_logical(bool value, std::string& out) { out += value ? '1' : '0'; }
