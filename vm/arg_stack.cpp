// The argument stack, the call bridges and the call-return records.
#include "vm/arg_stack.h"

#include <cstring>

#include "base/arena.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/run_state.h"
#include "vm/value.h"

namespace {

struct ArgStack {
  ArgStackCore core;
};

ArgStack* as = nullptr;

ArgStack& stack() {
  if (as == nullptr) vstk_open();
  return *as;
}

// The number of list words a bridge hands on for a count.
int list_words(VmWord count) {
  uint32_t n = callflags_count(count);
  if (n <= 5) return 5;
  if (n <= 10) return 10;
  if (n <= 15) return 15;
  if (n <= 20) return 20;
  return 25;
}

}  // namespace

ArgStackCore* argCore = nullptr;

void vstk_open() {
  as = static_cast<ArgStack*>(vm_alloc(1, sizeof(ArgStack)));
  if (as == nullptr) rt_error(kErrNoMemory);
  argCore = &as->core;
  // Only the words below the base and the guard words are read unwritten;
  // every other word is read only after it has been pushed.
  VmWord* base = &as->core.words[kArgWords - kArgBase];
  std::memset(base, 0, sizeof(VmWord) * (kArgBase + kArgGuardWords));
  vstk_reset();
}

void vstk_close() {
  as = nullptr;
  argCore = nullptr;
}

void vstk_reset() {
  stack().core.height = kArgBase;
  stack().core.returnCount = 0;
}

void vstk_overflow() { rt_error_text(kErrInternal, "VStack Overflow"); }
void vstk_underflow() { rt_error_text(kErrInternal, "VStack Underflow"); }

VmWord call_argv(VmRoutine routine, VmWord count, VmWord first, const VmWord* words) {
  VmWord block[26];
  block[0] = first;
  int n = list_words(count);
  for (int i = 0; i < n; ++i) block[1 + i] = words[i];
  for (int i = n; i < 25; ++i) block[1 + i] = 0;
  return routine(block);
}

VmWord api_callv(VmRoutine routine, VmWord count, const VmWord* words) {
  VmWord block[25];
  int n = list_words(count);
  for (int i = 0; i < n; ++i) block[i] = words[i];
  for (int i = n; i < 25; ++i) block[i] = 0;
  return routine(block);
}

VmRoutine desc_routine(const uint8_t* desc) {
  if (desc != nullptr && item_word(desc) != kAbsent) {
    if (desc_kind(desc) == kDescBuiltin) {
      VmRoutine routine = rtn_callable(desc_value(desc));
      if (routine != nullptr) return routine;
    } else if (desc_kind(desc) == kDescModule) {
      return vm_module_routine(desc_value(desc));
    }
  }
  rt_error_text(kErrInternal, "EXECFN");
}

VmWord call_desc(const VmWord* words) {
  uint32_t count = callflags_count(words[0]);
  VmRoutine routine = desc_routine(reinterpret_cast<const uint8_t*>(words[count + 1]));
  return call_argv(routine, words[0], words[0], words + 1);
}

void vecall_overflow() { rt_error_text(kErrInternal, "VECALL OVERFLOW"); }
void vecall_underflow() { rt_error_text(kErrInternal, "VECALL UNDERFLOW"); }

VmWord kxpsdvecall(const VmWord* words) {
  // words: the code-pointer slot (pushed by CALLV), the routine (PUSHRTN),
  // then the call's own CallFlags word and arguments.
  vecall_push(reinterpret_cast<VmWord*>(words[0]));
  VmRoutine routine = rtn_callable(uint32_t(words[1]));
  if (routine == nullptr) rt_error_text(kErrInternal, "EXECFN");
  routine(words + 2);
  vstk_pop(8);
  return vecall_pop();
}

VmWord kxreavecall(const VmWord*) { rt_error_text(kErrInternal, "Dummy"); }
