// The argument items of the table commands.
#include "data/commands/command_items.h"

#include "data/areas/area_table.h"
#include "vm/assignment.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/stack_ops.h"
#include "vm/stack_results.h"
#include "vm/value.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

bool item_is_empty(const uint8_t* item) {
  if (item == nullptr) return true;
  // Loading the item overwrites the shared value register, so a value a caller still needs from
  // there must be taken out first. Only the length counts: a text of blanks is not empty.
  prm_load(item);
  const ValueRegister& r = value_reg();
  return r.type == kTagNil || (r.type == kTagText && r.length <= 0);
}

std::string item_string(const uint8_t* item) {
  uint32_t n = 0;
  const char* chars = prm_getstr(item, &n);
  return std::string(chars, n);
}

const uint8_t* assigned_reference(const uint8_t* item) {
  if (item == nullptr) return nullptr;
  const StackItem* s = as_stack_item(item);
  if (s != nullptr && s->kind == kItemReference) return s->ref.descriptor;
  return item;
}

uint8_t assigned_area(const uint8_t* reference, const uint8_t* operand) {
  if (reference != nullptr) {
    uint8_t tag = vi_tag(reference);
    // A field reference without an area is what "M->" makes of a name.
    if (tag == kTagField && reference[kFieldAreaByte] < kWorkAreas) return reference[kFieldAreaByte];
    // The current area is read at call time, so the same plain name can give another area once the
    // selection has changed.
    if (tag == kTagVariable) return areas().currentArea;
  }
  // A null reference ends here too, as does a field reference whose area byte is kWorkAreas or
  // more.
  rt_error(kErrArgType, operand);
}

const char* reference_field(const uint8_t* reference) { return var_symname(vi_u32(reference)); }

bool item_is_reference(const uint8_t* item) {
  if (item == nullptr) return false;
  const StackItem* s = as_stack_item(item);
  if (s != nullptr) return s->kind == kItemReference;
  uint8_t tag = vi_tag(item);
  // The range test relies on the numeric order of the tag constants; a tag added between these two
  // would count as a reference.
  return tag >= kTagField && tag <= kTagByRef;
}

void assign_number(const uint8_t* reference, double value) {
  stk_pushnum(value);
  ldv_op(reference);
  // The number was pushed before the reference, so the swap puts it on top with its target
  // beneath, ready for the assignment.
  rpn_swap();
  assgnl_kxrpn(nullptr);
  rpn_pop();
}
