// The run's mode, running flag, current procedure name and the loader's callbacks.
#include "vm/run_state.h"

#include <string>

#include "base/lasting.h"
#include "vm/run_error.h"

namespace {

bool running = false;
Lasting<std::string> program;

}  // namespace

const char* vmProcName = nullptr;
VmLinkHooks vmLinkHooks = {};
char vmRunMode = 0;

void vm_set_link_hooks(const VmLinkHooks& hooks) { vmLinkHooks = hooks; }
void vm_set_runmode(char mode) { vmRunMode = mode; }

bool vm_running() { return running; }
void vm_set_running(bool on) { running = on; }

const char* vm_program() { return program->c_str(); }
void vm_set_program(const char* path) { *program = path != nullptr ? path : ""; }


VmRoutine vm_module_routine(uint32_t index) {
  if (vmRunMode != kRunMode || vmLinkHooks.callidx == nullptr) rt_error_text(kErrInternal, "RUNPSD");
  VmRoutine routine = vmLinkHooks.callidx(index);
  if (routine == nullptr) rt_error_text(kErrInternal, "RUNPSD");
  return routine;
}
