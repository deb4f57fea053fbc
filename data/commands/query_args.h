// The area argument of the database query functions.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

struct WorkArea;

// Argument i (1-based, after the CallFlags word) of a query function as an
// area (KVN_GETAREAX: a number, 0 the current area, or an alias or letter);
// not passed or NIL: the current area. Null when no table is open there.
WorkArea* query_area(const VmWord* words, uint32_t i);
// Argument i as a whole number (an immediate as it is); `absent` when it
// was not passed or is NIL; another type: error 4.
int64_t query_number(const VmWord* words, uint32_t i, int64_t absent);
