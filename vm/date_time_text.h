// Dates and datetimes: their payloads, their texts under SET DATE, SET
// CENTURY, SET MARK, SET EPOCH and SET HOURS, and today's date and time.
//
// Every date or time that a program, an error block or an error operand
// shows is written here, so all of them follow the same settings.
#pragma once
#include <cstdint>

#include "base/string.h"

struct SetSettings;

// A date: eight ASCII characters "YYYYMMDD"; the empty date is "00000000"
// or eight blanks, and a date whose day is "00" or blank counts as empty.
struct DateText {
  char ymd[8];
};

// A datetime: the day code (year-1)*372 + (month-1)*31 + (day-1), 0 for no
// date, and the seconds since midnight.
struct DateTimeValue {
  int32_t day;
  int32_t seconds;
};

// Room for the longest date text, "dd/mm/yyyy", and a NUL.
inline constexpr int kDateTextSize = 11;
// Room for "hh:mm:ss am" and a NUL.
inline constexpr int kTimeTextSize = 12;
inline constexpr int32_t kSecondsPerDay = 86400;

// A date's day is "00" or blank.
bool date_is_empty(const char* ymd);
// The form a date takes as an index key: its eight digits, or eight blanks
// for the empty date in any of its forms, as tables store it.
const char* date_key_form(const char* ymd);
// The eight digits of a year, month and day (each written with its last
// four or two digits).
DateText date_ymd2str(int year, int month, int day);

// The 8 payload bytes of a datetime (little-endian day code, then seconds).
DateTimeValue datetime_read(const uint8_t* bytes);
void datetime_write(DateTimeValue value, uint8_t* bytes);
// The day code of a date; 0 for an empty date.
int32_t date_daycode(const char* ymd);
// The date of a day code; eight blanks for 0 and for a code outside the
// years 1-9999.
DateText daycode_date(int32_t day);

// CTOD: three runs of digits in the order of SET DATE (day and month of up
// to two digits, the year of up to four; further digits of a run are
// skipped, a missing field is 0). A year of fewer than three digits of a
// date with a day or month gets its century from SET EPOCH. A result that
// is no valid date is "00000000".
DateText date_parse(const char* text, uint32_t length, const SetSettings& s);
DateText date_parse(const char* text, uint32_t length);
// CTOT: a date part when the text holds "-", "/", "." or the SET MARK
// character, read as CTOD reads it; a time part when it holds ":", which is
// the text after the blanks that follow the date (the whole text without a
// date): hour, minute and second of one or two digits between ":", blanks
// ignored, and "am"/"pm" after the seconds. Parts that do not read give 0.
DateTimeValue datetime_parse(const char* text, uint32_t length, const SetSettings& s);

// DTOC: the three fields in the order of `format` (a DateFormat number),
// month and day with two digits, the year with four under `century` and its
// last two otherwise, separated by `mark` (NUL: the format's own separator).
// When the day is "00" or blank, every '0' of the text becomes a blank.
// Writes a NUL-terminated text into out (kDateTextSize) and returns its length.
int date_dtoc(const char* ymd, int format, bool century, char mark, char* out);
// The same under the record's SET DATE, SET CENTURY and SET MARK.
int date_dtoc(const char* ymd, const SetSettings& s, char* out);
int date_dtoc(const char* ymd, char* out);

// TTOC: the date part (none for day code 0) and, for nonzero seconds, a
// blank and the time under SET HOURS; neither part gives the empty text.
// With `british` the date part is in BRITISH order with '/' between fields.
void datetime_ttoc(int32_t day, int32_t seconds, const SetSettings& s, bool british, String& out);
void datetime_ttoc(int32_t day, int32_t seconds, String& out);

// "hh:mm:ss" with two digits each; under SET HOURS 12 passed through
// time_to12. Writes into out (kTimeTextSize bytes), returns the length.
int time_hms2str(int hour, int minute, int second, bool twelveHour, char* out);
int time_hms2str(int hour, int minute, int second, char* out);
// A 24-hour time text in the 12-hour form: hours 00-11 get " am", 12 " pm",
// 13-23 become 01-11 with " pm", 24 becomes 00 with " am". A text that
// already ends in 'm' is kept; an empty text, or one whose hour is not two
// digits of at most 24, gives the empty text.
void time_to12(const char* text, int length, String& out);
// A 12-hour time text ("hh:mm:ss am") in the 24-hour form, lower-cased: pm
// hours 01-11 gain 12, "00:00:00 am" is "24:00:00", and the last three
// characters go. A text that does not start with an hour 00-12 or does not
// end in 'm' gives the empty text.
void time_to24(const char* text, int length, String& out);
// "hh[:mm[:ss]]" to seconds: fields of one or two digits, one character
// between them; the hour below 25, minutes and seconds below 60. -1 for a
// text that does not read so.
int32_t time_secs(const char* text, int length);
// time_secs of a time as SET HOURS shows it: under SET HOURS 12 the text is
// read through time_to24 first.
int32_t time_secs_shown(const char* text, int length);
// A span of seconds as "hh:mm:ss", two digits each and more for the hours
// from 100 on (a negative span counts as 0). Returns the length; out holds 32.
int time_span_text(int64_t seconds, char* out);

// One reading of the local clock: today ("00000000" when the clock cannot
// be read) and the time of day (then 0).
struct ClockReading {
  DateText today;
  int hour, minute, second;
};
ClockReading clock_now();
// Today from the local clock ("00000000" when the clock cannot be read).
DateText date_today();
// Today as year - 1900, month and day; all 0 when the clock cannot be read.
void date_today_ymd(uint8_t out[3]);
// Now as a datetime; {0, 0} when the clock cannot be read.
DateTimeValue datetime_now();
// The time of day as time_hms2str writes it; the empty text when the clock
// cannot be read. Returns the length; out holds kTimeTextSize.
int time_now_text(char* out);
// Seconds since 1970-01-01 with the milliseconds as the fraction.
double clock_seconds();
