// The state of the run that the parts of the virtual machine consult, and the loader's callbacks.
//
// The run's start-up sets the run mode and the running flag and installs the
// callbacks through which the interpreter and the calls by descriptor reach
// the loaded module routines, extension libraries and drivers. Until they are
// installed, module routines cannot be called.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

inline constexpr char kRunMode = 'R';

struct VmLinkHooks {
  // The index of the loaded routine of exactly that name, or -1.
  int32_t (*find)(const char* name);
  // The trampoline that runs loaded routine `index` with the words it is given.
  VmRoutine (*callidx)(uint32_t index);
  // Rewrites a deferred instruction whose operand lies at `operand`.
  void (*resolve)(uint8_t* operand);
  // The routine that calls an extension function / a driver function.
  VmRoutine (*xlib_stub)(uint32_t value);
  VmRoutine (*drv_callref)(uint32_t value);
  // The linked value of a driver function of that name, or -1.
  int64_t (*drv_findfunc)(const char* name);
};

void vm_set_link_hooks(const VmLinkHooks& hooks);
void vm_set_runmode(char mode);

// The hooks and the run mode, consulted at every call of a module routine,
// so read inline.
extern VmLinkHooks vmLinkHooks;
extern char vmRunMode;
inline const VmLinkHooks& vm_link_hooks() { return vmLinkHooks; }
inline char vm_runmode() { return vmRunMode; }

// 1 once the library module has loaded: errors are then offered to the
// program's own error routine.
bool vm_running();
void vm_set_running(bool running);

// The running program's path: extension and driver libraries named
// without a directory are found beside it.
const char* vm_program();
void vm_set_program(const char* path);

// The name of the current procedure; null when none is set. Read and set
// at every call, so inline.
extern const char* vmProcName;
inline const char* vm_procname() { return vmProcName; }
inline void vm_set_procname(const char* name) { vmProcName = name; }

// The trampoline of a loaded module routine; outside run mode run-time
// error 2 "RUNPSD".
VmRoutine vm_module_routine(uint32_t index);
