// The arithmetic operators: numbers in their two forms, texts, dates, and the display-text join.
#include "vm/arithmetic.h"

#include <cmath>
#include <cstdint>

#include "base/float_maths.h"
#include "base/string.h"
#include "vm/day_numbers.h"
#include "vm/display_text.h"
#include "vm/operands.h"
#include "vm/stack_ops.h"
#include "vm/string_handles.h"
#include "vm/text_ops.h"
#include "vm/value_stack.h"

namespace {

// Indexed by ArithOp. Only + - and "|" copy a borrowed left text: they are
// the operators that may build a text from it.
constexpr ArithRow kRows[] = {
    {'+', 0}, {'-', 0}, {'*', kResolveBorrow}, {'/', kResolveBorrow},
    {'^', kResolveBorrow}, {'%', kResolveBorrow}, {'|', 0},
};

bool both(const StackItem* l, const StackItem* r, uint8_t kind) { return l->kind == kind && r->kind == kind; }

// Days to move a date by: a double truncated, kept within 32 bits.
int32_t day_count(const StackItem* n) {
  if (n->number.form == kFormInteger) return n->number.integer;
  double d = std::trunc(n->number.real);
  if (std::isnan(d)) return 0;
  if (d >= double(INT32_MAX)) return INT32_MAX;
  if (d <= double(INT32_MIN)) return INT32_MIN;
  return int32_t(d);
}

// Date and date, or date and number, for + and -.
bool date_arith(StackItem* l, const StackItem* r, char op) {
  if (l->kind != kItemDate) return false;
  if (r->kind == kItemDate) {
    item_setdouble(l, date_combine(l->date, r->date, op));
    return true;
  }
  if (r->kind != kItemNumber) return false;
  int32_t days = day_count(r);
  char moved[8];
  // The negation of the lowest count is one day short, which no date notices.
  date_adddays(moved, l->date, op == '+' ? days : days == INT32_MIN ? INT32_MAX : -days);
  for (int i = 0; i < 8; ++i) l->date[i] = moved[i];
  return true;
}

// A value that is not a text becomes its display text.
void to_display(StackItem* item) {
  if (item->kind == kItemText) return;
  String text;
  val_text(item, text);
  if (item->kind == kItemBinary && item->text.owned) str_free(item->text.handle);
  item_settext(item, text.Text(), uint32_t(text.Length()));
}

}  // namespace

const ArithRow& arith_row(ArithOp op) { return kRows[int(op)]; }

void arith_apply(ArithOp op, StackItem* l, StackItem* r) {
  char symbol = arith_row(op).symbol;
  switch (op) {
    case ArithOp::kUnv:
      to_display(l);
      to_display(r);
      return text_join(l, r, false);
    case ArithOp::kAdd:
    case ArithOp::kSub:
      if (both(l, r, kItemText)) return text_join(l, r, op == ArithOp::kSub);
      if (date_arith(l, r, symbol)) return;
      break;
    default:
      break;
  }
  if (!both(l, r, kItemNumber)) type_conflict(l, symbol, r);
  l->number = num_apply(op, l->number, r->number);
}

void arith_op(ArithOp op) {
  OperandPair p = operands_take(arith_row(op).leftFlags);
  arith_apply(op, p.left, p.right);
  item_free(p.right);
}

void neg_op() {
  StackItem* item = rpn_top();
  rpn_resolve(item, kResolveBorrow);
  if (item->kind == kItemLogical)
    item->logical = !item->logical;
  else if (item->kind == kItemNumber)
    item_setdouble(item, -item_number(item));
  else
    rpn_wrongtype(rpn_typename(item), "NOT");
}

VmWord add_kxrpn(const VmWord*) {
  arith_op(ArithOp::kAdd);
  return 0;
}
VmWord sub_kxrpn(const VmWord*) {
  arith_op(ArithOp::kSub);
  return 0;
}
VmWord mul_kxrpn(const VmWord*) {
  arith_op(ArithOp::kMul);
  return 0;
}
VmWord div_kxrpn(const VmWord*) {
  arith_op(ArithOp::kDiv);
  return 0;
}
VmWord exp_kxrpn(const VmWord*) {
  arith_op(ArithOp::kExp);
  return 0;
}
VmWord rem_kxrpn(const VmWord*) {
  arith_op(ArithOp::kRem);
  return 0;
}
VmWord unv_kxrpn(const VmWord*) {
  arith_op(ArithOp::kUnv);
  return 0;
}
VmWord neg_kxrpn(const VmWord*) {
  neg_op();
  return 0;
}
