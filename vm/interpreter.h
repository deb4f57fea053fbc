// The interpreter: runs the one-byte instruction codes of a code object until its RET.
//
// One loop over the codes of the shared instruction table. Operands are read
// unaligned from the code stream; a code object is validated before it first
// runs, so the loop does not check them again. The interpreter is re-entered
// whenever a called routine runs other code; each run has its own code
// pointer and data-area base, while the condition byte, the line record and
// the stacks are shared.
#pragma once
#include <cstdint>

#include "compiler/core/opcodes.h"

// The condition byte, written by the compare operations and read by the
// conditional jumps: kCondEqual and kCondLess. Read and written inline, as
// every comparison and every conditional jump does.
extern uint8_t vmCondition;
inline uint8_t vm_condition() { return vmCondition; }
inline void vm_setcondition(uint8_t condition) { vmCondition = condition; }

// The routine-table row of an evaluator code (30, 32 to 63), or -1: the
// interpreter runs these codes through their rows.
int vm_eval_row(uint8_t code);

// Runs from `code` until RET; doff operands are offsets from `dataBase`.
// While it runs, `dataBase` is the running data area (vm_database).
void vm_interp(const uint8_t* code, const uint8_t* dataBase);
// vm_interp of the object's code (after its 69-byte header) with its data
// area: its own when it has one, else the one bound to it when it was
// registered.
void vm_runcode(const uint8_t* object);
// The data area of the innermost code running, or null: a code block
// without constants of its own is bound to the area of the code that
// registers it.
extern const uint8_t* vmRunningBase;
inline const uint8_t* vm_database() { return vmRunningBase; }
// Makes `dataBase` the running data area; the one before it, which the run
// puts back at its RET.
inline const uint8_t* vm_enter_database(const uint8_t* dataBase) {
  const uint8_t* outer = vmRunningBase;
  vmRunningBase = dataBase;
  return outer;
}
inline void vm_leave_database(const uint8_t* outer) { vmRunningBase = outer; }
