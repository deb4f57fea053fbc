// Comparisons by the kinds of both operands, and the test against zero.
#include "vm/compare.h"

#include <cstring>

#include "compiler/core/opcodes.h"
#include "vm/interpreter.h"
#include "vm/number_rules.h"
#include "vm/operands.h"
#include "vm/set_settings.h"
#include "vm/stack_ops.h"
#include "vm/text_ops.h"
#include "vm/value_stack.h"

namespace {

uint8_t condition_of(int c) { return c < 0 ? kCondLess : c == 0 ? kCondEqual : 0; }

template <typename T>
int order(T a, T b) {
  return a < b ? -1 : a == b ? 0 : 1;
}

// An empty date is written in zeros or in blanks; the two forms are equal.
bool empty_date_pair(const char* a, const char* b) {
  return (a[0] == ' ' && std::memcmp(b, "00000000", 8) == 0) || (b[0] == ' ' && std::memcmp(a, "00000000", 8) == 0);
}

// -1, 0 or 1 for two values of one kind that are not texts; a pair of any
// other kinds is a type conflict. Two not-a-numbers, or one, are neither
// less nor equal.
int value_order(const StackItem* l, const StackItem* r) {
  if (l->kind == r->kind) {
    switch (l->kind) {
      case kItemLogical: return order(l->logical != 0, r->logical != 0);
      case kItemNumber: return num_order(l->number, r->number);
      case kItemDate:
        if (empty_date_pair(l->date, r->date)) return 0;
        return order(std::memcmp(l->date, r->date, 8), 0);
      default: break;
    }
  }
  type_conflict(l, '=', r);
}

int text_order(CompareOp op, const StackItem* l, const StackItem* r) {
  const ItemText& a = l->text;
  const ItemText& b = r->text;
  if (op == CompareOp::kContains) return text_contains(a.chars, a.length, b.chars, b.length) ? 0 : 1;
  TextCompare how = op == CompareOp::kIdentical           ? TextCompare::kIdentical
                    : set_settings().IsOn(kSetExact) ? TextCompare::kTrimmed
                                                          : TextCompare::kPrefix;
  return text_compare(a.chars, a.length, b.chars, b.length, how);
}

}  // namespace

void compare_op(CompareOp op) {
  OperandPair p = operands_take(kResolveBorrow);
  rpn_popitem();
  int c;
  if (p.left->kind == kItemText && p.right->kind == kItemText) {
    c = text_order(op, p.left, p.right);
  } else {
    c = value_order(p.left, p.right);
    if (op == CompareOp::kContains) rpn_wrongtype("<}", "$");
  }
  vm_setcondition(condition_of(c));
  item_free(p.left);
  item_free(p.right);
}

void cmpzr_op() {
  StackItem* item = rpn_top();
  rpn_resolve(item, kResolveBorrow);
  if (item->kind != kItemNumber) rpn_wrongtype(rpn_typename(item), "? LOG");
  double x = item_number(item);
  vm_setcondition(x == 0 ? kCondEqual : x < 0 ? kCondLess : 0);
  rpn_pop();
}

VmWord cmp_kxrpn(const VmWord*) {
  compare_op(CompareOp::kEqual);
  return 0;
}
VmWord cmpid_kxrpn(const VmWord*) {
  compare_op(CompareOp::kIdentical);
  return 0;
}
VmWord cmpdol_kxrpn(const VmWord*) {
  compare_op(CompareOp::kContains);
  return 0;
}
VmWord cmpzr_kxrpn(const VmWord*) {
  cmpzr_op();
  return 0;
}
