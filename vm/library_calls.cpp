// The library delegates and DO with a name expression.
#include "vm/library_calls.h"

#include "vm/arg_stack.h"
#include "vm/module_loader.h"
#include "vm/pointer_calls.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/value_stack.h"

namespace {

// The trampoline of the library routine, or null when no module defines it.
VmRoutine library_routine(const char* name) {
  int32_t index = ldr_find(name);
  return index < 0 ? nullptr : ldr_callidx(uint32_t(index));
}

// `runtimeCall`: the runtime calls the routine of its own, perhaps at the
// programs' deepest level (the end of a run after an error there).
VmWord delegate(const char* name, const VmWord* words, bool runtimeCall = false) {
  VmRoutine routine = library_routine(name);
  if (routine == nullptr) rt_fatal(kErrNotFound, name);
  if (runtimeCall) ldr_mark_runtime_call();
  return routine(words);
}

}  // namespace

void lib_usererror(const VmWord* words) {
  VmRoutine routine = library_routine("USERERROR");
  if (routine == nullptr) {
    stk_pushlog(1);
    return;
  }
  ldr_mark_runtime_call();
  routine(words);
}

void lib_userexit() {
  // Room for the words a routine may read beyond its CallFlags word.
  const VmWord words[10] = {0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent};
  delegate("USEREXIT", words, true);
}

VmWord lib_typef(const VmWord* words) { return delegate("KVN_TYPEF", words); }
VmWord lib_dirfile(const VmWord* words) { return delegate("KVN_DIRFILE", words); }
VmWord lib_sort(const VmWord* words) { return delegate("KVN_SORT", words); }
VmWord lib_sort_proc(const VmWord* words) { return delegate("KVN_SORT_PROC", words); }

VmWord cmd_dox(const VmWord* words) {
  int height = rpn_height();
  call_described(rtn_descarg(word_item(words[1])), callflags_without_first(words[0]), words + 2);
  while (rpn_height() > height) rpn_pop();
  return 0;
}
