// LOCATE and CONTINUE: the search for the next record that meets a condition, its state kept in the work area.
#pragma once
#include "vm/call_convention.h"

// CMD_LOCATE (scope, count, designator, WHILE block, FOR block): in the
// area the designator names (none open there: nothing happens), from the
// top for ALL, from record n alone for RECORD n, else from the current
// record (NEXT n: n records at most, below 1 error 4), to the first record
// FOR accepts, WHILE holding; FOUND tells whether one was found. The
// conditions run with the current area as it is.
VmWord cmd_locate(const VmWord* words);
// CMD_CONTINUE (designator): the search goes on from the record after the
// current one, within what is left of LOCATE's scope. No LOCATE in the
// area (or no table): error 70.
VmWord cmd_continue(const VmWord* words);
