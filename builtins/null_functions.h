// The value tests around NULL: EMPTY, ISNULL and UNNULL.
//
// Each routine receives its argument in words[0].
#pragma once

#include "vm/call_convention.h"

// EMPTY(x): .T. for NIL, NULL, zero, .F., the empty date, a datetime of day
// 0 and second 0, an array without elements, and a text of nothing but
// blanks, tabs, line ends and NUL bytes. The NULL check is off while the
// argument loads.
VmWord fn_empty(const VmWord* words);
// ISNULL(x): .T. for the NULL constant and a NULL variable, field or value.
VmWord fn_isnull(const VmWord* words);
// UNNULL(x): x itself unless it is NULL; a NULL variable or field gives the
// empty value of its type (0, an empty text, the empty date, else .F.); the
// NULL constant and a name that resolves to nothing give .F.
VmWord fn_unnull(const VmWord* words);
