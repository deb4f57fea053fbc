// JOIN: a new table of every pair of records of two areas that a FOR condition accepts.
//
// For each record of the WITH area, every record of the other area (IN, or
// the current one) is tested with FOR; each match appends a record: the
// fields of the FIELDS list, each from its own area (a name without an
// alias from the WITH area), or else every field of the WITH area.
#pragma once
#include "vm/call_convention.h"

// (CallFlags, WITH designator, target file, IN designator, FOR block,
// fields...)
VmWord cmd_join(const VmWord* words);
