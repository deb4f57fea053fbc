// CALL and KXCALLAPI: calls through pointer values and descriptors, with exactly one result.
#include "vm/pointer_calls.h"

#include "vm/arg_stack.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/run_state.h"
#include "vm/stack_results.h"
#include "vm/value.h"
#include "vm/value_stack.h"

namespace {

ApiCallState apiState = {0, nullptr, false};

// Keeps exactly one value above `height`: the top one, or .F. when the call
// left none.
void leave_one_result(int height) {
  if (rpn_height() <= height) {
    stk_pushfalse();
    return;
  }
  StackItem* result = rpn_popitem();
  while (rpn_height() > height) rpn_pop();
  rpn_pushitem(result);
}

// The call descriptor held by a pointer value; null for any other value.
const uint8_t* pointer_desc(const uint8_t* value) {
  if (value == nullptr) return nullptr;
  if (vi_tag(value) == kTagPointer) return value + 1;
  StackItem* item = as_stack_item(value);
  if (item == nullptr) return nullptr;
  if (item->kind == kItemReference) rpn_resolve(item, kResolveBorrow);
  return item->kind == kItemPointer ? item->desc : nullptr;
}

VmWord api_call(const VmWord* words, bool asList) {
  const uint8_t* desc = reinterpret_cast<const uint8_t*>(words[0]);
  // Only a routine of the table is a foreign function.
  if (desc == nullptr || item_word(desc) == kAbsent || desc_kind(desc) != kDescBuiltin)
    rt_error_text(kErrInternal, "EXECFN");
  VmRoutine routine = rtn_callable(desc_value(desc));
  if (routine == nullptr) rt_error_text(kErrInternal, "EXECFN");

  ApiCallState saved = apiState;
  apiState = {callflags_count(words[1]), words + 2, false};
  int height = rpn_height();
  if (asList) {
    VmWord list[5] = {item_word(words + 2)};
    routine(list);
  } else {
    api_callv(routine, words[1], words + 2);
  }
  leave_one_result(height);
  apiState = saved;
  return 0;
}

}  // namespace

ApiCallState& api_callstate() { return apiState; }

VmWord call_pointer(const VmWord* words) {
  const uint8_t* value = callflags_count(words[0]) > 0 ? word_item(words[1]) : nullptr;
  const uint8_t* desc = pointer_desc(value);
  if (desc == nullptr) rt_error(kErrArgType, value);
  uint32_t target = desc_value(desc);
  VmRoutine routine = desc_kind(desc) == kDescBuiltin ? rtn_callable(target) : vm_module_routine(target);
  if (routine == nullptr) rt_error_text(kErrInternal, "EXECFN");
  int height = rpn_height();
  VmWord flags = callflags_without_first(words[0]);
  call_argv(routine, flags, flags, words + 2);
  leave_one_result(height);
  return 0;
}

VmWord kxcallapi(const VmWord* words) { return api_call(words, false); }

VmWord kxcallapi_list(const VmWord* words) { return api_call(words, true); }
