// The arithmetic and text operators of expressions: + - * / ^ % "|" and the unary negation.
//
// Numbers stay in the integer form where the operator's rule allows it and
// become doubles otherwise; a double result may be infinite or not a number
// (a zero divisor takes the IEEE way), which displays as asterisks. Texts
// join by `text_join`; dates move by days.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"
#include "vm/number_rules.h"
#include "vm/value.h"

struct ArithRow {
  char symbol;        // in type-conflict operands
  uint8_t leftFlags;  // how the left operand is resolved
};

const ArithRow& arith_row(ArithOp op);

// The operator on two resolved operands; the result replaces the left one,
// and the right one keeps what must be freed with it.
void arith_apply(ArithOp op, StackItem* left, StackItem* right);

// The operator on the two top items of the value stack (2 -> 1).
void arith_op(ArithOp op);
// The top item: a logical inverted, a number negated as a double (1 -> 1).
void neg_op();

VmWord add_kxrpn(const VmWord* words);
VmWord sub_kxrpn(const VmWord* words);
VmWord mul_kxrpn(const VmWord* words);
VmWord div_kxrpn(const VmWord* words);
VmWord exp_kxrpn(const VmWord* words);
VmWord rem_kxrpn(const VmWord* words);
VmWord unv_kxrpn(const VmWord* words);
VmWord neg_kxrpn(const VmWord* words);
