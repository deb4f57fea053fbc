// COPY TO: the records of a table copied to a new table, or written to an SDF or DELIMITED text file.
//
// The records the scope, WHILE and FOR choose, in the area's order. A new
// table gets the copied fields (COPY STRUCTURE: a table open in any area,
// whatever name reaches it, is not written over: error 72) and the records,
// deleted ones arriving deleted. A text file (the extension "txt" by
// default, under SET DEFAULT; not created: error 58) gets one line a record
// (text_records.h) and the final 0x1A.
#pragma once
#include "vm/call_convention.h"

// (CallFlags, WHILE, FOR, fields..., scope, count, source designator, file,
// form, delimiter)
VmWord cmd_copyto(const VmWord* words);
