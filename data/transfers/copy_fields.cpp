// COPY FIELDS TO MEMORY: the fields of the current record copied into memory variables.
#include "data/transfers/copy_fields.h"

#include <cstring>
#include <string>

#include "base/text.h"
#include "compiler/core/le_bytes.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/commands/command_items.h"
#include "data/transfers/transfer_tables.h"
#include "vm/assignment.h"
#include "vm/declarations.h"
#include "vm/run_error.h"
#include "vm/run_state.h"
#include "vm/stack_ops.h"
#include "vm/stack_results.h"
#include "vm/value.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

namespace {

constexpr int kErrFieldNotFound = 27;
enum CopyMode : VmWord { kPublic = 0, kAsDeclared = 1, kPrivate = 2 };

// The variable a name gives: in the mode that keeps declarations, the
// running procedure's LOCAL of that name when it has one.
uint32_t variable_of(const std::string& name, VmWord mode) {
  if (mode == kAsDeclared) {
    std::string local = std::string(1, kLocalMark) + (vm_procname() != nullptr ? vm_procname() : "") + ":" + name;
    uint32_t id = var_lookupn(local.data(), uint32_t(local.size()));
    if (var_symvalue(id) != nullptr) return id;
  }
  return var_lookupn(name.data(), uint32_t(name.size()));
}

// The empty value of a field's type.
void push_blank(const AreaField& f) {
  switch (f.type) {
    case 'N': stk_pushnum(0); break;
    case 'L': stk_pushlog(0); break;
    case 'D': stk_pushdate("00000000"); break;
    default: stk_pushstrn(std::string(f.length, ' ').data(), f.length);
  }
}

}  // namespace

VmWord cmd_copyf(const VmWord* words) {
  areas_init();
  const uint8_t* designator = word_item(words[0]);
  uint8_t index = item_is_empty(designator) ? areas().currentArea : area_resolve(designator);
  WorkArea* a = area_table(index);
  std::string prefix = item_string(word_item(words[1]));
  mem_upper(prefix.data(), prefix.size());
  bool blank = words[2] != 0;
  VmWord mode = words[3];
  if (mode != kPublic && mode != kAsDeclared && mode != kPrivate) rt_error(kErrInternal);
  for (int32_t i = 0; i < a->fieldCount; ++i) {
    const AreaField& f = a->fields[i];
    uint8_t reference[5] = {kTagVariable};
    le_put32(reference + 1, variable_of(prefix + f.name, mode));
    if (mode == kPublic) declare_public(reference, nullptr);
    if (mode == kPrivate) declare_private(reference, nullptr);
    if (blank) {
      push_blank(f);
    } else {
      if (a->methods->FieldGet(index, f.name) == 0) rt_error_text(kErrFieldNotFound, f.name);
      push_loaded_value();
    }
    // As an assignment statement stores it: the value stays on the stack.
    ldv_op(reference);
    rpn_swap();
    assgnl_kxrpn(nullptr);
    rpn_pop();
  }
  return 0;
}
