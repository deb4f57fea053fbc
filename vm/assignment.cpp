// Assignment to variables and elements, stk_assignto and the subscript store.
#include "vm/assignment.h"

#include <cstring>

#include "compiler/core/le_bytes.h"
#include "vm/array_values.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/stack_ops.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"
#include "vm/variable_text.h"

namespace {

// Run-time error 8 with "<left> = <right>".
[[noreturn]] void type_conflict(const StackItem* left, const StackItem* right) {
  char text[64];
  const char* a = rpn_typename(left);
  const char* b = rpn_typename(right);
  size_t n = std::strlen(a);
  std::memcpy(text, a, n);
  std::memcpy(text + n, " = ", 3);
  n += 3;
  std::strcpy(text + n, b);
  rt_error_text(kErrTypeConflict, text);
}

void assign_array(const uint8_t* descriptor, StackItem* value) {
  StoredValue* source = value->ref.cell;
  // The copy is made first: the source may lie inside the target's old value.
  ArrayDesc* copy = arr_copy(source->array);
  // The length comes from the copy because the source must not be read once var_cell has started
  // replacing the target's old value.
  StoredValue* target = var_cell(descriptor, kTypeArray, int32_t(copy->count));
  target->array = copy;
}

// Binary operands of the assignment: the target below, the value on top.
void assign_top(bool keepValue) {
  StackItem* value = rpn_popitem();
  StackItem* target = rpn_top();
  // The value is resolved before the target is checked, so a type conflict names the resolved
  // value.
  if (value->kind == kItemReference) rpn_resolve(value, kResolveBorrow);
  if (target->kind != kItemReference) type_conflict(target, value);
  // A value that is pushed back afterwards must keep its text buffer, so the buffer may move into
  // the variable only when keepValue is false. The target stays on the stack until the store is
  // done, since its descriptor is read through it.
  assign_item(target->ref.descriptor, value, !keepValue);
  rpn_pop();
  if (keepValue)
    rpn_pushitem(value);
  else
    item_free(value);
}

}  // namespace

void assign_item(const uint8_t* descriptor, StackItem* value, bool take) {
  // assign_top has already resolved its value, but stk_assignto passes its item as it came.
  if (value->kind == kItemReference) rpn_resolve(value, kResolveBorrow);
  StoredValue* v;
  switch (value->kind) {
    case kItemText: {
      ItemText& t = value->text;
      // An empty text goes through var_putstr even when the item owns its buffer.
      if (take && t.owned && t.length > 0) {
        var_takestr(descriptor, t.handle, t.length);
        // The callers that pass take as true free the item afterwards. Resetting it here keeps
        // item_free from releasing the buffer the variable now holds.
        t = {0, 0, -1, 0, t.chars};
        return;
      }
      var_putstr(t.chars, descriptor, t.length);
      return;
    }
    case kItemLogical:
      var_cell(descriptor, kTagLogical, 1)->logical = value->logical;
      return;
    case kItemNumber:
      // The form decides, not the value: a 5 held as a real gets an 8-byte double cell, a 5 in
      // integer form a 2-byte word.
      if (value->number.form == kFormInteger)
        var_cell(descriptor, kTagWord, 2)->word = value->number.integer;
      else
        var_cell(descriptor, kTagDouble, 8)->number = value->number.real;
      return;
    case kItemDate:
      std::memcpy(var_cell(descriptor, kTagDate, 8)->date, value->date, 8);
      return;
    case kItemPointer:
      std::memcpy(var_cell(descriptor, kTagPointer, kCallDescSize)->desc, value->desc, kCallDescSize);
      return;
    case kItemReference:
      // What stays a reference after resolving is a variable holding an array.
      if (value->ref.state != kRefVariable || value->ref.cell == nullptr ||
          value->ref.cell->type != kTypeArray)
        rpn_error(kRpnType);
      assign_array(descriptor, value);
      return;
    case kItemNull:
      var_cell(descriptor, kTagNull, kNullLength);
      return;
    case kItemBlock:
      var_cell(descriptor, kTagBlock, 4)->slot = value->slot;
      return;
    case kItemDateTime:
      v = var_cell(descriptor, kTagDateTime, 8);
      v->dtime[0] = value->dtime[0];
      v->dtime[1] = value->dtime[1];
      return;
    case kItemBinary:
      v = var_cell(descriptor, kTagBinary, int32_t(value->text.length));
      // An empty binary still gets its cell, of length 0, but no bytes are read from chars.
      if (value->text.length > 0) std::memcpy(sv_data(v), value->text.chars, value->text.length);
      return;
    default:
      rpn_error(kRpnType);
  }
}

void stk_assignto(const uint8_t* value, const uint8_t* descriptor) {
  // A block arrives as a tagged constant, not as a stack item, so its handle is stored directly
  // and there is nothing to free.
  if (vi_tag(value) == kTagBlock) {
    var_cell(descriptor, kTagBlock, 4)->slot = vi_u32(value);
    return;
  }
  StackItem* item = as_stack_item(value);
  if (item == nullptr) rt_error(kErrParamType, value);
  // The item leaves the temporary list before it is freed below, so the list keeps no entry for a
  // freed item.
  tmpitem_forget(item);
  assign_item(descriptor, item, true);
  item_free(item);
}

void stndx_op(uint32_t offset) {
  StackItem* sub = rpn_top();
  uint32_t s;
  if (sub->kind == kItemNumber) {
    s = sub->number.form == kFormInteger ? sub->number.integer : uint32_t(number_whole(sub->number.real));
  } else if (sub->kind == kItemReference) {
    double d = 0;
    prm_getnum(reinterpret_cast<const uint8_t*>(sub), &d);
    s = uint32_t(number_whole(d));
  } else {
    rt_error(kErrArgType, reinterpret_cast<const uint8_t*>(sub));
  }
  // The subscript has to go first: rpn_top and rpn_topown below both work on the element reference
  // once it is on top.
  rpn_pop();
  StackItem* element = rpn_top();
  if (element->kind != kItemReference) rpn_error(kRpnNotVariable);
  const uint8_t* d = element->ref.descriptor;
  // Byte 5 sets how many four-byte subscripts follow from byte 6. With d[5] = 2 the limit is 14,
  // so offsets 6 and 10 pass, while 14 fails because 18 exceeds it.
  if (vi_tag(d) != kTagElement || offset < 6 || offset + 4 > 6 + 4u * d[5]) rpn_error(kRpnType);
  if (!element->ref.temporary) rpn_topown();
  // The descriptor is read again instead of using d, because rpn_topown may have moved the
  // reference to its own copy. Subscript 3 is stored as 2.
  le_put32(const_cast<uint8_t*>(element->ref.descriptor) + offset, s - 1);
}

VmWord assgnl_kxrpn(const VmWord*) {
  // The value goes back on the stack as the result of the assignment; assgnr_kxrpn leaves neither
  // operand there.
  assign_top(true);
  return 0;
}

VmWord assgnr_kxrpn(const VmWord*) {
  assign_top(false);
  return 0;
}

VmWord stndx_kxrpn(const VmWord* words) {
  stndx_op(uint32_t(words[0]));
  return 0;
}
