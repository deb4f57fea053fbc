// ADDRESS, CALL and KXCALLAPI: pointer values of routines and the calls through them and through descriptors.
#include "vm/pointer_calls.h"

#include <cstring>

#include "base/text.h"
#include "compiler/core/prototypes.h"
#include "vm/arg_stack.h"
#include "vm/operand_access.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/run_state.h"
#include "vm/stack_results.h"
#include "vm/value.h"
#include "vm/value_stack.h"

namespace {

ApiCallState apiState = {0, nullptr, false};

constexpr uint32_t kAddressNameCut = 50;

bool routine_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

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

// The prototype of the function a routine-table row holds; false for a row
// that programs do not call as a function.
bool function_prototype(uint32_t row, ProtoEntry* found) {
  RoutineTableEntry entry = rtn_entry(int(row));
  for (int i = 0; i < kProtoRows; ++i) {
    *found = proto_row(i);
    if (std::strcmp(found->routine_name, entry.name) == 0) return true;
  }
  return false;
}

VmWord api_call(const VmWord* words, bool asList) {
  // The first word is the descriptor only when compiled code pushed it; a
  // program calling the routine by its name hands its CallFlags word there.
  // Only a routine of the table is a foreign function.
  const uint8_t* desc = reinterpret_cast<const uint8_t*>(words[0]);
  if (!rtn_isdesc(desc) || desc_kind(desc) != kDescBuiltin) rt_error_text(kErrInternal, "EXECFN");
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

VmWord address_of(const VmWord* words) {
  const uint8_t* argument = word_item(words[0]);
  uint32_t length = 0;
  const char* chars = prm_getstr(argument, &length);
  char name[kAddressNameCut + 1];
  if (length > kAddressNameCut) length = kAddressNameCut;
  std::memcpy(name, chars, length);
  mem_upper(name, length);
  uint32_t end = 0;
  while (end < length && routine_name_char(name[end])) ++end;
  name[end] = 0;
  const uint8_t* desc = rtn_desc(name);
  if (desc == nullptr) rt_error(kErrNotFound, argument);
  stk_pushptr(desc);
  return 0;
}

VmWord call_pointer(const VmWord* words) {
  const uint8_t* value = callflags_count(words[0]) > 0 ? word_item(words[1]) : nullptr;
  const uint8_t* desc = pointer_desc(value);
  if (desc == nullptr) rt_error(kErrArgType, value);
  int height = rpn_height();
  call_described(desc, callflags_without_first(words[0]), words + 2);
  leave_one_result(height);
  return 0;
}

VmWord call_described(const uint8_t* desc, VmWord flags, const VmWord* args) {
  uint32_t target = desc_value(desc);
  if (desc_kind(desc) == kDescModule) {
    VmRoutine routine = vm_module_routine(target);
    if (routine == nullptr) rt_error_text(kErrInternal, "EXECFN");
    return call_argv(routine, flags, flags, args);
  }
  VmRoutine routine = desc_kind(desc) == kDescBuiltin ? rtn_callable(target) : nullptr;
  if (routine == nullptr) rt_error_text(kErrInternal, "EXECFN");
  // The callables registered behind the rows are the machine's own and
  // take the CallFlags word.
  if (target >= uint32_t(kRoutineCount)) return call_argv(routine, flags, flags, args);
  ProtoEntry proto;
  if (!function_prototype(target, &proto)) rt_error_text(kErrInternal, "EXECFN");
  if ((proto.flags & kProtoCallFlags) != 0) return call_argv(routine, flags, flags, args);
  return api_callv(routine, flags, args);
}

VmWord kxcallapi(const VmWord* words) { return api_call(words, false); }

VmWord kxcallapi_list(const VmWord* words) { return api_call(words, true); }
