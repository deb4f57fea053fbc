// The debugger hook initialisation at the start of a run.
#include "builtins/debugger_hooks.h"

#include <cstdint>

#include "vm/line_info.h"
#include "vm/module_loader.h"
#include "vm/routine_table.h"

namespace {

VmRoutine lineRoutine = nullptr;
VmRoutine breakRoutine = nullptr;

// A callback passes the source name and the line as its two words and
// answers with the low byte of the routine's result.
uint8_t call_with_line(VmRoutine routine, const char* source, uint32_t line) {
  VmWord words[2] = {item_word(source), VmWord(line)};
  return uint8_t(routine(words));
}

uint8_t on_line(const char* source, uint32_t line) { return call_with_line(lineRoutine, source, line); }
uint8_t on_break(const char* source, uint32_t line) { return call_with_line(breakRoutine, source, line); }

}  // namespace

void kdb_hook_init() {
  constexpr const char* kDebugger = "KVN_KDEBUG";
  if (rtn_find(kDebugger) == nullptr && ldr_find(kDebugger) < 0) return;
  if (VmRoutine start = rtn_find("KDB_INIT_KDEBUG")) {
    VmWord none[1] = {0};
    start(none);
  }
  lineRoutine = rtn_find("KDB_CHKBKPT");
  breakRoutine = rtn_find("KDB_MNGRBKPT");
  if (lineRoutine != nullptr || breakRoutine != nullptr)
    dbg_sethooks(lineRoutine != nullptr ? on_line : nullptr, breakRoutine != nullptr ? on_break : nullptr);
}
