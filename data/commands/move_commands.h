// The commands that move an area: GOTO and SKIP, and the re-synchronisation after a move of compiled code.
#pragma once
#include "vm/call_convention.h"

// CMD_GOTO (target, designator): a text starting with "T" goes to the top,
// one starting with "B" to the bottom, another text is error 4; a number
// (truncated) goes to that record, with the order and the related areas
// brought to it; any other type is error 4. No table: error 42.
VmWord cmd_goto(const VmWord* words);
// CMD_SKIP (CallFlags, count, designator): the count is 1 when absent, NIL
// or an empty text, else a number (truncated; an immediate as it is);
// another value is error 4. 0 writes the current record back; n steps
// forward (nothing at EOF) or back (nothing at BOF), each followed by the
// filtered step, until one of them runs into the end. No table: error 42.
VmWord cmd_skip(const VmWord* words);
// KVN_SYNCKNX (designator): the controlling order and the related areas
// brought to the current record of the designated area, when a table is
// open there.
VmWord kvn_syncknx(const VmWord* words);
