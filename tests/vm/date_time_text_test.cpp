// Tests of dates and datetimes written as text under SET DATE, CENTURY, MARK and HOURS.
#include "vm/date_time_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/settings_support.h"
#include "vm/set_settings.h"

namespace {

std::string dtoc(const char* date, int format, bool century, char mark = 0) {
  char out[kDateTextSize];
  int n = date_dtoc(date, format, century, mark, out);
  EXPECT_EQ(static_cast<size_t>(n), std::string(out).size());
  return std::string(out, n);
}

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
  EXPECT_EQ(dtoc("20261214", kDateAnsi, true, '*'), "2026*12*14");
  EXPECT_EQ(dtoc("19000229", kDateBritish, true), "29/02/1900");
  EXPECT_EQ(dtoc("00010101", kDateYmd, true), "0001/01/01");
}

// An empty date, or one whose day is "00", loses its zeros to blanks.
TEST(DateText, EmptyDates) {
  EXPECT_EQ(dtoc("        ", kDateAmerican, false, '/'), "  /  /  ");
  EXPECT_EQ(dtoc("00000000", kDateAmerican, false, '/'), "  /  /  ");
  EXPECT_EQ(dtoc("00000000", kDateBritish, true), "  /  /    ");
  EXPECT_EQ(dtoc("        ", kDateAnsi, true), "    .  .  ");
  EXPECT_EQ(dtoc("20240100", kDateAmerican, false), " 1/  /24");
  // A zero elsewhere in a real date stays.
  EXPECT_EQ(dtoc("20000101", kDateBritish, true), "01/01/2000");
}

TEST(DateText, UnderTheRecord) {
  SetSettings s = run_start_settings();
  char out[kDateTextSize];
  // The run starts with BRITISH and the mark '-'.
  ASSERT_EQ(date_dtoc("20261214", s, out), 8);
  EXPECT_STREQ(out, "14-12-26");
  s.flags[kSetCentury] = 1;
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
  set_hours(s, 24);
  EXPECT_EQ(ttoc(0, 3661, s), " 01:01:01");
  EXPECT_EQ(ttoc(0, 0, s), "");
  int32_t day = day_code(2026, 12, 14);
  EXPECT_EQ(ttoc(day, 0, s), "14-12-26");
  EXPECT_EQ(ttoc(day, 13 * 3600 + 62, s), "14-12-26 13:01:02");
  EXPECT_EQ(ttoc(day, 86399, s), "14-12-26 23:59:59");
  EXPECT_EQ(ttoc(day, 13 * 3600, s, true), "14/12/26 13:00:00");
  set_hours(s, 12);
  EXPECT_EQ(ttoc(day, 13 * 3600, s), "14-12-26 01:00:00 pm");
  EXPECT_EQ(ttoc(day_code(1, 1, 2), 0, s), "02-01-01");  // code 1: day code 0 is no date
  s.flags[kSetCentury] = 1;
  EXPECT_EQ(ttoc(day_code(9999, 12, 31), 0, s), "31-12-9999");
  // Codes and seconds without a writing show empty rather than wrong digits.
  EXPECT_EQ(ttoc(day_code(10000, 1, 1), 0, s), "  -  -    ");
  EXPECT_EQ(ttoc(-5, 0, s), "  -  -    ");
  EXPECT_EQ(ttoc(day, 86400, s), "14-12-2026");
  EXPECT_EQ(ttoc(day, -1, s), "14-12-2026");
}

}  // namespace
