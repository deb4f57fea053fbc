// APPEND FROM: records appended to a table from another table or from an SDF or DELIMITED text file.
//
// The target must be open exclusive. From a table (not one open in any
// area, whatever name reaches it: error 11), the records the scope, WHILE
// and FOR choose, every target field filled from the source's field of its
// name and a deleted record arriving deleted. From a text file (the
// extension "txt" by default, under SET DEFAULT; missing: error 58), one
// record a line until 0x1A or the end, read by text_records.h.
#pragma once
#include "vm/call_convention.h"

// (CallFlags, file, form, delimiter, WHILE, FOR, fields..., scope, count,
// target designator)
VmWord cmd_appndfrm(const VmWord* words);
