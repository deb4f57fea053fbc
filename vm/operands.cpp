// Operands of the expression operators and their type-conflict error.
#include "vm/operands.h"

#include <cstring>

#include "vm/run_error.h"
#include "vm/stack_ops.h"
#include "vm/value_stack.h"

// Prepares the operands of a binary operator and words their type-conflict error. The right item
// must be popped before rpn_top can yield the left.
OperandPair operands_take(uint8_t leftFlags) {
  StackItem* right = rpn_popitem();
  StackItem* left = rpn_top();
  rpn_resolve(right, 0);
  rpn_resolve(left, leftFlags);
  return {left, right};
}

void type_conflict(const StackItem* left, char op, const StackItem* right) {
  // The two type names may total 28 characters: 32 less the operator, two spaces and the NUL.
  char text[32];
  const char* l = rpn_typename(left);
  const char* r = rpn_typename(right);
  size_t n = std::strlen(l);
  std::memcpy(text, l, n);
  text[n++] = ' ';
  text[n++] = op;
  text[n++] = ' ';
  size_t m = std::strlen(r);
  std::memcpy(text + n, r, m + 1);
  rt_error_text(kErrTypeConflict, text);
}
