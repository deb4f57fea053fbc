// TOTAL: a new table with one record for each run of source records whose key is the same, its number fields the sums of the run.
//
// The new table has every field of the source; the key is a text, compared
// without its trailing blanks as texts of their lengths; the summed fields
// are those of the FIELDS list, or every number field. A key or a summed
// value of another type is error 4.
#pragma once
#include "vm/call_convention.h"

// (CallFlags, key block, WHILE, FOR, source designator, target file, scope,
// count, fields...)
VmWord cmd_total(const VmWord* words);
