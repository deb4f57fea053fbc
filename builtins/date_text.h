// Dates and datetimes as text: the writing under SET DATE, SET CENTURY, SET MARK and SET HOURS.
//
// A date arrives as its eight bytes "YYYYMMDD" (eight blanks or zeros when
// empty); a datetime as its day code, (year-1)*372 + (month-1)*31 + (day-1)
// with 0 for no date, and its seconds since midnight.
#pragma once
#include <cstdint>

#include "base/string.h"

struct SetSettings;

// Room for the longest date text, "dd/mm/yyyy", and a NUL.
inline constexpr int kDateTextSize = 11;
// Room for "hh:mm:ss am" and a NUL.
inline constexpr int kTimeTextSize = 12;

// DTOC: the three fields in the order of `format` (a DateFormat number),
// month and day with two digits, the year with four under `century` and its
// last two otherwise, separated by `mark` (NUL: the format's own separator).
// When the day is "00" or blank, every '0' of the text becomes a blank.
// Writes a NUL-terminated text into out and returns its length.
int date_text(const char* date, int format, bool century, char mark, char* out);
// The same under the record's SET DATE, SET CENTURY and SET MARK.
int date_text(const char* date, const SetSettings& s, char* out);

// "hh:mm:ss" with two digits each; under the 12-hour clock passed through
// time_to12. Writes into out (kTimeTextSize bytes), returns the length.
int time_text(int hour, int minute, int second, bool twelveHour, char* out);

// A 24-hour time text in the 12-hour form: hours 00-11 get " am", 12 " pm",
// 13-23 become 01-11 with " pm", 24 becomes 00 with " am". A text that
// already ends in 'm' is kept; an empty text, an hour that is not two digits
// or one above 24 gives the empty text.
void time_to12(const char* text, int length, String& out);

// TTOC: the date part (none for day code 0) and, for nonzero seconds, a
// blank and the time under SET HOURS; neither part gives the empty text.
// With `british` the date part is in BRITISH order with '/' between fields.
void datetime_text(int32_t dayCode, int32_t seconds, const SetSettings& s, bool british, String& out);
