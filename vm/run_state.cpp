// The run's mode, running flag, current procedure name and the loader's callbacks.
#include "vm/run_state.h"

#include <string>

#include "vm/run_error.h"

namespace {

VmLinkHooks linkHooks = {};
char runMode = 0;
bool running = false;
std::string program;

}  // namespace

const char* vmProcName = nullptr;

void vm_set_link_hooks(const VmLinkHooks& hooks) { linkHooks = hooks; }
const VmLinkHooks& vm_link_hooks() { return linkHooks; }

char vm_runmode() { return runMode; }
void vm_set_runmode(char mode) { runMode = mode; }

bool vm_running() { return running; }
void vm_set_running(bool on) { running = on; }

const char* vm_program() { return program.c_str(); }
void vm_set_program(const char* path) { program = path != nullptr ? path : ""; }


VmRoutine vm_module_routine(uint32_t index) {
  if (runMode != kRunMode || linkHooks.callidx == nullptr) rt_error_text(kErrInternal, "RUNPSD");
  VmRoutine routine = linkHooks.callidx(index);
  if (routine == nullptr) rt_error_text(kErrInternal, "RUNPSD");
  return routine;
}
