// SORT: the sort keys handed to the library module's KVN_SORT, which does the sorting.
//
// The command gathers its keys into three arrays of one element per key:
// the keys' field names, their order items and their case items. The
// library routine KVN_SORT gets the TO file, the three arrays by reference
// and the area; its result is dropped. A library module without KVN_SORT
// ends the session with the fatal page of error 49 naming it.
#pragma once
#include "vm/call_convention.h"

// (CallFlags, WHILE, FOR, scope, count, area, TO file, then per key: field
// reference, order item, case item)
VmWord cmd_sort(const VmWord* words);
