// The date and time built-ins over the date texts and day numbers of the virtual machine.
#include "builtins/date_functions.h"

#include <cstring>
#include <string>

#include "builtins/routine_args.h"
#include "vm/date_names.h"
#include "vm/date_time_text.h"
#include "vm/day_numbers.h"
#include "vm/set_settings.h"
#include "vm/stack_results.h"

namespace {

VmWord push_date(const DateText& d) {
  stk_pushdate(d.ymd);
  return 0;
}

// The value travels to the stack as eight bytes, which datetime_write lays out.
VmWord push_datetime(DateTimeValue v) {
  uint8_t bytes[8];
  datetime_write(v, bytes);
  stk_pushdtime(bytes);
  return 0;
}

VmWord push_text(const char* chars, int length) {
  stk_pushstrn(chars, uint32_t(length));
  return 0;
}

VmWord push_text(const String& s) { return push_text(s.Text(), s.Length()); }

VmWord push_number(double n) {
  stk_pushnum(n);
  return 0;
}

DateText date_of(const VmWord* words) { return RoutineArgs::fixed(words, 1).date(1); }
DateTimeValue datetime_of(const VmWord* words) { return RoutineArgs::fixed(words, 1).datetime(1); }

// A two-digit field of a date as a number: 0 when it starts with a blank.
int date_field(const char* field, int digits) {
  // Only the first byte is tested for a blank.
  if (field[0] == ' ') return 0;
  int v = 0;
  // A byte that is not a digit counts as 0 but still takes its decimal place: "1x" gives 10.
  for (int i = 0; i < digits; ++i) v = v * 10 + (field[i] >= '0' && field[i] <= '9' ? field[i] - '0' : 0);
  return v;
}

// Only the month decides: "20240015" counts as empty here although its year and day are filled in.
bool month_empty(const char* ymd) { return ymd[4] == ' ' || (ymd[4] == '0' && ymd[5] == '0'); }

VmWord weekday(const VmWord* words, DateNames table) {
  DateText d = date_of(words);
  stk_pushsz(weekday_name(table, date_dow(d.ymd)));
  return 0;
}

VmWord month_named(const VmWord* words, DateNames table) {
  DateText d = date_of(words);
  // An empty date asks for entry 0 of the name table instead of a month from 1 to 12.
  stk_pushsz(month_name(table, date_is_empty(d.ymd) ? 0 : date_field(d.ymd + 4, 2)));
  return 0;
}

// The year of DMY and MDY: four digits under SET CENTURY ON, else the last two.
std::string long_date_year(const char* ymd) {
  return set_settings().Century() ? std::string(ymd, 4) : std::string(ymd + 2, 2);
}

}  // namespace

VmWord fn_date(const VmWord*) { return push_date(date_today()); }

VmWord fn_datetime(const VmWord*) { return push_datetime(datetime_now()); }

VmWord fn_ctod(const VmWord* words) {
  TextArg c = RoutineArgs::fixed(words, 1).text(1);
  return push_date(date_parse(c.chars(), c.length()));
}

VmWord fn_ctot(const VmWord* words) {
  TextArg c = RoutineArgs::fixed(words, 1).text(1);
  return push_datetime(datetime_parse(c.chars(), c.length(), set_settings()));
}

VmWord fn_dtoc(const VmWord* words) {
  DateText d = date_of(words);
  char text[kDateTextSize];
  // The array is passed as a pointer, so it does not matter whether date_dtoc fills it before or
  // after that argument is evaluated; the length is what the call returns.
  return push_text(text, date_dtoc(d.ymd, text));
}

VmWord fn_ttoc(const VmWord* words) {
  DateTimeValue v = datetime_of(words);
  String text;
  datetime_ttoc(v.day, v.seconds, text);
  return push_text(text);
}

VmWord fn_dtos(const VmWord* words) {
  DateText d = date_of(words);
  // The whole date is blanked, not just the month, so "20240015" comes out as eight blanks. The
  // change touches only the local copy.
  if (month_empty(d.ymd)) std::memset(d.ymd, ' ', sizeof d.ymd);
  return push_text(d.ymd, sizeof d.ymd);
}

VmWord fn_stod(const VmWord* words) {
  TextArg c = RoutineArgs::fixed(words, 1).text(1);
  DateText d;
  // Eight zeros are the result for every text that is refused below; no error is raised.
  std::memset(d.ymd, '0', sizeof d.ymd);
  if (c.length() == 0) return push_date(d);
  // "991231" becomes "19991231". A text of four characters such as "1231" grows only to six and is
  // refused by the size test that follows.
  std::string text = c.length() < 8 ? "19" + std::string(c.view()) : std::string(c.view());
  // The size test must come first, because eight bytes are copied and the validity check is given
  // no length. Characters after the eighth are ignored.
  if (text.size() >= 8 && date_valid(text.data())) std::memcpy(d.ymd, text.data(), sizeof d.ymd);
  return push_date(d);
}

VmWord fn_dtot(const VmWord* words) { return push_datetime({date_daycode(date_of(words).ymd), 0}); }

VmWord fn_day(const VmWord* words) { return push_number(date_field(date_of(words).ymd + 6, 2)); }
VmWord fn_month(const VmWord* words) { return push_number(date_field(date_of(words).ymd + 4, 2)); }
VmWord fn_year(const VmWord* words) { return push_number(date_field(date_of(words).ymd, 4)); }
VmWord fn_dow(const VmWord* words) { return push_number(date_dow(date_of(words).ymd)); }

// The three clock parts split the seconds since midnight by integer division: 45296 gives hour 12,
// minute 34 (2096 / 60) and second 56.
VmWord fn_hour(const VmWord* words) { return push_number(datetime_of(words).seconds / 3600); }
VmWord fn_minute(const VmWord* words) { return push_number(datetime_of(words).seconds % 3600 / 60); }
VmWord fn_sec(const VmWord* words) { return push_number(datetime_of(words).seconds % 60); }

VmWord fn_days(const VmWord* words) {
  // The division is done before the conversion to double, so a part day is dropped: 172799 seconds
  // give 1.
  return push_number(double(RoutineArgs::with_flags(words).whole(1, 0) / kSecondsPerDay));
}

VmWord fn_cdow_(const VmWord* words) { return weekday(words, DateNames::kEnglish); }
VmWord fn_cdow(const VmWord* words) { return weekday(words, DateNames::kPortuguese); }
VmWord fn_cmonth_(const VmWord* words) { return month_named(words, DateNames::kEnglish); }
VmWord fn_cmonth(const VmWord* words) { return month_named(words, DateNames::kPortuguese); }

VmWord fn_dmy(const VmWord* words) {
  DateText d = date_of(words);
  // A date without a month gives an empty text, so the name table is never asked for month 0 here.
  if (month_empty(d.ymd)) return push_text("", 0);
  // Day and year are copied as characters, which keeps a leading zero: "20240305" starts with "05"
  // and, without SET CENTURY, ends in "24".
  std::string text = std::string(d.ymd + 6, 2) + " de " +
                     month_name(DateNames::kPortuguese, date_field(d.ymd + 4, 2)) + " de " +
                     long_date_year(d.ymd);
  return push_text(text.data(), int(text.size()));
}

VmWord fn_mdy(const VmWord* words) {
  DateText d = date_of(words);
  if (month_empty(d.ymd)) return push_text("", 0);
  std::string text = std::string(month_name(DateNames::kPortuguese, date_field(d.ymd + 4, 2))) + " " +
                     std::string(d.ymd + 6, 2) + ", " + long_date_year(d.ymd);
  return push_text(text.data(), int(text.size()));
}

VmWord fn_time(const VmWord*) {
  char text[kTimeTextSize];
  return push_text(text, time_now_text(text));
}

VmWord fn_seconds(const VmWord*) { return push_number(clock_seconds()); }

VmWord fn_secs(const VmWord* words) {
  TextArg c = RoutineArgs::fixed(words, 1).text(1);
  int32_t seconds = time_secs_shown(c.chars(), int(c.length()));
  // A negative count marks a text that does not read. It is turned into 0 here, so the caller
  // cannot tell it from midnight; fn_elaptime keeps the two apart.
  return push_number(seconds < 0 ? 0 : seconds);
}

VmWord fn_elaptime(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 2);
  TextArg from = args.text(1);
  TextArg to = args.text(2);
  int32_t a = time_secs_shown(from.chars(), int(from.length()));
  int32_t b = time_secs_shown(to.chars(), int(to.length()));
  if (a < 0 || b < 0) return push_text("", 0);
  // The difference is taken in 64 bits and may be negative until the next step.
  int64_t span = int64_t(b) - a;
  // An earlier end time is taken to lie on the next day: from 82800 (23:00) to 3600 (01:00) the
  // span is -79200 + 86400 = 7200 seconds. Equal times give 0, not a full day.
  if (b < a) span += kSecondsPerDay;
  char text[32];
  return push_text(text, time_span_text(span, text));
}

VmWord fn_ampm(const VmWord* words) {
  TextArg c = RoutineArgs::fixed(words, 1).text(1);
  String text;
  time_to12(c.chars(), int(c.length()), text);
  return push_text(text);
}

VmWord fn_tstring(const VmWord* words) {
  int64_t seconds = RoutineArgs::with_flags(words).whole(1, 0);
  char text[32];
  int n = time_span_text(seconds, text);
  // Only the value 12 selects the 12-hour form; any other setting returns the plain span text.
  if (set_settings().Flag(kSetHours) != 12) return push_text(text, n);
  String twelve;
  time_to12(text, n, twelve);
  return push_text(twelve);
}
