// The names of weekdays and months, in code page 860: the Portuguese tables
// of CDOW, CMONTH, DMY and MDY under the extended names, and the English
// ones that compiled code gets by default.
#pragma once

enum class DateNames { kPortuguese, kEnglish };

// Entry 0, the empty text, answers for an empty date.
// 1 Sunday to 7 Saturday; any other number gives entry 0.
const char* weekday_name(DateNames table, int dow);
// 1 January to 12 December; any other number gives entry 0.
const char* month_name(DateNames table, int month);
