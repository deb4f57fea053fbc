// The commands that open, select, close and write back work areas: USE, SELECT, CLOSE and COMMIT.
#pragma once
#include "vm/call_convention.h"

// CMD_USE (file, designator, alias, read-only, share, semaphore, type, SQL):
// the designator "N" (NEW) takes the first free area and makes it current
// (none: error 22 with the file name); any other designator names the area
// (area_target; 250 and above: error 10), which stays where it was, and a
// table open there is closed. An empty file name ends there (USE alone).
// The share operand: .F. the default share mode, .T. exclusive, a text
// starting with "S" shared, anything else error 2 with the file name. The
// DBTYPE row of the type name chooses the engine, whose Open fills the
// area; a shared open another holder refuses leaves it empty, NETERR set.
VmWord cmd_use(const VmWord* words);
// CMD_SELECT (designator): the area area_target names becomes current
// (250 and above: error 10 with the designator).
VmWord cmd_select(const VmWord* words);
// CMD_CLOSE (option, designator): "A" (ALL, DATABASES) or no option closes
// every area and makes area 1 current; "I" closes the orders of the
// designated area; "T" closes the ALTERNATE file and "F" does nothing,
// neither touching a table; any other option closes the designated area
// when a table is open there.
VmWord cmd_close(const VmWord* words);
// CMD_COMMIT (designator): no designator writes back every open area;
// otherwise the designated one, when a table is open there.
VmWord cmd_commit(const VmWord* words);
