// The SQL literals of SQLFORMAT, written without the C library's locale.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Each writes the literal of one value into `out`; false when the value has
// none (the text, number or date is refused).

// Between quotes, every quote doubled; false for a text that holds a NUL.
bool format_sql_text(std::string_view text, std::string& out);
// Six decimals when they read back as the same double, else the shortest
// digits that do; a negative number starts with a blank (so that it never
// meets a "-" before it as a comment); false for one that is not finite.
bool format_sql_number(double value, std::string& out);
// {d 'YYYY-MM-DD'}, NULL for the empty date; false for an invalid one.
bool format_sql_date(std::string_view yyyymmdd, std::string& out);
// {d ...} for a day without seconds, {t ...} for seconds without a day,
// else {ts ...}; false for a day or seconds out of range.
bool format_sql_datetime(int32_t day, int32_t seconds, std::string& out);
void format_sql_logical(bool value, std::string& out);
