// The date and time built-ins: today and now, conversions between texts,
// dates, datetimes and seconds, the parts of dates and datetimes, the
// weekday and month names, and the clock texts.
//
// Routines marked "CallFlags" receive the CallFlags word in words[0]; the
// others their first argument. Texts follow SET DATE, SET CENTURY, SET
// MARK, SET EPOCH and SET HOURS.
#pragma once
#include "vm/call_convention.h"

// DATE([x]): today; its argument is ignored. CallFlags.
VmWord fn_date(const VmWord* words);
// DATETIME(): now as a datetime.
VmWord fn_datetime(const VmWord* words);
// CTOD(c), CTOT(c): a date, a datetime read from a text.
VmWord fn_ctod(const VmWord* words);
VmWord fn_ctot(const VmWord* words);
// DTOC(d), TTOC(t): the date, the datetime as text.
VmWord fn_dtoc(const VmWord* words);
VmWord fn_ttoc(const VmWord* words);
// DTOS(d): "YYYYMMDD", eight blanks for a date whose month is "00" or blank.
VmWord fn_dtos(const VmWord* words);
// STOD(c): "YYYYMMDD" to a date; a shorter text gets "19" in front.
VmWord fn_stod(const VmWord* words);
// DTOT(d): the date at midnight.
VmWord fn_dtot(const VmWord* words);
// DAY, MONTH, YEAR, DOW of a date; HOUR, MINUTE, SEC of a datetime.
VmWord fn_day(const VmWord* words);
VmWord fn_month(const VmWord* words);
VmWord fn_year(const VmWord* words);
VmWord fn_dow(const VmWord* words);
VmWord fn_hour(const VmWord* words);
VmWord fn_minute(const VmWord* words);
VmWord fn_sec(const VmWord* words);
// DAYS(n): whole days of n seconds. CallFlags.
VmWord fn_days(const VmWord* words);
// CDOW(d), CMONTH(d): the English names (CDOW_, CMONTH_, bound by default)
// and the Portuguese ones (CDOW, CMONTH, under the extended names).
VmWord fn_cdow_(const VmWord* words);
VmWord fn_cdow(const VmWord* words);
VmWord fn_cmonth_(const VmWord* words);
VmWord fn_cmonth(const VmWord* words);
// DMY(d): "dd de <month> de yy"; MDY(d): "<month> dd, yy"; Portuguese
// month names, the year of four digits under SET CENTURY ON.
VmWord fn_dmy(const VmWord* words);
VmWord fn_mdy(const VmWord* words);
// TIME([x]): the time of day; its argument is ignored.
VmWord fn_time(const VmWord* words);
// SECONDS(): seconds since 1970 with milliseconds.
VmWord fn_seconds(const VmWord* words);
// SECS(c): the seconds of a time text (0 when it does not read).
VmWord fn_secs(const VmWord* words);
// ELAPTIME(c1, c2): the time from c1 to c2 as "hh:mm:ss", over midnight
// when c2 is earlier; an empty text when either does not read.
VmWord fn_elaptime(const VmWord* words);
// AMPM(c): a 24-hour time text in the 12-hour form.
VmWord fn_ampm(const VmWord* words);
// TSTRING(n): n seconds as "hh:mm:ss" (12-hour form under SET HOURS 12). CallFlags.
VmWord fn_tstring(const VmWord* words);
