// The commands that change records: APPEND BLANK, REPLACE of the current record, the one assignment KVN_REPLACE and the function REPLACE().
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

// KVN_REPLACE as the other commands use it: the value item assigned to the
// field the reference names, through the Replace operation of the field's
// area (a field reference its area, a plain name the current area, else
// error 28). No table: error 42; read-only: error 29; at EOF: error 18,
// each with the alias.
void field_replace(const uint8_t* reference, const uint8_t* value);

// CMD_APPBLNK (designator): a blank record appended. No table: error 42;
// read-only: error 29 with the alias. A refused append sets NETERR.
VmWord cmd_appblnk(const VmWord* words);
// CMD_REPL_S (CallFlags, field, value block, field, value block, ...): the
// pairs in runs of consecutive fields of one area, each run one Replace of
// its area (no table: 42, read-only: 29, at EOF: 18), every value block
// registered (none free: error 90), run and its value stored into its field.
VmWord cmd_repl_s(const VmWord* words);
// KVN_REPLACE (field reference, value).
VmWord kvn_replace(const VmWord* words);
// REPLACE(names, values) -> L: a text or an array of texts each (other
// types, and elements that are no texts: error 4). Each name, trimmed and
// upper-cased (over 200 characters: error 4), names a field ("name",
// "alias->name", "alias.name"); the value text names the field or variable
// whose value it gets. A pair fails when either text is no name or the
// field's area reports a unique violation; pairs are assigned in order up
// to the shorter list's end or the first failure. .T. when every pair of
// both lists was assigned.
VmWord fn_replace(const VmWord* words);
