// SET FILTER and SET RELATION: the code blocks an area keeps to hide records and to position its related areas.
#pragma once
#include "vm/call_convention.h"

// CMD_STFLTR (designator, FOR block): the old filter goes; a FOR block is
// registered (none free: error 90) and kept; absent, no filter remains.
// The record does not move. No table: error 42.
VmWord cmd_stfltr(const VmWord* words);
// CMD_STREL (CallFlags, designator, ADDITIVE, key block, child designator,
// ...): without ADDITIVE the area's relations go first; more than nine in
// all is error 4 "Overflow"; each pair relates the child (error 10 or 42
// for its designator; the area itself, or a child that leads back to it:
// error 10); then the children are positioned. No table: error 42.
VmWord cmd_strel(const VmWord* words);
