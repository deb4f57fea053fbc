// The run of one page: set-up of the stores, loading, the entry procedure and every ending of the run.
#include "vm/run_wiring.h"
#include "vm/variable_store.h"
#include "vm/run_session.h"

#include <cstring>

#include "base/arena.h"
#include "base/html_markup.h"
#include "base/os_env.h"
#include "base/os_file.h"
#include "base/program_files.h"
#include "base/string.h"
#include "vm/arg_stack.h"
#include "vm/code_blocks.h"
#include "vm/console_layer.h"
#include "vm/extension_calls.h"
#include "vm/extension_registry.h"
#include "vm/host_context.h"
#include "vm/library_calls.h"
#include "vm/line_info.h"
#include "vm/module_loader.h"
#include "vm/module_loading.h"
#include "vm/reference_access.h"
#include "vm/routine_linking.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/run_services.h"
#include "vm/run_state.h"
#include "vm/value_stack.h"

namespace {

constexpr const char* kBreak = "<br>\n";

void (*releaseExtensions)() = nullptr;
void (*debuggerInit)() = nullptr;
// USEREXIT runs once, however the run ends: an error inside it ends the
// session through the error block instead of calling it again.
bool exitCalled = false;

void put(const char* text) { host_write(text, int64_t(std::strlen(text))); }

// Calls a routine of the table with the given words when it is built.
bool call_if_built(const char* name, const VmWord* words) {
  int row = rtn_findrow(name);
  if (row < 0 || rtn_stopgap(row)) return false;
  rtn_entry(row).handler(words);
  return true;
}

// The error routine's hooks: the offer to USERERROR, the shutdown, the end.
void error_shutdown() {
  rt_shutdown();
  release_extensions();
}
[[noreturn]] void error_quit() { rt_quit(0, 0); }
[[noreturn]] void error_session_end() { session_end(0, 0); }

// A routine defined again by a later module replaces the earlier one
// without a message: the loader runs quietly for the whole run.
void quiet_duplicate(const char*) {}

void call_entry(int32_t index) {
  VmRoutine entry = ldr_callidx(uint32_t(index));
  int height = vstk_height();
  vstk_push(0);
  vstk_call(entry);
  vstk_pop(uint32_t(vstk_height() - height) * 4);
}

}  // namespace

void vm_init(int variables) {
  arena_open(uint32_t(host_memkb()));
  run_wire_services();
  scr_init();
  run_settings().start();
  rpn_open();
  vstk_open();
  var_init(uint32_t(variables));
  cob_open();
}

int orb_load(int count, const char* const* vector, const char* entryName) {
  // The driver layer's hooks stay as it installed them.
  VmLinkHooks hooks = vm_link_hooks();
  hooks.find = ldr_find;
  hooks.callidx = ldr_callidx;
  hooks.resolve = lnk_resolve;
  hooks.xlib_stub = xlib_stub;
  vm_set_link_hooks(hooks);
  run_set_extension_release(xlib_freeall);
  vm_set_program(vector[0]);
  rt_set_hooks({lib_usererror, error_shutdown, error_quit, error_session_end});
  linfo_reset();
  vm_set_procname("ORBRUN");
  vm_set_running(false);
  if (ldr_init(0) != 0) rt_error(kErrNoMemory);
  if (orb_loadlib(vector[0]) != 0) return 1;
  orb_loadpage(orb_defext(count > 1 ? vector[1] : "").c_str());
  ldr_prepare();
  int32_t entry = ldr_find(entryName);
  if (entry < 0) rt_error_text(kErrNotFound, entryName);
  if (debuggerInit != nullptr) debuggerInit();
  if (count > 2) run_settings().set_text(RunText::kDefault, vector[2]);
  vm_set_running(true);
  call_entry(entry);
  return 0;
}

int orb_loadlib(const char* programPath) {
  std::string name = beside_program(programPath, ".orb");
  std::string path = path_search(name.c_str(), os::get_env("PATH"));
  int code = 0;
  String message;
  if (ldr_load(path.c_str(), &code, &message, quiet_duplicate) == 0 && code == kLdrDone) {
    vm_set_running(true);
    return 0;
  }
  String text(path.c_str());
  text.Append(" ");
  text.Append(message);
  host_failed();
  put(kBreak);
  put(kBreak);
  put("ZEP Error : ");
  put("Error Loading Module");
  put(": ");
  put(html_escape_markup(text.Text()).Text());
  put(kBreak);
  return 1;
}

std::string path_search(const char* name, const char* pathList) {
  std::string_view n(name);
  if (n.find('/') != n.npos || n.find('\\') != n.npos || pathList == nullptr || os::path_exists(n))
    return std::string(n);
  std::string_view list(pathList);
  size_t at = 0;
  while (at < list.size()) {
    if (list[at] == ':') ++at;
    if (at >= list.size()) break;
    size_t end = list.find(':', at);
    if (end == list.npos) end = list.size();
    std::string candidate(end == at ? std::string_view(".") : list.substr(at, end - at));
    candidate += "/";
    candidate += n;
    if (os::path_exists(candidate)) return candidate;
    at = end;
  }
  return std::string(n);
}

std::string orb_defext(const char* name) {
  std::string s(name);
  size_t last = s.find_last_of("/\\");
  size_t start = last == s.npos ? 0 : last + 1;
  if (s.find('.', start) == s.npos) s += ".orb";
  return s;
}

void rt_shutdown() {
  if (field_hooks().close_all != nullptr) field_hooks().close_all();
  VmWord none[10] = {0, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent};
  call_if_built("KVN_PRN_FLUSHALL", none);
}

void rt_quit(VmWord flags, VmWord status) {
  if (vm_running() && !exitCalled) {
    exitCalled = true;
    lib_userexit();
  }
  session_end(flags, status);
}

void session_end(VmWord flags, VmWord status) {
  cur_shape(0, 0);
  int exitStatus = (flags & 0xFF) != 0 ? int(status & 0xFF) : 0;
  if (host_table() != nullptr) host_flush();
  // The process ends next, and the system takes back the arena, the
  // loaded-routine tables and the open modules all at once: giving them back
  // one by one first (the arena's mapping alone costs a system call and a
  // walk of its pages) is work that nothing can observe.
  host_trace("End of Session.");
  os::exit_process(exitStatus);
}

void quit_hook() {}

VmWord cmd_quit(const VmWord*) {
  quit_hook();
  rt_shutdown();
  rt_quit(0, 0);
}

void run_set_debugger_init(void (*init)()) { debuggerInit = init; }

void run_set_extension_release(void (*release)()) { releaseExtensions = release; }

void release_extensions() {
  if (releaseExtensions != nullptr) releaseExtensions();
}
