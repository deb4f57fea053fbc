// CREATE ... FROM arrays: a new table whose fields the program's arrays describe.
#pragma once
#include "vm/call_convention.h"

// CMD_CREATE (file, names, types, lengths, decimals, type name): the
// engine of the DBTYPE row creates the table from the arrays (the names as
// the text naming their array variable, the others as references).
VmWord cmd_create(const VmWord* words);
