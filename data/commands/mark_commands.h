// DELETE and RECALL: the deletion mark of the records a scope chooses set or cleared.
#pragma once
#include "vm/call_convention.h"

// CMD_DELETE / CMD_RECALL (scope, count, designator, WHILE block, FOR
// block): no table: error 42; read-only: error 29. Without a scope or a
// condition only the current record changes; the mark written is "*",
// whatever SET DELMARK shows.
VmWord cmd_delete(const VmWord* words);
VmWord cmd_recall(const VmWord* words);
