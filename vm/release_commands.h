// Releasing variables: RELEASE with its ALL, LIKE and EXCEPT forms, CLEAR MEMORY and the built-ins PRIVATE(), PUBLIC() and RELEASE().
//
// The ALL forms release only variables that the current procedure level
// owns, never a caller's; LOCAL and STATIC variables are left to their own
// rules (the procedure's return, the end of the run). A released variable
// keeps its name in the table, so assigning it again needs no new entry.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

// Releases every variable of the current level whose name matches the
// upper-case mask (`like`) or does not (`!like`); a null mask releases all.
void release_level(const char* mask, bool like);

// Routine-table forms.
VmWord cmd_release(const VmWord* words);  // (CallFlags, scope letter, mask, references...)
VmWord cmd_clemem(const VmWord* words);   // (flag: 0 also closes the work areas)
VmWord fn_private(const VmWord* words);   // (name or array of names)
VmWord fn_public(const VmWord* words);
VmWord fn_release(const VmWord* words);
