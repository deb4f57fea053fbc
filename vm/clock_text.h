// Dates and times as text in the form the run starts with.
//
// A run starts under SET DATE BRITISH, SET CENTURY OFF, SET MARK "-" and
// SET HOURS 12: a date shows as "dd-mm-yy" and a time as "hh:mm:ss am". The
// error block and the error operands show dates and times this way.
#pragma once
#include <cstddef>
#include <cstdint>

// The date "YYYYMMDD" as DTOC shows it; an empty day ("00" or blanks) turns
// every "0" of the result into a blank. Returns the length (8); out holds 9.
size_t date_text(const char* ymd, char* out);
// "hh:mm:ss am" / "hh:mm:ss pm". Returns the length; out holds 12.
size_t time_text(int hour, int minute, int second, char* out);
// A datetime as TTOC shows it: the date when the day code is not 0, then a
// blank and the time when the seconds are not 0. Returns the length; out holds 24.
size_t datetime_text(int32_t dayCode, int32_t seconds, char* out);
// Today as "YYYYMMDD" ("00000000" when the clock cannot be read) and the
// time of day.
void clock_now(char* ymd, int* hour, int* minute, int* second);
