// The hook through which base code raises run-time errors.
#include "base/fault.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void unhooked_fault(int code, const char* operand) {
  std::fprintf(stderr, "unhandled run-time error %d %s\n", code, operand ? operand : "");
  std::abort();
}

FaultHook current_hook = unhooked_fault;

}  // namespace

FaultHook set_fault_hook(FaultHook hook) {
  FaultHook old = current_hook;
  current_hook = hook ? hook : unhooked_fault;
  return old;
}

void raise_fault(int code, const char* operand) {
  current_hook(code, operand ? operand : "");
  std::abort();  // a hook must not return
}
