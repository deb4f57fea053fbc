// The order query functions: INDEXKEY, INDEXFOR, INDEXALIAS and INDEXORD.
//
// Each takes an optional area argument (a number, 0 the current area, or an
// alias or letter) and pushes one result; an area without a table gives the
// empty text or 0, and so does an order number that names no open order.
// Order numbers are 1-based.
#pragma once
#include "vm/call_convention.h"

// (CallFlags, [n], [area]): the key text of order n, the controlling order
// by default.
VmWord indexkey_fn(const VmWord* words);
// (CallFlags, [n], [area]): the FOR text of order n (default 1).
VmWord indexfor_fn(const VmWord* words);
// (CallFlags, [n], [nArea], [lFile]): the name of order n (default 1), or
// with lFile .T. its file name.
VmWord indexalias_fn(const VmWord* words);
// (CallFlags, [area]): the controlling order, 0 the natural order.
VmWord indexord_fn(const VmWord* words);
