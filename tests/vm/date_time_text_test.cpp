// Tests of dates and datetimes written as text under SET DATE, CENTURY, MARK and HOURS.
#include "vm/date_time_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/settings_support.h"
#include "vm/day_numbers.h"
#include "vm/set_settings.h"

namespace {

// The returned length must agree with the NUL-terminated text, so each case that goes through here
// checks the count, the terminator and the characters at once. A mark of 0 leaves the choice of
// separator to the format.
std::string dtoc(const char* date, int format, bool century, char mark = 0) {
  char out[kDateTextSize];
  int n = date_dtoc(date, format, century, mark, out);
  EXPECT_EQ(static_cast<size_t>(n), std::string(out).size());
  return std::string(out, n);
}

// With british set, the date is written with slashes even while the settings hold another mark:
// under '-' the same day gives 14-12-26 without it and 14/12/26 with it.
std::string ttoc(int32_t day, int32_t seconds, const SetSettings& s, bool british = false) {
  String out;
  datetime_ttoc(day, seconds, s, british, out);
  return text_of(out);
}

std::string to12(const std::string& text) {
  String out;
  time_to12(text.data(), static_cast<int>(text.size()), out);
  return text_of(out);
}

// Each month gets 31 slots and each year 12 * 31 = 372, so codes rise in calendar order but have
// gaps; the difference of two codes is no count of days. 14 December 2026 is 2025 * 372 + 11 * 31
// + 13 = 753654, and 1 January of year 1 is 0.
int32_t day_code(int year, int month, int day) { return (year - 1) * 372 + (month - 1) * 31 + (day - 1); }

// Every format, with the separator it brings, in both century settings.
TEST(DateText, EveryFormatAndCentury) {
  struct Case {
    int format;
    const char* shortYear;
    const char* longYear;
  };
  const Case cases[] = {
      {kDateAmerican, "12/14/26", "12/14/2026"}, {kDateMdy, "12/14/26", "12/14/2026"},
      {kDateAnsi, "26.12.14", "2026.12.14"},     {kDateBritish, "14/12/26", "14/12/2026"},
      {kDateFrench, "14/12/26", "14/12/2026"},   {kDateDmy, "14/12/26", "14/12/2026"},
      {kDateGerman, "14.12.26", "14.12.2026"},   {kDateItalian, "14-12-26", "14-12-2026"},
      {kDateJapan, "26-12-14", "2026-12-14"},    {kDateUsa, "12-14-26", "12-14-2026"},
      {kDateYmd, "26/12/14", "2026/12/14"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dtoc("20261214", c.format, false), c.shortYear) << c.format;
    EXPECT_EQ(dtoc("20261214", c.format, true), c.longYear) << c.format;
  }
  // A mark passed in replaces both separators of the format, here the two dots of ANSI.
  EXPECT_EQ(dtoc("20261214", kDateAnsi, true, '*'), "2026*12*14");
  // 29 February 1900 is written like any other day; these date rules count 1900 as a leap year.
  EXPECT_EQ(dtoc("19000229", kDateBritish, true), "29/02/1900");
  EXPECT_EQ(dtoc("00010101", kDateYmd, true), "0001/01/01");
}

// An empty date, or one whose day is "00", loses its zeros to blanks.
TEST(DateText, EmptyDates) {
  // The blank text keeps the width and separators of the format, so a date column stays aligned:
  // two blanks for each short field, four for a year with century.
  EXPECT_EQ(dtoc("        ", kDateAmerican, false, '/'), "  /  /  ");
  EXPECT_EQ(dtoc("00000000", kDateAmerican, false, '/'), "  /  /  ");
  EXPECT_EQ(dtoc("00000000", kDateBritish, true), "  /  /    ");
  EXPECT_EQ(dtoc("        ", kDateAnsi, true), "    .  .  ");
  // The day 00 turns on the blanking for the other fields too: month 01 becomes " 1", while 24 has
  // no zero to lose.
  EXPECT_EQ(dtoc("20240100", kDateAmerican, false), " 1/  /24");
  // A zero elsewhere in a real date stays.
  EXPECT_EQ(dtoc("20000101", kDateBritish, true), "01/01/2000");
}

// Each step changes the same settings record and builds on the one before, so the order of the
// setters is part of what is tested.
TEST(DateText, UnderTheRecord) {
  SetSettings s = run_start_settings();
  char out[kDateTextSize];
  // The run starts with BRITISH and the mark '-'.
  ASSERT_EQ(date_dtoc("20261214", s, out), 8);
  EXPECT_STREQ(out, "14-12-26");
  s.flags[kSetCentury] = 1;
  // Choosing a format also replaces the mark: the '-' from the start of the run gives way to the
  // dot of GERMAN. A mark of one's own must therefore be set after the format, as the next step
  // does.
  set_date_format(s, "GERMAN", 6, kDateBritish);
  ASSERT_EQ(date_dtoc("20261214", s, out), 10);
  EXPECT_STREQ(out, "14.12.2026");
  set_mark(s, "/", 1);
  date_dtoc("20261214", s, out);
  EXPECT_STREQ(out, "14/12/2026");
  // A NUL mark falls back to the format's own separator.
  s.mark = 0;
  date_dtoc("20261214", s, out);
  EXPECT_STREQ(out, "14.12.2026");
}

// Hours 13 to 23 drop by 12 and take pm, 12 stays 12 pm, and midnight is written 00, not 12. Hour
// 24 wraps to 00 am. A text that already ends in pm passes unchanged if its hour is in range; a
// one-digit hour or one above 24 gives an empty text.
TEST(DateText, TimeTwelveHour) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"13:15:00", "01:15:00 pm"}, {"00:15:00", "00:15:00 am"}, {"11:59:59", "11:59:59 am"},
      {"12:00:00", "12:00:00 pm"}, {"19:00:00", "07:00:00 pm"}, {"20:30:00", "08:30:00 pm"},
      {"21:00:00", "09:00:00 pm"}, {"23:59:59", "11:59:59 pm"}, {"24:00:00", "00:00:00 am"},
      {"10:00 pm", "10:00 pm"},    {"25:00", ""},               {"29:00 pm", ""},
      {"30:00", ""},               {"", ""},                    {"1:00", ""},
      {"12", "12 pm"},
  };
  for (const Case& c : cases) EXPECT_EQ(to12(c.in), c.out) << c.in;

  char out[kTimeTextSize];
  // The count leaves out the terminator: 8 for hh:mm:ss, and 3 more for the blank and am or pm.
  EXPECT_EQ(time_hms2str(1, 1, 1, false, out), 8);
  EXPECT_STREQ(out, "01:01:01");
  EXPECT_EQ(time_hms2str(1, 1, 1, true, out), 11);
  EXPECT_STREQ(out, "01:01:01 am");
  time_hms2str(23, 5, 9, true, out);
  EXPECT_STREQ(out, "11:05:09 pm");
}

TEST(DateText, Datetimes) {
  SetSettings s = run_start_settings();
  // SET HOURS 12 at the start.
  EXPECT_EQ(ttoc(0, 3661, s), " 01:01:01 am");
  // The clock setting changes only the time part: 3661 seconds are 1 hour, 1 minute and 1 second
  // under both. With day 0 the date is left out, but the blank before the time stays.
  set_hours(s, 24);
  EXPECT_EQ(ttoc(0, 3661, s), " 01:01:01");
  EXPECT_EQ(ttoc(0, 0, s), "");
  int32_t day = day_code(2026, 12, 14);
  // Zero seconds leave the time off altogether, so midnight of a day reads like a plain date.
  EXPECT_EQ(ttoc(day, 0, s), "14-12-26");
  EXPECT_EQ(ttoc(day, 13 * 3600 + 62, s), "14-12-26 13:01:02");
  EXPECT_EQ(ttoc(day, 86399, s), "14-12-26 23:59:59");
  EXPECT_EQ(ttoc(day, 13 * 3600, s, true), "14/12/26 13:00:00");
  set_hours(s, 12);
  EXPECT_EQ(ttoc(day, 13 * 3600, s), "14-12-26 01:00:00 pm");
  EXPECT_EQ(ttoc(day_code(1, 1, 2), 0, s), "02-01-01");  // code 1: day code 0 is no date
  s.flags[kSetCentury] = 1;
  // This is the highest code with a writing, 9998 * 372 + 341 + 30 = 3719627. The next one would
  // be year 10000, which has no four-digit form.
  EXPECT_EQ(ttoc(day_code(9999, 12, 31), 0, s), "31-12-9999");
  // Codes and seconds without a writing show empty rather than wrong digits.
  EXPECT_EQ(ttoc(day_code(10000, 1, 1), 0, s), "  -  -    ");
  EXPECT_EQ(ttoc(-5, 0, s), "  -  -    ");
  // Seconds run from 0 to 86399. Outside that range the time is dropped, but the valid date is
  // still written.
  EXPECT_EQ(ttoc(day, 86400, s), "14-12-2026");
  EXPECT_EQ(ttoc(day, -1, s), "14-12-2026");
}

}  // namespace

namespace {

// The setter takes a format by name, so the number is turned into its name first. The result is
// cut at eight characters explicitly, which needs no terminator after them.
std::string parse(const std::string& text, int format, int epoch = 1900) {
  SetSettings s = run_start_settings();
  set_date_format(s, date_format_row(format).name, int(std::strlen(date_format_row(format).name)), kDateBritish);
  set_epoch(s, uint16_t(epoch));
  DateText d = date_parse(text.data(), uint32_t(text.size()), s);
  return std::string(d.ymd, 8);
}

// CTOD reads three runs of digits in the order of the format; a short year
// takes its century from SET EPOCH; what is no date is "00000000".
TEST(DateParse, FieldsInTheFormatsOrderAndTheEpochWindow) {
  // A year of up to two digits goes into the century of the epoch and moves on 100 years if it
  // then lies before the epoch. With 1950, 50 gives 1950, but 49 gives 1949 and so 2049. Three
  // digits are taken as they are: 026 is year 26. With 9950, 01 becomes 9901 and then 10001, which
  // is no date.
  struct Case {
    const char* text;
    int format, epoch;
    const char* date;
  } const cases[] = {
      {"31/12/99", kDateBritish, 1900, "19991231"},
      {"31/12/99", kDateBritish, 1950, "19991231"},
      {"01/01/49", kDateBritish, 1950, "20490101"},
      {"01/01/50", kDateBritish, 1950, "19500101"},
      {"12/31/99", kDateAmerican, 1900, "19991231"},
      {"99.12.31", kDateAnsi, 1900, "19991231"},
      {"2026-12-14", kDateJapan, 1900, "20261214"},
      {"14.12.2026", kDateGerman, 1900, "20261214"},
      {"14 12 26", kDateBritish, 2000, "20261214"},
      {"14/12/026", kDateBritish, 2000, "00261214"},
      {"29/02/1900", kDateBritish, 1900, "19000229"},
      {"31/04/2001", kDateBritish, 1900, "00000000"},
      {"30/02/2000", kDateBritish, 1900, "00000000"},
      {"31/13/2001", kDateBritish, 1900, "00000000"},
      {"", kDateBritish, 1900, "00000000"},
      {"  /  /  ", kDateBritish, 1900, "00000000"},
      // Only the first digits of a run count; the rest of the run is skipped.
      {"311/12/99", kDateBritish, 1900, "19991231"},
      {"31/12/19999", kDateBritish, 1900, "19991231"},
      // A missing year is a year of no digits: it takes the century.
      {"31/12", kDateBritish, 1900, "19001231"},
      {"31/12", kDateBritish, 1999, "20001231"},
      // A century past 9999 makes no date.
      {"01/01/01", kDateBritish, 9950, "00000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.text, c.format, c.epoch), c.date) << c.text << " " << c.epoch;
}

// Each fourth year is a leap year, with no exception for centuries, so 1900 and 2100 have a 29
// February. Eight zeros are valid as the empty date, yet eight blanks are not, and neither is year
// 0 with a real month and day.
TEST(DateRules, ValidityWeekdaysAndLeapYears) {
  EXPECT_TRUE(date_valid("00000000"));
  EXPECT_TRUE(date_valid("19000229"));
  EXPECT_TRUE(date_valid("21000229"));
  EXPECT_TRUE(date_valid("99991231"));
  EXPECT_TRUE(date_valid("00010101"));
  EXPECT_FALSE(date_valid("19010229"));
  EXPECT_FALSE(date_valid("00000101"));
  EXPECT_FALSE(date_valid("20010431"));
  EXPECT_FALSE(date_valid("20011300"));
  EXPECT_FALSE(date_valid("        "));
  EXPECT_FALSE(date_valid("2001 1 1"));
  // Weekdays count from Sunday as 1 to Saturday as 7, which leaves 0 free for a date that is
  // empty.
  EXPECT_EQ(date_dow("20261214"), 2);  // a Monday
  EXPECT_EQ(date_dow("20261219"), 7);
  EXPECT_EQ(date_dow("20261220"), 1);
  EXPECT_EQ(date_dow("00000000"), 0);
  EXPECT_EQ(date_dow("        "), 0);
  EXPECT_EQ(month_days(1900, 2), 29);
  EXPECT_EQ(month_days(2001, 2), 28);
  // A month outside the year has 0 days, so a day checked against it cannot pass.
  EXPECT_EQ(month_days(2001, 13), 0);
}

SetSettings settings_for(int format, bool century, int hours) {
  SetSettings s = run_start_settings();
  const char* name = date_format_row(format).name;
  set_date_format(s, name, int(std::strlen(name)), kDateBritish);
  s.flags[kSetCentury] = century ? 1 : 0;
  set_hours(s, hours);
  return s;
}

// CTOT reads back what TTOC writes, under every format and both clocks.
TEST(DatetimeParse, ReadsBackWhatTtocWrites) {
  // Year 1 starts at its second day because code 0 stands for no date and could not come back as
  // one.
  const int32_t days[] = {day_code(2026, 12, 14), day_code(1, 1, 1) + 1, day_code(9999, 12, 31),
                          day_code(1999, 2, 28)};
  // The values sit at the turning points of both clocks: midnight, where no time is written, the
  // first hour with its 00, noon, the first afternoon hours and the last second of the day.
  const int32_t seconds[] = {0, 1, 3661, 12 * 3600, 12 * 3600 + 59, 13 * 3600 + 15 * 60, 86399, 15 * 60};
  for (int format = 1; format <= kDateFormatCount; ++format)
    for (int hours : {12, 24})
      for (int32_t day : days)
        for (int32_t second : seconds) {
          // The century must be on here: years 1 and 9999 cannot be recovered from two digits.
          SetSettings s = settings_for(format, true, hours);
          String text;
          datetime_ttoc(day, second, s, false, text);
          DateTimeValue back = datetime_parse(text.Text(), uint32_t(text.Length()), s);
          EXPECT_EQ(back.day, day) << text_of(text) << " format " << format;
          EXPECT_EQ(back.seconds, second) << text_of(text) << " format " << format;
        }
  // Without the century, a year inside the EPOCH window comes back.
  SetSettings s = settings_for(kDateGerman, false, 12);
  // The window runs from 1950 to 2049, and the years below include both of its ends. 45296 seconds
  // are 12:34:56, a time whose hour stays 12 on the 12-hour clock.
  set_epoch(s, 1950);
  for (int year : {1950, 1999, 2000, 2049}) {
    String text;
    datetime_ttoc(day_code(year, 6, 30), 45296, s, false, text);
    DateTimeValue back = datetime_parse(text.Text(), uint32_t(text.Length()), s);
    EXPECT_EQ(back.day, day_code(year, 6, 30)) << text_of(text);
    EXPECT_EQ(back.seconds, 45296) << text_of(text);
  }
  // A mark of the program's own separates the date's fields too.
  set_mark(s, "*", 1);
  String text;
  datetime_ttoc(day_code(2001, 2, 3), 60, s, false, text);
  EXPECT_EQ(text_of(text), "03*02*01 00:01:00 am");
  // The century is still off and the epoch still 1950, so the year 01 reads back as 2001.
  EXPECT_EQ(datetime_parse(text.Text(), uint32_t(text.Length()), s).day, day_code(2001, 2, 3));
}

// Text that is not accepted yields day 0 and 0 seconds, the same value as an empty text or
// midnight without a date. Fields may have one digit, and the seconds may be left out, as in
// 23:59, which is 82800 + 3540 = 86340.
TEST(DatetimeParse, TimesAlone) {
  SetSettings s = run_start_settings();
  struct Case {
    const char* text;
    int32_t day, seconds;
  } const cases[] = {
      {"", 0, 0},
      {"01:01:01", 0, 3661},
      {" 01:01:01 am", 0, 3661},
      {"12:00:00 am", 0, 0},
      {"12:30:00 pm", 0, 45000},
      {"01:00:00 PM", 0, 46800},
      {"1:2:3", 0, 3723},
      {"23:59", 0, 86340},
      {"24:00:00", 0, 0},
      {"10:60:00", 0, 0},
      {"10:00:00:00", 0, 0},
      {"am 10:00:00", 0, 0},
      {"10:00 pm", 0, 0},  // am and pm only after the seconds
      {"100:00:00", 0, 0},
      {"10:00:00 x", 0, 0},
      {"14-12-26", day_code(1926, 12, 14), 0},
  };
  for (const Case& c : cases) {
    DateTimeValue v = datetime_parse(c.text, uint32_t(std::strlen(c.text)), s);
    EXPECT_EQ(v.day, c.day) << c.text;
    EXPECT_EQ(v.seconds, c.seconds) << c.text;
  }
}

std::string to24(const std::string& text) {
  String out;
  time_to24(text.data(), static_cast<int>(text.size()), out);
  return text_of(out);
}

// The way back to 24 hours is stricter than the other direction: it wants two-digit fields with
// seconds and an hour of at most 12. Midnight exactly becomes 24:00:00, while 00:15:00 am keeps
// its 00.
TEST(TimeTexts, TwentyFourHourSecondsAndSpans) {
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"10:00:00 pm", "22:00:00"}, {"10:00:00 PM", "22:00:00"}, {"01:15:00 pm", "13:15:00"},
      {"12:00:00 pm", "12:00:00"}, {"11:59:59 am", "11:59:59"}, {"00:00:00 am", "24:00:00"},
      {"00:15:00 am", "00:15:00"}, {"10:00", ""},               {"13:00:00 pm", ""},
      {"2:00:00 pm", ""},          {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(to24(c.in), c.out) << c.in;

  // Here -1 marks a text that is no time, since 0 is a real result. Hour 24 is accepted as 86400,
  // and a dot separates like a colon: 10.30 is 36000 + 1800 = 37800.
  struct Secs {
    const char* in;
    int32_t seconds;
  } const secs[] = {
      {"10:75", -1}, {"24", 86400}, {"10", 36000}, {"1:2:3", 3723}, {"23:59:59", 86399},
      {"25", -1},    {"", -1},      {"123", -1},   {"10:", -1},     {"10:00:00x", -1},
      {"10.30", 37800},
  };
  for (const Secs& c : secs) EXPECT_EQ(time_secs(c.in, int(std::strlen(c.in))), c.seconds) << c.in;

  char out[32];
  EXPECT_EQ(time_span_text(3661, out), 8);
  EXPECT_STREQ(out, "01:01:01");
  // A negative span is shown as zero, without a sign.
  time_span_text(-5, out);
  EXPECT_STREQ(out, "00:00:00");
  // Hours of a span do not wrap at a day; the field grows past two digits when needed.
  time_span_text(100 * 3600 + 59, out);
  EXPECT_STREQ(out, "100:00:59");
  time_span_text(int64_t(123456) * 3600, out);
  EXPECT_STREQ(out, "123456:00:00");
}

}  // namespace
