// The weekday and month name tables; ç is byte 0x87 and á byte 0xA0 of code page 860.
#include "vm/date_names.h"

namespace {

// Answers weekday and month numbers from fixed tables: the first index picks the language row, the
// second the name. Literals are split after a hex escape because a following "a" or "b" would be
// read as one more hex digit.
constexpr const char* kWeekdays[2][8] = {
    {"", "Domingo", "Segunda", "Ter\x87" "a", "Quarta", "Quinta", "Sexta", "S\xA0" "bado"},
    {"", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
};

constexpr const char* kMonths[2][13] = {
    {"", "janeiro", "fevereiro", "mar\x87" "o", "abril", "maio", "junho", "julho", "agosto", "setembro",
     "outubro", "novembro", "dezembro"},
    {"", "January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
};

int table_row(DateNames table) { return table == DateNames::kPortuguese ? 0 : 1; }

}  // namespace

const char* weekday_name(DateNames table, int dow) {
  // The range test keeps the index inside the row: 8 or -1 reads entry 0.
  return kWeekdays[table_row(table)][dow >= 1 && dow <= 7 ? dow : 0];
}

const char* month_name(DateNames table, int month) {
  return kMonths[table_row(table)][month >= 1 && month <= 12 ? month : 0];
}
