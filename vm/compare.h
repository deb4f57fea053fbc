// The comparisons of expressions: they consume their operands and set the condition byte.
//
// "less" and "equal" are the two bits of the condition byte; a comparison
// sets it from scratch, so "greater" is neither. Texts compare under
// SET EXACT (=), character for character (==) or by containment ($).
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

enum class CompareOp : uint8_t { kEqual, kIdentical, kContains };

// Pops the two top items and compares left (below) with right (top).
void compare_op(CompareOp op);
// Pops a number and compares it with zero.
void cmpzr_op();

VmWord cmp_kxrpn(const VmWord* words);
VmWord cmpid_kxrpn(const VmWord* words);
VmWord cmpdol_kxrpn(const VmWord* words);
VmWord cmpzr_kxrpn(const VmWord* words);
