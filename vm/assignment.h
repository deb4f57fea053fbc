// Assignment: storing a value from the value stack into the variable or element a reference names, and the subscript store of element references.
//
// A text is copied into the variable, or, when the value item owns its
// buffer and goes away with the assignment, the buffer itself moves into
// the variable. An array is assigned whole, as a copy of the same shape.
// NIL cannot be assigned (evaluator error 3).
#pragma once
#include <cstdint>

#include "vm/call_convention.h"
#include "vm/value.h"

// Stores the value item into the variable the descriptor names; `take` lets
// an owned text buffer move into the variable.
void assign_item(const uint8_t* descriptor, StackItem* value, bool take);
// Assigns a stack item or a code block to the variable the descriptor names;
// the stack item is then forgotten on the temporary-item list and freed.
void stk_assignto(const uint8_t* value, const uint8_t* descriptor);
// Pops the subscript and writes it, less one, at `offset` inside the
// element reference of the item below; the reference is first copied into
// the temporary-constant area, so a shared constant is never written.
void stndx_op(uint32_t offset);

// Routine-table forms.
VmWord assgnl_kxrpn(const VmWord* words);
VmWord assgnr_kxrpn(const VmWord* words);
VmWord stndx_kxrpn(const VmWord* words);  // (offset)
