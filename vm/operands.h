// Operands of the expression operators: taking them off the value stack, reading numbers, and the type errors.
//
// A binary operator works on the item below the top (the left operand) and
// the top item (the right operand): the right one is popped, the left one
// stays and receives the result. References are resolved first, the right
// operand before the left, so that a left text borrowed from a variable is
// not overwritten by the right one's resolution.
#pragma once
#include <cstdint>

#include "vm/value.h"

struct OperandPair {
  StackItem* left;   // still on the stack
  StackItem* right;  // popped; the caller frees it
};

// The two top operands: the right one popped and resolved with flags 0
// (texts copied), the left one resolved with `leftFlags`.
OperandPair operands_take(uint8_t leftFlags);

inline bool item_is_integer(const StackItem* item) {
  return item->kind == kItemNumber && item->number.form == kFormInteger;
}
// A number item's value as a double; the integer form is unsigned.
inline double item_number(const StackItem* item) {
  return item->number.form == kFormInteger ? double(item->number.integer) : item->number.real;
}
inline void item_setinteger(StackItem* item, uint32_t value) {
  item->kind = kItemNumber;
  item->number = {kFormInteger, uint16_t(value), 0};
}
inline void item_setdouble(StackItem* item, double value) {
  item->kind = kItemNumber;
  item->number = {kFormDouble, 0, value};
}

// Run-time error 8 "type conflict" with "<left type> <op> <right type>".
[[noreturn]] void type_conflict(const StackItem* left, char op, const StackItem* right);
