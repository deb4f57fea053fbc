// The virtual machine of a fuzz target: its stores in a fresh arena, a host table that keeps the page, and a run-time error that comes back to the target.
#pragma once
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "base/arena.h"
#include "vm/arg_stack.h"
#include "vm/host_context.h"
#include "vm/line_info.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/run_state.h"
#include "vm/timeout.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

namespace fuzzvm {

inline void check(bool ok) {
  if (!ok) __builtin_trap();
}

inline std::string& page() {
  static std::string text;
  return text;
}

inline int page_write(const char* bytes, int64_t n) {
  page().append(bytes, size_t(n));
  return 1;
}
inline void host_none() {}
inline const QueryField* host_fields() { return nullptr; }
inline int host_count() { return 0; }
inline const char* host_text() { return ""; }
inline int host_page(const char*) { return 1; }

inline const HostTable kPageHost = {host_none, host_none, page_write, host_fields, host_count,
                                    host_text, host_text, host_none, host_page};

// The end of the session after a run-time error comes back here.
inline std::jmp_buf& end_of_run() {
  static std::jmp_buf buffer;
  return buffer;
}
[[noreturn]] inline void end_run() { std::longjmp(end_of_run(), 1); }

// A fresh virtual machine: arena, host, variables, stacks, routine table,
// the error routine's end hooks.
inline void open_vm() {
  arena_open(2000);
  host_init(&kPageHost, 2000, "");
  page().clear();
  var_init(kVariables);
  rpn_open();
  vstk_open();
  linfo_reset();
  tmo_reset();
  rt_install();
  rt_set_hooks({nullptr, nullptr, end_run, end_run});
  vm_set_running(false);
}

inline void close_vm() {
  rpn_close();
  vstk_close();
  var_done();
  host_init(nullptr, 0, "");
  arena_close();
}

// True when the page's error block carries one of the codes ("R0012").
inline bool page_error_in(std::initializer_list<const char*> codes) {
  size_t at = page().find("** ERROR ");
  if (at == std::string::npos) return false;
  for (const char* c : codes)
    if (page().compare(at + 9, 5, c) == 0) return true;
  return false;
}

}  // namespace fuzzvm
