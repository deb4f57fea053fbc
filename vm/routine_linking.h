// Routine linking: a loaded code object bound to its data area and its external names turned into calls.
//
// Every external name in a routine's code becomes a callable: a row of the
// routine table, a loaded module routine, or a deferred call that is
// resolved the first time it executes, so a call of a routine that no module
// defines fails only when it runs. Each operand is rewritten in place once.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

// The run-once byte back to 0, then the variable references bound.
void ldr_bind(uint8_t* object);
// Binds the variable references of the object once: each reference
// constant's name-pool offset becomes the variable's symbol id (0 for a
// name that starts with "&", resolved at run time).
void kxinitconst(uint8_t* object);
// Binds every variable reference of the object's own data area to its
// name's symbol, whatever the run-once byte says; once per copy only.
void ldr_bindnames(uint8_t* object);
// Links the extern operands of a code object read for loaded routine
// `routine`, whose module's external names the operands index.
void ldr_link(uint8_t* object, int32_t routine);

// The link-time callbacks on the operand that follows an instruction code:
// 1 claimed, 2 claimed together with the CALLV operand after it, 0 not.
int lnk_found(const char* name, uint8_t* operand);
int lnk_defer(const char* name, uint8_t* operand);
// Rewrites the deferred instruction whose operand lies at `operand` at its
// first execution; error 49 when nothing defines the name.
void lnk_resolve(uint8_t* operand);

// The names of deferred calls: the index of an equal name (compared
// exactly) or of a new entry; the text, or null beyond the entries.
uint32_t dfr_add(const char* name);
const char* dfr_name(uint32_t index);
uint32_t dfr_count();
void dfr_reset();

// The callable of vecall_tramp, registered on first use.
uint32_t lnk_trampoline();
// (code-pointer slot, routine index, CallFlags, arguments...): a swap-mode
// call of a loaded module routine.
VmWord vecall_tramp(const VmWord* words);

// Routine-table forms.
VmWord kxinitconst_routine(const VmWord* words);
// (name, unused word, CallFlags, arguments...): runs a module routine given by name.
VmWord kxexeswp(const VmWord* words);
// No loaded routine is ever swapped: 0.
VmWord getswap_ovkldr(const VmWord* words);
