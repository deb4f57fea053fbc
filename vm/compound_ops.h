// Operators that change a variable in place: the compound assignments (+= ... "|=") and ++ / --.
//
// Both reach the variable through the store's functions (vm/store_access.h).
// A compound assignment applies the operator's own rules to the variable's
// value and the right operand, writes the result back and leaves the
// reference on the stack. ++ and -- step the stored value by its stored type.
#pragma once
#include <cstdint>

#include "vm/arithmetic.h"
#include "vm/call_convention.h"

// The reference below the top combined with the top value (2 -> 1, the reference).
void compound_op(ArithOp op);

enum class StepResult : uint8_t {
  kReference,  // the reference stays and reads the new value (1 -> 1)
  kNothing,    // the reference goes (1 -> 0)
  kOldValue,   // the value before the step replaces the reference (1 -> 1)
};
// ++ (up) or -- on the variable that the top reference names.
void step_op(bool up, StepResult result);

VmWord cpadd_kxrpn(const VmWord* words);
VmWord cpsub_kxrpn(const VmWord* words);
VmWord cpmul_kxrpn(const VmWord* words);
VmWord cpdiv_kxrpn(const VmWord* words);
VmWord cpexp_kxrpn(const VmWord* words);
VmWord cprem_kxrpn(const VmWord* words);
VmWord cpunv_kxrpn(const VmWord* words);
VmWord princl_kxrpn(const VmWord* words);
VmWord princr_kxrpn(const VmWord* words);
VmWord prdecl_kxrpn(const VmWord* words);
VmWord prdecr_kxrpn(const VmWord* words);
VmWord psincl_kxrpn(const VmWord* words);
VmWord psincr_kxrpn(const VmWord* words);
VmWord psdecl_kxrpn(const VmWord* words);
VmWord psdecr_kxrpn(const VmWord* words);
