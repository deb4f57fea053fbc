// Compound assignments and increments, through the variable store's functions.
#include "vm/compound_ops.h"

#include <cstring>

#include "vm/day_numbers.h"
#include "vm/number_rules.h"
#include "vm/operands.h"
#include "vm/run_error.h"
#include "vm/store_access.h"
#include "vm/value_stack.h"

namespace {

// All entries are null until store_set_access fills them. Resolving then falls back to
// rpn_resolve, while assigning and stepping raise an internal error.
StoreAccess access = {};

// Compares the descriptors' bytes, so two separate descriptors with the same contents match. A
// descriptor of size 0 matches only itself, by address.
bool same_reference(const StackItem* a, const StackItem* b) {
  if (a->kind != kItemReference || b->kind != kItemReference) return false;
  const uint8_t* x = a->ref.descriptor;
  const uint8_t* y = b->ref.descriptor;
  uint32_t n = descriptor_size(x);
  return x == y || (n != 0 && n == descriptor_size(y) && std::memcmp(x, y, n) == 0);
}

// A store function the run's start-up has not installed.
[[noreturn]] void missing(const char* name) { rt_error_text(kErrInternal, name); }

// Returns the item without popping it; the callers decide whether the reference stays as their
// result.
StackItem* reference_on_top() {
  StackItem* item = rpn_top();
  if (item->kind != kItemReference) rpn_error(kRpnNotVariable);
  return item;
}

void resolve(StackItem* item, uint8_t flags) {
  if (access.resolve != nullptr)
    access.resolve(item, flags);
  else
    rpn_resolve(item, flags);
}

// The scalar stepped by one; false for a type that cannot be stepped.
bool step(StoredScalar& v, bool up) {
  switch (v.type) {
    case kTagByte:
    case kTagWord:
    case kTagDouble: {
      // num_step works on its own structure and may change the type as well as the value, so all
      // three fields are copied back.
      StoredNumber n = {v.type, v.integer, v.real};
      num_step(n, up);
      v.type = n.type;
      v.integer = n.integer;
      v.real = n.real;
      return true;
    }
    case kTagDate: {
      // The new date is built in a separate buffer, so v.date is not overwritten while it is being
      // read.
      char next[8];
      date_adddays(next, v.date, up ? 1 : -1);
      std::memcpy(v.date, next, 8);
      return true;
    }
    default: return false;
  }
}

// A stored value that is neither a date nor a double is pushed as an integer; step has already
// refused other types by the time this runs.
void push_scalar(const StoredScalar& v) {
  StackItem* item = rpn_newitem();
  if (v.type == kTagDate) {
    item->kind = kItemDate;
    std::memcpy(item->date, v.date, 8);
  } else if (v.type == kTagDouble) {
    item_setdouble(item, v.real);
  } else {
    item_setinteger(item, v.integer);
  }
}

}  // namespace

bool storeAccessOwn = false;

void store_set_access(const StoreAccess& a, bool storeOwn) {
  access = a;
  storeAccessOwn = storeOwn;
}
const StoreAccess& store_access() { return access; }

// Popping the right operand leaves the target reference on top, where it stays as the result. The
// calculation runs on a separate item, and only the final assign writes to the variable.
void compound_op(ArithOp op) {
  StackItem* right = rpn_popitem();
  StackItem* target = reference_on_top();
  const uint8_t* descriptor = target->ref.descriptor;
  // The variable's value is worked on in a copy of the reference, so the
  // reference itself stays as the result; the copy does not own the
  // descriptor's temporary block.
  StackItem* value = item_alloc();
  *value = *target;
  value->ref.temporary = 0;
  // The references must be compared before either side is resolved, while the right item still
  // holds its descriptor. In x += x both name one variable, and the value is then resolved without
  // kResolveHandle.
  uint8_t flags = kResolveStore | (same_reference(target, right) ? 0 : kResolveHandle);
  resolve(right, 0);
  resolve(value, flags);
  arith_apply(op, value, right);
  item_free(right);
  // Checked before the assignment, so a result of another kind, such as a logical, is not stored.
  if (value->kind != kItemText && value->kind != kItemNumber && value->kind != kItemDate) rpn_error(kRpnType);
  if (access.assign == nullptr) missing("stk_assignto");
  access.assign(value, descriptor);
}

// With 5 in the variable, ++ stores 6; kOldValue then leaves 5 on the stack, kReference leaves the
// reference, and kNothing leaves neither.
void step_op(bool up, StepResult result) {
  StackItem* item = reference_on_top();
  const uint8_t* descriptor = item->ref.descriptor;
  StoredScalar value{};
  // Both functions are checked before the value is read, so a missing one is reported before
  // anything changes.
  if (access.get_scalar == nullptr) missing("get_scalar");
  if (access.put_scalar == nullptr) missing("put_scalar");
  if (!access.get_scalar(descriptor, &value)) rt_error(kErrUndefined, descriptor);
  // step changes its argument in place, so the old value must be copied first.
  StoredScalar old = value;
  if (!step(value, up)) rt_error(kErrArgType, descriptor);
  access.put_scalar(descriptor, value);
  // The new value is already stored here, so the reference left on the stack reads it.
  if (result == StepResult::kReference) return;
  rpn_pop();
  if (result == StepResult::kOldValue) push_scalar(old);
}

// These entry points ignore their words argument, since the operands come from the value stack,
// and return 0.
VmWord cpadd_kxrpn(const VmWord*) {
  compound_op(ArithOp::kAdd);
  return 0;
}
VmWord cpsub_kxrpn(const VmWord*) {
  compound_op(ArithOp::kSub);
  return 0;
}
VmWord cpmul_kxrpn(const VmWord*) {
  compound_op(ArithOp::kMul);
  return 0;
}
VmWord cpdiv_kxrpn(const VmWord*) {
  compound_op(ArithOp::kDiv);
  return 0;
}
VmWord cpexp_kxrpn(const VmWord*) {
  compound_op(ArithOp::kExp);
  return 0;
}
VmWord cprem_kxrpn(const VmWord*) {
  compound_op(ArithOp::kRem);
  return 0;
}
VmWord cpunv_kxrpn(const VmWord*) {
  compound_op(ArithOp::kUnv);
  return 0;
}
VmWord princl_kxrpn(const VmWord*) {
  step_op(true, StepResult::kReference);
  return 0;
}
// With the result discarded, prefix and postfix forms do the same work, so this matches
// psincr_kxrpn.
VmWord princr_kxrpn(const VmWord*) {
  step_op(true, StepResult::kNothing);
  return 0;
}
VmWord prdecl_kxrpn(const VmWord*) {
  step_op(false, StepResult::kReference);
  return 0;
}
VmWord prdecr_kxrpn(const VmWord*) {
  step_op(false, StepResult::kNothing);
  return 0;
}
// The postfix forms that keep a result leave the old value, not a reference, so what they leave
// cannot serve as the target of another step.
VmWord psincl_kxrpn(const VmWord*) {
  step_op(true, StepResult::kOldValue);
  return 0;
}
VmWord psincr_kxrpn(const VmWord*) {
  step_op(true, StepResult::kNothing);
  return 0;
}
VmWord psdecl_kxrpn(const VmWord*) {
  step_op(false, StepResult::kOldValue);
  return 0;
}
VmWord psdecr_kxrpn(const VmWord*) {
  step_op(false, StepResult::kNothing);
  return 0;
}
