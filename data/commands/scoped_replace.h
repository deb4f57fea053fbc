// REPLACE over a scope: the fields of every record the scope chooses assigned from their value blocks.
#pragma once
#include "vm/call_convention.h"

// CMD_REPL_X (CallFlags, scope, count, field, value block, ..., WHILE
// block, FOR block): the area of the first field is walked. At each record
// the fields are written in runs of consecutive fields of one area, each
// run one Replace of its own area (a field of another area goes into that
// area's current record). No table: error 42; a read-only area: error 29
// with its alias, before anything is written.
VmWord cmd_repl_x(const VmWord* words);
